# Eligibility (270/271), claim status (276/277), acknowledgments (997/999,
# TA1) and text messages (864). Included by this folder's CMakeLists.txt.

# The field lookups, code lists and catalogues (no screens).
ardentix_library(status_fields
  SOURCES status_codes.cc subscriber_units.cc eligibility_lookup.cc claim_status_lookup.cc
          status_catalogues.cc acknowledgment_data.cc
  DEPS x12 dictionary export_catalogue common)
ardentix_test(status_fields_test
  SOURCES status_codes_test.cc eligibility_lookup_test.cc claim_status_lookup_test.cc
  DEPS status_fields)

# The handlers: report text, windows, exports, and their registration.
ardentix_library(transactions_status
  SOURCES status_handler.cc status_report.cc status_windows.cc status_export.cc eligibility.cc claim_status.cc
          acknowledgment.cc text_message.cc status_register.cc
  DEPS status_fields viewer printing export logs pdf ui x12 common)
ardentix_program_library(transactions_status)
ardentix_test(transactions_status_test
  SOURCES eligibility_test.cc claim_status_test.cc acknowledgment_test.cc text_message_test.cc
          status_export_test.cc status_corpus_test.cc status_register_test.cc
  DEPS transactions_status)

# Screenshots of the eligibility, claim status, acknowledgment and 864
# windows under Xvfb (tests/gui): skipped (status 77) without xvfb-run.
if(ARDENTIX_TESTS AND TARGET ui_wx)
  add_executable(status_gui_screens ${CMAKE_SOURCE_DIR}/tests/gui/status_screens.cc)
  target_link_libraries(status_gui_screens PRIVATE transactions_status ui_wx)
  target_compile_definitions(status_gui_screens PRIVATE ARDENTIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME gui_status_screenshots
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/gui/screenshots.sh ${CMAKE_BINARY_DIR}/screenshots/status)
  set_tests_properties(gui_status_screenshots PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb
    ENVIRONMENT "ARDENTIX_GUI_SCREENS=$<TARGET_FILE:status_gui_screens>;ASAN_OPTIONS=detect_leaks=0;NO_AT_BRIDGE=1")
endif()
