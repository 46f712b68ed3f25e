// Runs the built program the way a user does, in a temporary folder with no
// terminal.
#include <gtest/gtest.h>

#include <string>

#include "shell/test_support.h"

namespace ardentix::shell {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::RunProgram;
using testing::TempFolder;

TEST(Program, VersionAndHelp) {
  TempFolder folder;
  ProgramResult version = RunProgram(ARDENTIX_PROGRAM, {"--version"}, folder.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "Ardentix (model QVK0M318) version 1.18H-20\n");

  ProgramResult help = RunProgram(ARDENTIX_PROGRAM, {"--help"}, folder.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  // Every type word and option word has its own line, and so does every
  // exit status.
  for (const char* word :
       {"CSV",        "XML",     "DBF",      "ODBC", "TXT",       "HTM", "RTF", "PDF", "837",
        "835",        "276",     "HL7",      "ISA",  "CSVTO837I", "OW",  "IC",  "MF",  "MN",
        "MO",         "HO",      "FL",       "SL",   "PO",        "SO",  "ML",  "ST",  "MAP=",
        "SELECTMAP=", "FILTER=", "DEBUG=ON", "0",    "1",         "2",   "3"}) {
    const std::string w(word);
    const std::string line_start = "\n  " + w + (w.back() == '=' ? "" : " ");
    EXPECT_NE(help.out.find(line_start), std::string::npos) << word;
  }
  for (const char* parameter : {"TYPE", "SOURCE", "DESTINATION", "OPTIONS"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + parameter + " "), std::string::npos);
  }
  // Nothing was written in the folder.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(Program, CommandLineStatusesWithoutADisplay) {
  const std::string hint =
      "ardentix: for a command-line conversion give a source: ardentix TYPE SOURCE "
      "[DESTINATION [OPTIONS]] (see --help)\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
    bool hinted;  // the command-line hint follows on a second line
  };
  const Case cases[] = {
      // No source and no display: the user interface cannot start, and the
      // person is shown how to convert from the command line.
      {{}, 2, "needs the desktop version", true},
      {{"help"}, 2, "needs the desktop version", true},
      {{"CSV"}, 2, "needs the desktop version", true},
      // A source that does not exist: the run could not process it.
      {{"CSV", "in.x12", "out", "HO,OW"}, 3, "does not exist", false},
      // "--help" among other parameters is a type word like any other.
      {{"--help", "in.x12"}, 2, "unknown output type word", false},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    ProgramResult run = RunProgram(ARDENTIX_PROGRAM, c.args, folder.path());
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.exit_code, c.status) << label << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    const std::size_t first_line = run.err.find('\n') + 1;
    EXPECT_EQ(run.err.substr(first_line), c.hinted ? hint : "") << label << run.err;
    EXPECT_FALSE(fs::exists(folder / "Error.log"));
  }
  // "-h" is "--help".
  TempFolder folder;
  const ProgramResult h = RunProgram(ARDENTIX_PROGRAM, {"-h"}, folder.path());
  EXPECT_EQ(h.exit_code, 0);
  EXPECT_EQ(h.out, RunProgram(ARDENTIX_PROGRAM, {"--help"}, folder.path()).out);
}

// The field names of the 837 maps, as a person writing a map needs them.
TEST(Program, FieldsListsTheCatalogueOfAFamily) {
  TempFolder folder;
  const ProgramResult p = RunProgram(ARDENTIX_PROGRAM, {"--fields", "837P"}, folder.path());
  EXPECT_EQ(p.exit_code, 0);
  EXPECT_EQ(p.err, "");
  EXPECT_NE(p.out.find("\nSUBLNAME "), std::string::npos) << p.out.substr(0, 400);
  EXPECT_NE(p.out.find("\nPROC1 "), std::string::npos);  // professional service lines
  const ProgramResult i = RunProgram(ARDENTIX_PROGRAM, {"--fields", "837i"}, folder.path());
  EXPECT_NE(i.out.find("\nIREVCODE1 "), std::string::npos);
  EXPECT_EQ(i.out.find("\nPROC1 "), std::string::npos);
  const ProgramResult unknown = RunProgram(ARDENTIX_PROGRAM, {"--fields", "999"}, folder.path());
  EXPECT_NE(unknown.out.find("give one of 837P, 837I, 837D"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace ardentix::shell
