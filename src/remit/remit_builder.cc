/*
 * Builds 835 remittance files from a parsed remittance. BuildRemittanceFile writes a new ISA/GS
 * envelope, taking each value from the envelope settings or else from the source's first ISA and
 * GS. It then writes one ST..SE set per source set that holds chosen claims, either copied whole
 * or as LX-numbered claims with BPR02 restated. EnvelopeSettingsFromIni reads those settings from
 * INI text. WriteRemittanceFiles refuses outputs that would replace the source or that exist
 * without OW, returns the whole file's text, and with IC writes one file per claim through a
 * scratch file renamed into place, syncing the folder once at the end.
 */
#include "remit/remit_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "claims/claim_file_name.h"
#include "common/decimal.h"
#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "export/engine.h"

namespace ardentix::remit {

namespace fs = std::filesystem;

namespace {

// Cuts the value to `width` or pads it with blanks on the right, for the fixed-width ISA fields;
// "ACME" at width 15 gives "ACME" followed by eleven blanks.
std::string Fit(std::string_view value, std::size_t width) {
  std::string text(value.substr(0, std::min(value.size(), width)));
  text.resize(width, ' ');
  return text;
}

// A control number as `width` digits: the digits of the setting (or of 1),
// zero-filled on the left, the last `width` kept when longer.
std::string ControlNumber(std::string_view setting, std::string_view fallback, std::size_t width) {
  // Non-digits are dropped, so "A12-3" gives "123", which becomes "000000123" at width 9. A longer
  // value keeps its last digits, so "1234567890" gives "234567890".
  std::string digits;
  for (char c : TrimBlanks(setting)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.empty()) digits = std::string(fallback);
  if (digits.size() > width) digits = digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

std::string Or(std::string_view value, std::string_view fallback) {
  // A value of blanks only counts as empty. A kept value is returned trimmed; the fallback is
  // returned as given.
  return TrimBlanks(value).empty() ? std::string(fallback) : std::string(TrimBlanks(value));
}

// Accumulates segment text with the source's delimiters and counts the segments written since the
// last ResetCount, which is the count the SE segment uses. It holds a reference to the delimiters,
// so they must outlive it.
class Writer {
 public:
  explicit Writer(const x12::X12Delimiters& d) : d_(d) {}
  // A segment from its elements.
  void Segment(std::initializer_list<std::string_view> elements) {
    // Elements are joined by the element separator, with none before the first. An empty element
    // still keeps its place, so {"ST","835",""} with "*" as the separator gives "ST*835*".
    bool first = true;
    for (std::string_view e : elements) {
      if (!first) text_ += d_.element;
      text_.append(e);
      first = false;
    }
    End();
  }
  // A segment as it stands in the source.
  void Copy(std::string_view segment) {
    // End adds the terminator, so the copied text must not already end with one.
    text_.append(segment);
    End();
  }
  std::size_t segments() const { return segments_; }
  void ResetCount() { segments_ = 0; }
  std::string& text() { return text_; }

 private:
  void End() {
    text_ += d_.terminator;
    ++segments_;
  }
  const x12::X12Delimiters& d_;
  std::string text_;
  std::size_t segments_ = 0;
};

// The segment text with element n replaced.
std::string WithElement(std::string_view segment, char separator, std::size_t n,
                        std::string_view value) {
  // Piece 0 is the segment id, so n = 2 replaces the second data element. A segment with fewer
  // pieces is padded with empty elements up to n.
  std::vector<std::string_view> parts = SplitPieces(segment, separator);
  if (parts.size() <= n) parts.resize(n + 1);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out.append(i == n ? value : parts[i]);
  }
  return out;
}

}  // namespace

EnvelopeSettings EnvelopeSettingsFromIni(std::string_view ini_text) {
  // Only lines inside an [X12837TO276] or [X12837TO837] section are read, and a section ends at a
  // line starting with COMMAND=0. The first 80 characters of each line are trimmed and upper-cased
  // before matching, so values come back upper-cased. The first occurrence of each key wins.
  EnvelopeSettings s;
  struct Key {
    std::string_view key;
    std::string EnvelopeSettings::*member;
  };
  const Key keys[] = {{"ISA06=", &EnvelopeSettings::isa06}, {"ISA08=", &EnvelopeSettings::isa08},
                      {"ISA13=", &EnvelopeSettings::isa13}, {"ISA15=", &EnvelopeSettings::isa15},
                      {"GS2=", &EnvelopeSettings::gs2},     {"GS3=", &EnvelopeSettings::gs3},
                      {"GS6=", &EnvelopeSettings::gs6},     {"ST2=", &EnvelopeSettings::st2}};
  std::vector<bool> seen(std::size(keys), false);
  bool in_section = false;
  std::size_t start = 0;
  // The condition is `<=` so that a last line without a line break is still read. CR LF yields an
  // empty line in between, which matches nothing.
  while (start <= ini_text.size()) {
    std::size_t end = ini_text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = ini_text.size();
    const std::string line =
        ToUpper(TrimBlanks(ini_text.substr(start, std::min<std::size_t>(end - start, 80))));
    start = end + 1;
    // Re-entering a later section does not clear `seen`, so a key read in an earlier section keeps
    // its first value.
    if (line.starts_with("[X12837TO276]") || line.starts_with("[X12837TO837]")) {
      in_section = true;
      continue;
    }
    if (line.starts_with("COMMAND=0")) {
      in_section = false;
      continue;
    }
    if (!in_section) continue;
    for (std::size_t k = 0; k < std::size(keys); ++k) {
      if (!seen[k] && line.starts_with(keys[k].key)) {
        s.*keys[k].member = line.substr(keys[k].key.size());
        seen[k] = true;
      }
    }
  }
  return s;
}

BuildResult BuildRemittanceFile(const RemitLookup& lookup, const BuildRequest& request) {
  // `request.claim` 0 takes every claim, and n takes only claim n; a filter field narrows either
  // choice further. `result.claims` counts the claims written.
  const x12::SegmentList& list = lookup.list();
  const x12::X12Delimiters& d = list.delimiters();
  const std::string sep(1, d.element);
  Writer w(d);
  BuildResult result;

  // The source's envelope: its first ISA and GS.
  std::size_t isa = 0, gs = 0;
  // Segment indexes start at 1 and 0 means not found. The loop stops as soon as both the ISA and
  // the GS are found.
  for (std::size_t i = 1; i <= list.size() && (isa == 0 || gs == 0); ++i) {
    if (isa == 0 && list.Id(i) == "ISA") isa = i;
    if (gs == 0 && list.Id(i) == "GS") gs = i;
  }
  const EnvelopeSettings& s = request.settings;
  std::tm tm{};
  const std::time_t now = request.now;
  // The date and time are the local time of `request.now`, so the same `now` always gives the same
  // envelope dates.
  localtime_r(&now, &tm);
  char date6[40], date8[40], time4[40];
  // ISA09 takes YYMMDD and GS04 takes CCYYMMDD; 5 March 2024 gives "240305" and "20240305".
  std::snprintf(date6, sizeof date6, "%02d%02d%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
  std::snprintf(date8, sizeof date8, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  std::snprintf(time4, sizeof time4, "%02d%02d", tm.tm_hour, tm.tm_min);
  // The same control number closes the file in IEA02, and it becomes 000000001 when the setting
  // has no digits.
  const std::string control = ControlNumber(s.isa13, "1", 9);
  // ISA15 takes the setting only when it is exactly one character, and P otherwise.
  const std::string usage =
      TrimBlanks(s.isa15).size() == 1 ? std::string(TrimBlanks(s.isa15)) : "P";
  const std::string isa11 = Or(list.Element(isa, 11), "U");
  const std::string isa12 = Or(list.Element(isa, 12), "00401");
  // ISA06 and ISA08 come from the settings or else from the source, and both are fitted to 15
  // characters. ISA11 keeps only its first character, ISA12 is fitted to 5, and ISA16 is the
  // source's component separator.
  w.Segment({"ISA", "00", "          ", "00", "          ", "ZZ",
             Fit(Or(s.isa06, TrimBlanks(list.Element(isa, 6))), 15), "ZZ",
             Fit(Or(s.isa08, TrimBlanks(list.Element(isa, 8))), 15), date6, time4,
             isa11.substr(0, 1), Fit(isa12, 5), control, "1", usage, std::string(1, d.component)});
  // GS06 is the trimmed setting or a fixed default, and that same text is repeated in GE02. GS08
  // falls back to a fixed version when the source's GS08 is blank.
  w.Segment({"GS", "HP", Or(s.gs2, list.Element(gs, 2)), Or(s.gs3, list.Element(gs, 3)), date8,
             time4, std::string(TrimBlanks(s.gs6).empty() ? "1001" : TrimBlanks(s.gs6)), "X",
             Or(list.Element(gs, 8), "005010X221A1")});
  const std::string st2 = Or(s.st2, "101");

  // The selected claims, by set.
  std::vector<std::size_t> chosen;
  const bool filtering = !TrimBlanks(request.filter_field).empty();
  const RemitField filter = filtering ? ResolveRemitField(request.filter_field) : RemitField{};
  // Claim 0 gives the range 1..ClaimCount. Claim n gives n..min(n, count), which is empty when n
  // is past the last claim and leaves `result.claims` at 0.
  const std::size_t first = request.claim == 0 ? 1 : request.claim;
  const std::size_t last =
      request.claim == 0 ? lookup.ClaimCount() : std::min(request.claim, lookup.ClaimCount());
  for (std::size_t n = first; n <= last; ++n) {
    if (filtering && !FilterPasses(lookup.Value(n, filter), request.filter_value)) continue;
    chosen.push_back(n);
  }
  std::size_t sets = 0;
  // At least one set is walked, so a source without sets still yields a set header.
  const std::size_t set_count = std::max<std::size_t>(lookup.SetCount(), 1);
  for (std::size_t set = 0; set < set_count; ++set) {
    std::vector<std::size_t> mine;
    for (std::size_t n : chosen) {
      if (lookup.SetOfClaim(n) == set) mine.push_back(n);
    }
    // Nothing chosen at all: the first set's header alone.
    if (mine.empty() && !(chosen.empty() && set == 0)) continue;
    const std::size_t in_set = lookup.ClaimsInSet(set);
    ++sets;
    // A set is copied as it stands only when all of its claims are chosen, with no single claim
    // requested and no filter. Otherwise its claims are rewritten under new LX numbers and BPR02
    // is restated.
    const bool whole = mine.size() == in_set && request.claim == 0 && !filtering;
    const Records header = lookup.HeaderAt(set);
    const std::size_t st = header.begin;
    // The SE count must cover only this set's segments, starting from its ST.
    w.ResetCount();
    // ST03 is carried over only when the source set's header begins with an ST segment.
    std::string_view st03 = list.IdIs(st, "ST") ? list.Element(st, 3) : std::string_view();
    if (st03.empty()) {
      w.Segment({"ST", "835", st2});
    } else {
      w.Segment({"ST", "835", st2, st03});
    }
    // For a partial set, BPR02 is the sum of element 4 of each chosen claim's record, taking only
    // the leading number; 100.00 and 70.50 give 170.50.
    Decimal paid;
    for (std::size_t n : mine)
      paid += Decimal::ParseLeading(list.Element(lookup.ClaimRecord(n), 4));
    // The header's segments after ST are copied in order, and only BPR is rewritten, and only when
    // the set is not whole.
    for (std::size_t i = header.begin + 1; i < header.end; ++i) {
      if (list.IdIs(i, "BPR") && !whole) {
        w.Copy(WithElement(list.Text(i), d.element, 2, paid.ToString(2)));
      } else {
        w.Copy(list.Text(i));
      }
    }
    if (whole) {
      const Records set_range = lookup.SetAt(set);
      // Copying stops at the first envelope segment, so the source's SE and any set after it are
      // never copied; the new SE is written below.
      for (std::size_t i = header.end; i < set_range.end; ++i) {
        const std::string_view id = list.Id(i);
        if (id == "SE" || id == "GE" || id == "IEA" || id == "ST" || id == "GS" || id == "ISA") {
          break;
        }
        w.Copy(list.Text(i));
      }
    } else {
      // LX numbering restarts at 1 in every set.
      std::size_t lx = 0;
      for (std::size_t n : mine) {
        w.Segment({"LX", FormatInteger(static_cast<std::int64_t>(++lx))});
        const Records claim = lookup.Claim(n);
        for (std::size_t i = claim.begin; i < claim.end; ++i) w.Copy(list.Text(i));
      }
    }
    result.claims += mine.size();
    // SE01 counts every segment from ST through SE, which is why 1 is added for the SE itself.
    w.Segment({"SE", FormatInteger(static_cast<std::int64_t>(w.segments() + 1)), st2});
  }
  // GE01 is the number of sets actually written.
  w.Segment({"GE", FormatInteger(static_cast<std::int64_t>(sets)),
             std::string(TrimBlanks(s.gs6).empty() ? "1001" : TrimBlanks(s.gs6))});
  w.Segment({"IEA", "1", control});
  result.text = std::move(w.text());
  return result;
}

namespace {

// Writes a claim file whole: a scratch file beside it renamed over it, so a
// failed write never leaves half a file. The data reaches the disk with one
// sync of the folder once every file is written (SyncFolder), not with one
// per file: a run writes thousands of small files.
bool WriteClaimFile(const fs::path& target, std::string_view bytes, std::string* why) {
  // The scratch file is made in the target's own folder (the current one when there is none), so
  // the rename stays on one file system and replaces the target in a single step.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ".ardentix-835-XXXXXX").string();
  // mkstemp creates the file with a unique suffix in place of the X's, so two runs never share a
  // scratch file.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a failed or zero-byte write ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  if (!ok) *why = std::strerror(errno);
  ::fchmod(fd, 0644);
  // A failed close can report a late write error. It counts only when nothing failed before, so
  // the first reason is kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    *why = std::strerror(errno);
  }
  if (ok && ::rename(pattern.c_str(), target.c_str()) != 0) {
    ok = false;
    *why = std::strerror(errno);
  }
  // Any failure removes the scratch file and leaves the target as it was.
  if (!ok) ::unlink(pattern.c_str());
  return ok;
}

// syncfs flushes the whole file system that holds the folder, which covers every file of the run
// in one call. A folder that cannot be opened is passed over.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// Both paths must exist before they are compared, so a target not yet written never matches the
// source. An error counts as different.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

RemitFilesResult WriteRemittanceFiles(const RemitLookup& lookup, const RemitFilesRequest& r) {
  // Every refusal or failure adds a log line and sets `failed`. `reason` keeps only the first one.
  RemitFilesResult out;
  const std::size_t count = lookup.ClaimCount();
  out.log.push_back(" File Type = 835 ");
  out.log.push_back(" Claim Count = " + FormatInteger(static_cast<std::int64_t>(count)));
  const std::string_view destination = TrimBlanks(r.spec.destination_folder);
  std::error_code ec;
  // A destination that is blank or not a folder gives an empty path, so output names resolve
  // against the current folder.
  const fs::path folder = !destination.empty() && fs::is_directory(std::string(destination), ec)
                              ? fs::path(std::string(destination))
                              : fs::path();
  BuildRequest build;
  build.filter_field = r.options.filter_field;
  build.filter_value = r.options.filter_value;
  build.settings = EnvelopeSettingsFromIni(r.ini_text);
  build.now = r.now;
  const bool overwrite = r.options.Has(OptionWord::kOW);

  // One individual file is refused when it is the source or already exists without OW. The run
  // then carries on with the next claim.
  auto write = [&](const fs::path& target, const std::string& text) {
    const std::string name = target.string();
    if (SameFile(target, r.spec.source_file)) {
      out.log.push_back("Error: Can not copy " + name + " file onto itself");
      out.failed = true;
      if (out.reason.empty()) out.reason = "an 835 output would have replaced its own source";
      return;
    }
    if (FileExists(target) && !overwrite) {
      out.log.push_back("Error: " + name + " File Exists");
      out.failed = true;
      if (out.reason.empty()) out.reason = name + " exists (add OW to overwrite)";
      return;
    }
    std::string why;
    // A CR LF is added after the last segment terminator.
    if (!WriteClaimFile(target, text + "\r\n", &why)) {
      out.log.push_back("Cfile <ERROR> FC-Write " + name + " " + why);
      out.failed = true;
      if (out.reason.empty()) out.reason = why;
      return;
    }
    out.written.push_back(name);
  };

  // The whole file is written by the parse driver under the name of its
  // text outputs (base + "." + ".835"); it is checked here as every 835
  // output is, so that a run without OW never replaces it.
  const fs::path whole = folder / (r.spec.destination_file + "." + ".835");
  if (SameFile(whole, r.spec.source_file)) {
    out.log.push_back("Error: Can not copy " + whole.string() + " file onto itself");
    out.failed = true;
    out.reason = "an 835 output would have replaced its own source";
    return out;
  }
  // The whole-file checks return at once, before any individual file is built or written.
  if (!overwrite && FileExists(whole)) {
    out.log.push_back("Error: " + whole.string() + " File Exists");
    out.failed = true;
    out.reason = whole.string() + " exists (add OW to overwrite)";
    return out;
  }
  build.claim = 0;
  // The whole file's text is only returned here; this function writes only the individual claim
  // files.
  out.text = BuildRemittanceFile(lookup, build).text;
  if (r.options.Has(OptionWord::kIC)) {
    out.log.push_back(" Individual Claims = ON ");
    claims::ClaimFileNames names;
    for (std::size_t n = 1; n <= count; ++n) {
      // Each claim is built on its own, so the filter still applies and a filtered-out claim
      // yields zero claims.
      build.claim = n;
      const BuildResult built = BuildRemittanceFile(lookup, build);
      if (built.claims == 0) continue;  // filtered out
      std::string note;
      // The name comes from the first element of the claim's record, with "Claim" plus the claim
      // number, such as Claim3, as the fallback. Any note returned with it is logged.
      const std::string name =
          names.Next(TrimBlanks(lookup.list().Element(lookup.ClaimRecord(n), 1)),
                     "Claim" + FormatInteger(static_cast<std::int64_t>(n)), ".835", &note);
      if (!note.empty()) out.log.push_back(note);
      write(folder / name, built.text);
    }
    // The folder is synced once after the loop, even when some writes failed.
    SyncFolder(folder);
  }
  return out;
}

}  // namespace ardentix::remit
