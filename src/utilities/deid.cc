/*
 * Copies an X12 file to a de-identified copy. SegmentStream splits the input into segments, Unsafe
 * checks each one, and each is then masked into a memory buffer that is flushed to a scratch file
 * in the output's folder. The output path is touched only by the final rename, after the whole
 * input has been read and written, so a refusal or failure part way leaves an existing output in
 * place. DeidentifyWithUi adds a progress meter and a replace question. RunDeidentifier adds the
 * file choice and shows the error message.
 */
#include "utilities/deid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <optional>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "ui/meter.h"
#include "utilities/deid_mask.h"
#include "utilities/percent_steps.h"
#include "utilities/segment_stream.h"

namespace ardentix::utilities {

namespace {

// Segments pile up in the buffer until at least this many bytes are pending, and then all of them
// are written at once.
constexpr std::size_t kWriteSize = 64 * 1024;

// Appends the error number, formatted to width 2 by FormatIntegerWidth, to the fixed message text.
std::string Code(std::string_view what, int error) {
  return std::string(what) + FormatIntegerWidth(error, 2);
}

std::string At(std::uint64_t offset) {
  return "byte " + FormatInteger(static_cast<std::int64_t>(offset));
}

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Repeats write until every byte is out, retrying after a signal interrupt. Any other error, or a
// write of zero bytes, returns false, and the callers then report errno.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// True when an interchange header is run into the segment: "ISA" in any
// letter case followed by a byte that is not a letter, digit or blank, and
// at least fifteen more of that byte after it (a header has sixteen
// elements). Each separator byte is counted at most once, so a long
// segment is looked at in linear time.
bool HasRunInHeader(std::string_view text) {
  // Marks separator bytes already found to have fewer than fifteen followers. A later ISA with the
  // same separator can only have fewer still, so it is skipped.
  std::bitset<256> too_few;
  std::size_t upper = text.find('I');
  std::size_t lower = text.find('i');
  // Visits the positions of 'I' and 'i' in increasing order by advancing whichever search is
  // nearer. For "xiIsa*" it checks 1, then 2, which matches with separator '*'.
  while (upper != std::string_view::npos || lower != std::string_view::npos) {
    const std::size_t i = std::min(upper, lower);
    if (i == upper) {
      upper = text.find('I', i + 1);
    } else {
      lower = text.find('i', i + 1);
    }
    if (i + 3 >= text.size()) break;
    // OR with 0x20 folds ASCII capitals to lower case, so "SA", "sA" and "Sa" all match.
    if ((text[i + 1] | 0x20) != 's' || (text[i + 2] | 0x20) != 'a') continue;
    const char sep = text[i + 3];
    const auto key = static_cast<unsigned char>(sep);
    if (IsAlnum(sep) || sep == ' ' || too_few[key]) continue;
    const auto rest =
        std::count(text.begin() + static_cast<std::ptrdiff_t>(i) + 4, text.end(), sep);
    if (rest >= 15) return true;
    too_few[key] = true;
  }
  return false;
}

bool HasAlnum(std::string_view text) { return std::any_of(text.begin(), text.end(), IsAlnum); }

// Why a segment cannot be masked safely, or nullopt; `id` is set to its
// identifier.
std::optional<std::string> Unsafe(const StreamSegment& segment, char separator,
                                  std::string_view& id) {
  // The identifier is set before any early return, so the caller gets it for interchange segments
  // too.
  id = SegmentIdentifier(segment.text, separator);
  if (segment.interchange) return std::nullopt;
  if (!IsSegmentIdentifier(id)) {
    // Text without letters or digits cannot identify anyone; it stays as is.
    if (!HasAlnum(segment.text)) return std::nullopt;
    return segment.terminated
               ? "the segment at " + At(segment.offset) +
                     " does not begin with a segment identifier"
               : "the text after the last segment terminator (at " + At(segment.offset) +
                     ") does not begin with a segment identifier";
  }
  if (HasRunInHeader(segment.text)) {
    return "an interchange header is run into the segment at " + At(segment.offset);
  }
  return std::nullopt;
}

}  // namespace

// Prefixes the upper-cased file name with DI_ and places it in `folder`, or in the source's own
// folder when `folder` is empty.
fs::path DeidOutputPath(std::string_view source, std::string_view folder) {
  const std::string name = "DI_" + ToUpper(FileNamePart(source));
  const std::string_view where = folder.empty() ? FolderPart(source) : folder;
  if (where.empty()) {
    // A source named without a folder, or one in the root folder.
    return source.starts_with('/') ? fs::path("/" + name) : fs::path(name);
  }
  return fs::path(std::string(where)) / name;
}

DeidOutcome DeidentifyFile(const fs::path& source, const fs::path& output,
                           const std::function<void(int)>& percent) {
  DeidOutcome result;
  // Both helpers set the status and message on the shared result and return a copy of it, so each
  // exit is one return statement.
  auto refuse = [&](std::string reason) {
    result.status = DeidOutcome::Status::kRefused;
    result.message = source.string() + " was not de-identified: " + reason;
    return result;
  };
  auto fail = [&](std::string message) {
    result.status = DeidOutcome::Status::kFailed;
    result.message = std::move(message);
    return result;
  };

  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    const int error = errno;
    // Only a missing file gets kMissing. Other open errors keep the result's default status
    // together with the open message.
    if (error == ENOENT) result.status = DeidOutcome::Status::kMissing;
    result.message = Code("Cfile <ERROR> FC-Open Read #", error);
    return result;
  }
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return fail(Code("Cfile <ERROR> FC-Open Read #", errno));
  if (S_ISDIR(st.st_mode)) return fail(Code("Cfile <ERROR> FC-Open Read #", EISDIR));
  // A negative reported size is treated as 0 for the progress steps.
  const auto size = static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0);

  // The scratch file is made in the output's folder so that the final rename stays within one file
  // system.
  const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
  const auto made = MakeScratchFile(folder, "." + output.filename().string() + ".");
  if (!made) return fail(output.string() + Code(" <ERROR> FC-Create Write #", errno));
  ScratchFile temp(*made);
  FileDescriptor out(::open(temp.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (out.get() < 0) return fail(output.string() + Code(" <ERROR> FC-Create Write #", errno));

  std::string buffer;
  buffer.reserve(2 * kWriteSize);
  auto flush = [&]() {
    const bool ok = WriteAll(out.get(), buffer);
    buffer.clear();
    return ok;
  };
  PercentSteps steps(percent, size);

  SegmentStream stream(in.get(), /*strict=*/true);
  InterchangeQualifiers qualifiers;
  StreamSegment segment;
  for (bool done = false; !done;) {
    switch (stream.Next(segment)) {
      case StreamEvent::kSegment: {
        const x12::X12Delimiters& d = stream.delimiters();
        std::string_view id;
        // One unsafe segment refuses the whole file.
        if (auto why = Unsafe(segment, d.element, id)) return refuse(*why);
        // A terminated segment is masked element by element and gets its terminator back. The
        // trailing unterminated text only has its characters masked.
        if (segment.terminated) {
          AppendMaskedSegment(segment.text, id, d, qualifiers, buffer);
          buffer.push_back(d.terminator);
        } else {
          // An unterminated last segment, a trailing line break.
          buffer.append(MaskCharacters(segment.text));
        }
        ++result.segments;
        break;
      }
      case StreamEvent::kEnd:
        done = true;
        break;
      case StreamEvent::kTooLong:
        return refuse("no segment terminator within 1 MiB after " + At(stream.offset()));
      case StreamEvent::kBadHeader:
        result.not_x12 = stream.missing_header();
        return refuse(stream.reason());
      case StreamEvent::kReadError:
        return fail(Code("Cfile <ERROR> FC-Fread #", stream.error()));
    }
    // Flushes once 64 KiB or more is pending, and reports the errno left by the failed write.
    if (buffer.size() >= kWriteSize && !flush()) {
      return fail(output.string() + Code(" <ERROR> FC-Write #", errno));
    }
    // Progress is the stream's byte offset measured against the size taken from fstat.
    steps.Done(stream.offset());
  }
  // Close is checked as well, because an error in writing can show up only when the descriptor is
  // closed.
  if (!flush() || !out.Close()) {
    return fail(output.string() + Code(" <ERROR> FC-Write #", errno));
  }
  struct stat old {};
  // When an output already exists, its permission bits are copied to the scratch file so the
  // replacement keeps them. Otherwise the scratch file's own mode stays.
  if (::stat(output.c_str(), &old) == 0) ::chmod(temp.path().c_str(), old.st_mode & 07777);
  if (::rename(temp.path().c_str(), output.c_str()) != 0) {
    return fail(output.string() + Code(" <ERROR> FC-Create Write #", errno));
  }
  temp.Keep();
  steps.Finish();
  // The final stream offset is the number of input bytes consumed.
  result.bytes = stream.offset();
  result.status = DeidOutcome::Status::kWritten;
  return result;
}

DeidOutcome DeidentifyWithUi(ui::Ui& ui, const fs::path& source, const fs::path& output, bool ask) {
  ui::ScopedMeter meter(ui, "Parsing File " + source.string(), "Please Wait..");
  DeidOutcome result;
  if (!FileExists(source)) {
    result.status = DeidOutcome::Status::kMissing;
    return result;
  }
  // The question is asked only when `ask` is set and the output exists. A No returns kDeclined
  // before the source is opened.
  if (ask && FileExists(output) &&
      !ui.AskYesNo("Replace " + output.string() + "?", "WARNING File Exists", false)) {
    result.status = DeidOutcome::Status::kDeclined;
    result.message = "the output exists and was not replaced";
    return result;
  }
  return DeidentifyFile(source, output, [&meter](int p) { meter.Percent(p); });
}

DeidOutcome RunDeidentifier(ui::Ui& ui, const fs::path& start_folder) {
  ui::FileChooserSpec spec;
  spec.title = "Select X12 File";
  spec.folder = start_folder.string();
  spec.masks = {"*.*"};
  const auto chosen = ui.ChooseFile(spec);
  // A cancelled or empty choice is reported as kMissing, which RunDeidentifier shows no message
  // for.
  if (!chosen || chosen->empty()) {
    DeidOutcome cancelled;
    cancelled.status = DeidOutcome::Status::kMissing;
    return cancelled;
  }
  const DeidOutcome result = DeidentifyWithUi(ui, *chosen, DeidOutputPath(*chosen));
  // A missing source and a No to the question end without a message.
  if (result.status == DeidOutcome::Status::kRefused ||
      (result.status == DeidOutcome::Status::kFailed && !result.message.empty())) {
    ui.Message(result.message, kDeidTitle, ui::MessageIcon::kStop);
  }
  return result;
}

}  // namespace ardentix::utilities
