/*
 * Tests the parse driver end to end against a real registry: a ClaimRowsFamily export family
 * stands in for the 837 export, and two handlers registered in SetUp answer the report and
 * file-making dispatch modes. Each DriverTest gets its own working folder, a headless ui and a
 * fixed clock. Tests copy fixtures in, call RunParse through Parse or Request, then check the log
 * steps (Steps strips the times), the files written and the exit status. Seen records what the
 * handlers received, ErrStream captures what a run prints on its error stream, and Remittance
 * writes an 835 file that no handler answers.
 */
#include "parse/driver.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "common/text.h"
#include "export/engine.h"
#include "export/map.h"
#include "export/writers.h"
#include "logs/logs.h"
#include "parse/destination.h"
#include "print/pdf_writer.h"
#include "ui/headless.h"
#include "ui/meter.h"
#include "ui/scripted.h"

namespace ardentix::parse {
namespace {

// Fixtures sit under the source tree; tests copy them into the working folder, so a run never
// writes next to the originals.
fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse" / name;
}

// A missing file reads as "<missing>", so a comparison with an expected empty text still fails
// visibly.
std::string Read(const fs::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

// The step messages of a parse log, without their times.
std::vector<std::string> Steps(const std::string& log) {
  std::vector<std::string> steps;
  // Only lines that begin with an hh:mm:ss time followed by " - " are steps; the capture keeps the
  // " - ..." part, so lines such as "Command Array:" are left out.
  static const std::regex step("^[0-9]{2}:[0-9]{2}:[0-9]{2}( - .*)$");
  for (std::string_view line : SplitPieces(log, '\n')) {
    // Log lines end in CR LF, and ".*" would otherwise keep the CR in the captured step.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::cmatch m;
    if (std::regex_match(line.begin(), line.end(), m, step)) steps.push_back(m[1].str());
  }
  return steps;
}

// Each LF must have a CR in front of it and the text must end in CR LF; an empty text fails
// because it does not end in CR LF.
bool EveryLineEndsInCrLf(std::string_view text) {
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
  }
  return text.ends_with("\r\n");
}

// Substring match, so a step can be found by its leading words alone, such as " - Created ".
bool Contains(const std::vector<std::string>& steps, std::string_view text) {
  for (const std::string& s : steps) {
    if (s.find(text) != std::string::npos) return true;
  }
  return false;
}

// The rows an export of a part carries: one per CLM with the batch (BHT03),
// the billing provider, the subscriber, the claim, its amount and the number
// of its service dates. Headers come from the part itself, so a block
// without its set header or billing level gives wrong rows. Records 1 to
// n - 1 are read, as every scan of the program reads a list.
std::vector<std::vector<std::string>> ClaimRows(const x12::SegmentList& list) {
  // Batch, billing provider and subscriber carry forward until the next BHT, NM1*85 or NM1*IL, so
  // each CLM row takes the values in force above it.
  std::vector<std::vector<std::string>> rows;
  std::string batch, billing, subscriber;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::string_view id = list.Id(i);
    if (id == "BHT") batch = list.Element(i, 3);
    if (id == "NM1" && list.Element(i, 1) == "85") billing = list.Element(i, 3);
    if (id == "NM1" && list.Element(i, 1) == "IL") subscriber = list.Element(i, 3);
    if (id == "CLM") {
      rows.push_back({batch, billing, subscriber, std::string(list.Element(i, 1)),
                      std::string(list.Element(i, 2)), "0"});
    }
    // Each DTP after a CLM adds one to that row's date count; DTPs in front of the first CLM are
    // ignored. A claim followed by two DTPs before the next CLM gets "2".
    if (id == "DTP" && !rows.empty())
      rows.back()[5] = std::to_string(std::stoi(rows.back()[5]) + 1);
  }
  return rows;
}

// A family in the place of the 837 export: one row per CLM with the values of
// ClaimRows, so the real engine and output session write the outputs.
class ClaimRowsFamily : public ExportFamily {
 public:
  // Every step of every cleaner is set to CSV, whatever the default traits held.
  ClaimRowsFamily() {
    traits_.type = "837";
    for (auto& step : traits_.cleaners) step.fill(Cleaner::kCsv);
  }
  const FamilyTraits& traits() const override { return traits_; }
  // Units are counted as the rows ClaimRows gives the part, so the unit count and the row count
  // agree.
  std::size_t UnitCount(const ExportPart& part) const override { return Rows(part).size(); }
  std::string ClaimType(const ExportPart&) const override { return {}; }
  FieldCatalogue Catalogue(const ExportPart&, CatalogueVariant) const override {
    // The six catalogue names match kNames in Rows, in the same column order.
    return FieldCatalogue("837", {{"BATCH", "Batch", 10, "H", "C"},
                                  {"BILLING", "Billing provider", 30, "H", "C"},
                                  {"SUBSCRIBER", "Subscriber", 20, "H", "C"},
                                  {"CLAIM", "Claim", 20, "H", "C"},
                                  {"AMOUNT", "Amount", 10, "T", "$"},
                                  {"DATES", "Dates", 2, "H", "C"}});
  }
  std::unique_ptr<RowSource> Rows(const ExportPart& part,
                                  const RowRequest& request) const override {
    // A failing family returns a broken source before calls is counted, so failing runs leave
    // calls unchanged.
    if (fail) return std::make_unique<Source>(std::vector<std::vector<std::string>>{}, true);
    ++calls;
    // Each name takes its column; other names stay empty.
    static const std::vector<std::string> kNames = {"BATCH", "BILLING", "SUBSCRIBER",
                                                    "CLAIM", "AMOUNT",  "DATES"};
    std::vector<std::vector<std::string>> rows;
    // Each row takes its values in the order of request.names: a map naming only CLAIM gives
    // one-column rows, and names outside kNames give empty values.
    for (const auto& all : Rows(part)) {
      std::vector<std::string> row;
      for (const std::string& name : request.names) {
        const auto at = std::find(kNames.begin(), kNames.end(), name);
        row.push_back(at == kNames.end() ? std::string() : all[at - kNames.begin()]);
      }
      rows.push_back(std::move(row));
    }
    // The width is the number of requested names, so Next sizes every row to exactly the requested
    // columns.
    return std::make_unique<Source>(std::move(rows), false, request.names.size());
  }
  bool fail = false;
  mutable int calls = 0;

 private:
  // The one-argument overload gives the full six-column rows; the two-argument override above
  // projects them onto the requested names.
  static std::vector<std::vector<std::string>> Rows(const ExportPart& part) {
    return ClaimRows(part.list);
  }
  // A failing source writes a value count the writer refuses.
  class Source : public RowSource {
   public:
    Source(std::vector<std::vector<std::string>> rows, bool broken, std::size_t width = 6)
        : rows_(std::move(rows)), broken_(broken), width_(width) {}
    // A broken source yields a single row with one value more than its columns, then ends; done_
    // becomes 1 after that row.
    bool Next(ExportRow& row) override {
      if (broken_) {
        if (done_++ > 0) return false;
        row.values.assign(width_ + 1, "x");
        row.steps.assign(width_ + 1, ValueStep::kUnit);
        return true;
      }
      // A normal source hands out its rows in order and ends once done_ reaches the row count.
      if (done_ == rows_.size()) return false;
      row.values = rows_[done_++];
      row.values.resize(width_);
      row.steps.assign(width_, ValueStep::kUnit);
      return true;
    }
    // Progress is reported as rows handed out so far against the source's total rows.
    std::size_t units_done() const override { return done_; }
    std::size_t units_total() const override { return rows_.size(); }

