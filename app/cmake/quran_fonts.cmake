# The reader's Arabic faces come from the Debian font packages that scripts/setup installs; they
# are copied into the build tree and compiled into the app under :/vorlan/quran-fonts/, named
# "<family key>-<style>.ttf" (quran_fonts.cpp maps each key to the family its file registers).
# Scheherazade and Lateef stand in for the KFGQPC Hafs and Indo-Pak faces, which are not packaged.
# Each is copied without its Graphite tables: Debian's HarfBuzz, built with graphite2, shapes a face
# that has them through Graphite, and Scheherazade's Graphite rules draw wrong or no vowel marks
# over shadda and no superscript alef; its OpenType tables, which HarfBuzz then uses, draw them.
set(vorlan_font_table_dropper ${PROJECT_SOURCE_DIR}/tools/fonts/drop_sfnt_tables.mjs)
set(vorlan_graphite_tables Silf Glat Gloc Feat Sill)
set(vorlan_quran_fonts_out ${CMAKE_CURRENT_BINARY_DIR}/generated/quran-fonts)
set(vorlan_quran_font_sources
  "/usr/share/fonts/truetype/scheherazade/Scheherazade-Regular.ttf|KFGQPCHafs-Regular.ttf"
  "/usr/share/fonts/truetype/scheherazade/Scheherazade-Bold.ttf|KFGQPCHafs-Bold.ttf"
  "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuran.ttf|AmiriQuran-Regular.ttf"
  "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf|Amiri-Regular.ttf"
  "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf|Amiri-Bold.ttf"
  "/usr/share/fonts/opentype/lateef/Lateef-Regular.ttf|IndoPakQuran-Regular.ttf"
  "/usr/share/fonts/opentype/lateef/Lateef-Bold.ttf|IndoPakQuran-Bold.ttf"
  "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf|NotoNaskhArabic-Regular.ttf"
  "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf|NotoNaskhArabic-Bold.ttf")

set(vorlan_quran_font_files)
foreach(entry IN LISTS vorlan_quran_font_sources)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 target)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "Font ${source} is missing; run scripts/setup to install the font packages.")
  endif()
  add_custom_command(
    OUTPUT ${vorlan_quran_fonts_out}/${target}
    COMMAND ${VORLAN_NODE} ${vorlan_font_table_dropper} ${source} ${vorlan_quran_fonts_out}/${target}
            ${vorlan_graphite_tables}
    DEPENDS ${source} ${vorlan_font_table_dropper}
    COMMENT "Copying ${target} without Graphite tables"
    VERBATIM)
  list(APPEND vorlan_quran_font_files ${vorlan_quran_fonts_out}/${target})
endforeach()
set_source_files_properties(${vorlan_quran_font_files} PROPERTIES GENERATED TRUE)

qt_add_resources(vorlan_app vorlan_quran_fonts
  PREFIX /vorlan/quran-fonts
  BASE ${vorlan_quran_fonts_out}
  # Uncompressed, so that the font database reads the faces in place (addFontFromResource).
  OPTIONS --no-compress
  FILES ${vorlan_quran_font_files})
