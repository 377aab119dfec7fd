# The window's logic without a toolkit: what the handlers decide, the pane's
# text read from a file and read back as lines, the report's rows, the file
# names, the source file watched for changes, the open dialog's settings.
# A library of its own, so that every front end of the window (Qt on Linux,
# Win32 on Windows), its tests and the fuzzers build it without Qt. Included from
# ui/CMakeLists.txt.
include_guard(GLOBAL)

add_library(tobrin_window_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/file_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_design.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_logic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_place.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_search.cpp
)
target_include_directories(tobrin_window_logic PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tobrin_window_logic PUBLIC tobrin_engine tobrin_codec tobrin_version)
# No Qt in it, whatever the including file has set.
set_target_properties(tobrin_window_logic PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