   private:
    std::vector<std::vector<std::string>> rows_;
    bool broken_;
    std::size_t width_;
    std::size_t done_ = 0;
  };
  FamilyTraits traits_;
};

// What the report and file handlers saw.
struct Seen {
  int calls = 0;
  // Overwritten by each PDF-mode call, so it tells whether the run's document was open during the
  // last such call.
  bool pdf_open_seen = false;
  // One entry per handler call, in call order.
  std::vector<std::string> files;  // ctx.file_name per call
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the clock fixed and the zone set to UTC, the log times and the ML log name come out the
    // same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    registry_.AddExportFamily({"837"}, family_);
    // Report modes: for PDF, the handler places one line per claim on a new page of the run's
    // document when one is open and returns no text; for every other report mode it returns one CR
    // LF ended "Claim ..." line per CLM, which the driver writes out.
    registry_.AddHandler({"837"}, x12::kReportModes, [this](x12::DispatchContext& ctx) {
      ++seen_.calls;
      seen_.files.push_back(ctx.file_name);
      if (ctx.mode == x12::DispatchMode::kReportPdf) {
        seen_.pdf_open_seen = ctx.run.pdf != nullptr;
        if (ctx.run.pdf != nullptr) {
          (void)ctx.run.pdf->NewPage();
          for (const auto& row : ClaimRows(ctx.list)) {
            (void)ctx.run.pdf->PlaceText("Claim " + row[3], 750, 20);
          }
        }
        return x12::PartOutcome::Done();
      }
      std::string text;
      for (const auto& row : ClaimRows(ctx.list)) text += "Claim " + row[3] + "\r\n";
      return x12::PartOutcome::Done(text);
    });
    // The file-making modes: 113 and 114 return the text the driver writes;
    // 110 and 111 write a file of their own.
    registry_.AddHandler({"837"},
                         {x12::DispatchMode::kClaimFiles, x12::DispatchMode::kStatusRequests,
                          x12::DispatchMode::kOutput835, x12::DispatchMode::kHl7},
                         [this](x12::DispatchContext& ctx) {
                           ++seen_.calls;
                           seen_.files.push_back(ctx.file_name);
                           // The text names the destination file, so a test can tell which base
                           // name the driver handed over.
                           const std::string text = "ST*837*" + ctx.spec.destination_file + "~";
                           // Claim files and status requests write <base>.claim1 into the
                           // destination folder themselves and report it in outputs, which the
                           // driver then logs as created.
                           if (ctx.mode == x12::DispatchMode::kClaimFiles ||
                               ctx.mode == x12::DispatchMode::kStatusRequests) {
                             const fs::path file = fs::path(ctx.spec.destination_folder) /
                                                   (ctx.spec.destination_file + ".claim1");
                             if (!WriteWholeFile(file, text)) {
                               return x12::PartOutcome::Failed("cannot write " + file.string());
                             }
                             x12::PartOutcome done = x12::PartOutcome::Done();
                             done.outputs.push_back(file.string());
                             return done;
                           }
                           // The 835 and HL7 modes return the text and leave the writing to the
                           // driver.
                           return x12::PartOutcome::Done(text);
                         });
  }

  fs::path Copy(std::string_view fixture, const fs::path& to) {
    // The parent folder is created and an existing copy is overwritten, so a test can copy
    // fixtures into new sub-folders or copy the same fixture twice.
    fs::create_directories(to.parent_path());
    fs::copy_file(Fixture(fixture), to, fs::copy_options::overwrite_existing);
    return to;
  }
  ParseRequest Request(std::string type, std::string source, std::string destination,
                       std::string options, std::FILE* err = nullptr) const {
    // A request bound to the test's working folder and fixed clock; err stays null unless a test
    // passes a stream to capture.
    ParseRequest r;
    r.type = std::move(type);
    r.source = std::move(source);
    r.destination = std::move(destination);
    r.options = std::move(options);
    r.working_folder = dir_;
    r.base_folder = dir_.string();
    r.clock = [] { return std::time_t{1796985723}; };  // 12/11/26 10:42:03 UTC
    r.err = err;
    return r;
  }
  ParseOutcome Parse(std::string type, std::string source, std::string destination,
                     std::string options, ui::Ui* on = nullptr) {
    // Runs on the headless ui unless another is given; headless answers "No" to overwrite
    // questions, so tests pass OW when they rerun.
    return RunParse(
        Request(std::move(type), std::move(source), std::move(destination), std::move(options)),
        registry_, on != nullptr ? *on : headless_);
  }

  WorkingFolder folder_;
  // folder_ is declared first, so its folder already exists when dir_ is initialised from it.
  const fs::path dir_ = folder_.path();
  ui::HeadlessUi headless_{nullptr};
  ClaimRowsFamily family_;
  Registry registry_;
  Seen seen_;
};

TEST_F(DriverTest, SingleCsvRunLogsItsStepsAndWritesTheExport) {
  // The source sits in its own sub-folder, so the working folder holds only what the run itself
  // writes.
  const fs::path source = Copy("sample837p.x12", dir_ / "in" / "claims.x12");
  fs::create_directories(dir_ / "out");
  // The options are given in lower case; the command array shows them as "HO,OW" because
  // command-line runs upper-case them.
  const ParseOutcome run = Parse("csv", source.string(), (dir_ / "out").string(), "ho,ow");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  const std::vector<std::string> expected = {
      " - Header On File Set to Yes.",
      " - Overwrite Files Set to Yes.",
      " - The source is a file.",
      " - File : " + source.string(),
      " - Destination Folder exists.",
      " - Destination : " + (dir_ / "out").string(),
      " -  Destination Control : 1",
      " - Parse CSV.",
      " - Summary : 1 file converted, 0 skipped (not X12 files), 0 failed",
  };
  EXPECT_EQ(Steps(run.log_text), expected);
  // HO puts the column names first; each later row is one CLM with the values ClaimRows derived,
  // including its DTP count.
  EXPECT_EQ(Read(dir_ / "out" / "claims.csv"),
            "BATCH,BILLING,SUBSCRIBER,CLAIM,AMOUNT,DATES\r\n"
            "BATCH0001,NORTHSIDE FAMILY PRACTICE,HOLMES,PATACCT1001,150,2\r\n"
            "BATCH0001,NORTHSIDE FAMILY PRACTICE,HUDSON,PATACCT1002,85,1\r\n"
            "BATCH0001,NORTHSIDE FAMILY PRACTICE,HUDSON,PATACCT1003,240,2\r\n"
            "BATCH0001,RIVERSIDE PEDIATRICS,WATSON,PATACCT2001,120,1\r\n");
  // The command array shows the request as it ended; the log file holds
  // exactly the returned text, every line ended by CR LF.
  EXPECT_NE(run.log_text.find("Command Array:\r\n  1 CSV\r\n  2 " + source.string() + "\r\n  3 " +
                              (dir_ / "out").string() + "\r\n  4 HO,OW\r\n  5 claims\r\n"),
            std::string::npos);
  EXPECT_EQ(Read(dir_ / "parse.log"), run.log_text);
  EXPECT_TRUE(EveryLineEndsInCrLf(run.log_text));
  EXPECT_TRUE(run.log_text.starts_with(
      "Qorvane Software Model QVK0M318 X12 Parser Log\r\nStarted 12/11/26  10:42:03\r\n"));
  // No scratch file is left behind; the working files stay.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "in" || name == "out" || name == "parse.log" || name == "qvmap.log" ||
                name == "temp.log" || name == ".ardentix.lock")
        << name;
  }
  for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
    EXPECT_EQ(entry.path().filename(), "claims.csv");
  }
}

