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

using transactions::testing::Interchange;
using transactions::testing::LoadText;
using transactions::testing::ScratchFolder;

// One 835 set of three claim payments: a primary claim with two service
// lines and a PLB for the set, a secondary claim (CLP02 "22") with a
// claim-level CAS of two reason groups, and a claim without names or lines.
inline const std::vector<std::string_view>& RemitSegments() {
  static const std::vector<std::string_view> segments = {
      "GS*HP*PAYERAPP*PROVAPP*20230105*1200*7*X*005010X221A1",
      "ST*835*0001*005010X221A1",
      "BPR*I*150.50*C*ACH*CCP*01*999999999*DA*123456*1512345678**01*888888888*DA*654321*20230106",
      "TRN*1*TRACE123*1512345678*SUPP9",
      "REF*EV*RECEIVER01",
      "DTM*405*20230104",
      "N1*PR*ACME PAYER",
      "N3*1 PAYER WAY*SUITE 2",
      "N4*PAYERTOWN*NY*10001",
      "N1*PE*GOOD CLINIC*XX*1234567893",
      "N3*5 CLINIC RD",
      "N4*CLINICVILLE*CA*90001",
      "REF*TJ*987654321",
      "LX*1",
      "CLP*A1*19*200*120.50*25*12*PAYERCTL1*11*1",
      "NM1*QC*1*DOE*JOHN*Q***MI*PAT001",
      "NM1*IL*1*DOE*JANE****MI*SUB001",
      "NM1*82*1*WELBY*MARCUS****XX*1112223330",
      "REF*1L*GROUP77",
      "REF*HPI*1112223330",
      "DTM*232*20221201",
      "DTM*233*20221202",
      "AMT*AU*200",
      "SVC*HC:99213:25:59*120*80.50**1",
      "DTM*472*20221201",
      "CAS*PR*1*10**2*5",
      "CAS*CO*45*24.50",
      "AMT*B6*95.50",
      "AMT*T2*7",
      "LQ*HE*M1",
      "SVC*HC:81002*80*40**1",
      "DTM*472*20221202",
      "CAS*PR*3*10*1*119*30",
      "CLP*B2*22*-50*-30*0*MB*PAYERCTL2",
      "CAS*OA*23*10.00*1*94*2.50*2",
      "CAS*CO*45*7.5",
      "NM1*QC*1*ROE*RICHARD",
      "CLP**4*60*0*0*MC*PAYERCTL3",
      "PLB*1234567893*20231231*WO:ACCT1*-10*L6*0.50",
      "SE*37*0001",
      "GE*1*7",
  };
  return segments;
}

inline std::string RemitText() {
  std::string s =
      "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *230101*1200*^*00501*"
      "000000001*0*P*:~";
  for (std::string_view seg : RemitSegments()) s.append(seg).append("~");
  return s + "IEA*1*000000001~";
}

inline x12::X12File LoadRemit() { return x12::LoadX12Bytes(RemitText()); }

}  // namespace ardentix::remit::testing

#endif  // ARDENTIX_REMIT_REMIT_TEST_SUPPORT_H_
