# The built-in reading of all 114 surahs in the default edition, generated at build time from the
# built-in surahs and the npm package quran-json (installed by scripts/setup), and compiled into the
# app as :/vorlan/assets/offline/quran_reading_eng-ilsevarhond.json, beside its index of each surah's
# byte range (.index). The generator fails the build when a surah's verse count differs from the
# built-in surahs, or when a range does not hold its surah.
find_program(VORLAN_NODE node REQUIRED)
set(vorlan_reading_inputs
  ${PROJECT_SOURCE_DIR}/tools/assets/quran_reading_asset.mjs
  ${PROJECT_SOURCE_DIR}/tools/assets/surah_facts.mjs
  ${PROJECT_SOURCE_DIR}/node_modules/quran-meta/package.json
  ${PROJECT_SOURCE_DIR}/node_modules/quran-meta/dist/hafs.js
  ${PROJECT_SOURCE_DIR}/node_modules/quran-json/package.json
  ${PROJECT_SOURCE_DIR}/node_modules/quran-json/dist/quran_en.json
  ${PROJECT_SOURCE_DIR}/node_modules/quran-json/dist/chapters/en/index.json)
foreach(input IN LISTS vorlan_reading_inputs)
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing; run scripts/setup to install the npm packages.")
  endif()
endforeach()

set(vorlan_reading_out ${CMAKE_CURRENT_BINARY_DIR}/generated/reading)
set(vorlan_reading_asset ${vorlan_reading_out}/assets/offline/quran_reading_eng-ilsevarhond.json)
set(vorlan_reading_index ${vorlan_reading_out}/assets/offline/quran_reading_eng-ilsevarhond.index)
add_custom_command(
  OUTPUT ${vorlan_reading_asset} ${vorlan_reading_index}
  COMMAND ${VORLAN_NODE} ${PROJECT_SOURCE_DIR}/tools/assets/quran_reading_asset.mjs ${vorlan_reading_asset}
          ${vorlan_reading_index}
  DEPENDS ${vorlan_reading_inputs}
  COMMENT "Generating the built-in Quran reading"
  VERBATIM)
set_source_files_properties(${vorlan_reading_asset} ${vorlan_reading_index} PROPERTIES GENERATED TRUE)

# Several MB of JSON: as a normal resource the compiler would parse it as a C++ array of some 13 MB
# (about 5 s); the big-resource path puts the bytes straight into an object file instead. It stays
# uncompressed so that the first read needs no inflating.
file(CONFIGURE OUTPUT ${vorlan_reading_out}/vorlan_offline_reading.qrc CONTENT [=[<RCC>
  <qresource prefix="/vorlan">
    <file>assets/offline/quran_reading_eng-ilsevarhond.json</file>
    <file>assets/offline/quran_reading_eng-ilsevarhond.index</file>
  </qresource>
</RCC>
]=])
qt_add_big_resources(vorlan_reading_objects ${vorlan_reading_out}/vorlan_offline_reading.qrc
  OPTIONS --no-compress)
# The object goes into a shared library.
set_target_properties(rcc_object_vorlan_offline_reading PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_sources(vorlan_app PRIVATE ${vorlan_reading_objects})