TEST_F(DriverTest, BaseNamesAndDestinationKinds) {
  EXPECT_EQ(OutputBaseName("/in/claims.x12"), "claims");
  EXPECT_EQ(OutputBaseName("/data/v1.2/claims"), "claims");
  // The last component "v1.2" is cut before its last dot, leaving "v1".
  EXPECT_EQ(OutputBaseName("/data/v1.2"), "v1");
  EXPECT_EQ(OutputBaseName("/data/batch.2023.x12"), "batch.2023");
  // The trailing slash is ignored, so the folder's own name is the base name.
  EXPECT_EQ(OutputBaseName("/data/in/"), "in");
  // A folder whose name ends in a one-letter extension must still classify as existing, because
  // existence is checked before the name shape.
  fs::create_directories(dir_ / "folder.d");
  ASSERT_TRUE(WriteWholeFile(dir_ / "exists.csv", "x"));
  struct Case {
    std::string destination;
    DestinationKind kind;
  };
  // "out." counts as a file to create because its dot is the last character, which is not
  // searched. In "../x/out.c" only "out.c" is looked at.
  const Case cases[] = {
      {"", DestinationKind::kNone},
      {(dir_ / "exists.csv").string(), DestinationKind::kExistingFile},
      {(dir_ / "folder.d").string(), DestinationKind::kExistingFolder},
      {"out.c", DestinationKind::kMissingFolder},
      {"out", DestinationKind::kFileToCreate},
      {"out.csv", DestinationKind::kFileToCreate},
      {"out.", DestinationKind::kFileToCreate},
      {"./v1.2/out", DestinationKind::kFileToCreate},  // dots of folders do not count
      {"../x/out.c", DestinationKind::kMissingFolder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyDestination(c.destination), c.kind) << c.destination;
  }
}

TEST_F(DriverTest, MissingDestinationFolderStopsBeforeProcessing) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  // "out.c" does not exist and ends in a one-character extension, so it names a missing folder and
  // the run stops before parsing.
  const ParseOutcome run = Parse("CSV", source.string(), "out.c", "HO,OW");
  EXPECT_EQ(run.exit_status, 3);
  const std::vector<std::string> steps = Steps(run.log_text);
  EXPECT_TRUE(Contains(steps, " - The Destination Folder does Not exist."));
  EXPECT_TRUE(Contains(steps, " -  Destination Control : 0"));
  EXPECT_FALSE(Contains(steps, " - Parse CSV."));
  // The export family was never asked for rows.
  EXPECT_EQ(family_.calls, 0);
}

TEST_F(DriverTest, UsageErrorsEndWithStatusTwo) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  struct Case {
    const char* type;
    std::string source;
    std::vector<std::string> steps;
  };
  // An empty type opens no dialog in a headless run and is a usage error. An unknown word and the
  // CSV to 837I conversion both end with status 2.
  const Case cases[] = {
      {"",
       source.string(),
       {" - Parameter 1 and 2 are empty. Start User Interface ",
        " - X12 Parser: dialog not shown in an unattended run", " - Parameter 1 empty. "}},
      {"XLS", source.string(), {" - Unknown Output Type : XLS"}},
      {"CSVTO837I",
       source.string(),
       {" - Parse CSV to 837I.", " - The conversion from CSV to 837I is not available."}},
  };
  for (const Case& c : cases) {
    const ParseOutcome run = Parse(c.type, c.source, "", "");
    EXPECT_EQ(run.exit_status, 2) << c.type;
    for (const std::string& step : c.steps) {
      EXPECT_TRUE(Contains(Steps(run.log_text), step)) << c.type << ": " << step;
    }
  }
  // None of the usage errors reached the export family.
  EXPECT_EQ(family_.calls, 0);
}

TEST_F(DriverTest, FailuresAreNeverLoggedAsCreated) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  // Each export then writes one row too wide for the writer to accept, so no output can be
  // completed.
  family_.fail = true;
  for (const char* type : {"DBF", "XML", "ODBC"}) {
    const ParseOutcome run = Parse(type, source.string(), "dsn.db:claims", "OW");
    EXPECT_EQ(run.exit_status, 3) << type;
    EXPECT_FALSE(Contains(Steps(run.log_text), " - Created ")) << type << run.log_text;
    EXPECT_TRUE(Contains(Steps(run.log_text), " Not Created ")) << type;
  }
  // The XML run wrote no file under the destination's name.
  EXPECT_FALSE(FileExists(dir_ / "dsn.db:claims.xml"));
  // No handler at all for the file's type: nothing is exported either.
  Registry empty;
  ParseRequest r;
  r.type = "ODBC";
  r.source = source.string();
  r.destination = "dsn.db:claims";
  r.working_folder = dir_;
  const ParseOutcome run = RunParse(r, empty, headless_);
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_TRUE(Contains(Steps(run.log_text), " - ODBC Not Created dsn.db:claims"));
}

TEST_F(DriverTest, CreatedLinesNameTheRealOutputs) {
  const fs::path source = Copy("sample837p.x12", dir_ / "in" / "claims.x12");
  fs::create_directories(dir_ / "out");
  const std::string out = (dir_ / "out").string();
  struct Case {
    const char* type;
    std::string created;
  };
  const Case cases[] = {
      {"XML", out + "/claims.xml"},  {"DBF", out + "/claims.dbf"}, {"TXT", out + "/claims..txt"},
      {"HTM", out + "/claims..htm"}, {"ODBC", "dsn.db:claims"},
  };
  for (const Case& c : cases) {
    // An ODBC destination names a data source and table rather than a file, so only the file
    // outputs are checked on disk.
    const bool odbc = std::string_view(c.type) == "ODBC";
    const ParseOutcome run = Parse(c.type, source.string(), odbc ? "dsn.db:claims" : out, "OW");
    EXPECT_EQ(run.exit_status, 0) << c.type << run.log_text;
    EXPECT_TRUE(Contains(Steps(run.log_text), " - Created " + c.created)) << c.type;
    if (!odbc) {
      EXPECT_TRUE(FileExists(c.created)) << c.created;
    }
  }
  // TXT is a report mode: the file holds the lines the report handler returned.
  EXPECT_EQ(Read(out + "/claims..txt"),
            "Claim PATACCT1001\r\nClaim PATACCT1002\r\nClaim PATACCT1003\r\nClaim PATACCT2001\r\n");
}

