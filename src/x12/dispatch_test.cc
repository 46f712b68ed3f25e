#include "x12/dispatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "ui/headless.h"
#include "x12/access.h"
#include "x12/parts.h"
#include "x12/test_support.h"

namespace ardentix::x12 {
namespace {

using testing::FixturePath;
using testing::Isa;
using testing::ReadBytes;
using testing::ReadFixture;
using testing::TempDir;

// True when some line of the transcript contains `text`.
bool Shown(const ui::ScriptedUi& ui, std::string_view text) {
  for (const std::string& line : ui.transcript()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// What a handler saw.
struct Call {
  std::string type, version, destination_file, options;
  DispatchMode mode;
  int view_flag;
  std::size_t units;
  std::string first_unit;           // "id:HL03:SetClaimNo" of the first unit's record
  std::vector<std::string> claims;  // CLM01 / CLP01 of the part
  std::string records;              // the part's records: "count first-id last-id"
};

Call Observe(const DispatchContext& ctx) {
  Call c;
  c.type = ctx.transaction_type;
  c.version = ctx.version;
  c.destination_file = ctx.spec.destination_file;
  c.options = ctx.spec.parse_options;
  c.mode = ctx.mode;
  c.view_flag = ctx.run.view_flag;
  c.units = ctx.index.size();
  const std::size_t f = ctx.index[1];
  c.first_unit = std::string(ctx.list.Id(f)) + ":" + std::string(ctx.list.Element(f, 3)) + ":" +
                 ctx.list.FieldText(f, 8);
  c.records = std::to_string(ctx.list.size()) + " " + std::string(ctx.list.Id(1)) + " " +
              std::string(ctx.list.Id(ctx.list.size()));
  for (std::size_t i = 1; i < ctx.list.size(); ++i) {
    if (ctx.list.Id(i) == "CLM" || ctx.list.Id(i) == "CLP") {
      c.claims.emplace_back(ctx.list.Element(i, 1));
    }
  }
  return c;
}

// Handlers that record their calls, in a run context of their own.
class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() {
    auto record = [this](const char* who) {
      return [this, who](DispatchContext& ctx) {
        calls.push_back(Observe(ctx));
        calls.back().type = std::string(who) + ":" + calls.back().type;
        parts.emplace_back(ctx.part, ctx.parts);
        return PartOutcome::Done(std::string(who) + "[" + ctx.transaction_type + "]");
      };
    };
    const ModeSet all{DispatchMode::kView,       DispatchMode::kReportText,
                      DispatchMode::kReportHtml, DispatchMode::kReportRtf,
                      DispatchMode::kReportPdf,  DispatchMode::kExport,
                      DispatchMode::kClaimFiles, DispatchMode::kStatusRequests,
                      DispatchMode::kOutput835,  DispatchMode::kHl7};
    table.Add({"837"}, all, record("claims"));
    table.Add({"835"}, all, record("remit"));
    table.Add({"997", "999"}, all, record("ack"));
    table.Add({"864"}, {DispatchMode::kView}, record("text"));
    table.Add({"277"}, all, record("status"));
    table.Add({"270", "271"}, all, record("eligibility"));
    table.SetFallback([this](DispatchContext& ctx) {
      listings.push_back(ctx.transaction_type);
      return PartOutcome::Done(std::string("listing[") + ctx.transaction_type + "]");
    });
  }

  OpenResult Run(const fs::path& file, DispatchMode mode, ParseSpec* spec = nullptr,
                 ui::Ui* on = nullptr) {
    OpenRequest request;
    request.file = file.string();
    if (load_ahead) {
      // As a block of a large file is handed over: its bytes in memory,
      // loaded on another thread.
      const std::string bytes = ReadBytes(file);
      auto buffer = std::make_shared<X12Buffer>(bytes.size());
      std::copy(bytes.begin(), bytes.end(), buffer->data());
      std::thread([&] { request.loaded = LoadAhead(buffer); }).join();
      request.bytes = buffer;
    }
    request.mode = mode;
    request.spec = spec;
    RunContext run(on != nullptr ? *on : scripted, reporter);
    run.ini = ReadBytes(dir / "qv.ini");
    run.handlers = &table;
    run.pickers = pickers;
    run.workers = workers;
    run.options = ScanRunOptions(spec != nullptr ? spec->parse_options : "");
    OpenResult result = OpenX12File(request, run);
    view_flag_after = run.view_flag;
    return result;
  }

  ParseSpec Spec(std::string type, std::string options, std::string base = "claims") {
    return ParseSpec{std::move(type), "in.x12", dir.path().string(), std::move(options),
                     std::move(base)};
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.destination_file);
    return out;
  }

  TempDir dir;
  HandlerTable table;
  ui::ScriptedUi scripted;
  SilentReporter reporter;
  PartPickers* pickers = nullptr;
  int workers = 1;
  bool load_ahead = false;  // Run hands the file over loaded (LoadAhead)
  std::vector<Call> calls;
  std::vector<std::pair<std::size_t, std::size_t>> parts;  // part, parts
  std::vector<std::string> listings;
  int view_flag_after = -1;
};

TEST_F(DispatchTest, EachSetOfOneInterchangeIsAPartNamedAfterIt) {
  ParseSpec spec = Spec("CSV", "HO,OW,FILTER=SUBLNAME,STONE");
  const OpenResult r = Run(FixturePath("837p_three_sets.x12"), DispatchMode::kExport, &spec);
  EXPECT_FALSE(r.failed);
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(r.text, "claims[837]claims[837]claims[837]");
  EXPECT_EQ(Names(), (std::vector<std::string>{"claims_ST1", "claims_ST2", "claims_ST3"}));
  EXPECT_EQ(parts, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  ASSERT_EQ(r.parts.size(), 3u);
  for (const Call& c : calls) {
    EXPECT_EQ(c.first_unit, "HL:22:1");  // each set's own claims, numbered from 1
    EXPECT_EQ(c.view_flag, 1);
    EXPECT_EQ(c.version, "5010");
    // The handler gets the caller's options whole: FILTER= and HO stay in force.
    EXPECT_EQ(c.options, "HO,OW,FILTER=SUBLNAME,STONE");
  }
  EXPECT_EQ(calls[2].units, 2u);
  // The request is the caller's again for the next file; the flag is reset.
  EXPECT_EQ(spec.destination_file, "claims");
  EXPECT_EQ(spec.parse_options, "HO,OW,FILTER=SUBLNAME,STONE");
  EXPECT_EQ(view_flag_after, 0);
  EXPECT_FALSE(Shown(scripted, "question:"));  // unattended: no question, no dialog
  EXPECT_TRUE(scripted.opened().empty());
}

// With workers the next set is cut and indexed while a handler works: the
// handlers get the parts one worker gives, in order.
TEST_F(DispatchTest, SetsCutAheadAreThePartsCutInTurn) {
  ParseSpec spec = Spec("CSV", "HO,OW");
  auto handled = [&](int count) {
    calls.clear();
    parts.clear();
    workers = count;
    EXPECT_FALSE(Run(FixturePath("837p_three_sets.x12"), DispatchMode::kExport, &spec).failed);
    std::vector<std::string> seen;
    for (const Call& c : calls) {
      std::string line = c.destination_file + " " + c.first_unit + " " + std::to_string(c.units);
      for (const std::string& claim : c.claims) line += " " + claim;
      seen.push_back(line);
    }
    return std::make_pair(seen, parts);
  };
  const auto one = handled(1);
  EXPECT_EQ(one.first.size(), 3u);
  EXPECT_EQ(handled(2), one);
}

TEST_F(DispatchTest, AFailedPartFailsTheFileWithItsReason) {
  table = HandlerTable();
  int n = 0;
  table.Add({"837"}, {DispatchMode::kExport}, [&n](DispatchContext&) {
    return ++n == 2 ? PartOutcome::Failed("set 2 broke") : PartOutcome::Done();
  });
  ParseSpec spec = Spec("CSV", "");
  const OpenResult r = Run(FixturePath("837p_three_sets.x12"), DispatchMode::kExport, &spec);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.reason, "set 2 broke");
  EXPECT_EQ(r.parts.size(), 3u);
}

TEST_F(DispatchTest, ASourceShortenedWhileItsPartsAreHandledFailsTheFile) {
  // Large enough to be read in place; another process cuts it while the
  // first set is being handled, and the later sets read zeros.
  std::string bytes;
  while (bytes.size() < (1u << 20)) bytes += ReadFixture("837p_three_sets.x12");
  ASSERT_TRUE(WriteWholeFile(dir / "in.x12", bytes));
  table = HandlerTable();
  std::size_t handled = 0;
  table.Add({"837"}, {DispatchMode::kExport}, [&](DispatchContext& ctx) {
    if (handled++ == 0) {
      EXPECT_EQ(::truncate((dir / "in.x12").c_str(), 4096), 0);
    }
    std::size_t letters = 0;
    for (std::size_t i = 1; i <= ctx.list.size(); ++i) letters += ctx.list.Text(i).size();
    return letters > 0 ? PartOutcome::Done() : PartOutcome::Failed("empty part");
  });
  ParseSpec spec = Spec("CSV", "");
  const OpenResult r = Run(dir / "in.x12", DispatchMode::kExport, &spec);
  EXPECT_GT(handled, 3u);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.reason, "Cfile <ERROR> FC-Fread # 5");
  EXPECT_TRUE(Shown(scripted, "Cfile <ERROR> FC-Fread # 5"));
}

TEST_F(DispatchTest, AWholeFileHandlerGetsTheFileOnce) {
  table = HandlerTable();
  table.Add(
      {"837"}, {DispatchMode::kOutput835},
      [this](DispatchContext& ctx) {
        calls.push_back(Observe(ctx));
        return PartOutcome::Done();
      },
      PartScope::kWholeFile);
  ParseSpec spec = Spec("835", "");
  Run(FixturePath("837p_three_sets.x12"), DispatchMode::kOutput835, &spec);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].claims.size(), 6u);  // every set's claims
  EXPECT_EQ(calls[0].destination_file, "claims");
}

