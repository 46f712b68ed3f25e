/*
 * Writes a PDF 1.3 file as it goes, one page at a time, keeping only the open page's content
 * stream in memory. Open writes the header and resets all state. SetFont, NewPage, PlaceText,
 * DrawLine and PlaceForm append operators to content_ and note which fonts and forms the page
 * uses. ClosePage runs from NewPage when content is pending and from Close; it writes the page,
 * its resources, its content stream and length, then every font and form object reserved
 * meanwhile. Close then writes the page tree as object 1, the info, catalog and outlines objects,
 * the cross-reference table and the trailer. A write failure is kept in error_, after which Emit
 * writes nothing and most calls return that status.
 */
#include "print/pdf_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "common/number.h"
#include "common/text.h"

namespace ardentix {
namespace {

// Indexed by PdfFontIndex minus one: three families of four styles each, in the order NewPage
// relies on when it splits an index with (index - 1) / 4 and (index - 1) % 4.
constexpr std::array<std::string_view, 12> kBaseFonts = {
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"};

// Sizes are in hundredths of an inch; times 72 points per inch they become centipoints, so
// LETTER's 850 gives 61200, printed as 612.00.
struct PageSizeRow {
  std::string_view name;
  int width_hundredths_inch;
  int height_hundredths_inch;
};

// Searched in this order; the first row whose name begins with the asked
// name wins, so "LE" finds LETTER and "JPOST" finds JPOST before JPOSTD.
constexpr std::array<PageSizeRow, 15> kPageSizes = {{
    {"LETTER", 850, 1100},
    {"LEGAL", 850, 1400},
    {"LEDGER", 1100, 1700},
    {"EXECUTIVE", 725, 1050},
    {"A4", 827, 1169},
    {"A3", 1169, 1654},
    {"JIS B4", 1012, 1433},
    {"JIS B5", 716, 1012},
    {"JPOST", 394, 583},
    {"JPOSTD", 583, 787},
    {"COM10", 412, 950},
    {"MONARCH", 387, 750},
    {"C5", 638, 901},
    {"DL", 433, 866},
    {"B5", 693, 984},
}};

// The largest offset a cross-reference entry can hold (ten digits).
constexpr std::uint64_t kMaxXrefOffset = 9'999'999'999ULL;

std::string Number(std::int64_t value) { return FormatInteger(value); }

// Two decimals, C locale: 20 gives "20.00".
std::string Decimal2(double value) { return FormatFixed(value, 2); }

// Prints centipoints as points with two decimals by integer arithmetic, so nothing is rounded:
// A4's width of 827 × 72 = 59544 gives "595.44".
std::string Centipoints(std::int64_t value) {
  std::string out = FormatInteger(value / 100);
  const int cents = static_cast<int>(value % 100);
  out += '.';
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
  return out;
}

// Pads on the left only; a value already wider than width is kept whole, so 7 at width 2 gives
// "07" and 12345 at width 4 stays "12345".
std::string ZeroPadded(std::int64_t value, std::size_t width) {
  std::string text = FormatInteger(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// error_number is 0 when there is no system error to report.
PdfStatus Failure(PdfStatus::Code code, std::string reason, int error_number = 0) {
  PdfStatus status;
  status.code = code;
  status.error_number = error_number;
  status.reason = std::move(reason);
  return status;
}

PdfStatus NotOpen() { return Failure(PdfStatus::Code::kNotOpen, "no PDF document is open"); }

// Appends the string body of `text` to `out` (see EscapePdfText).
void AppendEscapedPdfText(std::string& out, std::string_view text) {
  // Backslash and both parentheses get a backslash. Bytes below 32 become a three-digit octal
  // escape, so a line feed (10) becomes \012. Every other byte, including Latin-1 bytes from 128
  // up, is copied as is and read under WinAnsiEncoding.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '(' || c == ')') {
      out += '\\';
      out += c;
    } else if (byte < 32) {
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
}

}  // namespace

// tm counts years from 1900 and months from 0, hence the two corrections.
PdfDateTime LocalPdfDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

// Matches the family without regard to case: TIMES starts at 1, HELVETICA at 5, and any other name
// falls to Courier at 9. The style's value is then added, so HELVETICA with style value 1 gives 6,
// Helvetica-Bold.
int PdfFontIndex(std::string_view family, PdfFontStyle style) {
  const std::string upper = ToUpper(family);
  const int base = upper == "TIMES" ? 1 : upper == "HELVETICA" ? 5 : 9;
  return base + static_cast<int>(style);
}

// Returns an empty view for indexes outside 1 to 12.
std::string_view PdfBaseFontName(int font_index) {
  if (font_index < 1 || font_index > 12) return {};
  return kBaseFonts[static_cast<std::size_t>(font_index - 1)];
}

// The search defaults to the first row, so an unknown name gives LETTER, and so does an empty one,
// since every name starts with "". Any orientation other than 'P' swaps width and height.
PdfPageSize LookUpPdfPageSize(std::string_view name, char orientation) {
  const PageSizeRow* row = &kPageSizes[0];
  for (const PageSizeRow& candidate : kPageSizes) {
    if (candidate.name.starts_with(name)) {
      row = &candidate;
      break;
    }
  }
  PdfPageSize size{row->name, std::int64_t{row->width_hundredths_inch} * 72,
                   std::int64_t{row->height_hundredths_inch} * 72};
  if (orientation != 'P') std::swap(size.width_centipoints, size.height_centipoints);
  return size;
}

std::string EscapePdfText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendEscapedPdfText(out, text);
  return out;
}

// A missing clock falls back to local time, so Close can always stamp a creation date.
PdfWriter::PdfWriter(PdfClock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = LocalPdfDateTime;
}

// The status of this Close is dropped; callers who need to know about write errors must call Close
// themselves.
PdfWriter::~PdfWriter() {
  if (file_ != nullptr) (void)Close();
}

// Object 1 is kept for the page tree, which Close writes last. The first page takes objects 2 to
// 5, so reserved counting starts at 5 and the first font or form reserved gets 6. offsets_ holds
// free entry 0 and a slot for object 1, so each later push lands at the index equal to its object
// number.
void PdfWriter::Reset() {
  error_ = PdfStatus::Ok();
  offset_ = 0;
  object_counter_ = 1;
  reserved_counter_ = 5;
  offsets_.assign(2, 0);
  pages_.clear();
  page_count_ = 0;
  content_.clear();
  size_name_ = "LETTER";
  orientation_ = 'P';
  const PdfPageSize letter = LookUpPdfPageSize(size_name_, orientation_);
  width_ = letter.width_centipoints;
  height_ = letter.height_centipoints;
  font_ = 1;
  size_ = 10;
  last_font_ = 0;
  last_size_ = 0;
  document_fonts_.clear();
  page_fonts_.clear();
  page_forms_.clear();
  forms_.clear();
}

// A second Open is refused while a file is open. Mode "wb" creates or truncates the file, and
// errno is copied before strerror or string building can change it.
PdfStatus PdfWriter::Open(const std::filesystem::path& file) {
  if (file_ != nullptr) {
    return Failure(PdfStatus::Code::kAlreadyOpen,
                   "a PDF document is already open: " + path_.string());
  }
  errno = 0;
  std::FILE* handle = std::fopen(file.c_str(), "wb");
  if (handle == nullptr) {
    const int error_number = errno;
    return Failure(PdfStatus::Code::kOpenFailed,
                   "cannot create " + file.string() + ": " + std::strerror(error_number),
                   error_number);
  }
  // State is reset before file_ is set, so nothing from an earlier document carries into this one;
  // the header's write status is the result.
  Reset();
  file_ = handle;
  path_ = file;
  Emit("%PDF-1.3\r\n");
  return error_;
}

// Once a write has failed nothing more is written, so the first failure is the one reported.
// offset_ counts only bytes written and supplies the xref offsets; when fwrite leaves errno unset,
// EIO is reported.
void PdfWriter::Emit(std::string_view bytes) {
  if (!error_.ok() || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    const int error_number = errno != 0 ? errno : EIO;
    error_ = Failure(PdfStatus::Code::kWriteFailed,
                     "cannot write " + path_.string() + ": " + std::strerror(error_number),
                     error_number);
    return;
  }
  offset_ += bytes.size();
}

// Records the object's offset (objects are always written in number order)
// and starts its text.
void PdfWriter::BeginObject(std::string& out, int number) {
  // Pushing rather than indexing means objects must be begun in number order; out is overwritten
  // with the number, and callers append " 0 obj".
  offsets_.push_back(offset_);
  out = Number(number);
}

// The resource name /FoN uses the font's 1-based position in document_fonts_; 0 means the font has
// no object yet.
int PdfWriter::ResourceNumber(int font_index) const {
  for (std::size_t i = 0; i < document_fonts_.size(); ++i) {
    if (document_fonts_[i].index == font_index) return static_cast<int>(i + 1);
  }
  return 0;
}

// page_fonts_ may hold the same index several times, and ClosePage lists each one once. A font met
// for the first time reserves the next object number, which is written at the next ClosePage.
void PdfWriter::SelectFont(int font_index, double size) {
  font_ = font_index;
  size_ = size;
  page_fonts_.push_back(font_index);
  if (ResourceNumber(font_index) == 0) {
    ++reserved_counter_;
    document_fonts_.push_back({font_index, reserved_counter_});
  }
}

PdfStatus PdfWriter::SetFont(std::string_view family, PdfFontStyle style, double size) {
  if (file_ == nullptr) return NotOpen();
  if (!error_.ok()) return error_;
  // A size that is infinite or NaN is refused before it can reach the content stream.
  if (!std::isfinite(size))
    return Failure(PdfStatus::Code::kBadNumber, "font size is not a number");
  SelectFont(PdfFontIndex(family, style), size);
  return PdfStatus::Ok();
}

PdfStatus PdfWriter::NewPage(const PdfPageSetup& setup) {
  if (file_ == nullptr) return NotOpen();
  if (!error_.ok()) return error_;
  if (setup.font_size && !std::isfinite(*setup.font_size)) {
    return Failure(PdfStatus::Code::kBadNumber, "font size is not a number");
  }
  // A page with no content yet is not written, but page_count_ still counts it, so a #pagenumber#
  // on the next page includes the skipped page.
  if (!content_.empty()) ClosePage();
  page_fonts_.clear();
  page_forms_.clear();
  ++page_count_;
  // Size and orientation persist from page to page until a setup changes them.
  if (setup.size_name) size_name_ = *setup.size_name;
  if (setup.orientation) orientation_ = *setup.orientation;
  const PdfPageSize size = LookUpPdfPageSize(size_name_, orientation_);
  width_ = size.width_centipoints;
  height_ = size.height_centipoints;
  // Without a family the current one is kept: font_ 6 (Helvetica-Bold) gives base 5 and style
  // value 1, so a new style alone picks within Helvetica.
  const int current_base = ((font_ - 1) / 4) * 4 + 1;
  const auto style = setup.font_style.value_or(static_cast<PdfFontStyle>((font_ - 1) % 4));
  const int font = setup.font_family ? PdfFontIndex(*setup.font_family, style)
                                     : current_base + static_cast<int>(style);
  SelectFont(font, setup.font_size.value_or(size_));
  // Each page's content stream starts with no font chosen, so clearing these forces the first
  // PlaceText on the page to write Tf.
  last_font_ = 0;
  last_size_ = 0;
  return error_;
}

PdfStatus PdfWriter::PlaceText(std::string_view text, double y, double x) {
  if (file_ == nullptr) return NotOpen();
  if (!error_.ok()) return error_;
  if (page_count_ == 0) {
    return Failure(PdfStatus::Code::kNoPage, "text placed before the first page was started");
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return Failure(PdfStatus::Code::kBadNumber, "text position is not a number");
  }
  // The text is copied only when its page number marker is filled in.
  std::string numbered;
  std::string_view body = text;
  // Only the first #pagenumber# is replaced, by the count of started pages: on page 3 "Page
  // #pagenumber#" becomes "Page 3".
  const std::size_t marker = text.find("#pagenumber#");
  if (marker != std::string_view::npos) {
    numbered.assign(text).replace(marker, 12, Number(page_count_));
    body = numbered;
  }
  // Text that is blank after trimming adds nothing, not even a font change.
  if (TrimBlanks(body).empty()) return PdfStatus::Ok();

  content_ += "\r\nBT ";
  // Tf is written only when the font or size differs from the last text on this page. Each text
  // sits in its own BT/ET pair with an absolute Td position.
  if (font_ != last_font_ || size_ != last_size_) {
    last_font_ = font_;
    last_size_ = size_;
    content_ += "/Fo";
    content_ += Number(ResourceNumber(font_));
    content_ += ' ';
    content_ += Decimal2(size_);
    content_ += " Tf ";
  }
  content_ += Decimal2(x);
  content_ += ' ';
  content_ += Decimal2(y);
  content_ += " Td (";
  AppendEscapedPdfText(content_, body);
  content_ += ") Tj ET";
  return PdfStatus::Ok();
}

PdfStatus PdfWriter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  if (file_ == nullptr) return NotOpen();
  if (!error_.ok()) return error_;
  if (page_count_ == 0) {
    return Failure(PdfStatus::Code::kNoPage, "a line drawn before the first page was started");
  }
  for (double v : {x1, y1, x2, y2, width}) {
    if (!std::isfinite(v))
      return Failure(PdfStatus::Code::kBadNumber, "a line that is not a number");
  }
  // The line width is set again for every line, so no line depends on the state left by another.
  content_ += "\r\n";
  content_ += Decimal2(width);
  content_ += " w ";
  content_ += Decimal2(x1);
  content_ += ' ';
  content_ += Decimal2(y1);
  content_ += " m ";
  content_ += Decimal2(x2);
  content_ += ' ';
  content_ += Decimal2(y2);
  content_ += " l S";
  return PdfStatus::Ok();
}

// Reserves a font object without selecting it or adding it to the page's resources. The returned
// number is meant for form content, whose resources list every document font.
int PdfWriter::FontResource(std::string_view family, PdfFontStyle style) {
  const int index = PdfFontIndex(family, style);
  if (ResourceNumber(index) == 0) {
    ++reserved_counter_;
    document_fonts_.push_back({index, reserved_counter_});
  }
  return ResourceNumber(index);
}

// The content is kept until the next ClosePage writes it under the reserved object number; the
// returned 1-based number names the form as /FmN.
int PdfWriter::DefineForm(std::string content) {
  ++reserved_counter_;
  forms_.push_back({reserved_counter_, std::move(content), false});
  return static_cast<int>(forms_.size());
}

PdfStatus PdfWriter::PlaceForm(int form) {
  if (file_ == nullptr) return NotOpen();
  if (!error_.ok()) return error_;
  if (page_count_ == 0) {
    return Failure(PdfStatus::Code::kNoPage, "a form placed before the first page was started");
  }
  // Form numbers run from 1 to the count defined, so one past the last is refused.
  if (form < 1 || static_cast<std::size_t>(form) > forms_.size()) {
    return Failure(PdfStatus::Code::kBadNumber, "no such form");
  }
  content_ += "\r\n/Fm";
  content_ += Number(form);
  content_ += " Do";
  // Each form is listed once in the page's XObject resources, however often it is placed.
  if (std::find(page_forms_.begin(), page_forms_.end(), form) == page_forms_.end()) {
    page_forms_.push_back(form);
  }
  return PdfStatus::Ok();
}

void PdfWriter::ClosePage() {
  // This page takes objects k+1 to k+4 (page, resources, content and length); fonts and forms
  // reserved while it was open follow from k+5.
  const int k = object_counter_;
  std::string out;

  BeginObject(out, k + 1);
  out += " 0 obj\r\n<<\r\n/Type /Page /Parent 1 0 R\r\n/Resources ";
  out += Number(k + 2);
  out += " 0 R\r\n/MediaBox [ 0 0 ";
  out += Centipoints(width_);
  out += ' ';
  out += Centipoints(height_);
  out += " ]\r\n/Contents ";
  out += Number(k + 3);
  out += " 0 R\r\n>>\r\nendobj\r\n";
  Emit(out);
  pages_.push_back(k + 1);

  BeginObject(out, k + 2);
  out +=
      " 0 obj\r\n<<\r\n/ColorSpace << /DeviceRGB /DeviceGray >>\r\n"
      "/ProcSet [ /PDF /Text /ImageB /ImageC ]";
  if (!page_fonts_.empty()) {
    out += "\r\n/Font\r\n<<";
    // A font selected twice on one page is listed once: a dictionary must
    // not hold the same key twice.
    for (std::size_t i = 0; i < page_fonts_.size(); ++i) {
      bool seen = false;
      for (std::size_t j = 0; j < i && !seen; ++j) seen = page_fonts_[j] == page_fonts_[i];
      if (seen) continue;
      const int resource = ResourceNumber(page_fonts_[i]);
      out += "\r\n/Fo";
      out += Number(resource);
      out += ' ';
      // The resource number is a 1-based position, so minus one indexes document_fonts_.
      out += Number(document_fonts_[static_cast<std::size_t>(resource - 1)].object);
      out += " 0 R";
    }
    out += "\r\n>>";
  }
  if (!page_forms_.empty()) {
    out += "\r\n/XObject\r\n<<";
    for (int form : page_forms_) {
      out += "\r\n/Fm";
      out += Number(form);
      out += ' ';
      out += Number(forms_[static_cast<std::size_t>(form - 1)].object);
      out += " 0 R";
    }
    out += "\r\n>>";
  }
  out += "\r\n>>\r\nendobj\r\n";
  Emit(out);

  // The stream's length is an indirect object, k+4, written after the stream and holding the byte
  // count of content_.
  BeginObject(out, k + 3);
  out += " 0 obj << /Length ";
  out += Number(k + 4);
  out += " 0 R >>\r\nstream";
  Emit(out);
  Emit(content_);
  Emit("\r\nendstream\r\nendobj\r\n");

  BeginObject(out, k + 4);
  out += " 0 obj\r\n";
  out += Number(static_cast<std::int64_t>(content_.size()));
  out += "\r\nendobj\r\n";
  Emit(out);

  // Fonts and forms handed out while this page was open, in object order.
  for (int object = k + 5; object <= reserved_counter_; ++object) {
    for (std::size_t i = 0; i < document_fonts_.size(); ++i) {
      if (document_fonts_[i].object != object) continue;
      BeginObject(out, object);
      out += " 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Name /Fo";
      out += Number(static_cast<std::int64_t>(i + 1));
      out += "\r\n/BaseFont /";
      out += PdfBaseFontName(document_fonts_[i].index);
      out += "\r\n/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n";
      Emit(out);
    }
    for (DocumentForm& form : forms_) {
      if (form.object != object || form.written) continue;
      BeginObject(out, object);
      // The bounding box is the size of the page being closed when the form is written. Its font
      // resources are the document fonts known at that moment, so fonts the form uses must be
      // reserved before it is written.
      out += " 0 obj\r\n<< /Type /XObject /Subtype /Form /BBox [ 0 0 ";
      out += Centipoints(width_);
      out += ' ';
      out += Centipoints(height_);
      out += " ]\r\n/Resources << /Font <<";
      for (std::size_t i = 0; i < document_fonts_.size(); ++i) {
        out += " /Fo";
        out += Number(static_cast<std::int64_t>(i + 1));
        out += ' ';
        out += Number(document_fonts_[i].object);
        out += " 0 R";
      }
      out += " >> >>\r\n/Length ";
      out += Number(static_cast<std::int64_t>(form.content.size()));
      out += " >>\r\nstream\r\n";
      Emit(out);
      Emit(form.content);
      Emit("\r\nendstream\r\nendobj\r\n");
      form.written = true;
      // The content is dropped once written, and the written flag keeps the form from being
      // written again.
      form.content = std::string();
    }
  }

  // The next page starts after the last object written, and its four page objects come before any
  // new reservations, hence the +4.
  object_counter_ = reserved_counter_;
  reserved_counter_ = object_counter_ + 4;
  content_.clear();
}

PdfStatus PdfWriter::Close() {
  if (file_ == nullptr) return NotOpen();
  // A page is always written here, even with no content, so a document in which no page was
  // started still has one letter page.
  ClosePage();
  const int m = object_counter_;
  std::string out;

  // The page tree takes object 1's slot, set aside by Reset, though it is written last, once every
  // page's object number is known.
  offsets_[1] = offset_;
  out = "1 0 obj\r\n<<\r\n/Type /Pages /Count ";
  out += Number(static_cast<std::int64_t>(pages_.size()));
  out += "\r\n/Kids [";
  for (const int page : pages_) {
    out += ' ';
    out += Number(page);
    out += " 0 R";
  }
  out += " ]\r\n>>\r\nendobj\r\n";
  Emit(out);

  const PdfDateTime now = clock_();
  // Info, catalog and outlines take the three numbers after the last object written; the catalog
  // points at the page tree and at the outlines.
  BeginObject(out, m + 1);
  out +=
      " 0 obj\r\n<<\r\n/Producer ()\r\n/Title ()\r\n/Author ()\r\n/Creator ()\r\n"
      "/Subject ()\r\n/Keywords ()\r\n/CreationDate (D:";
  // The date is written as D:YYYYMMDDHHmmSS with no time zone.
  out += ZeroPadded(now.year, 4);
  out += ZeroPadded(now.month, 2);
  out += ZeroPadded(now.day, 2);
  out += ZeroPadded(now.hour, 2);
  out += ZeroPadded(now.minute, 2);
  out += ZeroPadded(now.second, 2);
  out += ")\r\n>>\r\nendobj\r\n";
  Emit(out);

  BeginObject(out, m + 2);
  out += " 0 obj\r\n<< /Type /Catalog /Pages 1 0 R /Outlines ";
  out += Number(m + 3);
  out += " 0 R >>\r\nendobj\r\n";
  Emit(out);

  BeginObject(out, m + 3);
  out += " 0 obj\r\n<< /Type /Outlines /Count 0 >>\r\nendobj\r\n";
  Emit(out);

  Emit("\r\n");
  const std::uint64_t xref_offset = offset_;
  // The count includes free entry 0. Each entry has ten offset digits, a generation and a flag,
  // and ends in CR LF, making exactly 20 bytes.
  out = "xref\r\n0 ";
  out += Number(static_cast<std::int64_t>(offsets_.size()));
  out += "\r\n0000000000 65535 f\r\n";
  Emit(out);
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    // An offset past ten digits sets the error once; because Emit then stops, the rest of the file
    // is not written.
    if (offsets_[i] > kMaxXrefOffset && error_.ok()) {
      error_ = Failure(PdfStatus::Code::kWriteFailed,
                       "cannot write " + path_.string() + ": the document is too large for PDF");
    }
    out = ZeroPadded(static_cast<std::int64_t>(offsets_[i]), 10);
    out += " 00000 n\r\n";
    Emit(out);
  }

  out = "trailer << /Size ";
  out += Number(static_cast<std::int64_t>(offsets_.size()));
  out += " /Root ";
  out += Number(m + 2);
  out += " 0 R /Info ";
  out += Number(m + 1);
  out += " 0 R >>\r\nstartxref\r\n";
  out += Number(static_cast<std::int64_t>(xref_offset));
  out += "\r\n%%EOF\r\n";
  Emit(out);

  errno = 0;
  // Flush and close are both attempted and the handle is dropped either way; their error is
  // reported only if no earlier failure was recorded, with a flush error taking precedence.
  const bool flushed = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  const int flush_errno = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(file_) == 0;
  const int close_errno = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_.ok() && (!flushed || !closed)) {
    const int error_number = !flushed ? flush_errno : close_errno;
    error_ = Failure(PdfStatus::Code::kWriteFailed,
                     "cannot write " + path_.string() + ": " + std::strerror(error_number),
                     error_number);
  }
  // The status is copied before Reset clears it, and the reset leaves the writer ready for another
  // Open.
  PdfStatus result = error_;
  Reset();
  return result;
}

}  // namespace ardentix