TEST_F(DriverTest, CreatedFilesAreWhatTheHandlersWroteOrReturned) {
  // 835 and HL7: the handler's text goes to base + "." + extension (folder
  // runs add CR LF); 837 and 276: the files the handler wrote are logged.
  Copy("sample837p.x12", dir_ / "in" / "claims.x12");
  fs::create_directories(dir_ / "out");
  const std::string in = (dir_ / "in").string(), out = (dir_ / "out").string();
  struct Case {
    const char* type;
    std::string source;
    std::string file;
    std::string bytes;
  };
  // The 276 case passes the folder as its source; the last 835 case shows that a folder run adds
  // CR LF to the returned text.
  const Case cases[] = {
      {"835", in + "/claims.x12", out + "/claims..835", "ST*837*claims~"},
      {"HL7", in + "/claims.x12", out + "/claims..txt", "ST*837*claims~"},
      {"837", in + "/claims.x12", out + "/claims.claim1", "ST*837*claims~"},
      {"276", in, out + "/claims.claim1", "ST*837*claims~"},
      {"835", in, out + "/claims..835", "ST*837*claims~\r\n"},
  };
  for (const Case& c : cases) {
    const ParseOutcome run = Parse(c.type, c.source, out, "OW");
    EXPECT_EQ(run.exit_status, 0) << c.type << " " << c.source << run.log_text;
    EXPECT_TRUE(Contains(Steps(run.log_text), " - Created " + c.file)) << c.type << run.log_text;
    EXPECT_EQ(Read(c.file), c.bytes) << c.type;
  }
}

TEST_F(DriverTest, OutputThatIsTheSourceIsRefused) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  const std::string before = Read(source);
  // MF writes into the destination itself, here the source.
  const ParseOutcome run = Parse("CSV", source.string(), source.string(), "MF,OW");
  EXPECT_EQ(run.exit_status, 3);
  // The source is unchanged because the run is refused before any output is opened.
  EXPECT_EQ(Read(source), before);
  EXPECT_TRUE(Contains(Steps(run.log_text), " - The output is the same file as the source : "));
  EXPECT_EQ(family_.calls, 0);
}

TEST_F(DriverTest, FolderRunSortsNamesSkipsOtherFilesAndKeepsNamesApart) {
  const fs::path in = dir_ / "in";
  // The copies are made in an unsorted order, so the order in the log comes from the driver's
  // sort.
  Copy("sample837p.x12", in / "b.x12");
  Copy("multi_set.x12", in / "A.x12");
  // "claims.one" and "claims.two" both cut at their first dot to "claims", so the second file
  // needs another name.
  Copy("sample837p.x12", in / "claims.one.x12");
  Copy("multi_isa.x12", in / "claims.two.x12");
  Copy("notes.txt", in / "notes.txt");
  // A folder named like an X12 file is neither read nor reported as not X12.
  fs::create_directories(in / "sub.x12");  // folders are not files
  fs::create_directories(dir_ / "out");
  const ParseOutcome run = Parse("CSV", in.string(), (dir_ / "out").string(), "HO,OW");
  // notes.txt alone causes status 3; every X12 file was converted.
  EXPECT_EQ(run.exit_status, 3);  // notes.txt is not an X12 file
  std::vector<std::string> reading;
  for (const std::string& step : Steps(run.log_text)) {
    if (step.starts_with(" - Reading File : ") || step.starts_with(" - Not an X12 file : ") ||
        step.starts_with(" - Output Name ")) {
      reading.push_back(step);
    }
  }
  const std::vector<std::string> expected = {
      " - Reading File : " + (in / "A.x12").string(),
      " - Reading File : " + (in / "b.x12").string(),
      " - Reading File : " + (in / "claims.one.x12").string(),
      " - Output Name claims is already used in this run, using claims_2",
      " - Reading File : " + (in / "claims.two.x12").string(),
      " - Not an X12 file : " + (in / "notes.txt").string(),
  };
  EXPECT_EQ(reading, expected);
  // The multi-set and multi-interchange files are joined into one output each.
  for (const char* name : {"A.csv", "b.csv", "claims.csv", "claims_2.csv"}) {
    EXPECT_TRUE(Read(dir_ / "out" / name).starts_with("BATCH,BILLING")) << name;
  }
  std::vector<std::string> outputs;
  for (const auto& e : fs::directory_iterator(dir_ / "out")) {
    outputs.push_back(e.path().filename().string());
  }
  // Four outputs for four X12 files; notes.txt produced none.
  EXPECT_EQ(outputs.size(), 4u);
  // The second interchange of the multi-interchange file brings its own BHT, so its claim carries
  // BATCH0002 within the same joined output.
  EXPECT_EQ(Read(dir_ / "out" / "claims_2.csv"),
            "BATCH,BILLING,SUBSCRIBER,CLAIM,AMOUNT,DATES\r\n"
            "BATCH0001,NORTHSIDE FAMILY PRACTICE,HOLMES,PATACCT1001,150,2\r\n"
            "BATCH0001,NORTHSIDE FAMILY PRACTICE,HUDSON,PATACCT1002,85,1\r\n"
            "BATCH0001,NORTHSIDE FAMILY PRACTICE,HUDSON,PATACCT1003,240,2\r\n"
            "BATCH0002,RIVERSIDE PEDIATRICS,WATSON,PATACCT2001,120,1\r\n");
}

TEST_F(DriverTest, FolderRunInTheWorkingFolderSkipsTheRunsOwnFiles) {
  Copy("sample837p.x12", dir_ / "claims.x12");
  // An empty destination puts the output in the working folder, where the run's own logs and lock
  // are not read as sources.
  const ParseOutcome run = Parse("TXT", dir_.string(), "", "OW");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_FALSE(Contains(Steps(run.log_text), "Not an X12 file"));
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Created claims..txt"));
  // A folder run ends the handler's text with an extra CR LF, which leaves an empty line at the
  // end of the file.
  EXPECT_EQ(Read(dir_ / "claims..txt"),
            "Claim PATACCT1001\r\nClaim PATACCT1002\r\nClaim PATACCT1003\r\nClaim "
            "PATACCT2001\r\n\r\n");
}

