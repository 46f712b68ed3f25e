# The de-identifier and the X12 file information: streaming readers of X12
# files of any size, their windows and their type words DEID and INFO.
ardentix_library(utilities_deid
  SOURCES segment_stream.cc deid_mask.cc deid.cc file_info.cc deid_register.cc
  DEPS export common ui x12)
ardentix_program_library(utilities_deid)
ardentix_test(deid_test
  SOURCES segment_stream_test.cc deid_mask_test.cc deid_test.cc deid_corpus_test.cc
          file_info_test.cc
  DEPS utilities_deid parse)

# Screenshots of the file information window under Xvfb (tests/gui):
# skipped (status 77) without xvfb-run.
if(ARDENTIX_TESTS AND TARGET ui_wx)
  add_executable(file_info_gui_screens ${CMAKE_SOURCE_DIR}/tests/gui/file_info_screens.cc)
  target_link_libraries(file_info_gui_screens PRIVATE utilities_deid ui_wx)
  target_compile_definitions(file_info_gui_screens PRIVATE ARDENTIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME gui_file_info_screenshots
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/gui/screenshots.sh ${CMAKE_BINARY_DIR}/screenshots/file_info)
  set_tests_properties(gui_file_info_screenshots PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb
    ENVIRONMENT "ARDENTIX_GUI_SCREENS=$<TARGET_FILE:file_info_gui_screens>;ASAN_OPTIONS=detect_leaks=0;NO_AT_BRIDGE=1")
endif()
