// Shared by the engine and export dialog tests: a small made-up transaction
// family ("TST") that plugs into the engine, a working folder per test with
// the scripted ui and a run context with a fixed log clock, and a loaded
// part.
#ifndef ARDENTIX_EXPORT_ENGINE_TEST_SUPPORT_H_
#define ARDENTIX_EXPORT_ENGINE_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "common/text.h"
#include "export/engine.h"
#include "export/map.h"
#include "logs/logs.h"
#include "ui/meter.h"
#include "ui/scripted.h"
#include "ui/ui.h"
#include "x12/loader.h"

namespace ardentix::engine_testing {

namespace fs = std::filesystem;

// One unit per CLM segment. Field names: ID (CLM01) and AMT (CLM02) from the
// unit, HDR (BHT03) from the header, any other name its ParseSpecValue.
// Sources can be sliced when the test says so (set_slices), and warn of the
// units whose amount is "0".
class TestFamily : public ExportFamily {
 public:
  // Every cleaner cell starts as kCsv. Header values in XML then use kXml, and parse-spec values
  // are raw in every format, so a source path passes unchanged.
  TestFamily() {
    traits_.type = "TST";
    traits_.xml_layout = XmlRecordLayout::k837;
    traits_.honours_drop_empty = true;
    // The cleaners table is indexed by value step, then by export format.
    for (auto& step : traits_.cleaners) step.fill(Cleaner::kCsv);
    traits_.cleaners[static_cast<int>(ValueStep::kHeader)][static_cast<int>(ExportFormat::kXml)] =
        Cleaner::kXml;
    for (auto& c : traits_.cleaners[static_cast<int>(ValueStep::kParseSpec)]) c = Cleaner::kRaw;
  }
  // This lets a test change a trait, such as honours_drop_empty, after construction.
  FamilyTraits& mutable_traits() { return traits_; }
  const FamilyTraits& traits() const override { return traits_; }

  // UnitCount rescans the list on every call rather than caching.
  std::size_t UnitCount(const ExportPart& part) const override { return Units(part).size(); }
  std::string ClaimType(const ExportPart&) const override { return {}; }
  FieldCatalogue Catalogue(const ExportPart&, CatalogueVariant variant) const override {
    std::vector<CatalogueRow> rows = {{"ID", "Identifier", 6, "H", "C"},
                                      {"AMT", "Amount", 8, "T", "$"},
                                      {"HDR", "Header value", 5, "H", "C"}};
    // Widths 6, 8 and 5 become the dBase field widths and the listing column widths.
    if (variant == CatalogueVariant::kLong) rows.push_back({"LONG", "Long only", 3, "H", "C"});
    return FieldCatalogue("TST", rows);
  }
  std::unique_ptr<RowSource> Rows(const ExportPart& part,
                                  const RowRequest& request) const override {
    std::vector<std::size_t> units = Units(part);
    const std::size_t end = units.size();
    // The whole part's source covers units 0 up to end, and slices are cut from it.
    return std::make_unique<Source>(*this, part, request, std::move(units), 0, end);
  }
  void set_slices(bool on) { slices_ = on; }
  // The sources and slices made so far.
  int sources_made() const { return sources_made_; }

 private:
  // The scan starts at index 1, so record 0 is never taken as a unit. CLM indexes are collected in
  // list order.
  static std::vector<std::size_t> Units(const ExportPart& part) {
    std::vector<std::size_t> units;
    for (std::size_t i = 1; i < part.list.size(); ++i)
      if (part.list.IdIs(i, "CLM")) units.push_back(i);
    return units;
  }

  // Walks units_ from done_ to end_ and counts CLM02 values of exactly "0". Slices share the
  // family and part by reference and copy the request and unit list.
  class Source : public RowSource {
   public:
    // Units done_ + 1 to end_ (of units, counted from 1).
    Source(const TestFamily& family, const ExportPart& part, const RowRequest& request,
           std::vector<std::size_t> units, std::size_t done, std::size_t end)
        : family_(family),
          part_(part),
          request_(request),
          units_(std::move(units)),
          done_(done),
          end_(end) {
      // The counter is atomic and mutable so that sources made on different threads, or from const
      // Slice, are all counted.
      ++family_.sources_made_;
    }
    bool CanSlice() const override { return family_.slices_; }
    std::unique_ptr<RowSource> Slice(std::size_t first, std::size_t last) const override {
      // A slice's first and last are counted from 1, so Slice(65, 128) reads units_[64] through
      // units_[127].
      return std::make_unique<Source>(family_, part_, request_, units_, first - 1, last);
    }
    bool Next(ExportRow& row) override {
      if (done_ == end_) return false;
      const std::size_t rec = units_[done_++];
      // Only the exact text "0" counts as a zero amount.
      if (part_.list.Element(rec, 2) == "0") ++zero_amounts_;
      // Values and steps are reset for every row to one per requested name, and each step defaults
      // to kUnit.
      row.values.assign(request_.names.size(), {});
      row.steps.assign(request_.names.size(), ValueStep::kUnit);
      for (std::size_t i = 0; i < request_.names.size(); ++i) {
        const std::string& name = request_.names[i];
        if (name == "ID") {
          row.values[i] = part_.list.Element(rec, 1);
        } else if (name == "AMT") {
          row.values[i] = part_.list.Element(rec, 2);
        } else if (name == "HDR") {
          // Each row rescans the whole list, and the last BHT found supplies HDR.
          for (std::size_t r = 1; r < part_.list.size(); ++r)
            if (part_.list.IdIs(r, "BHT")) row.values[i] = part_.list.Element(r, 3);
          row.steps[i] = ValueStep::kHeader;
        } else if (request_.format == ExportFormat::kCsv || request_.format == ExportFormat::kXml) {
          row.values[i] = x12::ParseSpecValue(name, part_.spec, part_.transaction_type);
          row.steps[i] = ValueStep::kParseSpec;
        }
      }
      // done_ has already been incremented, so the first row logs 1.
      if (request_.trace) request_.trace->Line("Claim : " + logs::Padded(done_));
      return true;
    }
    // Both counts are positions in the whole unit list, not relative to the slice.
    std::size_t units_done() const override { return done_; }
    std::size_t units_total() const override { return end_; }
    std::vector<std::string> Warnings() const override {
      if (zero_amounts_ == 0) return {};
      return {std::to_string(zero_amounts_) + " units have a zero amount"};
    }
    void Add(const RowSource& slice) override {
      // This assumes the slice is a Source made by Slice. Zero counts from all slices are summed
      // here.
      zero_amounts_ += static_cast<const Source&>(slice).zero_amounts_;
    }
    // Reslicing reuses a source for a new range and clears its zero count, so that count must be
    // added before reslicing or it is lost.
    bool Reslice(std::size_t first, std::size_t last) override {
      done_ = first - 1;
      end_ = last;
      zero_amounts_ = 0;
      return true;
    }

