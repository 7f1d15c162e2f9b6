# The built-in surahs (names, verse counts, the juz where each begins, place of revelation, English
# meaning) are generated from the npm packages quran-meta and quran-json, which scripts/setup installs,
# and compiled into the fallback data.
find_program(VORLAN_NODE node REQUIRED)
set(vorlan_surah_facts_inputs
  ${PROJECT_SOURCE_DIR}/tools/assets/surah_facts.mjs
  ${PROJECT_SOURCE_DIR}/tools/assets/builtin_surahs_cpp.mjs
  ${PROJECT_SOURCE_DIR}/node_modules/quran-meta/package.json
  ${PROJECT_SOURCE_DIR}/node_modules/quran-meta/dist/hafs.js
  ${PROJECT_SOURCE_DIR}/node_modules/quran-json/package.json
  ${PROJECT_SOURCE_DIR}/node_modules/quran-json/dist/chapters/en/index.json)
foreach(input IN LISTS vorlan_surah_facts_inputs)
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing; run scripts/setup to install the npm packages.")
  endif()
endforeach()

set(vorlan_builtin_surahs ${CMAKE_CURRENT_BINARY_DIR}/generated/app/services/builtin_surahs.inc)
add_custom_command(
  OUTPUT ${vorlan_builtin_surahs}
  COMMAND ${VORLAN_NODE} ${PROJECT_SOURCE_DIR}/tools/assets/builtin_surahs_cpp.mjs ${vorlan_builtin_surahs}
  DEPENDS ${vorlan_surah_facts_inputs}
  COMMENT "Generating the built-in surah table"
  VERBATIM)
set_source_files_properties(${vorlan_builtin_surahs} PROPERTIES GENERATED TRUE HEADER_FILE_ONLY TRUE)
target_sources(vorlan_app PRIVATE ${vorlan_builtin_surahs})
