// The code lists of the claim status, eligibility and acknowledgment screens
// that are not part of the segment dictionary: claim status categories and
// codes (STC01-1, STC01-2), functional acknowledgment codes (AK501, AK901,
// IK501), transaction set errors (AK502, IK502), segment errors (AK304,
// IK304), element errors (AK403, IK403), interchange acknowledgment codes and
// notes (TA104, TA105) and the acceptance verdict shown after an
// acknowledgment is loaded onto a listing.
//
// Every list is a constexpr table sorted by code once at compile time and
// searched by binary search. Codes are compared whole and exactly: "12" is
// never described by the text of "1", "F3F" never by that of "F3". A code
// that a list does not hold gives empty text unless said otherwise below.
//
// A 999 uses the 997 lists and, where the 5010 implementation guide for
// acknowledgments adds codes of its own (IK304 I4-I9, IK403 12, 13 and
// I6-I13, IK502 18, 19, I5, I6, AK901 P), those as well.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_CODES_H_
#define ARDENTIX_TRANSACTIONS_STATUS_CODES_H_

#include <span>
#include <string>
#include <string_view>

namespace ardentix::transactions {

struct CodeText {
  std::string_view code;
  std::string_view text;
};

// Which acknowledgment a code comes from.
enum class AckKind { k997, k999 };

// STC01-1 in words; any other code gives the code followed by
// " Industry Code Not Found" (an empty code gives empty text).
std::string ClaimStatusCategoryText(std::string_view code);
// STC01-2 in words; any other code gives the code followed by
// " F2 Industry Status Code Not Found" (an empty code gives empty text).
std::string ClaimStatusCodeText(std::string_view code);

// AK501, AK901, IK501: "A" "Accepted", "R" "Rejected Advised", ...
std::string_view AckCodeText(std::string_view code, AckKind kind);
// AK502, IK502: "5" "One or more segments in error", ...
std::string_view SetErrorText(std::string_view code, AckKind kind);
// AK304, IK304; any other value gives "Error Code Not Set".
std::string_view SegmentErrorText(std::string_view code, AckKind kind);
// AK304, IK304; empty for any other value.
std::string_view SegmentErrorDescription(std::string_view code, AckKind kind);
// AK403, IK403.
std::string_view ElementErrorText(std::string_view code, AckKind kind);
// TA104: "A" "Accepted", "E" "Accepted But Errors Were Noted", "R" "Rejected".
std::string_view InterchangeAckText(std::string_view code);
// TA105: "006" "Invald Interchange Sender ID", ...
std::string_view InterchangeNoteText(std::string_view code);
// AK501/IK501 as the verdict of a loaded acknowledgment: "A" "Accepted
// Advised", "E" "Accepted with Errors", ...
std::string_view AcceptanceVerdictText(std::string_view code);

// The tables themselves, sorted by code (for tests and printed code lists).
std::span<const CodeText> ClaimStatusCategories();
std::span<const CodeText> ClaimStatusCodes();

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_CODES_H_
