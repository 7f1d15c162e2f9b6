# The logo picture that the shared verse picture draws, rendered at build time from the app's own
# mark (widgets/VorlanLogoMark.qml) by a small program of ours, so no picture file is kept in the
# repository; it is compiled in as :/vorlan/assets/branding/vorlan-logo.png, 112 × 112 pixels.
# The intro's pictures lie beside it.
qt_add_executable(vorlan_logo_render ${PROJECT_SOURCE_DIR}/tools/vorlan_logo/main.cpp)
target_link_libraries(vorlan_logo_render PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
target_compile_options(vorlan_logo_render PRIVATE ${VORLAN_WARNINGS})
target_compile_definitions(vorlan_logo_render PRIVATE ${VORLAN_QT_DEFINES})
set_target_properties(vorlan_logo_render PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(vorlan_logo_out ${CMAKE_CURRENT_BINARY_DIR}/generated/logo)
set(vorlan_logo_pngs "")
# name, size, margin, scale: the verse picture's mark, and the intro's and the home header's marks
# with their shadows for ordinary and dense screens, so that neither first frame draws shapes.
foreach(picture IN ITEMS "vorlan-logo.png,112,0,1" "vorlan-logo-intro.argb,74,27,1"
                         "vorlan-logo-intro@2x.argb,74,27,2" "vorlan-logo-header.argb,46,27,1"
                         "vorlan-logo-header@2x.argb,46,27,2")
  string(REPLACE "," ";" fields "${picture}")
  list(GET fields 0 name)
  list(GET fields 1 size)
  list(GET fields 2 margin)
  list(GET fields 3 scale)
  set(png ${vorlan_logo_out}/assets/branding/${name})
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vorlan_logo_out}/assets/branding
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
            $<TARGET_FILE:vorlan_logo_render> ${CMAKE_CURRENT_SOURCE_DIR}/widgets ${size} ${png} ${margin} ${scale}
    DEPENDS vorlan_logo_render ${PROJECT_SOURCE_DIR}/tools/vorlan_logo/main.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/widgets/VorlanLogoMark.qml
    COMMENT "Drawing the logo picture ${name}"
    VERBATIM)
  set_source_files_properties(${png} PROPERTIES GENERATED TRUE)
  list(APPEND vorlan_logo_pngs ${png})
endforeach()

qt_add_resources(vorlan_app vorlan_logo
  PREFIX /vorlan
  BASE ${vorlan_logo_out}
  FILES ${vorlan_logo_pngs})
