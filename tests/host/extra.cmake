# The smoke test starts the real executable.
add_dependencies(${target} vorlan)
