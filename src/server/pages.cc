/*
 * Builds the HTML the built-in web server sends: generated pages for a command word, the default
 * and error pages, and served pages whose <<NAME>> expressions are merged. A query is split on ':'
 * into a command word and an account, PageForCommand maps the word to a PageCode, and BuildPage
 * places that code's cell between the header, left, right and footer pieces read from the pieces
 * folder. When the header or footer piece is missing, BuildPage uses built-in markup instead. The
 * Lines buffer collects each generated line with a CR LF ending and hands over the text once with
 * Take. FormFields decodes a posted form, and SavePagePieces uses it to write or delete the four
 * piece files that later BuildPage calls read back.
 */
#include "server/pages.h"

#include <system_error>

#include "common/files.h"
#include "common/text.h"
#include "server/http.h"

namespace ardentix::server {

namespace {

// Closing text shared by BuildPage's built-in footer and by ErrorPageHtml.
constexpr std::string_view kClosingLine = "Qorvane Software, Inc.";
// File names of the four page pieces, each looked up in PageSource::pieces_folder;
// ConfigurationCell and SavePagePieces pair them with the form fields HEADER, FOOTER, LEFT and
// RIGHT.
constexpr std::string_view kHeaderPiece = "header.dat";
constexpr std::string_view kFooterPiece = "footer.dat";
constexpr std::string_view kLeftPiece = "left.dat";
constexpr std::string_view kRightPiece = "right.dat";

// Generated pages are built line by line, each line ended by CR LF.
class Lines {
 public:
  // Appends the line and its CR LF and returns the buffer so calls chain; the line is not escaped,
  // so callers pass request values through EscapeHtml first.
  Lines& operator<<(std::string_view line) {
    text_.append(line).append("\r\n");
    return *this;
  }
  // Appends text with no line ending, for piece files whose own line breaks stay as they are.
  void Raw(std::string_view text) { text_.append(text); }
  // Moves the text out, leaving the buffer valid but unspecified, so Take is the last call made on
  // a Lines.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Wraps a value in double quotes for an attribute; it escapes nothing itself, so request values
// reach it already passed through EscapeHtml.
std::string Quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

// A missing or unreadable piece gives an empty string, so Raw of an absent left or right piece
// adds nothing to the page.
std::string Piece(const fs::path& folder, std::string_view name) {
  std::string text;
  if (!ReadWholeFile(folder / name, text)) return {};
  return text;
}

bool PieceExists(const fs::path& folder, std::string_view name) {
  return FileExists(folder / name);
}

// Options cell of every generated page: its links carry the escaped account as the field after the
// command word, e.g. address "index.htm" and account "A1" give "index.htm?command:mainmenu:A1",
// which AccountOf reads back on the next request.
void OptionsCell(Lines& out, const PageSource& source, std::string_view account) {
  const std::string acct = EscapeHtml(account);
  out << "<TD WIDTH=" + Quoted("150") + " VALIGN=" + Quoted("TOP") + ">";
  out << "<FIELDSET>";
  out << "<LEGEND>Options</LEGEND>";
  out << "<CENTER>";
  out << "<A HREF=" + Quoted(EscapeHtml(source.address) + "?command:mainmenu:" + acct) +
             ">[Main Menu]</A><BR>";
  out << "<A HREF=" + Quoted(EscapeHtml(source.address) + "?command:configuration:" + acct) +
             ">[Configuration]</A><BR>";
  out << "</CENTER>";
  out << "</FIELDSET>";
  out << "</TD>";
}

// One captioned text field, e.g. TextInput(out, "Source:", "SOURCE", 80) gives Source: <INPUT
// TYPE="TEXT" NAME="SOURCE" SIZE="80"><BR>.
void TextInput(Lines& out, std::string_view caption, std::string_view name, int size) {
  out << std::string(caption) + " <INPUT TYPE=" + Quoted("TEXT") + " NAME=" + Quoted(name) +
             " SIZE=" + Quoted(std::to_string(size)) + "><BR>";
}

// Main menu cell: the form posts to the command "parse:" with an empty account field in the query
// and carries the account in the hidden ACCOUNT field; its upper-case field names are the keys
// FormFields returns.
void ParseFormCell(Lines& out, const PageSource& source, std::string_view account) {
  out << "<TD WIDTH=" + Quoted("600") + " VALIGN=" + Quoted("TOP") + ">";
  out << "<FIELDSET>";
  out << "<LEGEND>Parse an X12 File</LEGEND>";
  out << "<FORM METHOD=" + Quoted("POST") +
             " ACTION=" + Quoted(EscapeHtml(source.address) + "?command:parse:") + ">";
  out << "<INPUT TYPE=" + Quoted("HIDDEN") + " NAME=" + Quoted("ACCOUNT") +
             " VALUE=" + Quoted(EscapeHtml(account)) + ">";
  TextInput(out, "Parse Type:", "PARSETYPE", 10);
  TextInput(out, "Source:", "SOURCE", 80);
  TextInput(out, "Destination:", "DESTINATION", 80);
  TextInput(out, "Options:", "OPTIONS", 30);
  out << "<INPUT TYPE=" + Quoted("SUBMIT") + " VALUE=" + Quoted("Begin") + ">";
  out << "</FORM>";
  out << "</FIELDSET>";
  out << "</TD>";
}

// The result is plain text, escaped and kept inside PRE so its CR LF line breaks show in the
// browser.
void ParseResultCell(Lines& out, std::string_view result) {
  out << "<TD WIDTH=" + Quoted("600") + " VALIGN=" + Quoted("TOP") + ">";
  out << "<FIELDSET>";
  out << "<LEGEND>Parse Result</LEGEND>";
  out << "<PRE>" + EscapeHtml(result) + "</PRE>";
  out << "</FIELDSET>";
  out << "</TD>";
}

// Configuration cell: one form whose four textareas hold the current pieces. Its action names
// saveconfiguration, which PageForCommand maps to the main menu with save set.
void ConfigurationCell(Lines& out, const PageSource& source, std::string_view account) {
  out << "<TD WIDTH=" + Quoted("600") + " VALIGN=" + Quoted("TOP") + ">";
  out << "<FORM METHOD=" + Quoted("POST") + " ACTION=" +
             Quoted(EscapeHtml(source.address) +
                    "?command:saveconfiguration:" + EscapeHtml(account) + ":" + "header.dat") +
             ">";
  out << "<INPUT TYPE=" + Quoted("HIDDEN") + " NAME=" + Quoted("ACCOUNT") +
             " VALUE=" + Quoted(EscapeHtml(account)) + ">";
  out << "<INPUT TYPE=" + Quoted("SUBMIT") + " VALUE=" + Quoted("Save Information") + "><BR>";
  const struct {
    std::string_view caption, name, piece;
  } areas[] = {{"Header Configuration", "HEADER", kHeaderPiece},
               {"Footer Configuration", "FOOTER", kFooterPiece},
               {"Left Table Configuration", "LEFT", kLeftPiece},
               {"Right Table Configuration", "RIGHT", kRightPiece}};
  for (const auto& area : areas) {
    out << std::string(area.caption) + "<BR>";
    // Newlines are stripped from the piece before it is shown, so a multi-line piece comes back as
    // one line in the textarea; CR characters stay.
    const std::string current = ReplaceAll(Piece(source.pieces_folder, area.piece), "\n", "");
    out << "<TEXTAREA NAME=" + Quoted(area.name) + " COLS=" + Quoted("80") +
               " ROWS=" + Quoted("5") + ">" + EscapeHtml(current) + "</TEXTAREA><BR>";
  }
  out << "</FORM>";
  out << "</TD>";
}

// Page for an unknown command word: it is built without any piece, and its META refresh reloads
// the URL it names after one second.
std::string TimeoutPage(const PageSource& source) {
  Lines out;
  out << "<HTML>";
  out << "<HEAD>";
  out << "<TITLE>Qorvane Software, Inc. 999 Timeout</TITLE>";
  out << "<META HTTP-EQUIV=" + Quoted("REFRESH") +
             " CONTENT=" + Quoted("1; URL=interface.pl?command:mainmenu") + ">";
  out << "</HEAD>";
  out << "<BODY BGCOLOR=" + Quoted("ffffff") + ">";
  out << "<H3>999 Timeout Error</H3>";
  out << "<A HREF=" + Quoted(EscapeHtml(source.address) + "?command:mainmenu") +
             "> - Main Menu</A>";
  out << "</BODY>";
  out << "</HTML>";
  return out.Take();
}

}  // namespace

// Fields of the ':'-separated query are counted as in the header's example: "command:parse:A1"
// gives the word "parse" here and the account "A1" from AccountOf.
std::string CommandWordOf(std::string_view query) {
  return std::string(ardentix::Piece(query, ':', 2));
}

std::string AccountOf(std::string_view query) {
  return std::string(ardentix::Piece(query, ':', 3));
}

// Words are matched by their beginning, so "mainmenuX" still gives the main menu; an empty or
// unknown word falls through to kTimeout with an empty name.
CommandPage PageForCommand(std::string_view word) {
  if (word.starts_with("mainmenu")) return {PageCode::kMainMenu, "Main Menu", false};
  if (word.starts_with("parse")) return {PageCode::kParse, "Parse File", false};
  if (word.starts_with("configuration")) return {PageCode::kConfiguration, "Configuration", false};
  // Saving yields the main menu code with save set, so the page shown after the pieces are saved
  // is the main menu.
  if (word.starts_with("saveconfiguration")) return {PageCode::kMainMenu, "Main Menu", true};
  return {PageCode::kTimeout, "", false};
}

std::string BuildPage(PageCode code, std::string_view page_name, std::string_view account,
                      const PageSource& source) {
  // The timeout page ignores page_name, account and every piece file.
  if (code == PageCode::kTimeout) return TimeoutPage(source);
  Lines out;
  const fs::path& folder = source.pieces_folder;
  // A header piece replaces the whole built-in head, so it has to open HTML and BODY itself;
  // without it the heading is the product title, two blanks and the page name in brackets, e.g.
  // "Title  (Main Menu)".
  if (PieceExists(folder, kHeaderPiece)) {
    out.Raw(Piece(folder, kHeaderPiece));
  } else {
    const std::string heading = source.product_title + "  (" + std::string(page_name) + ")";
    out << "<HTML>";
    out << "<HEAD>";
    out << "<TITLE>" + heading + "</TITLE>";
    out << "</HEAD>";
    out << "<BODY BGCOLOR=" + Quoted("ffffff") + ">";
    out << "<H3>" + heading + "</H3>";
  }
  out << "<HR>";
  out << "<TABLE>";
  // The left and right pieces sit raw inside the TABLE on either side of the generated cells, in
  // the order left, options, page cell, right.
  out.Raw(Piece(folder, kLeftPiece));
  OptionsCell(out, source, account);
  // At most one page cell follows the options cell, since the codes exclude each other; a kParse
  // page with an empty result has none.
  if (code == PageCode::kMainMenu) ParseFormCell(out, source, account);
  if (code == PageCode::kParse && !source.parse_result.empty())
    ParseResultCell(out, source.parse_result);
  if (code == PageCode::kConfiguration) ConfigurationCell(out, source, account);
  out.Raw(Piece(folder, kRightPiece));
  out << "</TABLE>";
  out << "<HR>";
  // As with the header, a footer piece replaces the closing BODY and HTML tags as well as the
  // closing line.
  if (PieceExists(folder, kFooterPiece)) {
    out.Raw(Piece(folder, kFooterPiece));
  } else {
    out << "<P>";
    out << kClosingLine;
    out << "</BODY>";
    out << "</HTML>";
  }
  return out.Take();
}

// Page written into a document root that has no default page; only its title comes from
// kServerName.
std::string DefaultPageHtml() {
  Lines out;
  out << "<HTML>";
  out << "<HEAD>";
  out << "<TITLE>" + std::string(kServerName) + "</TITLE>";
  out << "</HEAD>";
  out << "<BODY>";
  out << "<H1>Qorvane  WebServer default page</H1>";
  out << "</BODY>";
  out << "</HTML>";
  return out.Take();
}

// Returned as one string with no CR LF line endings, unlike the pages built with Lines.
std::string ErrorPageHtml() {
  return "<html><BR><H5>Qorvane Software Server Error 404: File not found</H5><P><P><P><P>" +
         std::string(kClosingLine) + "<BR></html>";
}

// Pairs are split on '&' and a pair without '=' is dropped; names are upper-cased after decoding,
// and a later duplicate name overwrites an earlier one. E.g. "options=ho%2Cow" gives OPTIONS =
// "ho,ow".
std::map<std::string, std::string> FormFields(std::string_view posted) {
  std::map<std::string, std::string> fields;
  for (std::string_view pair : SplitPieces(posted, '&')) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    fields[ToUpper(PercentDecode(pair.substr(0, eq), true))] =
        PercentDecode(pair.substr(eq + 1), true);
  }
  return fields;
}

// Only fields present in the post are touched. A value that is blank after trimming deletes its
// file; any other value is written untrimmed. Every piece is tried even after a failure, and ok
// ends false if any remove or write failed.
bool SavePagePieces(std::string_view posted, const fs::path& folder) {
  const std::map<std::string, std::string> fields = FormFields(posted);
  bool ok = true;
  const std::pair<std::string_view, std::string_view> pieces[] = {{"HEADER", kHeaderPiece},
                                                                  {"FOOTER", kFooterPiece},
                                                                  {"LEFT", kLeftPiece},
                                                                  {"RIGHT", kRightPiece}};
  for (const auto& [name, file] : pieces) {
    const auto it = fields.find(std::string(name));
    if (it == fields.end()) continue;
    const fs::path path = folder / file;
    if (TrimWhitespace(it->second).empty()) {
      std::error_code ec;
      fs::remove(path, ec);
      ok = ok && !ec;
    } else {
      // The write comes before "&& ok" so it still runs when ok is already false.
      ok = WriteFileReplacing(path, it->second) && ok;
    }
  }
  return ok;
}

// Scans for "<<" and the next ">>" after it, copying the text in between unchanged; e.g. "id <<
// nsocket >>!" with nsocket "7" gives "id 7!".
std::string MergeHtml(std::string_view page, const MergeValues& values) {
  std::string out;
  out.reserve(page.size());
  std::size_t from = 0;
  while (true) {
    const std::size_t open = page.find("<<", from);
    // ">>" is searched for only after a found "<<"; when either is missing, the rest of the page
    // is copied as it is and the loop ends.
    const std::size_t close =
        open == std::string_view::npos ? std::string_view::npos : page.find(">>", open + 2);
    if (close == std::string_view::npos) {
      out.append(page.substr(from));
      return out;
    }
    out.append(page.substr(from, open - from));
    // The name is trimmed and upper-cased, so " cookie " matches COOKIE; an empty "<<>>" becomes
    // the expression error text.
    const std::string name = ToUpper(TrimWhitespace(page.substr(open + 2, close - open - 2)));
    if (name == "PARAMETERS") {
      out += EscapeHtml(values.parameters);
    } else if (name == "QUERY") {
      out += EscapeHtml(values.query);
    } else if (name == "COOKIE") {
      out += EscapeHtml(values.cookie);
    } else if (name == "NSOCKET") {
      out += EscapeHtml(values.nsocket);
    } else {
      out += kExpressionError;
    }
    // Scanning resumes after ">>", so a value's own text is never scanned again; a cookie holding
    // "<<QUERY>>" is only escaped, not expanded.
    from = close + 2;
  }
}

}  // namespace ardentix::server