TEST_F(DriverTest, TypeIsaSplitsAtProductionInterchangesOnly) {
  const fs::path source = Copy("three_isa_test_middle.x12", dir_ / "three.x12");
  const std::string bytes = Read(source);
  // With no destination, each piece is written next to the source under the source's full name
  // plus _ISA<n>.837.
  const ParseOutcome run = Parse("ISA", source.string(), "", "");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  const std::string first = Read(source.string() + "_ISA1.837");
  const std::string second = Read(source.string() + "_ISA2.837");
  // Two pieces, not three: the test interchange does not start a piece of its own.
  EXPECT_FALSE(FileExists(source.string() + "_ISA3.837"));
  // The pieces joined give back the source byte for byte, so nothing is lost or repeated.
  EXPECT_EQ(first + second, bytes);
  EXPECT_NE(first.find("ISACLAIM2"), std::string::npos);  // the test interchange stays
  EXPECT_TRUE(second.starts_with("ISA*00*"));
  EXPECT_NE(second.find("ISACLAIM3"), std::string::npos);
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Created " + source.string() + "_ISA2.837"));
  // A second run without OW declines.
  const ParseOutcome again = Parse("ISA", source.string(), "", "");
  EXPECT_EQ(again.exit_status, 3);
  EXPECT_TRUE(Contains(Steps(again.log_text), " - 837 Not Created "));
  // A folder is not split.
  const ParseOutcome folder = Parse("ISA", dir_.string(), "", "");
  EXPECT_EQ(folder.exit_status, 3);
  EXPECT_TRUE(Contains(Steps(folder.log_text), " - Not an X12 file : " + dir_.string()));
}

TEST_F(DriverTest, BlockModeGivesTheWholeFileResult) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  fs::create_directories(dir_ / "whole");
  fs::create_directories(dir_ / "blocks");
  // The first run reads the whole file and gives the reference output.
  ParseOutcome run = Parse("XML", source.string(), (dir_ / "whole").string(), "OW");
  ASSERT_EQ(run.exit_status, 0) << run.log_text;
  const int whole_calls = family_.calls;
  // Blocks of 100 bytes: every billing-provider and subscriber level is a block.
  ASSERT_TRUE(WriteWholeFile(dir_ / "qv.ini", "[X12PARSER]\r\nFILEREADBLOCK=100\r\nCOMMAND=0\r\n"));
  run = Parse("XML", source.string(), (dir_ / "blocks").string(), "OW");
  ASSERT_EQ(run.exit_status, 0) << run.log_text;
  // Each block asks the family for rows on its own, so the block run makes more calls than the
  // whole-file run.
  EXPECT_GT(family_.calls - whole_calls, 2);
  // The blocks' rows are joined into one output identical to the whole-file output.
  EXPECT_EQ(Read(dir_ / "blocks" / "claims.xml"), Read(dir_ / "whole" / "claims.xml"));
  EXPECT_NE(Read(dir_ / "blocks" / "claims.xml").find("RIVERSIDE PEDIATRICS"), std::string::npos);
  // The blocks' scratch files are gone, and only the output is in its folder.
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(e.path().filename().string().starts_with("tmp")) << e.path();
  }
  for (const auto& e : fs::directory_iterator(dir_ / "blocks")) {
    EXPECT_EQ(e.path().filename(), "claims.xml");
  }
}

TEST_F(DriverTest, PdfDocumentIsOpenAroundTheRunUnlessIndividualClaims) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  // With no destination, the PDF is written next to the source as claims.pdf.
  ParseOutcome run = Parse("PDF", source.string(), "", "OW");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_TRUE(seen_.pdf_open_seen);
  EXPECT_TRUE(Read(dir_ / "claims.pdf").starts_with("%PDF-1.3"));
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Created claims.pdf"));
  run = Parse("PDF", source.string(), "", "OW,IC");
  // With IC the document is not opened, so the handler's last call saw no document.
  EXPECT_FALSE(seen_.pdf_open_seen);
}

TEST_F(DriverTest, MapOptionAndMultipleLogs) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  ASSERT_TRUE(WriteWholeFile(dir_ / "Owners.xml", "<FIELD>CLAIM</FIELD>"));
  // "map=" works in lower case, and ML replaces parse.log with a log named from the run's clock.
  ParseOutcome run = Parse("CSV", source.string(), "", "OW,map=Owners.xml,ML");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Map is being set using MAP="));
  // The map names CLAIM alone and HO is absent, so each line is just the claim number with no
  // column names.
  EXPECT_EQ(Read(dir_ / "claims.csv"),
            "PATACCT1001\r\nPATACCT1002\r\nPATACCT1003\r\nPATACCT2001\r\n");
  // The name is PARSE followed by the digits of the Started time, 12/11/26 10:42:03, giving
  // 121126104203.
  EXPECT_EQ(run.log_file, dir_ / "PARSE121126104203.LOG");
  EXPECT_EQ(Read(dir_ / "PARSE121126104203.LOG"), run.log_text);
  EXPECT_FALSE(FileExists(dir_ / "parse.log"));

  // A missing map is logged but does not fail the run; the default map is used.
  run = Parse("CSV", source.string(), "", "OW,MAP=missing.xml");
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Map File Not Found : missing.xml"));
  EXPECT_TRUE(Read(dir_ / "claims.csv").starts_with("BATCH0001,"));  // the default map
  EXPECT_EQ(run.exit_status, 0);
}

TEST_F(DriverTest, SelectMapTakesTheChosenFile) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  ASSERT_TRUE(WriteWholeFile(dir_ / "Chosen.xml", "<FIELD>SUBSCRIBER</FIELD>"));
  ui::ScriptedUi script;
  // The scripted ui answers the file chooser with Chosen.xml.
  script.ChooseFileResult((dir_ / "Chosen.xml").string());
  const ParseOutcome run = Parse("CSV", source.string(), "", "OW,SELECTMAP=*.Xml", &script);
  EXPECT_EQ(run.exit_status, 0);
  ASSERT_EQ(script.file_choosers().size(), 1u);
  EXPECT_EQ(script.file_choosers()[0].title, "Select a Map File");
  // The mask after SELECTMAP= reaches the chooser exactly as typed.
  EXPECT_EQ(script.file_choosers()[0].masks, std::vector<std::string>{"*.Xml"});
  // The chosen map names SUBSCRIBER alone, so the first line is the first claim's subscriber.
  EXPECT_TRUE(Read(dir_ / "claims.csv").starts_with("HOLMES\r\n"));
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Map is being set using SELECTMAP="));
}

TEST_F(DriverTest, MetersOffStaysOffForTheRestOfTheRun) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  ui::ScriptedUi script;
  Parse("CSV", source.string(), "", "OW", &script);
  EXPECT_TRUE(script.HasLine("meter open: Exporting 837 | Please Stand By.."));
  ui::ScriptedUi quiet;
  Parse("CSV", source.string(), "", "OW,MO", &quiet);
  // MO turns the meters off for the rest of the run, and no meter line is written.
  EXPECT_TRUE(quiet.meters().off());
  for (const std::string& line : quiet.transcript()) {
    EXPECT_FALSE(line.starts_with("meter")) << line;
  }
}

