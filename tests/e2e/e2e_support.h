// Shared by the end-to-end tests: the built program run the way a scheduled
// job runs it (no display, no terminal, in a folder of its own), temporary
// folders, and readers of its logs and outputs.
#ifndef ARDENTIX_TESTS_E2E_E2E_SUPPORT_H_
#define ARDENTIX_TESTS_E2E_E2E_SUPPORT_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ardentix::e2e {

namespace fs = std::filesystem;

inline fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse" / name;
}

inline std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void Write(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "ardentix-e2e.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

struct Result {
  int exit_code = -1;  // -1: killed or did not end
  bool timed_out = false;
  std::string err;
  std::string out;
};

// A program started and not yet waited for.
struct Started {
  pid_t pid = -1;
};

// Starts the program in `folder` with stdin from /dev/null, stdout to
// `out_file` (or /dev/null), stderr to `err_file` and no DISPLAY, without
// waiting for it.
inline Started Start(const std::vector<std::string>& args, const fs::path& folder,
                     const fs::path& err_file, const fs::path& out_file = "/dev/null") {
  Started s;
  s.pid = ::fork();
  if (s.pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const std::string program = ARDENTIX_PROGRAM;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return s;
}

// Waits for a started program; its exit status, or -1 when it was killed.
inline int Wait(const Started& s) {
  int status = 0;
  ::waitpid(s.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program (as Start does, capturing both outputs); a run that has
// not ended after `timeout` is killed.
inline Result RunProgram(const std::vector<std::string>& args, const fs::path& folder,
                         std::chrono::seconds timeout = std::chrono::seconds(60)) {
  TempFolder capture;
  const fs::path err_file = capture / "stderr";
  const fs::path out_file = capture / "stdout";
  Result result;
  const pid_t pid = Start(args, folder, err_file, out_file).pid;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.err = Read(err_file);
  result.out = Read(out_file);
  return result;
}

// The step messages of a parse log without their times.
inline std::vector<std::string> Steps(const std::string& log) {
  // A step line is "hh:mm:ss - text\r" with no other carriage return; the
  // match is written out so the e2e tests need not compile <regex>.
  auto is_step = [](const std::string& line) {
    if (line.size() < 12 || line.back() != '\r' || line.compare(8, 3, " - ") != 0) return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
      if (line[i] < '0' || line[i] > '9') return false;
    }
    return line[2] == ':' && line[5] == ':' && line.find('\r') == line.size() - 1;
  };
  std::vector<std::string> steps;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (is_step(line)) steps.push_back(line.substr(8, line.size() - 9));
  }
  return steps;
}

inline bool HasStep(const std::string& log, std::string_view text) {
  for (const std::string& s : Steps(log)) {
    if (s.find(text) != std::string::npos) return true;
  }
  return false;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its standard output.
inline std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace ardentix::e2e

#endif  // ARDENTIX_TESTS_E2E_E2E_SUPPORT_H_
