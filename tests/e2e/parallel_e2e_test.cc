// A folder converted on several workers gives what converting its files one
// at a time gives: the same outputs byte for byte, the same parse.log and
// working files (apart from times), the same standard output and error, the
// same exit status. Every type word the program lists in --help is tried,
// so the words other libraries register are covered as they come. The
// source folder holds the shared samples (linked, not copied) and, when the
// generator is built, generated 837P and 835 files large enough to be read
// in blocks. A file read in blocks exports as the whole file does.
#include <cctype>
#include <functional>
#include <map>

#include "e2e_support.h"

namespace ardentix::e2e {
namespace {

// The type words of the program, from its --help.
std::vector<std::string> TypeWords() {
  TempFolder here;
  const Result help = RunProgram({"--help"}, here.path());
  std::vector<std::string> words;
  bool in_list = false;
  for (const std::string& line : Lines(help.out)) {
    if (line == "Type words:") {
      in_list = true;
      continue;
    }
    if (!in_list) continue;
    if (line.empty()) break;
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// Replaces every leftmost, non-overlapping match of `match` (the length of
// the match at a position, 0 for none) with `with`, as a regular expression
// replacement would: the patterns below are written out because the
// sanitizer builds run <regex> far too slowly over large outputs.
std::string ReplaceAll(const std::string& text,
                       const std::function<std::size_t(std::string_view, std::size_t)>& match,
                       std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = match(text, i);
    if (n > 0) {
      out += with;
      i += n;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The number of digits at `at`, at most `most`.
std::size_t DigitsAt(std::string_view text, std::size_t at, std::size_t most) {
  std::size_t n = 0;
  while (n < most && at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
  return n;
}

// `pattern` at `at`, where '9' stands for a digit; its length or 0.
std::size_t ShapeAt(std::string_view text, std::size_t at, std::string_view pattern) {
  if (at + pattern.size() > text.size()) return 0;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const char c = text[at + k];
    if (pattern[k] == '9' ? (c < '0' || c > '9') : c != pattern[k]) return 0;
  }
  return pattern.size();
}

// Times and dates are the only bytes two runs may differ in.
std::string WithoutTimes(std::string text) {
  // "Elapsed [0-9.]+ seconds"
  text = ReplaceAll(
      text,
      [](std::string_view t, std::size_t i) -> std::size_t {
        if (t.compare(i, 8, "Elapsed ") != 0) return 0;
        std::size_t k = i + 8;
        while (k < t.size() && ((t[k] >= '0' && t[k] <= '9') || t[k] == '.')) ++k;
        if (k == i + 8 || t.compare(k, 8, " seconds") != 0) return 0;
        return k + 8 - i;
      },
      "Elapsed <s> seconds");
  // "\(D:[0-9]{14}[^)]*\)"
  text = ReplaceAll(
      text,
      [](std::string_view t, std::size_t i) -> std::size_t {
        if (t.compare(i, 3, "(D:") != 0 || DigitsAt(t, i + 3, 14) != 14) return 0;
        const std::size_t close = t.find(')', i + 17);
        return close == std::string_view::npos ? 0 : close + 1 - i;
      },
      "(D:<when>)");
  // "[0-9]{2}:[0-9]{2}:[0-9]{2}"
  text = ReplaceAll(
      text, [](std::string_view t, std::size_t i) { return ShapeAt(t, i, "99:99:99"); }, "<time>");
  // "[0-9]{2}/[0-9]{2}/[0-9]{2,4}"
  return ReplaceAll(
      text,
      [](std::string_view t, std::size_t i) -> std::size_t {
        if (ShapeAt(t, i, "99/99/99") == 0) return 0;
        return 6 + DigitsAt(t, i + 6, 4);
      },
      "<date>");
}

// The stamps of the X12 and HL7 files a run makes: an HL7 message's time,
// and the date and time pairs of an envelope (ISA, GS, BHT) between element
// separators of any kind (the 835 files are written with the source's, "|"
// in one sample). Only those files are searched.
std::string WithoutStamps(std::string text) {
  // "[0-9]{14}"
  text = ReplaceAll(
      text,
      [](std::string_view t, std::size_t i) -> std::size_t {
        return DigitsAt(t, i, 14) == 14 ? 14 : 0;
      },
      "<stamp>");
  // "S([0-9]{2})?[0-9]{6}S[0-9]{4}", S one punctuation byte twice
  return ReplaceAll(
      text,
      [](std::string_view t, std::size_t i) -> std::size_t {
        const char sep = t[i];
        if (!std::ispunct(static_cast<unsigned char>(sep))) return 0;
        for (const std::size_t date : {8u, 6u}) {
          if (DigitsAt(t, i + 1, date) == date && i + 1 + date < t.size() &&
              t[i + 1 + date] == sep && DigitsAt(t, i + 2 + date, 4) == 4) {
            return date + 6;
          }
        }
        return 0;
      },
      "*<date>*<time>");
}

// Every file under `folder` (relative name -> bytes without times).
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string text = WithoutTimes(Read(entry.path()));
    const std::string extension = entry.path().extension().string();
    for (const char* made : {".hl7", ".997", ".837", ".276", ".835"}) {
      if (extension == made) text = WithoutStamps(std::move(text));
    }
    files[fs::relative(entry.path(), folder).string()] = std::move(text);
  }
  return files;
}

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

class ParallelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path samples = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
    source_ = root_ / "source";
    fs::create_directories(source_);
    if (fs::is_directory(samples)) {
      // ARDENTIX_PARALLEL_SAMPLES=N takes N files spread evenly over the
      // sorted names, so every kind of file stays in the set (the sanitizer
      // builds of CI, whose program runs several times slower).
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(samples)) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      if (const char* limit = std::getenv("ARDENTIX_PARALLEL_SAMPLES")) {
        const std::size_t keep = std::strtoul(limit, nullptr, 10);
        if (keep > 0 && keep < files.size()) {
          std::vector<fs::path> spread;
          for (std::size_t i = 0; i < keep; ++i) spread.push_back(files[i * files.size() / keep]);
          files = std::move(spread);
        }
      }
      for (const fs::path& file : files) fs::create_symlink(file, source_ / file.filename());
    }
#ifdef ARDENTIX_GEN_X12
    // Two generated files of each kind; qv.ini below reads them in blocks.
    int seed = 1;
    for (const char* type : {"837p", "835"}) {
      for (int n = 0; n < 2; ++n, ++seed) {
        const fs::path file =
            source_ / ("generated_" + std::string(type) + "_" + std::to_string(n) + ".x12");
        const std::string command = std::string(ARDENTIX_GEN_X12) + " " + type + " 0.1 " +
                                    file.string() + " --seed " + std::to_string(seed) +
                                    " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
      }
    }
#endif
    if (fs::is_empty(source_)) GTEST_SKIP() << "no sample folder at " << samples;
  }