TEST_F(DriverTest, AWorkingFolderOtherThanTheCurrentOneHoldsSettingsMapsAndLogs) {
  // The run works in `work`; the process stays in the test's folder.
  const fs::path work = dir_ / "work";
  fs::create_directories(work);
  const fs::path source = Copy("sample837p.x12", dir_ / "in" / "claims.x12");
  fs::create_directories(dir_ / "out");
  ASSERT_TRUE(WriteWholeFile(work / "mine.csv", "CLAIM,AMOUNT\r\n"));
  // The settings in the working folder's qv.ini turn MERGEST off and so keep the sets of a file
  // apart.
  ASSERT_TRUE(WriteWholeFile(work / "qv.ini", "[X12PARSER]\r\nMERGEST=OFF\r\nCOMMAND=0\r\n"));
  // The working folder's separate.dat supplies the ";" that appears in the expected rows.
  ASSERT_TRUE(WriteWholeFile(work / "separate.dat", ";"));
  Copy("multi_set.x12", dir_ / "in" / "multi.x12");
  ParseRequest r;
  r.type = "CSV";
  r.source = (dir_ / "in").string();
  r.destination = (dir_ / "out").string();
  r.options = "HO,OW,MAP=mine.csv";
  // Only the working folder is set; the base folder and separator keep their defaults.
  r.working_folder = work;
  const ParseOutcome run = RunParse(r, registry_, headless_);
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  // The map named relative to the working folder, with its separator;
  // MERGEST=OFF from its qv.ini keeps the sets apart.
  EXPECT_EQ(Read(dir_ / "out" / "claims.csv"),
            "CLAIM;AMOUNT\r\nPATACCT1001;150\r\nPATACCT1002;85\r\nPATACCT1003;240\r\n"
            "PATACCT2001;120\r\n");
  // With the sets apart, the multi-set file gives one output per set, and no joined multi.csv.
  EXPECT_TRUE(FileExists(dir_ / "out" / "multi_ST2.csv"));
  EXPECT_FALSE(FileExists(dir_ / "out" / "multi.csv"));
  for (const char* log : {"parse.log", "temp.log", "qvmap.log"}) {
    EXPECT_TRUE(FileExists(work / log)) << log;
    EXPECT_FALSE(FileExists(dir_ / log)) << log;
  }
  EXPECT_NE(Read(work / "parse.log").find("Map File : mine.csv"), std::string::npos);
}

// A family that a test alone registers: its own type word "TOY" answered by
// a handler for the made-up ST01 "999T" that writes one file. Nothing of
// the driver, the dispatcher or main.cc knows of it.
TEST_F(DriverTest, AFamilyRegisteredInATestRunsEndToEnd) {
  Registry registry;
  // TOY is dispatched in the Hl7 mode, and its outputs are the files the handler writes.
  OutputKind toy{"TOY", " - Parse TOY.", x12::DispatchMode::kHl7, "TOY", Writes::kHandlerFiles, "",
                 "",    std::nullopt,    "a toy output"};
  registry.AddOutputKind(toy);
  registry.AddHandler({"999T"}, {x12::DispatchMode::kHl7}, [](x12::DispatchContext& ctx) {
    bool toy = false;
    // Records are read from 1, as every scan reads a list; a set without a TOY segment fails.
    for (std::size_t i = 1; i < ctx.list.size(); ++i) toy = toy || ctx.list.Id(i) == "TOY";
    if (!toy) return x12::PartOutcome::Failed("the toy set is too short");
    const fs::path file = ctx.spec.destination_file + ".toy";
    if (!WriteWholeFile(file, "toy of " + ctx.transaction_type)) {
      return x12::PartOutcome::Failed("cannot write " + file.string());
    }
    x12::PartOutcome done = x12::PartOutcome::Done();
    done.outputs.push_back(file.string());
    return done;
  });
  auto toy_file = [this](const std::string& name, const std::string& body) {
    // Each toy file is one interchange holding one 999T set, with the body placed between ST and
    // SE.
    const std::string isa =
        "ISA*00*          *00*          *ZZ*S              *ZZ*R              *230101*1200*^*"
        "00501*000000001*0*P*:~";
    const fs::path p = dir_ / name;
    WriteWholeFile(p, isa + "GS*XX*S*R*20230101*1200*1*X*005010~ST*999T*0001~" + body +
                          "SE*3*0001~GE*1*1~IEA*1*000000001~");
    return p.string();
  };
  auto parse = [&](const std::string& source) {
    ParseRequest r;
    r.type = "TOY";
    r.source = source;
    r.working_folder = dir_;
    return RunParse(r, registry, headless_);
  };
  ParseOutcome run = parse(toy_file("a.x12", "TOY*1~"));
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Parse TOY."));
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Created a.toy"));
  // The handler wrote the set's ST01 into its file, so the dispatch carried the transaction type.
  EXPECT_EQ(Read(dir_ / "a.toy"), "toy of 999T");

  // The handler fails: "Not Created" and status 3.
  run = parse(toy_file("b.x12", ""));
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_TRUE(Contains(Steps(run.log_text), " - TOY Not Created "));
  EXPECT_FALSE(Contains(Steps(run.log_text), " - Created "));
  EXPECT_NE(run.note.find("the toy set is too short"), std::string::npos) << run.note;

  // A file of another type has no handler for the word.
  run = parse(Copy("sample837p.x12", dir_ / "c.x12").string());
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_TRUE(Contains(Steps(run.log_text), " - TOY Not Created "));
}

}  // namespace
}  // namespace ardentix::parse