TEST_F(DispatchTest, ATypeWithoutAHandlerForTheModeIsUnanswered) {
  table = HandlerTable();
  table.Add({"837"}, {DispatchMode::kExport}, [](DispatchContext&) { return PartOutcome::Done(); });
  table.SetFallback([](DispatchContext&) { return PartOutcome::Done("listing"); });
  ParseSpec spec = Spec("TXT", "");
  const OpenResult r = Run(FixturePath("837p_three_sets.x12"), DispatchMode::kReportText, &spec);
  EXPECT_FALSE(r.handled);
  EXPECT_EQ(r.unanswered, std::vector<std::string>{"837"});
  EXPECT_EQ(r.text, "listing");  // reports still get the segment listing
}

TEST_F(DispatchTest, OdbcPartsKeepTheTableName) {
  ParseSpec spec = Spec("ODBC", "", "claims.db:CLAIMS");
  Run(FixturePath("837p_two_interchanges.x12"), DispatchMode::kExport, &spec);
  EXPECT_EQ(Names(), (std::vector<std::string>(3, "claims.db:CLAIMS")));
}

TEST_F(DispatchTest, EverySetOfEveryInterchangeIsProcessed) {
  ParseSpec spec = Spec("XML", "");
  const OpenResult r = Run(FixturePath("837p_two_interchanges.x12"), DispatchMode::kExport, &spec);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"claims_ISA1", "claims_ISA2_ST1", "claims_ISA2_ST2"}));
  EXPECT_EQ(calls[0].claims, (std::vector<std::string>{"C1", "C2"}));
  EXPECT_EQ(calls[1].claims, (std::vector<std::string>{"C3", "C4"}));
  EXPECT_EQ(calls[2].claims, (std::vector<std::string>{"C5"}));
  for (const Call& c : calls) EXPECT_EQ(c.first_unit, "HL:22:1");
}