  // One run of `word` over the source folder with `workers` workers, in the
  // folder "work" (the same path for every run, so logs name the same
  // folders), its trace moved to `keep` afterwards.
  Outcome Convert(const std::string& word, int workers, const std::string& ini,
                  const fs::path& source = {}, const std::string& options = "HO,OW,MO") {
    const fs::path work = root_ / "work";
    fs::remove_all(work);
    fs::create_directories(work / "out");
    if (!ini.empty()) Write(work / "qv.ini", ini);
    ::setenv("ARDENTIX_WORKERS", std::to_string(workers).c_str(), 1);
    const Result run =
        RunProgram({word, (source.empty() ? source_ : source).string(), "out", options}, work,
                   std::chrono::seconds(600));
    ::unsetenv("ARDENTIX_WORKERS");
    Outcome outcome;
    outcome.exit_code = run.exit_code;
    outcome.out = WithoutTimes(run.out);
    outcome.err = WithoutTimes(run.err);
    outcome.files = Tree(work);
    return outcome;
  }

  void Compare(const std::string& word, const std::string& ini, const fs::path& source = {},
               const std::string& options = "HO,OW,MO") {
    SCOPED_TRACE(word + " " + options + (ini.empty() ? "" : " with qv.ini " + ini));
    const Outcome serial = Convert(word, 1, ini, source, options);
    const Outcome parallel = Convert(word, 2, ini, source, options);
    EXPECT_NE(serial.exit_code, -1);
    EXPECT_EQ(serial.exit_code, parallel.exit_code);
    EXPECT_EQ(serial.out, parallel.out);
    EXPECT_EQ(serial.err, parallel.err);
    EXPECT_EQ(fs::exists(root_ / "work" / "Error.log"), false);
    ASSERT_EQ(serial.files.size(), parallel.files.size());
    for (const auto& [name, bytes] : serial.files) {
      const auto other = parallel.files.find(name);
      ASSERT_NE(other, parallel.files.end()) << name << " only in the one-worker run";
      EXPECT_TRUE(bytes == other->second) << name << " differs";
    }
  }

