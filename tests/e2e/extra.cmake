# The journey starts the real executable, the development backend (node) and talks X11 itself.
add_dependencies(${target} vorlan vorlan_icons)
find_program(VORLAN_NODE_PROGRAM node REQUIRED)
target_compile_definitions(${target} PRIVATE VORLAN_NODE="${VORLAN_NODE_PROGRAM}"
  VORLAN_BUILD_DIR="${CMAKE_BINARY_DIR}" VORLAN_CMAKE="${CMAKE_COMMAND}")
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/host)
target_link_libraries(${target} PRIVATE X11::X11)