namespace ardentix::parse {
namespace {

// What a run printed on its error stream.
class ErrStream {
 public:
  // open_memstream gathers everything written to the stream into a growing buffer that data_ and
  // size_ point to.
  ErrStream() : file_(open_memstream(&data_, &size_)) {}
  ~ErrStream() {
    // The stream is closed before the buffer is freed, because closing can still write into the
    // buffer.
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    // data_ and size_ are brought up to date only by a flush, so text flushes first.
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// Option words run together are read as the documented scan reads them:
// a word counts once its two letters are read; what no word completes is
// told on stderr and in parse.log, and the run goes on.
TEST_F(DriverTest, CompactOptionWordsAndUnknownOnes) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  struct Case {
    const char* options;
    std::vector<std::string> logged;
    const char* unknown;  // "" none
  };
  // A word counts once its two letters are read, so "HOOW" and "OWHO" give both words in the order
  // typed. In "HOXOW", "XOW" is left over after HO and is reported as one unknown word.
  const Case cases[] = {
      {"HOOW", {" - Header On File Set to Yes.", " - Overwrite Files Set to Yes."}, ""},
      {"OWHO", {" - Overwrite Files Set to Yes.", " - Header On File Set to Yes."}, ""},
      {"SLHO,OW", {" - Header On File Set to Yes.", " - Overwrite Files Set to Yes."}, ""},
      {"OW,HOXOW", {" - Overwrite Files Set to Yes.", " - Header On File Set to Yes."}, "XOW"},
      {"OW,ZZ", {" - Overwrite Files Set to Yes."}, "ZZ"},
  };
  for (const Case& c : cases) {
    ErrStream err;
    const ParseOutcome run =
        RunParse(Request("CSV", source.string(), "", c.options, err.file()), registry_, headless_);
    EXPECT_EQ(run.exit_status, 0) << c.options << run.log_text;
    const std::vector<std::string> steps = Steps(run.log_text);
    // Only the first steps are compared, those that report the option words.
    const std::vector<std::string> words(steps.begin(),
                                         steps.begin() + static_cast<long>(c.logged.size()));
    EXPECT_EQ(words, c.logged) << c.options;
    const std::string warning =
        "the option word \"" + std::string(c.unknown) + "\" is not known and was ignored";
    // The summary is printed on the error stream after every run, after any warning.
    const std::string summary = "ardentix: 1 file converted, 0 skipped (not X12 files), 0 failed\n";
    if (*c.unknown != '\0') {
      EXPECT_TRUE(Contains(steps, " - " + warning)) << c.options << run.log_text;
      EXPECT_EQ(err.text(), "ardentix: " + warning + "\n" + summary) << c.options;
    } else {
      EXPECT_EQ(err.text(), summary) << c.options;
    }
    // The header row appears exactly when the options contain HO.
    const bool header = std::string_view(c.options).find("HO") != std::string_view::npos;
    EXPECT_EQ(Read(dir_ / "claims.csv").starts_with("BATCH,"), header) << c.options;
  }
}

// A dBASE table whose fields are not the export's is not appended to: the
// run says why, never "Created", and the table stays as it was.
TEST_F(DriverTest, RefusedTableAppendIsNotCreated) {
  const fs::path source = Copy("sample837p.x12", dir_ / "claims.x12");
  {
    // Builds a dBASE table whose only field is NOTE, which is not among the export's fields.
    std::unique_ptr<OutputWriter> other = MakeDbfWriter();
    const std::vector<WriterColumn> columns = {{"NOTE", 5}};
    ASSERT_TRUE(other->Open((dir_ / "out.dbf").string(), columns, {}));
    ASSERT_TRUE(other->WriteRow(std::vector<std::string>{"kept"}));
    ASSERT_TRUE(other->Close());
  }
  const std::string before = Read(dir_ / "out.dbf");
  // The first case names the table through the folder-style destination "out" with OW; the second
  // adds to out.dbf in place with MF. Both are refused.
  for (const auto& [destination, options] :
       {std::pair<std::string, std::string>{(dir_ / "out").string(), "OW"},
        {(dir_ / "out.dbf").string(), "MF"}}) {
    const ParseOutcome run = Parse("DBF", source.string(), destination, options);
    EXPECT_EQ(run.exit_status, 3) << options << run.log_text;
    EXPECT_FALSE(Contains(Steps(run.log_text), " - Created ")) << options << run.log_text;
    EXPECT_TRUE(Contains(Steps(run.log_text), " - DBF Not Created ")) << options;
    EXPECT_NE(run.note.find("nothing was appended"), std::string::npos) << run.note;
    // The table's bytes are unchanged, so nothing was appended.
    EXPECT_EQ(Read(dir_ / "out.dbf"), before) << options;
  }
}

}  // namespace
}  // namespace ardentix::parse

namespace ardentix::parse {
namespace {

// A file of one 835 set: nothing in the test's registry answers it.
fs::path Remittance(const fs::path& file) {
  // A single 835 set; the test registry answers only 837, so no handler takes this file.
  WriteWholeFile(file,
                 "ISA*00*          *00*          *ZZ*S              *ZZ*R              *230101*"
                 "1200*^*00501*000000001*0*P*:~GS*HP*S*R*20230101*1200*1*X*005010X221A1~"
                 "ST*835*0001~BPR*I*100*C*ACH~TRN*1*12345*1512345678~SE*4*0001~GE*1*1~"
                 "IEA*1*000000001~");
  return file;
}

// Scratch and part names: what a log must never present as an output.
const std::regex kScratchName("(_ST[0-9]|_ISA[0-9]|\\.part\\b|/tmp[A-Za-z0-9]{6}\\.dat)");

// The logs name the outputs a person finds, and the parts and blocks as
// parts of them; never a scratch file or a part file that does not exist.
TEST_F(DriverTest, LogsNameOnlyTheFilesThatExist) {
  // Two sets are written as parts of one output, and only the joined name is logged as created.
  const fs::path sets = Copy("multi_set.x12", dir_ / "sets.x12");
  ParseOutcome run = Parse("CSV", sets.string(), "", "HO,OW");
  ASSERT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_FALSE(std::regex_search(run.log_text, kScratchName)) << run.log_text;
  EXPECT_NE(run.log_text.find(" Part 2 of 2 Written To sets.csv"), std::string::npos)
      << run.log_text;
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Created sets.csv")) << run.log_text;

  const fs::path claims = Copy("sample837p.x12", dir_ / "claims.x12");
  // With blocks, the log names the source as loaded and each block as written to the output.
  ASSERT_TRUE(WriteWholeFile(dir_ / "qv.ini", "[X12PARSER]\r\nFILEREADBLOCK=100\r\nCOMMAND=0\r\n"));
  run = Parse("XML", claims.string(), "", "OW");
  ASSERT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_FALSE(std::regex_search(run.log_text, kScratchName)) << run.log_text;
  EXPECT_NE(run.log_text.find(" File Loaded " + claims.string()), std::string::npos);
  EXPECT_NE(run.log_text.find(" Block 2 Written To claims.xml"), std::string::npos) << run.log_text;
  // temp.log does not present a scratch file as created.
  EXPECT_EQ(Read(dir_ / "temp.log").find(" File Created "), std::string::npos);
}

// Every run ends with its summary; each failed file is named with its
// reason, a type this version cannot convert included.
TEST_F(DriverTest, FolderRunEndsWithASummary) {
  // A converted X12 file, a non-X12 file and an 835 with no handler give the three counts of the
  // summary.
  Copy("sample837p.x12", dir_ / "in" / "a.x12");
  Copy("notes.txt", dir_ / "in" / "b.txt");
  const fs::path remit = Remittance(dir_ / "in" / "c.x12");
  fs::create_directories(dir_ / "out");
  struct Case {
    const char* type;
    std::string reason;
  };
  const Case cases[] = {
      {"CSV", "CSV exports of 835 files are not available in this version"},
      {"TXT", "TXT reports of 835 files are not available in this version"},
  };
  for (const Case& c : cases) {
    ErrStream err;
    const ParseOutcome run =
        RunParse(Request(c.type, (dir_ / "in").string(), (dir_ / "out").string(), "OW", err.file()),
                 registry_, headless_);
    EXPECT_EQ(run.exit_status, 3) << c.type;
    const std::vector<std::string> summary = {
        "1 file converted, 1 skipped (not X12 files), 1 failed",
        "failed: " + remit.string() + ": " + c.reason};
    // The summary's first line counts the files; then each failed file gets one line with its
    // reason.
    EXPECT_EQ(run.summary, summary) << c.type;
    const std::vector<std::string> steps = Steps(run.log_text);
    EXPECT_TRUE(Contains(steps, " - " + c.reason)) << run.log_text;
    EXPECT_TRUE(Contains(steps, " - Summary : " + summary[0]));
    EXPECT_TRUE(Contains(steps, " - Failed : " + remit.string() + " : " + c.reason));
    // Each summary line is printed on the error stream with the "ardentix: " prefix.
    EXPECT_NE(err.text().find("ardentix: " + summary[0] + "\nardentix: " + summary[1] + "\n"),
              std::string::npos)
        << err.text();
  }
}

// A PDF run replaces its document only with a complete new one, replaces a
// link planted at its name instead of writing through it, and an
// individual-claims run that writes nothing says so.
TEST_F(DriverTest, PdfDocumentsAreReplacedWholeOrNotAtAll) {
  const fs::path claims = Copy("sample837p.x12", dir_ / "claims.x12");
  const fs::path remit = Remittance(dir_ / "remit.x12");
  ASSERT_TRUE(WriteWholeFile(dir_ / "remit.pdf", "old document"));
  // The 835 has no handler, so no new document exists, and the old one must keep its bytes.
  ParseOutcome run = Parse("PDF", remit.string(), "", "OW");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(Read(dir_ / "remit.pdf"), "old document");
  EXPECT_FALSE(Contains(Steps(run.log_text), " - Created "));

  fs::create_directories(dir_ / "elsewhere");
  ASSERT_TRUE(WriteWholeFile(dir_ / "elsewhere" / "victim.pdf", "not yours"));
  // A link planted at the output's name points outside the working folder.
  fs::create_symlink(dir_ / "elsewhere" / "victim.pdf", dir_ / "claims.pdf");
  run = Parse("PDF", claims.string(), "", "OW");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_EQ(Read(dir_ / "elsewhere" / "victim.pdf"), "not yours");
  // The link is replaced by a real file instead of being written through.
  EXPECT_FALSE(fs::is_symlink(dir_ / "claims.pdf"));
  EXPECT_TRUE(Read(dir_ / "claims.pdf").starts_with("%PDF-1.3"));
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(std::regex_search(e.path().string(), kScratchName)) << e.path();
  }