  TempFolder root_;
  fs::path source_;
};

TEST_F(ParallelRun, EveryTypeWordGivesTheOneWorkerResult) {
  const std::vector<std::string> words = TypeWords();
  ASSERT_FALSE(words.empty());
  // ARDENTIX_PARALLEL_WORDS=A,B,... keeps those words only (the
  // ThreadSanitizer build of CI takes the words whose files go to workers).
  const char* only = std::getenv("ARDENTIX_PARALLEL_WORDS");
  for (const std::string& word : words) {
    if (only != nullptr &&
        ("," + std::string(only) + ",").find("," + word + ",") == std::string::npos) {
      continue;
    }
    Compare(word, "");
  }
}

// Read in blocks, the files' parts and blocks join as they do one at a time.
TEST_F(ParallelRun, BlockReadingGivesTheOneWorkerResult) {
  for (const std::string word : {"CSV", "XML", "TXT"}) {
    Compare(word, "[X12PARSER]\r\nFILEREADBLOCK=10000\r\nCOMMAND=0\r\n");
  }
}

// Comma-separated, XML and dBASE exports of files read in blocks (as large
// files are without FILEREADBLOCK=) are the exports of the files read whole
// (a dBASE table's date is the run's day: both runs are made on one day).
TEST_F(ParallelRun, BlocksExportAsTheWholeFile) {
#ifndef ARDENTIX_GEN_X12
  GTEST_SKIP() << "the generator of bench/ is not built";
#endif
  for (const std::string word : {"CSV", "XML", "DBF"}) {
    SCOPED_TRACE(word);
    const Outcome whole = Convert(word, 1, "");
    const Outcome blocks = Convert(word, 1, "[X12PARSER]\r\nFILEREADBLOCK=10000\r\nCOMMAND=0\r\n");
    EXPECT_EQ(whole.exit_code, blocks.exit_code);
    int generated = 0;
    for (const auto& [name, bytes] : whole.files) {
      if (!name.starts_with("out/")) continue;
      generated += name.starts_with("out/generated_837p") ? 1 : 0;
      const auto other = blocks.files.find(name);
      ASSERT_NE(other, blocks.files.end()) << name;
      EXPECT_TRUE(bytes == other->second) << name << " differs";
    }
    EXPECT_EQ(generated, 2);
    EXPECT_NE(blocks.files.at("parse.log").find(" - Reading in blocks of 10000 bytes."),
              std::string::npos);
  }
}

// One file's claims formatted on two threads (the file alone in its folder,
// so the run gives its export the workers): the one-worker result, for a
// professional claim file read whole and in blocks that begin inside its
// set, for one of two sets (the second cut while the first is exported), and
// for a remittance with and without a row per service line.
TEST_F(ParallelRun, OneFileOnTwoThreadsGivesTheOneWorkerResult) {
#ifndef ARDENTIX_GEN_X12
  GTEST_SKIP() << "the generator of bench/ is not built";
#else
  // 0.3 MB: some 300 subscriber levels in one set, several runs of them.
  auto alone = [this](const std::string& type, const std::string& mb = "0.3") {
    const fs::path folder = root_ / ("alone_" + type + "_" + mb);
    fs::create_directories(folder);
    const std::string command = std::string(ARDENTIX_GEN_X12) + " " + type + " " + mb + " " +
                                (folder / "claims.x12").string() + " --seed 7 >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder;
  };
  const fs::path claims = alone("837p");
  for (const std::string word : {"CSV", "XML", "DBF", "JSON"}) Compare(word, "", claims);
  for (const std::string word : {"CSV", "XML", "DBF"}) {
    Compare(word, "[X12PARSER]\r\nFILEREADBLOCK=200000\r\nCOMMAND=0\r\n", claims);
  }
  // 2.5 MB: two sets.
  Compare("CSV", "", alone("837p", "2.5"));
  // 0.1 MB of remittance: some 230 claim payments (its rows are wide).
  const fs::path remittance = alone("835", "0.1");
  for (const std::string word : {"CSV", "DBF"}) Compare(word, "", remittance);
  Compare("CSV", "", remittance, "HO,OW,MO,SL");
#endif
}

}  // namespace
}  // namespace ardentix::e2e
