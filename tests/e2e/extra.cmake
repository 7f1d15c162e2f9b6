# The journey starts the real executable, the development backend (node) and talks X11 itself.
add_dependencies(${target} vorlan vorlan_icons)
find_program(VORLAN_NODE_PROGRAM node REQUIRED)
target_compile_definitions(${target} PRIVATE VORLAN_NODE="${VORLAN_NODE_PROGRAM}"
  VORLAN_BUILD_DIR="${CMAKE_BINARY_DIR}" VORLAN_CMAKE="${CMAKE_COMMAND}")
target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/host)
target_link_libraries(${target} PRIVATE X11::X11)
# The screen reader's walk of the tree runs Debian's python with pyatspi.
find_program(VORLAN_ATSPI_BUS_LAUNCHER at-spi-bus-launcher PATHS /usr/libexec /usr/lib/at-spi2-core REQUIRED)
target_compile_definitions(${target} PRIVATE VORLAN_ATSPI_BUS_LAUNCHER="${VORLAN_ATSPI_BUS_LAUNCHER}")
