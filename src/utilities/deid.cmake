# The de-identifier and the X12 file information: streaming readers of X12
# files of any size, their windows and their command-line forms.
ardentix_library(utilities_deid
  SOURCES segment_stream.cc deid_mask.cc deid.cc file_info.cc command_sources.cc
  DEPS common ui x12)
ardentix_test(deid_test
  SOURCES segment_stream_test.cc deid_mask_test.cc deid_test.cc deid_corpus_test.cc
          file_info_test.cc
  DEPS utilities_deid)
