# The export engine with its dialog (included by this folder's CMakeLists.txt),
# and the 837 family that plugs into it.
ardentix_library(export
  SOURCES engine.cc odbc_widths.cc export_dialog.cc output_kinds.cc output_session.cc registry.cc
  DEPS export_catalogue export_maps export_writers x12 logs ui pdf common)
ardentix_test(export_engine_test
  SOURCES engine_test.cc export_dialog_test.cc
  DEPS export)

# The 837 family and its registration (above the claim field lookup).
ardentix_library(export_837
  SOURCES export_837.cc
  DEPS export claims_fields)
ardentix_program_library(export_837)
ardentix_test(export_837_test
  SOURCES export_837_test.cc
  DEPS export_837)
# The 837 rows against the claim lookup, over the samples and a generated file.
ardentix_test(rows_837_test
  SOURCES rows_837_test.cc
  DEPS export_837)
if(TARGET rows_837_test AND ARDENTIX_BENCH)  # the generator of bench/, defined later
  add_dependencies(rows_837_test gen_x12)
  target_compile_definitions(rows_837_test PRIVATE ARDENTIX_GEN_X12="$<TARGET_FILE:gen_x12>")
endif()

# The sets of one file exported through the dispatcher into one joined output.
ardentix_test(export_joined_test
  SOURCES joined_export_test.cc
  DEPS export_837)
