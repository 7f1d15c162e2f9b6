# The logo picture that the shared verse picture draws, rendered at build time from the app's own
# mark (widgets/VorlanLogoMark.qml) by a small program of ours, so no picture file is kept in the
# repository; it is compiled in as :/vorlan/assets/branding/vorlan-logo.png, 112 × 112 pixels.
qt_add_executable(vorlan_logo_render ${PROJECT_SOURCE_DIR}/tools/vorlan_logo/main.cpp)
target_link_libraries(vorlan_logo_render PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
target_compile_options(vorlan_logo_render PRIVATE ${VORLAN_WARNINGS})
target_compile_definitions(vorlan_logo_render PRIVATE ${VORLAN_QT_DEFINES})
set_target_properties(vorlan_logo_render PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(vorlan_logo_out ${CMAKE_CURRENT_BINARY_DIR}/generated/logo)
set(vorlan_logo_png ${vorlan_logo_out}/assets/branding/vorlan-logo.png)
add_custom_command(
  OUTPUT ${vorlan_logo_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vorlan_logo_out}/assets/branding
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
          $<TARGET_FILE:vorlan_logo_render> ${CMAKE_CURRENT_SOURCE_DIR}/widgets 112 ${vorlan_logo_png}
  DEPENDS vorlan_logo_render ${PROJECT_SOURCE_DIR}/tools/vorlan_logo/main.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/widgets/VorlanLogoMark.qml
  COMMENT "Drawing the logo picture"
  VERBATIM)
set_source_files_properties(${vorlan_logo_png} PROPERTIES GENERATED TRUE)

qt_add_resources(vorlan_app vorlan_logo
  PREFIX /vorlan
  BASE ${vorlan_logo_out}
  FILES ${vorlan_logo_png})