TEST_F(DispatchTest, RemittanceSetsArePartsOfTheirOwn) {
  std::string bytes = ReadFixture("835_three_claims.x12");
  const std::size_t st = bytes.find("ST*835");
  const std::size_t ge = bytes.find("GE*1");
  std::string second = bytes.substr(st, ge - st);
  for (const char* c : {"C1", "C2", "C3"}) {
    second.replace(second.find(std::string("CLP*") + c), 4 + 2, std::string("CLP*X") + c);
  }
  bytes.insert(ge, second);
  const auto file = dir.Write("pay.x12", bytes);
  ParseSpec spec = Spec("835", "");
  Run(file, DispatchMode::kOutput835, &spec);
  EXPECT_EQ(Names(), (std::vector<std::string>{"claims_ST1", "claims_ST2"}));
  // Per-set numbers index each 835 set from its first CLP.
  EXPECT_EQ(calls[1].first_unit, "CLP:100:1");
  EXPECT_EQ(calls[1].units, 3u);
  EXPECT_EQ(calls[1].claims, (std::vector<std::string>{"XC1", "XC2", "XC3"}));
}

TEST_F(DispatchTest, SetPartsOfEveryTypeAreIndexedFromTheirOwnUnits) {
  // Two eligibility sets: the second set's subscribers are its units 1 and 2.
  std::string bytes = ReadFixture("271_eligibility.x12");
  const std::size_t st = bytes.find("ST*271");
  const std::size_t ge = bytes.find("GE*1");
  bytes.insert(ge, bytes.substr(st, ge - st));
  ParseSpec spec = Spec("CSV", "");
  Run(dir.Write("elig.x12", bytes), DispatchMode::kExport, &spec);
  ASSERT_EQ(calls.size(), 2u);
  for (const Call& c : calls) {
    EXPECT_EQ(c.units, 2u);
    EXPECT_EQ(c.first_unit, "HL:22:1");
  }
}

