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
