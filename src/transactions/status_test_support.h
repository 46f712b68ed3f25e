// Shared by the tests of the eligibility, claim status and acknowledgment
// code: the fixtures of tests/data/status, parts built from segment texts,
// a quiet run, a scratch folder, and outside programs.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_TEST_SUPPORT_H_
#define ARDENTIX_TRANSACTIONS_STATUS_TEST_SUPPORT_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/text.h"
#include "ui/ui.h"
#include "x12/loader.h"
#include "x12/run_context.h"

namespace ardentix::transactions::testing {

namespace fs = std::filesystem;

inline fs::path FixturePath(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/status" / name;
}

inline x12::X12File LoadFixture(std::string_view name) {
  return x12::LoadX12File(FixturePath(name));
}

// A run on `ui` whose log lines are dropped.
struct QuietRun {
  explicit QuietRun(ui::Ui& ui) : run(ui, reporter) {}
  SilentReporter reporter;
  RunContext run;
};

// An interchange around the given segments (without terminators), with the
// repetition separator and version of its ISA.
inline std::string Interchange(std::initializer_list<std::string_view> segments, char rep = '^',
                               std::string_view version = "00501") {
  std::string s =
      "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *230101*1200*";
  s += rep;
  s += "*" + std::string(version) + "*000000001*0*P*:~";
  for (std::string_view seg : segments) s.append(seg).append("~");
  s += "IEA*1*000000001~";
  return s;
}

inline x12::X12File LoadText(std::initializer_list<std::string_view> segments, char rep = '^',
                             std::string_view version = "00501") {
  return x12::LoadX12Bytes(Interchange(segments, rep, version));
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "ardentix-status-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

struct CommandResult {
  int status = -1;
  std::string output;
};
inline CommandResult Shell(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}
inline bool HaveProgram(const std::string& program) {
  return Shell("command -v " + program + " >/dev/null").status == 0;
}
inline std::string Quote(const std::string& s) { return "'" + ReplaceAll(s, "'", "'\\''") + "'"; }

// Golden files: with ARDENTIX_UPDATE_GOLDENS set the golden is rewritten.
inline std::string Golden(std::string_view name, const std::string& actual) {
  const fs::path path = FixturePath(std::string("golden/") + std::string(name));
  if (std::getenv("ARDENTIX_UPDATE_GOLDENS")) {
    fs::create_directories(path.parent_path());
    WriteWholeFile(path, actual);
  }
  return ReadWholeFile(path).value_or("<missing golden " + path.string() + ">");
}

// qpdf accepts the PDF and pdftotext finds each text in it; a missing tool
// skips its check with a line on stdout. Returns a failure text or empty text.
inline std::string CheckPdf(const fs::path& pdf, std::initializer_list<std::string_view> texts) {
  const std::string file = Quote(pdf.string());
  if (!HaveProgram("qpdf")) {
    std::printf("qpdf not installed: the PDF check is skipped\n");
  } else if (const CommandResult check = Shell("qpdf --check " + file); check.status != 0) {
    return "qpdf --check: " + check.output;
  }
  if (!HaveProgram("pdftotext")) return {};
  const CommandResult text = Shell("pdftotext " + file + " -");
  for (std::string_view t : texts) {
    if (text.output.find(t) == std::string::npos) {
      return "no \"" + std::string(t) + "\" in " + text.output;
    }
  }
  return {};
}

}  // namespace ardentix::transactions::testing

#endif  // ARDENTIX_TRANSACTIONS_STATUS_TEST_SUPPORT_H_