// A picker that records its use and extracts like the built-in one.
class RecordingPickers : public PartPickers {
 public:
  SegmentList PickInterchange(RunContext&, const SegmentList& list, DispatchMode, int n,
                              std::string_view) override {
    log.push_back("ISA" + std::to_string(n));
    return ExtractInterchange(list, static_cast<std::size_t>(n));
  }
  SegmentList PickSet(RunContext&, const SegmentList& list, DispatchMode, int n,
                      std::string_view) override {
    log.push_back("ST" + std::to_string(n));
    return n == 2 ? list.EmptyCopy() : ExtractSet(list, static_cast<std::size_t>(n));
  }
  std::vector<std::string> log;
};

TEST_F(DispatchTest, UnattendedModesNeverUseTheDialogPickers) {
  RecordingPickers recording;
  pickers = &recording;
  ParseSpec spec = Spec("837", "");
  Run(FixturePath("837p_two_interchanges.x12"), DispatchMode::kClaimFiles, &spec);
  EXPECT_TRUE(recording.log.empty());
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(scripted.opened().empty());

  // Viewing uses them; a picker that returns nothing ends the part loop.
  calls.clear();
  Run(FixturePath("837p_two_interchanges.x12"), DispatchMode::kView);
  EXPECT_EQ(recording.log, (std::vector<std::string>{"ISA1", "ISA2", "ST1", "ST2"}));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DispatchTest, ViewingMergedSetsNumbersClaimsOverAllSets) {
  ui::ScriptedUi* ui = &scripted;
  ui->AnswerYesNo(false);  // not the individual sets
  const OpenResult r = Run(FixturePath("837p_three_sets.x12"), DispatchMode::kView);
  EXPECT_TRUE(ui->HasLine(
      "question:  Multiple Set Batch File.: Would you like to see the individual batchs? -> No"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].units, 5u);
  EXPECT_EQ(calls[0].claims.size(), 6u);
  EXPECT_EQ(calls[0].view_flag, 1);
  EXPECT_EQ(r.text, "claims[837]");

  calls.clear();
  ui->AnswerYesNo(true);
  Run(FixturePath("837p_three_sets.x12"), DispatchMode::kView);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].view_flag, 0);
}

