# The player card's picture is drawn at build time by our own small program, so that no picture
# file is kept in the repository; it is compiled in as :/vorlan/assets/branding/player-card-art.png.
qt_add_executable(vorlan_player_card_art ${PROJECT_SOURCE_DIR}/tools/player_card_art/main.cpp)
target_link_libraries(vorlan_player_card_art PRIVATE Qt6::Gui)
target_compile_options(vorlan_player_card_art PRIVATE ${VORLAN_WARNINGS})
target_compile_definitions(vorlan_player_card_art PRIVATE ${VORLAN_QT_DEFINES})
set_target_properties(vorlan_player_card_art PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(vorlan_card_art_out ${CMAKE_CURRENT_BINARY_DIR}/generated/branding)
set(vorlan_card_art ${vorlan_card_art_out}/assets/branding/player-card-art.png)
add_custom_command(
  OUTPUT ${vorlan_card_art}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vorlan_card_art_out}/assets/branding
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:vorlan_player_card_art> ${vorlan_card_art}
  DEPENDS vorlan_player_card_art ${PROJECT_SOURCE_DIR}/tools/player_card_art/main.cpp
  COMMENT "Drawing the player card picture"
  VERBATIM)
set_source_files_properties(${vorlan_card_art} PROPERTIES GENERATED TRUE)

qt_add_resources(vorlan_app vorlan_card_art
  PREFIX /vorlan
  BASE ${vorlan_card_art_out}
  FILES ${vorlan_card_art})
