// Fixtures of the remittance tests: a small 835 written here, loaded from
// text, and helpers to read and check files.
#ifndef ARDENTIX_REMIT_REMIT_TEST_SUPPORT_H_
#define ARDENTIX_REMIT_REMIT_TEST_SUPPORT_H_

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "transactions/status_test_support.h"
#include "x12/loader.h"

namespace ardentix::remit::testing {

using transactions::testing::LoadText;
using transactions::testing::ScratchFolder;

// tests/data/remit/remit3.835: one 835 set of three claim payments: a
// primary claim (CLP02 "19") with two service lines, a secondary claim
// ("22") with two claim-level CAS, one of two reason groups, and a claim
// without CLP01, names or lines; a PLB closes the set.
inline std::filesystem::path RemitFixture(std::string_view name = "remit3.835") {
  return std::filesystem::path(ARDENTIX_SOURCE_DIR) / "tests/data/remit" / name;
}

inline x12::X12File LoadRemit() { return x12::LoadX12File(RemitFixture()); }

}  // namespace ardentix::remit::testing

#endif  // ARDENTIX_REMIT_REMIT_TEST_SUPPORT_H_