// A scripted ui on which no editor can be started.
class NoEditorUi : public ui::ScriptedUi {
 public:
  bool Launch(ui::LaunchKind kind, const std::string& target) override {
    ScriptedUi::Launch(kind, target);
    return false;
  }
};

TEST_F(DispatchTest, FilesThatDoNotBeginWithIsa) {
  const std::string junk = "Claims for January\r\n" + ReadFixture("271_eligibility.x12");
  const auto file = dir.Write("mail.txt", junk);
  const std::string warning =
      file.string() + " ISA segment is unreadable. This may not be a standard X12 file.";
  {
    // Unattended: the default answers end the call; it counts as a failure.
    std::string log;
    ui::HeadlessUi headless(nullptr);
    headless.SetLogSink([&log](std::string_view line) { log.append(line).append("\n"); });
    ParseSpec spec = Spec("CSV", "");
    const OpenResult r = Run(file, DispatchMode::kExport, &spec, &headless);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.text, warning);
    EXPECT_NE(log.find("Do you wish to Continue to try and read this file? -> No"),
              std::string::npos)
        << log;
    EXPECT_TRUE(calls.empty());
  }
  {
    // Yes, and Notepad: the editor opens and nothing is loaded.
    ui::ScriptedUi* ui = &scripted;
    ui->AnswerYesNo(true);
    ui->AnswerYesNo(true);
    EXPECT_EQ(Run(file, DispatchMode::kView).text, warning);
    EXPECT_TRUE(ui->HasLine("launch: editor " + file.string()));
    EXPECT_TRUE(calls.empty());
  }
  {
    // Without an editor the file is read from the interchange found in it.
    NoEditorUi no_editor;
    no_editor.AnswerYesNo(true);
    no_editor.AnswerYesNo(true);
    const OpenResult r = Run(file, DispatchMode::kView, nullptr, &no_editor);
    EXPECT_FALSE(r.failed);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, "eligibility:271");
    EXPECT_EQ(calls[0].units, 2u);
  }
  {
    // A byte-order mark is no reason to warn.
    ui::ScriptedUi fresh;
    calls.clear();
    Run(FixturePath("837p_wrapped_isa_bom.x12"), DispatchMode::kView, nullptr, &fresh);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(Shown(fresh, "may not be a standard X12 file"));
  }
}

TEST_F(DispatchTest, BlankSeparatorWarnsAndGoesOn) {
  ui::ScriptedUi* ui = &scripted;
  const auto file =
      dir.Write("blank.x12", Isa(' ', ':') + "~GS HC~ST 837 1~SE 2 1~GE 1 1~IEA 1 1~");
  Run(file, DispatchMode::kView);
  EXPECT_TRUE(
      ui->HasLine("message: Warning: VAZOD file warning error. File is missing delimiters."));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].type, "claims:837");
}

