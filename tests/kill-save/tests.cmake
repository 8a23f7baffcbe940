# The kill-during-save harness: a short run with every test run; tools/kill-save
# runs the full one (300 kills for each kind of file).
add_executable(vellix_kill_save ${CMAKE_CURRENT_LIST_DIR}/KillSave.cpp)
target_link_libraries(vellix_kill_save PRIVATE vellix_lib)
add_test(NAME kill_save.short COMMAND vellix_kill_save --kills 12 --kilobytes 512)
set_tests_properties(kill_save.short PROPERTIES TIMEOUT 120)
