#include "create/check_tool.h"

#include <optional>

#include "common/number.h"
#include "create/validate.h"
#include "x12/loader.h"

namespace ardentix::create {

std::optional<std::size_t> CheckFile(const std::filesystem::path& file, std::ostream& out) {
  const x12::X12File loaded = x12::LoadX12File(file);
  if (!loaded.found_interchange || loaded.list.empty()) return std::nullopt;
  const CheckResult check = Validate837(loaded.list);
  const std::string name = file.string();
  for (const Finding* f : check.All()) out << name << ": " << FindingLine(*f) << '\n';
  std::size_t sets = 0;
  for (const InterchangeCheck& x : check.interchanges) {
    for (const GroupCheck& g : x.groups) sets += g.sets.size();
  }
  const std::size_t n = check.FindingCount();
  out << name << ": "
      << (n == 0
              ? std::string("no findings")
              : FormatInteger(static_cast<std::int64_t>(n)) + (n == 1 ? " finding" : " findings"))
      << " in " << sets << (sets == 1 ? " transaction set" : " transaction sets") << ", "
      << loaded.list.size() << " segments\n";
  return n;
}

SourceToolOutcome CheckSourceTool(SourceToolRequest& request) {
  SourceToolOutcome outcome;
  if (request.out == nullptr) {
    outcome.status = SourceToolOutcome::Status::kFailed;
    outcome.reason = "CHECK prints on standard output, which this run does not have";
    return outcome;
  }
  const std::optional<std::size_t> findings = CheckFile(request.source, *request.out);
  request.out->flush();
  if (!findings) {
    outcome.status = SourceToolOutcome::Status::kNotX12;
    outcome.reason = request.source + " holds no X12 interchange";
    return outcome;
  }
  request.run.reporter.Step(" - Checked : " + request.source);
  if (*findings != 0) {
    request.run.reporter.Failure(request.source + " : " +
                                 FormatInteger(static_cast<std::int64_t>(*findings)) + " findings");
  }
  if (!*request.out) {
    outcome.status = SourceToolOutcome::Status::kFailed;
    outcome.reason = "the standard output could not be written";
  }
  return outcome;
}

}  // namespace ardentix::create
