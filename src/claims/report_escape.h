// Escaping of data put into HTML and RTF report text, so that a value such as
// "SMITH & <B>JONES</B> {\b x}" reads as written and is inert.
//
//   HTML: "&", "<" and ">" become "&amp;", "&lt;" and "&gt;"; every other
//         byte is kept (the report sits inside <PRE>, so blanks and line
//         breaks read as they are).
//   RTF:  "\", "{" and "}" get a backslash in front; bytes 0x80 and above
//         are written as \'hh (two lower-case hex digits), so text in
//         Latin-1 or cp1252 reads right and the group structure stays
//         balanced.
// Only data is escaped: the markup the report adds around it is not.
#ifndef ARDENTIX_CLAIMS_REPORT_ESCAPE_H_
#define ARDENTIX_CLAIMS_REPORT_ESCAPE_H_

#include <string>
#include <string_view>

namespace ardentix::claims {

void AppendHtmlEscaped(std::string& out, std::string_view text);
void AppendRtfEscaped(std::string& out, std::string_view text);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_REPORT_ESCAPE_H_
