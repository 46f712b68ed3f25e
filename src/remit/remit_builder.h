// New 835 interchanges from the claim payments of a loaded 835, and the
// files of the "835" type word.
//
// BuildRemittanceFile writes one interchange with the source's delimiters:
//   ISA  "00", ten blanks, "00", ten blanks, "ZZ", the sender (ISA06= of
//        qv.ini's [X12837TO276]/[X12837TO837] sections, else the source's
//        ISA06) cut or filled to 15, "ZZ", the receiver (ISA08=, else the
//        source's ISA08) to 15, the date YYMMDD and time HHMM of the run's
//        clock, the source's ISA11 and ISA12, the control number (ISA13=,
//        else 1) as nine digits, "1", the usage (ISA15= when one character,
//        else "P"), the component separator: always 106 bytes;
//   GS   "HP", GS2= or the source's GS02, GS3= or GS03, date, time, the group
//        control number (GS6=, else 1001), "X", the source's GS08;
//   per set of the source that holds a selected claim: ST "835" with ST2=
//        (else 101) and the source's ST03; the set's header segments as they
//        stand (BPR, TRN, REF, DTM, N1 loops...), with BPR02 set to the sum of
//        the written claims' CLP04 when not every claim of the set is
//        written; then the claims: with every claim of the set (no selector,
//        no filter) the set's body as it stands, LX loops and PLB included;
//        otherwise "LX" with a running number and each claim's own segments
//        (CLP, CAS, NM1, MIA/MOA, REF, DTM, AMT, QTY, SVC and everything under
//        them) as they stand; SE with the set's segment count;
//   GE, IEA.
// So every written claim carries all of its segments, and each set balances:
// BPR02 is the sum of the CLP04 amounts less the PLB amounts it carries.
//
// WriteRemittanceFiles does the mode-113 work of a part. Its text is the 835
// of every claim payment (filtered by FILTER=), which the parse driver writes
// to DESTINATIONFILE + ".835" with its own checks (the source itself is never
// replaced, an existing file only with OW). With IC it also writes one file
// per claim payment, named from CLP01 (unsafe bytes made safe, "Claim" + n
// when blank, a repeated name such as a reversal and its correction gets
// "_2" with a log line), in DESTINATIONFOLDER when that is a folder. A claim
// file that is the source itself is refused; an existing one is replaced
// only with OW, otherwise "Error: " + name + " File Exists" is logged,
// nothing is written for it and the run fails.
#ifndef ARDENTIX_REMIT_REMIT_BUILDER_H_
#define ARDENTIX_REMIT_REMIT_BUILDER_H_

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "remit/remit_lookup.h"
#include "x12/parse_spec.h"
#include "x12/run_options.h"

namespace ardentix::remit {

// The envelope values qv.ini may set (empty: take the default).
struct EnvelopeSettings {
  std::string isa06, isa08, isa13, isa15, gs2, gs3, gs6, st2;
};
EnvelopeSettings EnvelopeSettingsFromIni(std::string_view ini_text);

struct BuildRequest {
  // 0: every claim; n: claim n alone.
  std::size_t claim = 0;
  std::string filter_field;  // upper case; empty: no filter
  std::string filter_value;
  EnvelopeSettings settings;
  std::time_t now = 0;
};

struct BuildResult {
  std::string text;
  std::size_t claims = 0;  // claims written
};

BuildResult BuildRemittanceFile(const RemitLookup& lookup, const BuildRequest& request);

struct RemitFilesRequest {
  const x12::ParseSpec& spec;
  const RunOptions& options;
  std::filesystem::path working_folder;
  std::string ini_text;
  std::time_t now = 0;
};

struct RemitFilesResult {
  std::vector<std::string> written;  // the claim files (IC)
  std::vector<std::string> log;      // temp.log lines
  bool failed = false;
  std::string reason;
  std::string text;  // the 835 of every claim payment
};

RemitFilesResult WriteRemittanceFiles(const RemitLookup& lookup, const RemitFilesRequest& request);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_BUILDER_H_
