/*
 * Turns a value taken from claim data into a file-name part and hands out names that are unique
 * within one ClaimFileNames object. SafeFileNamePart trims the value, cuts it to 200 bytes and
 * replaces path, control and leading-dot bytes. Next adds the extension and counts up a suffix
 * until the name is unused.
 */
#include "claims/claim_file_name.h"

#include "common/text.h"

namespace ardentix::claims {

namespace {

constexpr std::size_t kMaxNameBytes = 200;

bool Unsafe(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return c == '/' || c == '\\' || c == ':' || byte < 32 || byte == 127;
}

}  // namespace

std::string SafeFileNamePart(std::string_view value) {
  std::string name(TrimBlanks(value).substr(0, kMaxNameBytes));
  for (char& c : name) {
    if (Unsafe(c)) c = '_';
  }
  // A lone "." or a name like "..x" then starts with "_" and cannot name the current or parent
  // directory.
  if (!name.empty() && name.front() == '.') name.front() = '_';
  return name;
}

std::string ClaimFileNames::Next(std::string_view value, std::string_view fallback,
                                 std::string_view extension, std::string* log_line) {
  std::string base = SafeFileNamePart(value);
  // The fallback goes through the same cleaning; if it leaves nothing too, the name is the
  // extension alone.
  if (base.empty()) base = SafeFileNamePart(fallback);
  const std::string first = base + std::string(extension);
  std::string name = first;
  // "X" taken twice gives "X.pdf" and then "X_2.pdf"; a third request finds both used and gets
  // "X_3.pdf".
  for (int n = 2; used_.count(name) != 0; ++n) {
    name = base + "_" + std::to_string(n) + std::string(extension);
  }
  used_.insert(name);
  if (log_line != nullptr) {
    log_line->clear();
    if (name != first) *log_line = " - File name " + first + " is used twice, written as " + name;
  }
  return name;
}

}  // namespace ardentix::claims