   private:
    // The family and part are held by reference, so they must outlive every source and slice.
    const TestFamily& family_;
    const ExportPart& part_;
    RowRequest request_;
    std::vector<std::size_t> units_;
    std::size_t done_ = 0;
    std::size_t end_ = 0;
    std::size_t zero_amounts_ = 0;
  };

  FamilyTraits traits_;
  bool slices_ = false;
  mutable std::atomic<int> sources_made_{0};
};

// Three units; the second holds a comma and markup characters.
inline std::string TestX12() {
  // BHT03 is "B&<1", and the second CLM has an empty CLM02 after its ID.
  return "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *230101*1200*^*"
         "00501*000000001*0*P*:~GS*HC*S*R*20230101*1200*1*X*005010X222A1~ST*837*0001~"
         "BHT*0019*00*B&<1*20230101~HL*1**20*1~HL*2*1*22*0~CLM*C1*100~HL*3*1*22*0~"
         "CLM*C,2 <x>*~HL*4*1*22*0~CLM*C3*7.5~SE*9*0001~GE*1*1~IEA*1*000000001~";
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // UTC keeps the fixed clock formatting the same time on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    run_.clock = [] { return std::time_t{1796985723}; };  // 12/11/26 10:42:03
    run_.working_folder = dir_;
    run_.base_folder = "BASE";
    Load(TestX12());
  }

  void Load(const std::string& bytes) {
    file_ = std::make_unique<x12::X12File>(x12::LoadX12Bytes(bytes));
    // An ASSERT inside a helper ends only the helper, not the calling test.
    ASSERT_TRUE(file_->status.ok);
  }
  // An unattended request: DESTINATIONFOLDER the working folder.
  x12::ParseSpec Spec(const std::string& type, const std::string& options,
                      const std::string& file = "out") {
    x12::ParseSpec spec;
    spec.parse_type = type;
    spec.source_file = (dir_ / "in.x12").string();
    spec.destination_folder = dir_.string();
    spec.parse_options = options;
    // The extension is added by the engine from the format, so "out" becomes out.csv, out.xml and
    // so on.
    spec.destination_file = file;
    return spec;
  }
  ExportOutcome Run(const ExportFamily& family, const x12::ParseSpec& spec, FieldList fields,
                    x12::DispatchMode mode = x12::DispatchMode::kExport,
                    std::string header_switch = {}) {
    const ExportPart part{file_->list, file_->index, "TST", mode, spec, 3};
    ExportRequest request;
    // A parse type with no known format falls back to CSV.
    request.format = FormatFromParseType(spec.parse_type).value_or(ExportFormat::kCsv);
    request.source_file = spec.source_file;
    request.dialog_folder = "DLG";
    request.fields = std::move(fields);
    request.header_switch = std::move(header_switch);
    // Options and qv.ini are read again on every run, so a test can change them between runs.
    run_.options = ScanRunOptions(spec.parse_options);
    run_.ini = ReadWholeFile(dir_ / "qv.ini").value_or("");
    return ExportEngine(run_, family, part, request);
  }
  void Write(const std::string& name, std::string_view bytes) {
    ASSERT_TRUE(WriteWholeFile(dir_ / name, bytes)) << name;
  }
  std::string Read(const std::string& name) const {
    // A missing file reads as "<missing>", so comparisons fail with a visible value.
    return ReadWholeFile(dir_ / name).value_or("<missing>");
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }

  TestFolder folder_;
  // dir_ must be declared after folder_, since it is initialised from it.
  const fs::path dir_ = folder_.path();
  ui::ScriptedUi scripted_;
  ui::ScriptedUi* ui_ = &scripted_;
  SilentReporter reporter_;
  // run_ is declared after scripted_ and reporter_ because it takes both at construction.
  RunContext run_{scripted_, reporter_};
  std::unique_ptr<x12::X12File> file_;
  // A family per test keeps slicing, traits and the source count from leaking between tests.
  TestFamily family_;
};

}  // namespace ardentix::engine_testing

#endif  // ARDENTIX_EXPORT_ENGINE_TEST_SUPPORT_H_
