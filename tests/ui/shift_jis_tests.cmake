# Tests of the text pane's wrapper of the shared Shift_JIS codec.
include(${CMAKE_CURRENT_LIST_DIR}/../../ui/shift_jis.cmake)
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(shift_jis_tests ${CMAKE_CURRENT_LIST_DIR}/shift_jis_text_test.cpp)
target_link_libraries(shift_jis_tests PRIVATE tobrin_shift_jis GTest::gtest_main)
gtest_discover_tests(shift_jis_tests)
