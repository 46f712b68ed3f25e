// The line list a readable claim report is built in.
//
// A report is an ordered list of text lines with a current line (the last
// one). It starts as one empty line. Three operations build it:
//   NewLine()       appends an empty line, which becomes current;
//   Write(text)     appends text to the current line;
//   Line(text)      NewLine() then Write(text): a line of its own.
// "A blank line, then X" is NewLine() followed by Line(X). A line made by
// NewLine() that receives no text stays in the report as an empty line.
// Lists that continue on the current line (the secondary identifiers) use
// Write() and end every entry with NewLine().
//
// The list keeps the storage of its lines from one claim to the next
// (Reset() empties it without freeing), so building claim after claim
// allocates only when a claim needs more or longer lines than any before.
#ifndef ARDENTIX_CLAIMS_REPORT_LINES_H_
#define ARDENTIX_CLAIMS_REPORT_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ardentix::claims {

class ReportLines {
 public:
  ReportLines() { Reset(); }

  // Back to one empty line.
  void Reset() {
    used_ = 0;
    NewLine();
  }
  void NewLine() {
    if (used_ == lines_.size()) lines_.emplace_back();
    lines_[used_++].clear();
  }
  void Write(std::string_view text) { lines_[used_ - 1].append(text); }
  // Writes `indent` blanks, then the texts.
  template <typename... Texts>
  void WriteAt(std::size_t indent, const Texts&... texts) {
    std::string& line = lines_[used_ - 1];
    line.append(indent, ' ');
    (line.append(texts), ...);
  }
  void Line(std::string_view text) {
    NewLine();
    Write(text);
  }
  // A line of its own: `indent` blanks, then the texts.
  template <typename... Texts>
  void LineAt(std::size_t indent, const Texts&... texts) {
    NewLine();
    WriteAt(indent, texts...);
  }
  // Appends, as lines of their own, the lines `block` built after its
  // starting line (a block kept for reuse, built by steps that each begin
  // with a new line).
  void AppendBlock(const ReportLines& block) {
    for (std::size_t i = 1; i < block.used_; ++i) Line(block.lines_[i]);
  }
  // Drops everything after line `count` (count >= 1).
  void Truncate(std::size_t count) {
    if (count >= 1 && count < used_) used_ = count;
  }

  std::size_t size() const { return used_; }
  const std::string& operator[](std::size_t i) const { return lines_[i]; }
  const std::string* begin() const { return lines_.data(); }
  const std::string* end() const { return lines_.data() + used_; }
  std::vector<std::string> ToVector() const { return {begin(), end()}; }

 private:
  std::vector<std::string> lines_;
  std::size_t used_ = 0;
};

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_REPORT_LINES_H_
