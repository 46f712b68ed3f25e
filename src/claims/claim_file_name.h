// File names made from claim data (CLAIMID + ".pdf" and the like).
//
// A value from an X12 file never names a path: "/", "\", ":", NUL and the
// other control bytes (below 32, and 127) become "_", as does a leading
// "."; blanks around the value are dropped and the name is cut to 200
// bytes. A value that leaves nothing takes the caller's fallback (the
// documented "Claim" + claim number). Inside one run a name is handed out
// once: a second claim with the same name gets "_2" before the extension, a
// third "_3", and the caller is given a line for its log.
#ifndef ARDENTIX_CLAIMS_CLAIM_FILE_NAME_H_
#define ARDENTIX_CLAIMS_CLAIM_FILE_NAME_H_

#include <set>
#include <string>
#include <string_view>

namespace ardentix::claims {

// The value with the unsafe bytes replaced (no fallback, no extension).
std::string SafeFileNamePart(std::string_view value);

class ClaimFileNames {
 public:
  // The file name for `value` + `extension` (e.g. ".pdf"), or `fallback` +
  // `extension` when the value is empty. When the name was handed out
  // before in this run, the next free "_n" form is returned and `log_line`
  // (when given) receives a line that says so; otherwise it is cleared.
  std::string Next(std::string_view value, std::string_view fallback, std::string_view extension,
                   std::string* log_line = nullptr);

 private:
  std::set<std::string> used_;
};

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_FILE_NAME_H_
