// The "X12 File De-Identifier": writes a copy of an X12 file in which what
// identifies a person is masked (deid_mask.h), keeping the structure,
// lengths and character classes of the source.
//
// The source is read one segment at a time (segment_stream.h); the file is
// never held in memory. It fails closed: a file that cannot be cut into
// segments safely is refused with a message and nothing of it is written:
//   - it must begin with an interchange header (a byte-order mark and white
//     space in front are allowed), and every header's delimiters must be
//     usable; they are read again at every header;
//   - every segment must begin with a segment identifier (two or three
//     letters and digits, the first a letter) or be white space only;
//   - no interchange header may be run into another segment (a header of
//     its own delimiters found inside a segment);
//   - no segment may be longer than 1 MiB.
// Bytes after the last terminator are written masked. The copy is written
// to a temporary file (mode 0600) beside the output and renamed over it
// when complete, so a failure never leaves a partial copy that looks
// finished; an output that is replaced keeps its mode.
//
// What this header offers:
//   - DeidOutputPath: "DI_" + the source's file name in capitals, in the
//     folder given as it is (letter case kept), else the source's folder.
//   - DeidentifyFile: the copy itself.
//   - DeidentifyWithUi: one file with the meter "Parsing File " + name (the
//     ui's meters: none when they are off) and the question "Replace " +
//     output + "?" ("WARNING File Exists") when the output exists.
//   - RunDeidentifier: the menu item: the chooser "Select X12 File", then
//     DeidentifyWithUi beside the chosen file, and a message box when the
//     file is refused or cannot be read or written.
// The type word DEID runs DeidentifyWithUi on each source file
// (deid_register.h).
#ifndef ARDENTIX_UTILITIES_DEID_H_
#define ARDENTIX_UTILITIES_DEID_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ui/ui.h"

namespace ardentix::utilities {

namespace fs = std::filesystem;

inline constexpr std::string_view kDeidTitle = "X12 File De-Identifier";

fs::path DeidOutputPath(std::string_view source, std::string_view folder = {});

struct DeidOutcome {
  enum class Status {
    kWritten,
    kRefused,   // the file cannot be cut into segments safely
    kFailed,    // the source could not be read or the output not written
    kMissing,   // no such source
    kDeclined,  // the output exists and was not to be replaced
  };
  Status status = Status::kFailed;
  std::string message;   // why it was not written (the message shown)
  bool not_x12 = false;  // refused: it does not begin with an interchange header
  std::uint64_t segments = 0;
  std::uint64_t bytes = 0;  // bytes of the source read

  bool written() const { return status == Status::kWritten; }
};

// `percent` (may be empty) hears the share of the source read, 0 to 100,
// whenever the whole number changes.
DeidOutcome DeidentifyFile(const fs::path& source, const fs::path& output,
                           const std::function<void(int)>& percent = {});

// `ask` false: an existing output is replaced without a question.
DeidOutcome DeidentifyWithUi(ui::Ui& ui, const fs::path& source, const fs::path& output,
                             bool ask = true);

// A cancelled chooser gives kMissing with an empty message.
DeidOutcome RunDeidentifier(ui::Ui& ui, const fs::path& start_folder);

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_DEID_H_
