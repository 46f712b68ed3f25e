// The claim adjustment reason codes (CAS02, CAS05, ...) and the remittance
// advice remark codes (LQ02, MOA and MIA remark elements) with their texts,
// as built-in constant tables in list order with a sorted index.
//
//   ReasonText("45")   the description, or the code itself when unknown
//   RemarkText("M1")
//   ReasonLines("45", lines)   appends the description wrapped under
//                              "Reason Description = " (RemarkLines:
//                              "Remark Description = ")
//
// A code is compared exactly once its trailing blanks are dropped, so "10" is
// never taken for "1". Wrapping: a description of at most 30 characters is
// one line after the label; a longer one is cut at the first blank met once
// the piece collected is longer than 28 characters (the blank is dropped);
// the first piece follows the label, each later piece and the rest follow
// 21 blanks. A long text with no such blank is one line after 21 blanks.
#ifndef ARDENTIX_DICTIONARY_ADJUSTMENT_CODES_H_
#define ARDENTIX_DICTIONARY_ADJUSTMENT_CODES_H_

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/segment_dictionary.h"

namespace ardentix::dictionary {

// The two lists (exact lookups are binary searches).
const CodeList& ReasonCodes();
const CodeList& RemarkCodes();

std::string ReasonText(std::string_view code);
std::string RemarkText(std::string_view code);

void ReasonLines(std::string_view code, std::vector<std::string>& lines);
void RemarkLines(std::string_view code, std::vector<std::string>& lines);

// The wrapping rule alone (label, then pieces after 21 blanks).
void WrapDescription(std::string_view label, std::string_view description,
                     std::vector<std::string>& lines);

}  // namespace ardentix::dictionary

#endif  // ARDENTIX_DICTIONARY_ADJUSTMENT_CODES_H_
