# The close-request helper of the whole-program cases, built beside the cases' binary
# folder as tests/cases/vellix_close_window.
add_executable(vellix_close_window ${CMAKE_CURRENT_SOURCE_DIR}/cases/close_window.c)
target_link_libraries(vellix_close_window PRIVATE PkgConfig::X11)
set_target_properties(vellix_close_window PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/cases)