  // IC: the handlers write a document per claim; none written is a failure.
  run = Parse("PDF", claims.string(), "", "OW,IC");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_NE(run.note.find("no PDF document was written"), std::string::npos) << run.note;
  Registry per_claim;
  // A handler that writes its own per-claim document and reports it makes the IC run succeed.
  per_claim.AddHandler({"837"}, {x12::DispatchMode::kReportPdf}, [](x12::DispatchContext& ctx) {
    const fs::path file = ctx.spec.destination_file + "_claim1.pdf";
    if (!WriteWholeFile(file, "%PDF-1.3 one claim")) return x12::PartOutcome::Failed("no room");
    x12::PartOutcome done = x12::PartOutcome::Done();
    done.outputs.push_back(file.string());
    return done;
  });
  run = RunParse(Request("PDF", claims.string(), "", "OW,IC"), per_claim, headless_);
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_TRUE(Contains(Steps(run.log_text), " - Created claims_claim1.pdf"));
}

// Outputs and logs planted as links are not written through; a table added
// to in place is not reached through a link either.
TEST_F(DriverTest, PlantedLinksAreReplacedOrRefused) {
  const fs::path claims = Copy("sample837p.x12", dir_ / "claims.x12");
  fs::create_directories(dir_ / "elsewhere");
  const fs::path victim = dir_ / "elsewhere" / "victim";
  ASSERT_TRUE(WriteWholeFile(victim, "not yours"));
  // The output name is a link to a file that must keep its bytes.
  fs::create_symlink(victim, dir_ / "claims.csv");
  ParseOutcome run = Parse("CSV", claims.string(), "", "OW");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_EQ(Read(victim), "not yours");
  // The link was replaced by the output file itself.
  EXPECT_FALSE(fs::is_symlink(dir_ / "claims.csv"));
  EXPECT_TRUE(Read(dir_ / "claims.csv").starts_with("BATCH0001,"));

  // A table added to in place (MF) through a link is refused.
  fs::create_symlink(victim, dir_ / "all.dbf");
  // With MF the run would add to the link's target, so it refuses instead.
  run = Parse("DBF", claims.string(), (dir_ / "all.dbf").string(), "MF");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_NE(run.note.find("symbolic link"), std::string::npos) << run.note;
  EXPECT_EQ(Read(victim), "not yours");

  // parse.log and qvmap.log are refused (temp.log is removed as every run
  // begins, the link with it).
  for (const char* log : {"parse.log", "qvmap.log"}) {
    // Each log is removed and replaced by a link before the run.
    fs::remove(dir_ / log);
    fs::create_symlink(victim, dir_ / log);
    ErrStream err;
    run = RunParse(Request("CSV", claims.string(), "", "OW", err.file()), registry_, headless_);
    EXPECT_EQ(run.exit_status, 3) << log;
    EXPECT_EQ(Read(victim), "not yours") << log;
    EXPECT_NE(err.text().find(std::string(log) + " is a symbolic link and was not written"),
              std::string::npos)
        << log << ": " << err.text();
    // The link is removed so the next case and later tests start without it.
    fs::remove(dir_ / log);
  }
}

// A source that is one of the run's own logs would be destroyed by the run:
// it is refused before any log is touched.
TEST_F(DriverTest, ASourceNamedAsARunLogIsRefused) {
  for (const char* name : {"parse.log", "temp.log", "qvmap.log"}) {
    // The source is copied under the name of one of the run's own logs.
    const fs::path source = Copy("sample837p.x12", dir_ / name);
    const std::string before = Read(source);
    const ParseOutcome run = Parse("CSV", source.string(), "", "OW");
    EXPECT_EQ(run.exit_status, 3) << name;
    EXPECT_NE(run.note.find("is a log that the run writes"), std::string::npos) << run.note;
    // The source is unchanged, because the run stops before it opens any log.
    EXPECT_EQ(Read(source), before) << name;
    fs::remove(source);
  }
}

// The export trace holds patients' data: it is readable by its owner only,
// also when an older trace was readable by everyone.
TEST_F(DriverTest, DebugTraceIsPrivate) {
  const fs::path claims = Copy("sample837p.x12", dir_ / "claims.x12");
  // A 022 umask alone would leave new files readable by everyone.
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(WriteWholeFile(dir_ / "qvdebug.log", "old trace"));
  // The old trace is made readable by everyone first, so the check shows the run narrows existing
  // permissions.
  fs::permissions(dir_ / "qvdebug.log", fs::perms(0644));
  const ParseOutcome run = Parse("CSV", claims.string(), "", "OW,DEBUG=ON");
  ::umask(old_mask);
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  EXPECT_NE(Read(dir_ / "qvdebug.log").find(" - XFunction="), std::string::npos);
  // Only the owner's read and write bits remain, 0600, whatever the old file and the umask
  // allowed.
  EXPECT_EQ(fs::status(dir_ / "qvdebug.log").permissions() & fs::perms::all, fs::perms(0600));
}

}  // namespace
}  // namespace ardentix::parse
