// The pages of the built-in web server: the command words of a query, the
// generated pages (main menu, parse, configuration, timeout) framed by the
// optional page pieces header.dat, footer.dat, left.dat and right.dat, the
// default page and the error page, the saving of the page pieces from the
// configuration form, and the merging of served HTML.
//
// Everything a request brings (the account, the posted fields, the cookie)
// is HTML-escaped before it is put into a page. The page pieces are the
// site owner's own HTML and go in as they are.
#ifndef ARDENTIX_SERVER_PAGES_H_
#define ARDENTIX_SERVER_PAGES_H_

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace ardentix::server {

namespace fs = std::filesystem;

inline constexpr std::string_view kServerName = "VOVavAdozov 1.0";
inline constexpr std::string_view kDefaultPage = "index.htm";
inline constexpr std::string_view kRequestFile = "request.dat";
inline constexpr std::string_view kReplyFile = "reply.dat";
inline constexpr std::string_view kExpressionError = "( expression error )";

enum class PageCode {
  kMainMenu = 101,
  kParse = 102,
  kConfiguration = 103,
  kTimeout = 999,
};

// The command word of a query text: the text between its first and second
// ":" ("command:parse:ACCOUNT" -> "parse").
std::string CommandWordOf(std::string_view query);
// The account of a query text: the text between its second and third ":".
std::string AccountOf(std::string_view query);

// The page a command word asks for, the word compared by its beginning
// ("parsefile" counts as "parse"); `save` is set for "saveconfiguration",
// whose page is the main menu once the pieces are saved.
struct CommandPage {
  PageCode code = PageCode::kTimeout;
  std::string name;  // "Main Menu", "Parse File", "Configuration"
  bool save = false;
};
CommandPage PageForCommand(std::string_view word);

// What a generated page is built from.
struct PageSource {
  std::string product_title;
  fs::path pieces_folder;  // header.dat, footer.dat, left.dat, right.dat
  std::string address;     // the page the links and forms go to ("index.htm")
  // A conversion started from the parse form: its result, shown in a cell of
  // the parse page (plain text; escaped when built in). Empty: no cell.
  std::string parse_result;
};

// The HTML of a page, lines ended by CR LF.
std::string BuildPage(PageCode code, std::string_view page_name, std::string_view account,
                      const PageSource& source);

// The page written when the document root has no index.htm.
std::string DefaultPageHtml();
// The page sent for a missing file.
std::string ErrorPageHtml();

// The fields of a posted form ("A=1&B=x+y"), names upper-cased, values
// decoded (percent escapes and "+" as blank).
std::map<std::string, std::string> FormFields(std::string_view posted);

// Saves the configuration form: HEADER, FOOTER, LEFT and RIGHT are written
// to header.dat, footer.dat, left.dat and right.dat in `folder`, or the file
// is deleted when the value is blank. False when a file could not be
// written or deleted.
bool SavePagePieces(std::string_view posted, const fs::path& folder);

// The four values a served page may show.
struct MergeValues {
  std::string parameters;  // the query text
  std::string query;       // the posted data
  std::string cookie;      // the cookie text
  std::string nsocket;     // the client socket number
};
// Every "<<NAME>>" in `page` replaced by the HTML-escaped value of PARAMETERS,
// QUERY, COOKIE or NSOCKET (the name without regard to case or surrounding
// blanks); any other expression by "( expression error )". Text after a
// "<<" without its ">>" stays as it is.
std::string MergeHtml(std::string_view page, const MergeValues& values);

}  // namespace ardentix::server

#endif  // ARDENTIX_SERVER_PAGES_H_
