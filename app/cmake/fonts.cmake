# Fonts come from the npm packages that scripts/setup installs; they are decoded into TrueType in
# the build tree at build time and compiled into the app as resources under :/vorlan/fonts/.
# The packages ship WOFF2, whose files carry one family name for all weights; FreeType would
# inflate a WOFF2 face again each time it opens it, so the app only ever sees the decoded font.
find_program(VORLAN_NODE node REQUIRED)
set(vorlan_fontsource_dir ${PROJECT_SOURCE_DIR}/node_modules/@fontsource)
set(vorlan_fonts_out ${CMAKE_CURRENT_BINARY_DIR}/generated/fonts)
set(vorlan_font_converter ${PROJECT_SOURCE_DIR}/tools/fonts/woff2_to_ttf.mjs)

set(vorlan_font_sources)
foreach(weight IN ITEMS 400 500 600 700 800 900)
  list(APPEND vorlan_font_sources "dm-sans/files/dm-sans-latin-${weight}-normal.woff2|DMSans-${weight}.ttf")
endforeach()
# The home screen's prayer and reflection cards.
foreach(weight IN ITEMS 400 500 600 700 800)
  list(APPEND vorlan_font_sources
    "plus-jakarta-sans/files/plus-jakarta-sans-latin-${weight}-normal.woff2|PlusJakartaSans-${weight}.ttf")
endforeach()
foreach(weight IN ITEMS 400 700)
  list(APPEND vorlan_font_sources
    "scheherazade-new/files/scheherazade-new-arabic-${weight}-normal.woff2|ScheherazadeNew-${weight}.ttf")
endforeach()

set(vorlan_font_files)
foreach(entry IN LISTS vorlan_font_sources)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 target)
  if(NOT EXISTS ${vorlan_fontsource_dir}/${source})
    message(FATAL_ERROR "Font ${vorlan_fontsource_dir}/${source} is missing; run scripts/setup to install the npm packages.")
  endif()
  add_custom_command(
    OUTPUT ${vorlan_fonts_out}/${target}
    COMMAND ${VORLAN_NODE} ${vorlan_font_converter} ${vorlan_fontsource_dir}/${source} ${vorlan_fonts_out}/${target}
    DEPENDS ${vorlan_fontsource_dir}/${source} ${vorlan_font_converter}
    COMMENT "Decoding ${target}"
    VERBATIM)
  list(APPEND vorlan_font_files ${vorlan_fonts_out}/${target})
endforeach()
set_source_files_properties(${vorlan_font_files} PROPERTIES GENERATED TRUE)

qt_add_resources(vorlan_app vorlan_fonts
  PREFIX /vorlan/fonts
  BASE ${vorlan_fonts_out}
  # Uncompressed, so that the font database reads the faces in place (addFontFromResource).
  OPTIONS --no-compress
  FILES ${vorlan_font_files})
