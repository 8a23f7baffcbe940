# The file update watcher again, built with ThreadSanitizer: only the watcher
# test and the sources it needs, so that any race between the GUI side and the
# watcher thread fails the ordinary test run.
set(VELLIX_TSAN_SOURCES
  ${CMAKE_SOURCE_DIR}/tests/platform/FileUpdateWatcherTest.cpp
  ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp
  ${CMAKE_SOURCE_DIR}/tests/TestSupport.cpp
  ${CMAKE_SOURCE_DIR}/platform/FileUpdateWatcher.cpp
  ${CMAKE_SOURCE_DIR}/platform/NamedLock.cpp
  ${CMAKE_SOURCE_DIR}/platform/Thread.cpp
  ${CMAKE_SOURCE_DIR}/platform/FileHelpers.cpp
  ${CMAKE_SOURCE_DIR}/platform/ContentHash.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/SystemSafeWrite.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/SystemThreads.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/SystemFiles.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/SystemEventWake.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/SystemDirectoryEvents.cpp
  ${CMAKE_SOURCE_DIR}/platform/system/SystemMessageBox.cpp
  ${CMAKE_SOURCE_DIR}/platform/SystemReporting.cpp
  ${CMAKE_SOURCE_DIR}/core/FatalAssert.cpp
  ${CMAKE_SOURCE_DIR}/core/StringHelpers.cpp
  ${CMAKE_SOURCE_DIR}/core/Clock.cpp)
add_executable(test_watcher_tsan ${VELLIX_TSAN_SOURCES})
target_include_directories(test_watcher_tsan PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(test_watcher_tsan PRIVATE -fsanitize=thread -g)
target_link_options(test_watcher_tsan PRIVATE -fsanitize=thread)
target_link_libraries(test_watcher_tsan PRIVATE GTest::gtest PkgConfig::SDL2 Threads::Threads)
add_test(NAME test_watcher_tsan COMMAND test_watcher_tsan)
set_tests_properties(test_watcher_tsan PROPERTIES
  ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1" TIMEOUT 180)
