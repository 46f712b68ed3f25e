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
  DEPS status_fields viewer export logs pdf ui x12 common)
ardentix_program_library(transactions_status)
ardentix_test(transactions_status_test
  SOURCES eligibility_test.cc claim_status_test.cc acknowledgment_test.cc text_message_test.cc
          status_export_test.cc status_corpus_test.cc status_register_test.cc
  DEPS transactions_status)