// Bytes loaded ahead (a block of a large file, loaded while the block before
// it is exported) are handled as the dispatcher would read them: the same
// parts and units, the same warnings, questions and meters.
TEST_F(DispatchTest, BytesLoadedAheadAreHandledAsIfReadHere) {
  std::string broken;  // line breaks after the terminators and inside segments
  for (const char c : ReadFixture("837p_three_sets.x12")) {
    broken += c;
    if (c == '~') broken += "\r\n";
    if (c == 'C') broken += '\n';  // squeezed out of the texts by the load
  }
  const fs::path files[] = {
      FixturePath("837p_three_sets.x12"),
      FixturePath("835_three_claims.x12"),
      dir.Write("broken.x12", broken),
      dir.Write("mail.txt", "Claims for January\r\n" + ReadFixture("271_eligibility.x12")),
      dir.Write("blank.x12", Isa(' ', ':') + "~GS HC~ST 837 1~SE 2 1~GE 1 1~IEA 1 1~"),
      dir.Write("no_terminator.x12", Isa('*', ':').substr(0, 60)),
  };
  for (const fs::path& file : files) {
    for (const DispatchMode mode : {DispatchMode::kView, DispatchMode::kExport}) {
      SCOPED_TRACE(file.filename().string() + " mode " + std::to_string(static_cast<int>(mode)));
      auto handled = [&](bool ahead) {
        calls.clear();
        parts.clear();
        listings.clear();
        load_ahead = ahead;
        NoEditorUi ui;  // answers yes: the file is read from its interchange
        ui.AnswerYesNo(true);
        ui.AnswerYesNo(true);
        ParseSpec spec = Spec("CSV", "HO,OW");
        const OpenResult r = Run(file, mode, mode == DispatchMode::kExport ? &spec : nullptr, &ui);
        std::vector<std::string> seen = ui.transcript();
        seen.push_back(r.text + "|" + r.reason + "|" + std::to_string(r.failed));
        for (const Call& c : calls) {
          std::string line = c.type + " " + c.destination_file + " " + c.first_unit + " " +
                             std::to_string(c.units) + " " + c.records;
          for (const std::string& claim : c.claims) line += " " + claim;
          seen.push_back(line);
        }
        seen.insert(seen.end(), listings.begin(), listings.end());
        return std::make_pair(seen, parts);
      };
      const auto read_here = handled(false);
      EXPECT_EQ(handled(true), read_here);
    }
  }
}

TEST_F(DispatchTest, ReportModesAppendTheSegmentListing) {
  ParseSpec spec = Spec("TXT", "");
  EXPECT_EQ(Run(FixturePath("837p_three_sets.x12"), DispatchMode::kReportText, &spec).text,
            "claims[837]listing[837]");
  ParseSpec ic = Spec("TXT", "IC");
  EXPECT_EQ(Run(FixturePath("835_three_claims.x12"), DispatchMode::kReportHtml, &ic).text,
            "remit[835]");
  // 864 has no report handler; other types are the listing itself, once.
  std::string msg = ReadFixture("997_ack.x12");
  msg.replace(msg.find("ST*997"), 6, "ST*864");
  EXPECT_EQ(Run(dir.Write("msg.x12", msg), DispatchMode::kReportText, &spec).text, "listing[864]");
  msg.replace(msg.find("ST*864"), 6, "ST*276");
  EXPECT_EQ(Run(dir.Write("req.x12", msg), DispatchMode::kReportRtf, &spec).text, "listing[276]");
  // In viewing, 864 goes to its own screen.
  msg.replace(msg.find("ST*276"), 6, "ST*864");
  EXPECT_EQ(Run(dir.Write("msg2.x12", msg), DispatchMode::kView).text, "text[864]");
}

TEST_F(DispatchTest, ChoosingTheFile) {
  ui::ScriptedUi* ui = &scripted;
  dir.Write("qv.ini", "[X12VIEWER]\r\nSETEXTENSION=*.X12\r\nCOMMAND=0\r\n");
  // A missing file asks with the file dialog; cancelling ends quietly.
  const OpenResult cancelled = Run(dir / "missing.x12", DispatchMode::kView);
  EXPECT_EQ(cancelled.text, "");
  ASSERT_EQ(ui->file_choosers().size(), 1u);
  EXPECT_EQ(ui->file_choosers()[0].title, "Select X12 File");
  EXPECT_EQ(ui->file_choosers()[0].masks, std::vector<std::string>{"*.X12"});
  ui->ChooseFileResult(FixturePath("997_ack.x12").string());
  EXPECT_EQ(Run("", DispatchMode::kView).text, "ack[997]");
  EXPECT_EQ(calls.back().version, "4010");
  // Mode 11 ends before anything is read.
  EXPECT_EQ(Run(FixturePath("997_ack.x12"), DispatchMode::kCsvTo837I).text, "");
  EXPECT_EQ(calls.size(), 1u);
  // An unattended run on a missing source is a failure.
  ParseSpec spec = Spec("CSV", "");
  EXPECT_TRUE(Run(dir / "missing.x12", DispatchMode::kExport, &spec).failed);
}

}  // namespace
}  // namespace ardentix::x12
