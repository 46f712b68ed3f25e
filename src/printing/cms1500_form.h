// The CMS-1500 claim form as a grid of text: 72 slots of a form page, form
// line L being slot L + 3, every box's text at its line and column of the
// 10 characters per inch, 6 lines per inch grid of a letter page. The same
// pages feed the printer, the PDF, the text and the image outputs
// (cms1500_outputs.h).
//
// Revisions: 08/05 (the default), the older 12/90, and 02/12 (box 21 with
// twelve diagnosis codes A-L and the ICD indicator, letter pointers in
// 24E). Every value comes from the claim field lookup.
//
// A claim takes as many pages as its service lines need, six lines a page
// (at least one page, at most nine); boxes 28 to 30 are filled on its last
// page only. Every CLM of a claim unit is a claim of its own.
//
// Dates: claim dates are CCYYMMDD; "MM DD YY" is cut from them through a
// bounds-checked helper (a short or empty date gives empty text). Box 12
// and box 31 take today's date from the calendar.
#ifndef ARDENTIX_PRINTING_CMS1500_FORM_H_
#define ARDENTIX_PRINTING_CMS1500_FORM_H_

#include <array>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printing/form_control.h"
#include "x12/segment_list.h"

namespace ardentix::printing {

inline constexpr std::size_t kFormSlots = 72;
inline constexpr int kFormLinesPerPage = 6;  // service lines
inline constexpr int kMaxServiceLines = 50;

struct FormPage {
  std::array<std::string, kFormSlots> slots;  // [k - 1] is slot k
  // Form line L (1 to 61).
  std::string& Line(int line) { return slots[static_cast<std::size_t>(line + 2)]; }
  const std::string& Line(int line) const { return slots[static_cast<std::size_t>(line + 2)]; }
};

// The printing choices: the 64 option letters (1-based as the form names
// them), the box 25 overrides, the revision and today's date.
struct FormOptions {
  std::string letters;  // empty: no option is set
  std::string box25_ein;
  std::string box25_ssn;
  FormRevision revision = FormRevision::k0805;
  std::time_t today = 0;

  bool Is(int option, char letter) const {
    return option >= 1 && static_cast<std::size_t>(option) <= letters.size() &&
           letters[static_cast<std::size_t>(option - 1)] == letter;
  }
};
// The options of the printer output (qv.ini's [CMS1500] over the printed
// form's defaults) and of the text output (over the text form's defaults),
// with the box 25 overrides; revision and date are the caller's.
FormOptions PrinterFormOptions(std::string_view ini_text);
FormOptions TextFormOptions(std::string_view ini_text);

// "MM DD YY" of a CCYYMMDD date; empty when it is shorter than 8.
std::string FormDate(std::string_view ccyymmdd);
// Writes `text` at `column` of `line`: blanks fill up to the column; a
// line already longer gets the text directly after it. Empty text writes
// nothing (no trailing blanks).
void PutAt(std::string& line, std::size_t column, std::string_view text);

// The claims of one loaded part (an 837 set, or any list with its index).
class Cms1500Claims {
 public:
  // `ini_text`: qv.ini (its [X12UDF] names answer names the table lacks).
  // The list and index must outlive this object.
  Cms1500Claims(const x12::SegmentList& list, const x12::ClaimIndex& index,
                std::string_view ini_text);
  ~Cms1500Claims();
  Cms1500Claims(const Cms1500Claims&) = delete;
  Cms1500Claims& operator=(const Cms1500Claims&) = delete;

  // Claim units of the part (1..units()) and the CLMs of unit c.
  std::size_t units() const;
  std::size_t ClaimsOf(std::size_t unit) const;
  // CLAIMTYPE begins with "PROFESSIONAL" (any letter case); a claim without
  // service lines (and so without a type) goes by the set's guide.
  bool IsProfessional(std::size_t unit, std::size_t occurrence = 1);
  // The value of a field name for the claim (tests and callers).
  std::string Value(std::string_view name, std::size_t unit, std::size_t occurrence);

  // The form pages of one claim, replacing `pages`' content (the vector's
  // storage is kept from claim to claim).
  void Fill(std::size_t unit, std::size_t occurrence, const FormOptions& options,
            std::vector<FormPage>& pages);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ardentix::printing

#endif  // ARDENTIX_PRINTING_CMS1500_FORM_H_
