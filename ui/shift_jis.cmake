# The text pane's side of the shared codec, a library of its own so that it
# builds and is tested without the window. Included from ui/CMakeLists.txt.
include_guard(GLOBAL)

find_package(Qt6 REQUIRED COMPONENTS Core)

add_library(tobrin_shift_jis STATIC ${CMAKE_CURRENT_LIST_DIR}/shift_jis_text.cpp)
target_include_directories(tobrin_shift_jis PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tobrin_shift_jis PUBLIC Qt6::Core tobrin_codec)
