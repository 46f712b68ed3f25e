/*
 * Tests ClaimLookup three ways: against fixed expected texts for fixture files, against the scans
 * of ReferenceClaimLookup, and against another rendering of shared sample files. A fixture table
 * pairs a field name with the exact text that Lookup must give for a unit and a CLM occurrence.
 * CheckTable loads each file once and asks every case through Loaded::Get, which binds the name
 * again on each call. The agreement tests ask every expanded name for every unit and occurrence,
 * plus one past each end, in several ways: through Value and HeaderValue, through LookupInto on
 * one reused text, and through ValuesInto on a bound row, and every answer must match the
 * reference. Several tests build small X12 interchanges inline and load them with LoadX12Bytes, so
 * that an edge case such as a missing line, a missing name or a record over 64 KB can be set up
 * exactly.
 */
#include "claims/claim_lookup.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "claims/claim_lookup_reference.h"
#include "claims/claim_rules.h"
#include "claims/field_name_list.h"
#include "common/files.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "x12/access.h"
#include "x12/loader.h"
#include "x12/parts.h"

namespace ardentix::claims {
namespace {

namespace fs = std::filesystem;

// Builds the path of a fixture from ARDENTIX_SOURCE_DIR, which the build must define, so the tests
// find their data whatever the working directory is.
fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/claims" / name;
}

// A loaded file with its lookup (the lookup keeps references to the list).
struct Loaded {
  // Loads an X12 file from disk. The lookups below are then built from the loaded list and index
  // in the order the members are declared.
  explicit Loaded(const fs::path& file) : x12(x12::LoadX12File(file)) {}
  // Parses the given bytes as X12 text instead of reading a file. The bool is never read: it only
  // picks this constructor over the path one.
  explicit Loaded(std::string_view bytes, bool) : x12(x12::LoadX12Bytes(bytes)) {}
  // Declared before the three lookups, so it is constructed before them and destroyed after them.
  // Each lookup keeps pointers to its list and index, so a Loaded must stay where it was built.
  x12::X12File x12;
  // The lookup under test, built on the same list and index as the two references.
  ClaimLookup lookup{x12.list, x12.index};
  // The reference scans. The agreement tests and the loop-end cases take its answers as the
  // expected text.
  ReferenceClaimLookup reference{x12.list, x12.index};
  // A second reference, built with its extra flag set. SeveralClaimsInOneUnitReadTheirOwnLoops
  // expects it to answer from the whole unit where the lookup answers from the claim's own
  // records. UnitsWithOneClaimKeepTheDocumentedValues expects it to agree with the lookup when a
  // unit holds at most one CLM.
  ReferenceClaimLookup counted{x12.list, x12.index, true};

  // Binds the name again on every call, so every case also runs BindField with the given user
  // table. The defaults ask for unit 1, occurrence 1 and no user definitions. Lookup then picks
  // claim level or header level from the code the binding settled.
  std::string Get(std::string_view name, std::size_t claim = 1, std::size_t occurrence = 1,
                  const UserFieldTable& udf = UserFieldTable()) const {
    return lookup.Lookup(BindField(name, udf), claim, occurrence);
  }
};

// Returns the Loaded behind a unique_ptr so that it is never moved. Its lookups hold pointers into
// its own x12 member, and a moved Loaded would leave them pointing at the old one.
std::unique_ptr<Loaded> Load(std::string_view name) {
  return std::make_unique<Loaded>(Fixture(name));
}

// One expectation: the field name asked, the exact text expected, and the unit (claim) and CLM
// occurrence. Both numbers are 1-based and default to the first.
struct Case {
  const char* name;
  const char* value;
  std::size_t claim = 1;
  std::size_t occurrence = 1;
};

// A fixture file under tests/data/claims, with the expectations that CheckTable checks against a
// single load of it.
struct FixtureTable {
  const char* file;
  std::vector<Case> cases;
};

// --- expected values of our fixtures -----------------------------------------

const FixtureTable kProfessional{
    "837p_5010_claims.x12",
    {
        // Transaction set header, submitter and receiver (header level).
        {"TSCONTROLNUMBER", "0021"},
        {"BHTREFID", "BATCH21"},
        {"SUBMITTERNAME", "PREMIER BILLING SERVICE"},
        {"SUBMITTERADDR1", "9 SUBMIT WAY"},
        {"SUBMITTERADDR2", "SUITE 2"},
        {"SUBMITTERCITY", "SENDTON"},
        {"SUBMITTERST", "PA"},
        {"SUBMITTERZIP", "17000"},
        {"SUBMITTERPHONE", "3055552222"},
        {"SUBMITTERCONTACT", "JERRY"},
        {"SUBMITTERID", "TGJ23"},
        {"RECEIVERID", "66783JJT"},
        {"RECEIVERNAME", "KEY INSURANCE COMPANY"},
        {"RECEIVERADDITIONALNAME", "KEY HEALTH PLANS"},
        {"RECEIVERADDR1", "1 RECEIVER PLAZA"},
        {"RECEIVERADDR2", ""},
        {"RECEIVERCITY", "RECVILLE"},
        {"RECEIVERST", "NJ"},
        {"RECEIVERZIP", "08000"},
        // The file's billing and pay-to providers (header level).
        {"BILLINGPROVIDERTYPE", "2"},
        {"BILLINGPROVIDERNAME", "BILLING CLINIC"},
        {"BILLINGPROVIDERLASTNAME", "BILLING CLINIC"},
        {"BILLINGPROVIDERFIRSTNAME", ""},
        {"BILLINGPROVIDERADDR1", "1 MAIN ST"},
        {"BILLINGPROVIDERADDR2", "FLOOR 3"},
        {"BILLINGPROVIDERCITY", "HARRISBURG"},
        {"BILLINGPROVIDERST", "PA"},
        {"BILLINGPROVIDERZIP", "17111"},
        {"BILLINGPROVIDERIDTYPE", "National Provider ID"},
        {"BILLINGPROVIDERIDCODE", "XX"},
        {"BILLINGPROVIDERID", "1234567893"},
        {"BILLINGPROVIDERSECONDARYIDCODE1", "EI"},
        {"BILLINGPROVIDERSECONDARYIDTYPE1", "Employers Identification Number"},
        {"BILLINGPROVIDERSECONDARYID1", "111222333"},
        {"BILLINGPROVIDERSECONDARYID2", "BP77"},
        {"BILLINGPROVIDERSECONDARYID3", ""},  // the pay-to provider's REF is not the biller's
        {"BILLINGPROVIDERNAME", "BILLING CLINIC", 3},
        {"PAYTOPROVIDERNAME", "PAYTO OFFICE"},
        {"PAYTOPROVIDERADDR1", "PO BOX 5"},
        {"PAYTOPROVIDERADDR2", ""},
        {"PAYTOPROVIDERCITY", "LANCASTER"},
        {"PAYTOPROVIDERST", "PA"},
        {"PAYTOPROVIDERZIP", "17601"},
        {"PAYTOPROVIDERIDTYPE", "National Provider ID"},
        {"PAYTOPROVIDERIDCODE", "XX"},
        {"PAYTOPROVIDERID", "1999999984"},
        {"PAYTOPROVIDERSECONDARYID1", "444555666"},
        {"PAYTOPROVIDERSECONDARYIDCODE", "EI"},
        // 201: the claim.
        {"CLAIMID", "PCN1"},
        {"CLAIMIDX", "PCN1"},  // a name reaches the entry its text begins with
        {"CLAIMAMT", "125.5"},
        {"CLAIMAMTDDDDDD_CC", "125 5"},
        {"RELATEDCAUSECODE", "AA:EM:NJ"},
        {"PATSIGNATURESOURCE", "P"},
        {"CLEARINGIDNUMBER", "CLEAR1"},
        {"MULTICLAIMTOTAL", "125.5"},
        // 202: dates by DTP01, CLM indicators, references, amounts, notes.
        {"ONSETOFILLNESDATE", "20221201"},
        {"ACCIDENTDATE", "20221130"},
        {"LMPDATE", "20221101"},
        {"INITIALTREATMENTDATE", "20221202"},
        {"DATELASTSEEN", "20221203"},
        {"ACUTEMANIFESTATIONDATE", "20221204"},
        {"SIMILARILLNESSONSETDATE", "20221205"},
        {"LASTXRAYDATE", "20221206"},
        {"DISABILITYBEGINDATE", "20221207"},
        {"DISABILITYENDDATE", "20221208"},
        {"DATELASTWORKED", "20221209"},
        {"RETURNTOWORKDATE", "20221210"},
        {"RETURNTOWORK", ""},  // reaches the group, but only RETURNTOWORKDATE has a value
        {"ASSUMEDCAREDATE", "20221211"},
        {"RELINQUISHEDCAREDATE", "20221212"},
        {"ORDERDATE", "20221213"},
        {"REFERRALDATE", "20221214"},
        {"ESTIMATEDDATEOFBIRTH", "20221215"},
        {"HEARINGVISIONPRESCRIPTIONDATE", "20221216"},
        {"ADJUDDATE", "20221217"},
        {"DISCHARGEDATE", ""},
        {"PROVSIGNATUREONFILE", "Yes"},
        {"PROVACCEPTASSIGNMENTCODE", "Assigned"},
        {"BENEFITINDICATOR", "No"},
        {"RELEASEOFINFORMATION", "I"},  // neither Y nor N: unchanged
        {"RELATEDCAUSE", "Auto Accident"},
        {"PATIENTAMOUNTPAID", "20"},
        {"TOTALPURCHASEDSERVICEAMOUNT", "5.25"},
        {"PRIORAUTHORIZATIONNUMBER", "PA777"},
        {"ICNDCN", "ICN888"},
        {"MEDICALRECORDNUMBER", "MRN999"},
        {"CLAIMNOTEADD", "ADDITIONAL NOTE"},
        {"CLAIMNOTECER", "CERT NOTE"},
        {"CLAIMNOTEDCP", "GOALS"},
        {"CLAIMNOTEDGN", "DIAG NOTE"},
        {"CLAIMNOTEPMT", "PAY NOTE"},
        {"CLAIMNOTETPO", "THIRD PARTY"},
        // 203: other payers (AMT01 compared by prefix: D is the first AMT*D...).
        {"COBPAYERPAIDAMT", "30"},
        {"COBDISCOUNTAMT", "2.5"},
        {"COBAPPROVEDAMT", "40"},
        {"COBPAYERALLOWEDAMT", "45"},
        {"COBPATRESPONSE", "3"},
        {"COBCOVEREDAMT", "41"},
        {"COBPERDAYLIMIT", "100"},
        {"COBPATPAIDAMT", "20"},
        {"COBTAX", "1.1"},
        {"COBCLMTOTTAX", "2.2"},
        {"OISUBORDER", "Tertiary"},  // the SBR after the first OI
        {"OISUBID", "OTHERID"},
        {"OISUBLNAME", "SMITH"},
        {"OISUBFNAME", "JANE"},
        {"OISUBMI", "B"},
        {"OIPAYERNAME", "OTHER PAYER"},
        {"OIPAYERID", "OP01"},
        {"OIPAYERADDR1", "200 OTHER RD"},  // its NM1*PR's, not the other subscriber's
        {"OIPAYERCITY", "PHILADELPHIA"},
        {"OIPAYERSTATE", "PA"},
        {"OIPAYERZIP", "19101"},
        {"OIPAYERMEMNUM", "MEM1"},
        {"OIPAYERCLINUM", "CLI1"},
        {"OIPAYERPOLNUM", "POL1"},
        {"OIPAYERSSN", "SSN1"},
        // 204: CLM05, diagnoses, K3.
        {"FACILITYCODEVALUE", "11"},
        {"POSCODE", "11"},
        {"FACILITYCODEQUALIFIER", "B"},
        {"FREQUENCYTYPECODE", "1"},
        {"FREQUENCYCODE", "1"},
        {"TYPEOFBILL", "111"},
        {"POSDESC", "Office"},
        {"PRINCIPALDX", "E119"},  // ABK read like BK
        {"ADMITDX", "I10"},
        {"DRG", ""},
        {"ECODE", ""},
        {"SEGMENTNOTE", "M"},
        {"K3DATA", "ABCDEFGHIJ"},
        {"K3DATA_3_4", "CDEF"},
        {"K3DATA_0_3", "AB"},  // cuts are clamped to the text
        {"K3DATA_9_99", "IJ"},
        {"K3DATA_20_5", ""},
        {"K3DATA_1_99999999999", "ABCDEFGHIJ"},
        // 205 (no HI begins with BF or ABF in this claim).
        {"OTHERDX01", ""},
        // 227: the first HI, whatever its qualifier.
        {"DX1", "E119"},
        {"DX2", "I10"},
        {"DX3", "J069"},
        {"DX4", "M545"},
        {"DX5", "Z23"},
        {"DX1_XX", "E11 9"},
        {"DX2_XX", "I10"},
        {"DX3_XX", "J06 9"},
        {"DX4_XX", "M54 5"},
        // 216: subscriber.
        {"SUBFNAME", "JOHN"},
        {"subfname", ""},  // names are compared as written
        {"SUBLNAME", "SMITH"},
        {"SUBMI", "A"},
        {"SUBNAMEPREFIX", "DR"},
        {"SUBNAMESUFIX", "JR"},
        {"SUBID", "SUBID1"},
        {"SUBADDR1", "2 OAK ST"},
        {"SUBADDR2", "APT 4"},
        {"SUBCITY", "YORK"},
        {"SUBST", "PA"},
        {"SUBZIP", "17401"},
        {"SUBDOB", "19700315"},
        {"SUBSEX", "M"},
        {"SUBMSTATUS", "M"},
        {"SUBSSN", "123456789"},
        {"SUBACCOUNTID", "ACCT77"},
        {"SUBORDERCODE", "P"},
        {"SUBORDER", "Primary"},
        {"SUBREL", "Self"},
        {"SUBGROUPID", "GRP100"},
        {"SUBGROUPNAME", "ACME GROUP"},
        {"SUBCLMTYPECODE", "CI"},
        {"SUBCLMTYPE", "Commercial Insurance Company"},
        // 217: payer.
        {"PAYERNAME", "PAYER ONE"},
        {"PAYERID", "P0001"},
        {"PAYERADDR1", "100 PAYER RD"},
        {"PAYERADDR2", ""},
        {"PAYERCITY", "CAMP HILL"},
        {"PAYERSTATE", "PA"},
        {"PAYERZIP", "17011"},
        {"PAYERST", ""},  // 999
        {"PAYERPRIORPAYMENT", "12.34"},
        {"PAYERPRIORPAYMENTX", "12.34"},
        // 218: patient.
        {"PATLNAME", "SMITH"},
        {"PATFNAME", "JANE"},
        {"PATMI", "Q"},
        {"PATADDR1", "2 OAK ST"},
        {"PATCITY", "YORK"},
        {"PATST", "PA"},
        {"PATZIP", "17401"},
        {"PATDOB", "20100704"},
        {"PATSEX", "F"},
        {"PATREL", "Child"},
        {"PROPERYCASUALTYCLAIMNUMBER", "PC555"},
        {"PATMSTAT", ""},
        {"PATNAMEPREFIX", ""},
        // 219 and 222: referring and rendering providers with secondary ids.
        {"REFLNAME", "REFERRER"},
        {"REFFNAME", "RITA"},
        {"REFID", "1111111111"},
        {"REFSECONDARYID1", "REFG2"},
        {"REFSECONDARYIDCODE1", "G2"},
        {"REFSECONDARYIDTYPE1", "Provider Commercial Number"},
        {"REFSECONDARYID2", ""},
        {"RENLNAME", "RENDER"},
        {"RENFNAME", "RON"},
        {"RENIDTYPECODE", "XX"},
        {"RENIDTYPE", "National Provider ID"},
        {"RENID", "2222222222"},
        {"RENSECONDARYID", "RENG2"},  // no repeat number: the first
        {"RENSECONDARYID1", "RENG2"},
        {"RENSECONDARYIDTYPE1", "Provider Commercial Number"},
        {"RENSECONDARYIDCODE2", "0B"},
        {"RENSECONDARYID2", ""},
        {"RENSECONDARYIDTYPE2", ""},  // that REF has no REF02
        {"RENSECONDARYIDCODE3", "1C"},
        {"RENSECONDARYIDTYPE3", "Medicare Provider Number"},
        {"RENSECONDARYID3", "MCARE"},
        {"RENSECONDARYID4", ""},
        // 223 to 226: on a 5010 interchange the facility is NM1*77.
        {"FACILITYNAME", "SERVICE SITE"},
        {"FACILITYADDR1", "5 SITE AVE"},
        {"FACILITYCITY", "READING"},
        {"FACILITYST", "PA"},
        {"FACILITYZIP", "19601"},
        {"FACILITYID", "3333333333"},
        {"FACILITYIDCODE", "XX"},
        {"FACILITYIDTYPE", "National Provider ID"},
        {"FACILITYSECONDARYID1", "SITEG2"},
        {"FACILITYSECONDARYIDCODE1", "G2"},
        {"SERVICELOCATIONNAME", "SERVICE SITE"},
        {"SERVICELOCATIONADDR1", "5 SITE AVE"},
        {"SERVICELOCATIONCITY", "READING"},
        {"SERVICELOCATIONST", "PA"},
        {"SERVICELOCATIONZIP", "19601"},
        {"SERVICELOCATIONID", "3333333333"},
        {"ILABNAME", "IN LAB"},
        {"ILABADDR1", "7 LAB RD"},
        {"ILABCITY", "ERIE"},
        {"ILABST", "PA"},
        {"ILABZIP", "16501"},
        {"ILABID", "4444444444"},
        {"TLABNAME", "TEST LAB"},
        {"TLABADDR1", "8 LAB RD"},
        {"TLABZIP", "16502"},
        {"TLABID", "5555555555"},
        // 228 to 231: service lines.
        {"CLAIMTYPE", "Professional"},
        {"CLAIMTYPE7", "Professional"},
        {"PROC1", "99213"},
        {"MODA1", "25"},
        {"MODB1", "59"},
        {"MODC1", "76"},
        {"AMT1", "100"},
        {"AMT01", "100"},
        {"DDDDDD_CC1", "100 00"},
        {"UNITS1", "1"},
        {"POSLINECODE1", "11"},
        {"POSLINEDESC1", "Office"},
        {"DXLINK1", "1"},
        {"SUPDXLINKA1", "1"},
        {"SUPDXLINKB1", "2"},
        {"SUPDXLINKC1", "3"},
        {"SUPDXLINKD1", "4"},
        {"DOS1", "20230101-20230105"},
        {"MM_DD_YY_DOSF1", "01 01 23"},
        {"MM_DD_YY_DOST1", "01 05 23"},
        {"LINEITEMCONTROLNUMBER1", "LINE1"},
        {"PRICEAMT1", "80"},
        {"PRICEREF1", "REPRICER1"},
        {"PROC2", "36415"},
        {"MODA2", ""},
        {"AMT2", "25.5"},
        {"DDDDDD_CC2", "25 5"},
        {"UNITS2", "2"},
        {"POSLINECODE2", "22"},
        {"POSLINEDESC2", "Outpatient"},
        {"DOS2", "20230102"},
        {"MM_DD_YY_DOSF2", "01 02 23"},
        {"MM_DD_YY_DOST2", ""},
        {"LINEITEMCONTROLNUMBER2", ""},
        {"PROC3", ""},
        {"PROC", ""},
        {"ILINE1", ""},  // no SV2 on a professional line
        {"DPROC1", ""},
        // 238: insurance by payer order.
        {"PRIMARYGROUPID", "GRP100"},
        {"PRIMARYGROUPNAME", "ACME GROUP"},
        {"PRIMARYINSURANCETYPECODE", "C1"},
        {"PRIMARYSUBID", "SUBID1"},
        {"PRIMARYSUBLNAME", "SMITH"},
        {"PRIMARYSUBFNAME", "JOHN"},
        {"PRIMARYSUBMI", "A"},
        {"PRIMARYSUBADDR1", "2 OAK ST"},
        {"PRIMARYSUBADDR2", "APT 4"},
        {"PRIMARYSUBCITY", "YORK"},
        {"PRIMARYSUBSTATE", "PA"},
        {"PRIMARYSUBZIP", "17401"},
        {"PRIMARYSUBDOB", "19700315"},
        {"PRIMARYSUBSEX", "M"},
        {"PRIMARYPAYERNAME", "PAYER ONE"},
        {"PRIMARYPAYERID", "P0001"},
        {"PRIMARYPAYERADDR1", "100 PAYER RD"},
        {"PRIMARYPAYERADDR2", ""},
        {"PRIMARYPAYERCITY", "CAMP HILL"},
        {"PRIMARYPAYERSTATE", "PA"},
        {"PRIMARYPAYERZIP", "17011"},
        {"SECONDARYGROUPID", "GRP200"},
        {"SECONDARYGROUPNAME", "OTHER GROUP"},
        {"SECONDARYINSURANCETYPECODE", "C1"},
        {"SECONDARYSUBID", "OTHERID"},
        {"SECONDARYSUBLNAME", "SMITH"},
        {"SECONDARYSUBFNAME", "JANE"},
        {"SECONDARYSUBMI", "B"},
        {"SECONDARYPAYERNAME", "OTHER PAYER"},
        {"SECONDARYPAYERID", "OP01"},
        {"SECONDARYPAYERADDR1", "200 OTHER RD"},
        {"SECONDARYPAYERCITY", "PHILADELPHIA"},
        {"SECONDARYPAYERSTATE", "PA"},
        {"SECONDARYPAYERZIP", "19101"},
        {"TERTIARYGROUPID", "GRP300"},
        {"TERTIARYGROUPNAME", "THIRD GROUP"},
        {"TERTIARYSUBID", "THIRDID"},
        {"TERTIARYPAYERNAME", "THIRD PAYER"},
        {"TERTIARYPAYERID", "TP01"},
        {"TERTIARYPAYERADDR1", ""},
        // 239 to 244: the providers of the claim's billing-provider level.
        {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", "BILLING CLINIC"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERADDR1", "1 MAIN ST"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERADDR2", "FLOOR 3"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERCITY", "HARRISBURG"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERST", "PA"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERZIP", "17111"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERIDTYPE", "National Provider ID"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERIDCODE", "XX"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERID", "1234567893"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERSECONDARYIDCODE1", "EI"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERSECONDARYID2", "BP77"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERSECONDARYIDTYPE2", "Provider Commercial Number"},
        {"HIERARCHIALCLAIMBILLINGPROVIDERSECONDARYID3", ""},
        {"HIERARCHIALCLAIMPAYTOPROVIDERNAME", "PAYTO OFFICE"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERADDR1", "PO BOX 5"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERCITY", "LANCASTER"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERST", "PA"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERZIP", "17601"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERIDTYPE", "National Provider ID"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERIDCODE", "XX"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERID", "1999999984"},
        {"HIERARCHIALCLAIMPAYTOPROVIDERSECONDARYID1", "444555666"},
        // The unit begins at the subscriber HL: no billing provider of its own.
        {"CLAIMBILLINGPROVIDERNAME", ""},
        {"CLAIMPAYTOPROVIDERNAME", ""},
        // Unit 3 stands under the second billing provider; its codes show
        // both directions of the code lists: SBR02 "180" and PAT01 "190"
        // begin with the codes 18 and 19 (value against entry), SBR09 "1"
        // begins the code 10 (entry against value), CLM05-1 "111" begins
        // with 11.
        {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", "SECOND BILLING", 3},
        {"HIERARCHIALCLAIMBILLINGPROVIDERIDTYPE", "Employers ID", 3},
        {"HIERARCHIALCLAIMBILLINGPROVIDERSECONDARYID1", "SB2", 3},
        {"HIERARCHIALCLAIMPAYTOPROVIDERNAME", "", 3},
        {"CLAIMID", "PCN3", 3},
        {"SUBLNAME", "BROWN", 3},
        {"SUBREL", "Self", 3},
        {"SUBORDER", "Secondary", 3},
        {"SUBCLMTYPECODE", "1", 3},
        {"SUBCLMTYPE", "Central Certification", 3},
        {"PATREL", "Child", 3},
        {"PATLNAME", "", 3},
        {"FACILITYCODEVALUE", "111", 3},
        {"POSDESC", "Office", 3},
        {"POSLINEDESC1", "Home", 3},
        {"PROVSIGNATUREONFILE", "Yes", 3},  // "y", compared upper-cased
        {"PROVACCEPTASSIGNMENTCODE", "Patient Refuses to Assign Benefits", 3},
        {"RELATEDCAUSE", "Other Accident", 3},
    }};

// The three units of this file begin at billing-provider HLs. So the CLAIMBILLINGPROVIDER and
// CLAIMPAYTOPROVIDER names read the unit's own NM1*85 and NM1*87 and the REFs that follow them.
// BILLINGPROVIDER and PAYTOPROVIDER stay those of the file's first provider even for unit 3, and a
// provider without a pay-to loop gives empty pay-to names.
const FixtureTable kProviderUnits{
    // Three billing providers with one subscriber each: the units begin at
    // the billing-provider HLs.
    "837p_5010_provider_units.x12",
    {
        {"CLAIMBILLINGPROVIDERNAME", "FIRST PRACTICE"},
        {"CLAIMBILLINGPROVIDERADDR1", "10 FIRST ST"},
        {"CLAIMBILLINGPROVIDERADDR2", ""},
        {"CLAIMBILLINGPROVIDERCITY", "YORK"},
        {"CLAIMBILLINGPROVIDERST", "PA"},
        {"CLAIMBILLINGPROVIDERZIP", "17401"},
        {"CLAIMBILLINGPROVIDERIDTYPE", ""},  // no NM108
        {"CLAIMBILLINGPROVIDERIDCODE", ""},
        {"CLAIMBILLINGPROVIDERID", ""},
        {"CLAIMBILLINGPROVIDERSECONDARYID1", "100000001"},
        {"CLAIMBILLINGPROVIDERSECONDARYID2", ""},
        {"CLAIMPAYTOPROVIDERNAME", "FIRST PAYTO"},
        {"CLAIMPAYTOPROVIDERZIP", "17402"},
        {"CLAIMPAYTOPROVIDERSECONDARYID1", "100000087"},
        {"BILLINGPROVIDERNAME", "FIRST PRACTICE"},
        {"BILLINGPROVIDERIDTYPE", ""},
        {"BILLINGPROVIDERID", ""},
        {"SUBMITTERADDR1", ""},
        {"SUBMITTERID", "S2"},
        {"SUBMITTERCONTACT", "ANN"},
        {"CLAIMID", "U2", 3},
        {"SUBLNAME", "WHITE", 3},
        {"CLAIMBILLINGPROVIDERNAME", "SECOND PRACTICE", 3},
        {"CLAIMBILLINGPROVIDERIDTYPE", "National Provider ID", 3},
        {"CLAIMBILLINGPROVIDERIDCODE", "XX", 3},
        {"CLAIMBILLINGPROVIDERID", "1888888888", 3},
        {"CLAIMBILLINGPROVIDERSECONDARYID1", "200000002", 3},
        {"CLAIMBILLINGPROVIDERSECONDARYIDCODE2", "G2", 3},
        {"CLAIMBILLINGPROVIDERSECONDARYIDTYPE2", "Provider Commercial Number", 3},
        {"CLAIMBILLINGPROVIDERSECONDARYID3", "", 3},
        {"CLAIMPAYTOPROVIDERNAME", "SECOND PAYTO", 3},
        {"CLAIMPAYTOPROVIDERADDR1", "PO BOX 20", 3},
        {"CLAIMPAYTOPROVIDERCITY", "ERIE", 3},
        {"CLAIMPAYTOPROVIDERSECONDARYID1", "200000087", 3},
        {"CLAIMPAYTOPROVIDERSECONDARYIDCODE", "EI", 3},
        {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", "SECOND PRACTICE", 3},
        {"HIERARCHIALCLAIMPAYTOPROVIDERNAME", "SECOND PAYTO", 3},
        {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", "FIRST PRACTICE", 1},
        {"HIERARCHIALCLAIMPAYTOPROVIDERNAME", "FIRST PAYTO", 1},
        // The middle provider has no pay-to provider of its own.
        {"CLAIMBILLINGPROVIDERNAME", "MIDDLE PRACTICE", 2},
        {"CLAIMPAYTOPROVIDERNAME", "", 2},
        {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", "MIDDLE PRACTICE", 2},
        {"HIERARCHIALCLAIMPAYTOPROVIDERNAME", "", 2},
        {"HIERARCHIALCLAIMPAYTOPROVIDERSECONDARYID1", "", 2},
        {"CLAIMPAYTOPROVIDERSECONDARYID1", "", 2},
        {"BILLINGPROVIDERNAME", "FIRST PRACTICE", 3},
        {"BILLINGPROVIDERSECONDARYID1", "100000001", 3},
        {"PAYTOPROVIDERNAME", "FIRST PAYTO", 3},
    }};

// A 4010 institutional claim. It exercises the CL1 codes put into words (an unknown admission type
// gives Error = followed by the code), HI groups found through their ICD-9 qualifiers or through a
// fallback qualifier, and occurrence, value and condition codes taken by position. It also covers
// SV2 lines with their unit words and NDC data, the facility read from NM1*FA, and professional
// names such as PROC1 that stay empty on institutional lines.
const FixtureTable kInstitutional4010{
    "837i_4010_claim.x12",
    {
        {"TSCONTROLNUMBER", "0041"},
        {"SUBMITTERNAME", "HOSPITAL BILLING"},
        {"BILLINGPROVIDERNAME", "GENERAL HOSPITAL"},
        {"CLAIMTYPE", "Institutional"},
        {"CLAIMID", "INST1"},
        {"CLAIMAMT", "1500.00"},
        {"CLAIMAMTDDDDDD_CC", "1500 00"},
        {"TYPEOFBILL", "131"},
        {"FACILITYCODEQUALIFIER", "A"},
        {"POSDESC", ""},  // 13 is not in the place-of-service list
        {"PROVSIGNATUREONFILE", ""},
        {"PROVACCEPTASSIGNMENTCODE", "Assigned"},
        {"STATEMENTDATE", "20230301-20230305"},
        {"ADMISSIONDATETIME", "202303011000"},
        {"DISCHARGEHOUR", "1130"},
        {"DISCHARGEDATE", "1130"},  // no CR6: DTP*096
        {"ADJUDDATE", "20230310"},
        {"ADMISSIONTYPECODE", "5"},
        {"ADMISSIONTYPE", "Error = 5"},
        {"ADMISSIONSOURCECODE", "7"},
        {"ADMISSIONSOURCE", "Emergency Room"},
        {"PATIENTSTATUSCODE", "20"},
        {"PATIENTSTATUS", "Expired (Christian Science Patient"},
        {"ICNDCN", "ORIGICN"},
        {"MEDICALRECORDNUMBER", "MRN4010"},
        {"PRIORAUTHORIZATIONNUMBER", "AUTH4010"},
        {"PATIENTAMOUNTPAID", "100"},
        {"CLAIMNOTEADD", "INST NOTE"},
        {"PRINCIPALDX", "4019"},
        {"ADMITDX", "7802"},
        {"ECODE", ""},  // no HI begins with BN
        {"DRG", "470"},
        {"DX1", "4019"},
        {"DX2", "7802"},
        {"DX3", "E8889"},
        {"DX3_XX", "E88 89"},
        {"OTHERDX01", "25000"},
        {"OTHERDX02", "4280"},
        {"OTHERDX03", ""},
        {"OTHERDXA02", "4280"},
        {"OTHERDXB01", "V5861"},  // the second HI with BF
        {"OTHERDXC01", ""},
        {"OTHERDX13", ""},
        {"PRINCIPLEPROC", "3722"},  // no BP: BR
        {"PRINCIPLEPROCDATE", "20230302"},
        {"OTHERPROC01", "8872"},  // no BO: BQ
        {"OTHERPROC02", "9904"},
        {"OTHERPROCDATE01", "20230303"},
        {"OTHERPROCDATE02", "20230304"},
        {"OTHERPROCDATE03", ""},
        {"OTHERPROCB01", ""},
        {"OCCURRENCESPAN01", "70"},
        {"OCCURRENCECODE01", "11"},
        {"OCCURRENCECODE02", "24"},
        {"OCCURRENCEDATE01", "20230228"},
        {"OCCURRENCEDATE02", "20230227"},
        {"VALUECODE01", "80"},
        {"VALUEAMOUNT01", "4"},
        {"VALUECODE02", "A1"},
        {"VALUEAMOUNT02", "125.5"},
        {"VALUECODE03", "01"},
        {"VALUEQTY03", "2"},
        {"VALUEQTY01", ""},
        {"CONDITIONCODE01", "01"},
        {"CONDITIONCODE02", "17"},
        {"CONDITIONDATE01", "20230225"},
        {"CONDITIONDATE02", ""},
        {"TREATMENTCODE01", "A1"},
        {"ATTENDLNAME", "ATTEND"},
        {"ATTENDFNAME", "ANNA"},
        {"ATTENDID", "1666666666"},
        {"ATTENDSECONDARYID1", "ATT1G"},
        {"ATTENDSECONDARYIDCODE1", "1G"},
        {"ATTENDSECONDARYIDTYPE1", "Provider UPIN Number"},
        {"OPERATELNAME", "OPERATOR"},
        {"OPERATEFNAME", "OTTO"},
        {"OPERATEID", "1555555555"},
        {"OPERATESECONDARYID1", "OPR1G"},
        {"OPERATESECONDARYIDCODE", "1G"},
        {"OPERATESECONDARYIDTYPE1", "Provider UPIN Number"},
        {"FACILITYNAME", "FACILITY FA"},  // 4010: NM1*FA
        {"FACILITYADDR1", "2 FACILITY WAY"},
        {"FACILITYCITY", "PITTSBURGH"},
        {"FACILITYZIP", "15202"},
        {"FACILITYID", "1444444444"},
        {"FACILITYSECONDARYID1", "FAC1J"},
        {"FACILITYSECONDARYIDTYPE1", "Facility ID Number"},
        {"SERVICELOCATIONNAME", "LOCATION 77"},
        {"ILINE1", "SSV2"},
        {"IREVCODE1", "0300"},
        {"IPROCTYPE1", "HC"},
        {"IPROC1", "85025"},
        {"IMODA1", "AA"},
        {"IMODB1", "BB"},
        {"IMODC1", "CC"},
        {"IMODD1", "DD"},
        {"IAMT1", "50"},
        {"IUNITSTYPE1", "Unit"},
        {"IUNITSQTY1", "2"},
        {"IUNITS1", "2"},
        {"IUNITSRATE1", "25"},
        {"IDOS1", "20230301"},
        {"IADJUDDATE1", "20230310"},
        {"IADJUDID1", "00120"},
        {"IADJUDAMT1", "40"},
        {"NDCCODE1", ""},
        {"ILINE2", "SSV2"},
        {"IREVCODE2", "0450"},
        {"IUNITSTYPE2", "Days"},
        {"IUNITSRATE2", "100"},
        {"IADJUDDATE2", ""},
        {"NDCCODE2", "00093101001"},
        {"NDCUNITPRICE2", "12.5"},
        {"NDCUNITS2", "2"},
        {"IUNITSTYPE3", "International Unit"},
        {"IPROC3", ""},
        {"ILINE4", ""},
        {"PROC1", ""},
        {"SUBMI", "T"},
        {"SUBCLMTYPE", ""},  // no code of the SBR09 list begins with MA
        {"SUBCLMTYPECODE", ""},
        {"PAYERNAME", "MEDICARE A"},
    }};

// A 5010 institutional claim whose HI groups carry only the ICD-10 qualifiers. PRINCIPALDX, ECODE
// and the procedure names must find them, the facility and service location come from NM1*77, and
// the CL1 and SBR09 codes are put into words as on the 4010 file.
const FixtureTable kInstitutional5010{
    "837i_5010_icd10.x12",
    {
        {"CLAIMTYPE", "Institutional"},
        {"PRINCIPALDX", "I2510"},
        {"ADMITDX", ""},
        {"ECODE", "X580XXA"},
        {"OTHERDX01", "E785"},
        {"OTHERDX02", "I10"},
        {"PRINCIPLEPROC", "02703ZZ"},
        {"PRINCIPLEPROCDATE", "20230401"},
        {"OTHERPROC01", "0BH17EZ"},
        {"OTHERPROCDATE01", "20230401"},
        {"DX1", "I2510"},
        {"DX1_XX", "I25 10"},
        {"FACILITYNAME", "CITY HOSPITAL CAMPUS"},  // 5010: NM1*77
        {"FACILITYADDR1", "9 CAMPUS RD"},
        {"FACILITYZIP", "16502"},
        {"SERVICELOCATIONNAME", "CITY HOSPITAL CAMPUS"},
        {"DISCHARGEDATE", "20230415"},  // CR605
        {"ADMISSIONTYPE", "Emergency"},
        {"ADMISSIONSOURCE", "Clinic Referal"},
        {"PATIENTSTATUSCODE", "01"},
        {"PATIENTSTATUS", "Discharged to home or self care (routine discharge)"},
        {"PROVACCEPTASSIGNMENTCODE", "Not Assigned"},
        {"SUBCLMTYPE", "Medicare Part B"},
        {"SUBCLMTYPECODE", "MB"},
        {"STATEMENTDATE", "20230401-20230402"},
        {"IUNITSTYPE1", "Days"},
        {"IAMT1", "900"},
        {"IDOS1", "20230401-20230402"},
        {"MM_DD_YY_DOSF1", "04 01 23"},
        {"MM_DD_YY_DOST1", "04 02 23"},
    }};

// Dental 4010 claim: procedure, modifiers, amount and tooth of each line by line number.
// TOOTHSURFACE takes its suffix as a component number rather than a line number, so TOOTHSURFACE4
// is empty when TOO03 has three components, and an absent suffix gives empty text.
const FixtureTable kDental4010{"837d_4010_dental.x12",
                               {
                                   {"CLAIMTYPE", "Dental"},
                                   {"DPROC1", "D2150"},
                                   {"DMODA1", "L"},
                                   {"DMODB1", "R"},
                                   {"DMODC1", ""},
                                   {"DAMT1", "150"},
                                   {"TOOTH1", "3"},
                                   {"TOOTH2", "14"},
                                   {"DPROC2", "D1110"},
                                   {"DAMT2", "100"},
                                   // The suffix is a component of TOO03 of the claim's first TOO.
                                   {"TOOTHSURFACE1", "Mesial"},
                                   {"TOOTHSURFACE2", "Occlusal"},
                                   {"TOOTHSURFACE3", "Distal"},
                                   {"TOOTHSURFACE4", ""},
                                   {"TOOTHSURFACE", ""},
                                   {"TOOTHSERFACE1", "Mesial"},  // the dental catalogue's spelling
                                   {"TOOTHSERFACE2", "Occlusal"},
                                   {"DOS1", ""},
                                   {"FACILITYNAME", ""},
                                   {"BILLINGPROVIDERIDTYPE", "Employers ID"},
                               }};

// The same dental names on a 5010 interchange, including the TOOTHSERFACE spelling for the third
// surface component.
const FixtureTable kDental5010{"837d_5010_dental.x12",
                               {
                                   {"CLAIMTYPE", "Dental"},
                                   {"DPROC1", "D2330"},
                                   {"DAMT1", "80"},
                                   {"TOOTH1", "8"},
                                   {"TOOTHSURFACE1", "Incisal"},
                                   {"TOOTHSURFACE2", "Lingual"},
                                   {"TOOTHSERFACE3", "Facial"},
                               }};

// Every fixture table. FixtureTablesReachEveryGroupCode and
// UnitsWithOneClaimKeepTheDocumentedValues both walk this list, so a new table counts toward
// either only once it is added here.
const FixtureTable* const kTables[] = {&kProfessional,      &kProviderUnits, &kInstitutional4010,
                                       &kInstitutional5010, &kDental4010,    &kDental5010};

// Checks each case of one table against a single load of its file. The size assertion stops a
// missing or near-empty fixture before it reaches the cases, where every case expecting empty text
// would otherwise pass. EXPECT_EQ keeps going after a wrong case, so one run reports all of them.
void CheckTable(const FixtureTable& table) {
  const auto f = Load(table.file);
  ASSERT_GT(f->x12.list.size(), 10u) << table.file;
  for (const Case& c : table.cases) {
    EXPECT_EQ(f->Get(c.name, c.claim, c.occurrence), c.value)
        << table.file << ": " << c.name << " of claim " << c.claim << " occurrence "
        << c.occurrence;
  }
}

TEST(ClaimLookup, ProfessionalClaimsOfEveryGroup) { CheckTable(kProfessional); }
TEST(ClaimLookup, ProvidersOfUnitsThatBeginAtTheBillingProvider) { CheckTable(kProviderUnits); }
TEST(ClaimLookup, Institutional4010) { CheckTable(kInstitutional4010); }
TEST(ClaimLookup, Institutional5010WithIcd10Qualifiers) { CheckTable(kInstitutional5010); }
// Both dental tables share one test. The ASSERT inside CheckTable only returns from that call, so
// a missing 4010 file does not stop the 5010 table from being checked.
TEST(ClaimLookup, Dental4010And5010) {
  CheckTable(kDental4010);
  CheckTable(kDental5010);
}

// Every group code of the vocabulary is asked for at least once with a value.
TEST(ClaimLookup, FixtureTablesReachEveryGroupCode) {
  // Gathers the group code of every case that expects a non-empty text. A code whose cases all
  // expect empty text would not show that its rule reads anything, so such cases do not count.
  std::set<FieldGroupCode> reached;
  for (const FixtureTable* t : kTables) {
    for (const Case& c : t->cases) {
      // Testing the first character for zero finds an empty expected text without building a
      // string. The group is taken with an empty user table, as the fixture tables name no user
      // fields.
      if (*c.value != '\0') reached.insert(FieldGroupOf(c.name, UserFieldTable()));
    }
  }
  // Every header code 101-111 and every claim code 201-246 must be reached. Codes 0 and 300 are
  // not required, since the fixture tables hold no user names.
  for (FieldGroupCode code = 101; code <= 111; ++code) EXPECT_TRUE(reached.count(code)) << code;
  for (FieldGroupCode code = 201; code <= 246; ++code) EXPECT_TRUE(reached.count(code)) << code;
}

// An entry of the field name table must have a rule exactly when its code is not
// kAlwaysEmptyFieldCode. RuleForEntry is asked by the entry's position in the table, so the table
// and the rule list must keep the same order.
TEST(ClaimLookup, EveryNameOfTheTableHasARule) {
  const auto table = FieldNameTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Entries of this code are meant to give empty text for every claim, so they must have no rule
    // at all.
    const bool empty_by_design = table[i].code == kAlwaysEmptyFieldCode;
    EXPECT_EQ(rules::RuleForEntry(static_cast<int>(i)) == nullptr, empty_by_design)
        << table[i].text;
  }
}

// A [X12UDF] section in CRLF lines. Each UDF line is followed by its SEGMENT, an optional
// QUALIFIER, a LOOP and a RETURN. The tests below show that loop 2300 binds a claim-level name and
// loop 2010AA a header-level one. MYX and MYXY let one name match two definitions that are tried
// in turn, and MYNOTHING has a RETURN that is not a number.
constexpr const char* kUdfIni =
    "[X12UDF]\r\n"
    "UDF=MYMRN\r\nSEGMENT=REF\r\nQUALIFIER=EA\r\nLOOP=2300\r\nRETURN=3\r\n"
    "UDF=MYBILLER\r\nSEGMENT=NM1\r\nQUALIFIER=85\r\nLOOP=2010AA\r\nRETURN=4\r\n"
    "UDF=MYX\r\nSEGMENT=REF\r\nQUALIFIER=ZZ\r\nLOOP=2300\r\nRETURN=3\r\n"
    "UDF=MYXY\r\nSEGMENT=REF\r\nQUALIFIER=G1\r\nLOOP=2300\r\nRETURN=3\r\n"
    "UDF=MYSEG\r\nSEGMENT=CLM\r\nLOOP=2300\r\nRETURN=1\r\n"
    "UDF=MYNOTHING\r\nSEGMENT=REF\r\nQUALIFIER=EA\r\nLOOP=2300\r\nRETURN=X\r\n";

// Each case goes through Get with the user table, so the name is bound with its definitions and
// Lookup picks the level from the code the binding gives.
TEST(ClaimLookup, UserDefinedNamesOfClaimAndHeaderLoops) {
  const auto f = Load("837p_5010_claims.x12");
  const UserFieldTable udf = UserFieldTable::FromText(kUdfIni);
  // Unit 3 is asked once to show that a claim-level user name reads only that claim's own REF. The
  // header-level MYBILLER gives the same biller for unit 1 and for unit 3.
  const Case cases[] = {
      {"MYMRN", "MRN999"},             // loop 2300: REF02 of the claim's REF*EA
      {"mymrn", "MRN999"},             // user names ignore letter case
      {"MYMRN", "", 3},                // that claim has no REF*EA
      {"MYBILLER", "BILLING CLINIC"},  // loop 2010AA: header level, the list's first NM1*85
      {"MYBILLER", "BILLING CLINIC", 3},
      {"MYXY", "PA777"},  // MYX (no REF*ZZ) is tried first, then MYXY
      {"MYSEG", "CCLM"},  // field 1: the id with its first letter twice
      {"MYNOTHING", ""},  // RETURN is not a number
      {"MYUNKNOWN", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f->Get(c.name, c.claim, c.occurrence, udf), c.value) << c.name << " " << c.claim;
  }
  // Binding settles the code from the definition's loop: a 2300 definition gives
  // kUserClaimFieldCode. The 2010AA one stays at kUnknownFieldCode, which only HeaderValue
  // answers.
  EXPECT_EQ(BindField("MYMRN", udf).code(), kUserClaimFieldCode);
  EXPECT_EQ(BindField("MYBILLER", udf).code(), kUnknownFieldCode);
  // A header-level user name is not answered at claim level, nor the reverse.
  EXPECT_EQ(f->lookup.Value(BindField("MYBILLER", udf), 1, 1), "");
  EXPECT_EQ(f->lookup.HeaderValue(BindField("MYMRN", udf), 1), "");
}

// The lookup remembers header values and the searches of the whole list: one
// name defined anew by another table keeps to its own definition.
TEST(ClaimLookup, HeaderUserNamesOfSeveralTablesOnOneLookup) {
  const auto f = Load("837p_5010_claims.x12");
  // The three tables define MYHEADER with different NM1 qualifiers, the first and the last alike.
  // The lookup remembers header values in the slot of the name and its definitions, so the third
  // request shows that the second table's value did not stick to the name.
  const struct {
    const char* qualifier;
    const char* value;
  } tables[] = {
      {"85", "BILLING CLINIC"}, {"41", "PREMIER BILLING SERVICE"}, {"85", "BILLING CLINIC"}};
  for (const auto& t : tables) {
    // Builds the section text for one table; only QUALIFIER changes between them.
    const std::string ini = std::string("[X12UDF]\r\nUDF=MYHEADER\r\nSEGMENT=NM1\r\nQUALIFIER=") +
                            t.qualifier + "\r\nLOOP=1000A\r\nRETURN=4\r\n";
    // Each table is bound afresh but asked on the same lookup, so whatever the lookup remembered
    // from the earlier tables is still there.
    EXPECT_EQ(f->Get("MYHEADER", 1, 1, UserFieldTable::FromText(ini)), t.value) << t.qualifier;
  }
}

TEST(ClaimLookup, NamesThatHangOnOneServiceLine) {
  const UserFieldTable none;
  // A name and the line number that LineNeeded must report for it.
  const struct {
    const char* name;
    std::uint32_t line;
  } kCases[] = {
      {"PROC3", 3},    {"AMT10", 10},        {"DOS1", 1},      {"IREVCODE12", 12},
      {"DAMT2", 2},    {"PROC63", 63},       {"PROC64", 0},    {"CLAIMID", 0},
      {"SUBLNAME", 0}, {"TOOTHSURFACE1", 0}, {"CLAIMTYPE", 0}, {"PROC", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(BindField(c.name, none).LineNeeded(), c.line) << c.name;
}

TEST(ClaimLookup, LineMaskHoldsTheLineNumbersOfTheClaim) {
  // Lines numbered 1, 3 and 70: 70 lies beyond the mask; a unit without a
  // claim has none.
  Loaded f(std::string_view("ISA*00*          *00*          *ZZ*A              *ZZ*B              "
                            "*230101*1200*^*00501*000000001*0*P*:~GS*HC*A*B*20230101*1200*1*X*"
                            "005010X222A1~ST*837*0001*005010X222A1~HL*1**20*1~NM1*85*2*BILLER~"
                            "HL*2*1*22*0~NM1*IL*1*DOE*JANE~CLM*A1*100~LX*1~SV1*HC:1*50~LX*3~"
                            "SV1*HC:3*25~LX*70~SV1*HC:70*25~HL*3*1*22*0~NM1*IL*1*ROE*RAY~"
                            "SE*17*0001~GE*1*1~IEA*1*000000001~"),
           true);
  EXPECT_EQ(f.lookup.LineMask(1, 1), (std::uint64_t{1} << 1) | (std::uint64_t{1} << 3));
  EXPECT_EQ(f.lookup.LineMask(1, 2), 0u);  // no second claim
  // Unit 2 is the second subscriber HL, which has no CLM. Occurrence 1 lies within 1..max(0, 1),
  // but the unit has no LX, so the mask is 0.
  EXPECT_EQ(f.lookup.LineMask(2, 1), 0u);
  EXPECT_EQ(f.lookup.LoopLineCount(1, 1), 3u);  // every LX of the loop, 70 too
  EXPECT_EQ(f.lookup.LoopLineCount(1, 2), 0u);
  // PROC3 reads the LX whose LX01 is 3, the claim's second LX, and not the third one.
  EXPECT_EQ(f.lookup.Value(BindField("PROC3", UserFieldTable()), 1, 1), "3");  // SV101-2
}

// Units and occurrences are 1-based. Asking for 0, or for anything past the counts, gives empty
// text rather than an error.
TEST(ClaimLookup, ClaimsAndOccurrencesOutOfRange) {
  const auto f = Load("837p_5010_claims.x12");
  // The professional fixture has three units, one per subscriber HL. Unit 2 holds the two claims
  // that the per-claim tests read.
  EXPECT_EQ(f->lookup.UnitCount(), 3u);
  EXPECT_EQ(f->lookup.SubscriberLevelCount(), 3u);
  EXPECT_EQ(f->lookup.ClaimCount(1), 1u);
  EXPECT_EQ(f->lookup.ClaimCount(2), 2u);
  EXPECT_EQ(f->lookup.ClaimCount(4), 0u);
  EXPECT_EQ(f->Get("CLAIMID", 0), "");
  EXPECT_EQ(f->Get("CLAIMID", 4), "");
  EXPECT_EQ(f->Get("CLAIMID", 1, 0), "");
  EXPECT_EQ(f->Get("CLAIMID", 1, 2), "");  // unit 1 holds one claim
  EXPECT_EQ(f->Get("CLAIMID", 2, 3), "");
  // MULTICLAIMTOTAL is a sum over the unit, yet unit 0 gives empty text and not a zero total.
  EXPECT_EQ(f->Get("MULTICLAIMTOTAL", 0), "");
  // Header names: the providers need a claim the index knows, the
  // submitter does not.
  EXPECT_EQ(f->Get("BILLINGPROVIDERNAME", 0), "");
  EXPECT_EQ(f->Get("BILLINGPROVIDERNAME", 4), "");
  EXPECT_EQ(f->Get("SUBMITTERNAME", 0), "PREMIER BILLING SERVICE");

  // A list without claim units (no billing-provider HL): its index is {1}
  // and record 1 carries no claim number.
  const std::string no_units =
      "ISA*00*          *00*          *ZZ*A              *ZZ*B              "
      "*230101*1200*^*00501*000000001*0*P*:~ST*837*1~NM1*41*2*SENDER*****46*S~"
      "NM1*85*2*LONE BILLER~CLM*X1*5~SE*5*1~IEA*1*000000001~";
  Loaded bare(no_units, true);
  // With no billing-provider HL the index still has one entry, so UnitCount is 1. The names that
  // need the index's record to carry the claim stay empty.
  EXPECT_EQ(bare.lookup.UnitCount(), 1u);
  EXPECT_EQ(bare.Get("SUBMITTERNAME"), "SENDER");
  EXPECT_EQ(bare.Get("BILLINGPROVIDERNAME"), "");
  EXPECT_EQ(bare.Get("CLAIMID"), "");  // no subscriber HL to search from
}

// The lookup remembers the last unit and claim; asking other units in
// between (ClaimCount included) must not leak into the next answer.
TEST(ClaimLookup, RequestsInAnyOrderGiveTheSameText) {
  const auto f = Load("837p_5010_claims.x12");
  // Both bindings are made once and reused for every unit: a binding holds nothing of a claim,
  // only the lookup remembers one.
  const BoundField total = BindField("MULTICLAIMTOTAL", UserFieldTable());
  const BoundField patient = BindField("PATLNAME", UserFieldTable());
  // Unit 2's total adds the CLM02 of both its claims, 50.1 + 75.2 = 125.3, and it is the same for
  // either occurrence.
  EXPECT_EQ(f->lookup.Value(total, 2, 2), "125.3");
  // ClaimCount of another unit in between must not replace what the lookup remembers in a way that
  // changes the next total of unit 2.
  EXPECT_EQ(f->lookup.ClaimCount(1), 1u);
  EXPECT_EQ(f->lookup.Value(total, 2, 2), "125.3");
  EXPECT_EQ(f->lookup.ClaimCount(3), 1u);
  EXPECT_EQ(f->lookup.Value(patient, 2, 2), "JONES");
  EXPECT_EQ(f->lookup.Value(total, 1, 1), "125.5");
  // Claim 1 of unit 2 stands directly under the subscriber, so it has no patient name. Claim 2 of
  // the same unit, asked just before, did have one, and that name must not answer for claim 1.
  EXPECT_EQ(f->lookup.Value(patient, 2, 1), "");
  // Back in unit 1 after both claims of unit 2, the answer is unit 1's own patient.
  EXPECT_EQ(f->lookup.Value(patient, 1, 1), "SMITH");
}

TEST(ClaimLookup, ClaimTypeNeedsALineOne) {
  // The start shared by both interchanges: one billing HL, one subscriber HL and one CLM. Each
  // case appends its own lines and trailer.
  const std::string isa =
      "ISA*00*          *00*          *ZZ*A              *ZZ*B              "
      "*230101*1200*^*00501*000000001*0*P*:~ST*837*1~HL*1**20*1~NM1*85*2*B~HL*2*1*22*0~"
      "NM1*IL*1*SUB~CLM*X1*5~";
  Loaded no_lines(isa + "SE*1*1~IEA*1*1~", true);
  EXPECT_EQ(no_lines.Get("CLAIMID"), "X1");
  EXPECT_EQ(no_lines.Get("CLAIMTYPE"), "");
  Loaded line_two(isa + "LX*2~SV1*HC:1*5~SE*1*1~IEA*1*1~", true);
  EXPECT_EQ(line_two.Get("CLAIMTYPE"), "");
  // PROC2 finds the LX numbered 2 even though it is the claim's first and only LX.
  EXPECT_EQ(line_two.Get("PROC2"), "1");
}

// The submitter's id, address and contact are given only when the NM1*41 has a name. The two
// interchanges differ in nothing but NM103.
TEST(ClaimLookup, SubmitterAddressOnlyWithASubmitterName) {
  const std::string isa =
      "ISA*00*          *00*          *ZZ*A              *ZZ*B              "
      "*230101*1200*^*00501*000000001*0*P*:~";
  // The records after the NM1*41 in both interchanges: its N3 and PER, then a billing HL and the
  // trailers.
  const std::string tail = "N3*1 SENDER ST~PER*IC*BOB~HL*1**20*1~SE*5*1~IEA*1*000000001~";
  Loaded named(isa + "ST*837*1~NM1*41*2*SENDER*****46*S1~" + tail, true);
  Loaded unnamed(isa + "ST*837*1~NM1*41*2******46*S1~" + tail, true);
  for (const char* name : {"SUBMITTERID", "SUBMITTERADDR1", "SUBMITTERCONTACT"}) {
    EXPECT_NE(named.Get(name), "") << name;
    EXPECT_EQ(unnamed.Get(name), "") << name;
  }
}

// The formatting rules on values the fixtures do not hold.
TEST(ClaimLookup, FormattingRules) {
  // One format, a raw text, and the text rules::Apply must make of it.
  struct FormatCase {
    rules::Format format;
    const char* raw;
    const char* expected;
  };
  // Worked cases. kAmountSplit keeps the digits after the point as written but adds 00 when there
  // is no point, so 125 gives "125 00" and .5 gives " 5". kDosFrom writes MM DD YY from the first
  // date of a range of eight or six digits and gives empty text for seven digits. kDosTo needs a
  // range. kDxBlank puts a blank after the third character of a longer code. Codes outside the
  // lists either stay as they are (kYesNo), gain Error = (kPatientStatus), or give empty text
  // (kClaimType).
  const FormatCase cases[] = {
      {rules::Format::kAmountSplit, "125.50", "125 50"},
      {rules::Format::kAmountSplit, "125", "125 00"},
      {rules::Format::kAmountSplit, ".5", " 5"},
      {rules::Format::kDosFrom, "20230131", "01 31 23"},
      {rules::Format::kDosFrom, "20230131-20230203", "01 31 23"},
      {rules::Format::kDosFrom, "230131", "01 31 23"},
      {rules::Format::kDosFrom, "2023013", ""},
      {rules::Format::kDosTo, "20230131-20230203", "02 03 23"},
      {rules::Format::kDosTo, "20230131", ""},
      {rules::Format::kDxBlank, "25000", "250 00"},
      {rules::Format::kDxBlank, "401", "401"},
      {rules::Format::kYesNo, "n", "No"},
      {rules::Format::kYesNo, "W", "W"},
      {rules::Format::kAssignment, "N", "Not Assigned"},
      {rules::Format::kRelatedCause, "AB", "Auto Abuse"},
      {rules::Format::kRelatedCause, "EM", "Employment"},
      {rules::Format::kToothSurface, "F", "Facial"},
      {rules::Format::kUnitWords, "UN", "Unit"},
      {rules::Format::kAdmissionType, "", "Error = "},
      {rules::Format::kAdmissionSource, "A", "Transfer form a Rural Primary Care Hospital"},
      {rules::Format::kPatientStatus, "51", "Hospice - medical facility"},
      {rules::Format::kPatientStatus, "6",
       "Discharged/transfered to home under care of Home Health Service "},
      {rules::Format::kPatientStatus, "X", "Error = X"},
      {rules::Format::kClaimType, "SSV3", "Dental"},
      {rules::Format::kClaimType, "SSVD", ""},
  };
  // These formats work on the raw text alone, so an empty list is passed, with record position 0
  // in it.
  const x12::SegmentList list;
  for (const FormatCase& c : cases) {
    rules::Rule r;
    r.format = c.format;
    // The fourth argument is true here: the raw text was found.
    EXPECT_EQ(rules::Apply(r, ResolvedField(), c.raw, true, list, 0), c.expected) << c.raw;
  }
  // The institutional words answer even when CL1 is absent.
  rules::Rule r;
  r.format = rules::Format::kAdmissionType;
  EXPECT_EQ(rules::Apply(r, ResolvedField(), "", false, list, 0), "Error = ");
  r.format = rules::Format::kAmountSplit;
  // With the raw text absent, an amount format gives empty text.
  EXPECT_EQ(rules::Apply(r, ResolvedField(), "", false, list, 0), "");
}

// --- the mended faults -------------------------------------------------------

// Unit 2 of the professional fixture holds two claims: PCN2A directly under
// the subscriber (one line, no REF*D9) and PCN2B under a patient level (two
// lines, REF*D9). Read with the bare occurrence counter over the whole unit,
// one claim answers for the other.
TEST(ClaimLookupFaults, SeveralClaimsInOneUnitReadTheirOwnLoops) {
  const auto f = Load("837p_5010_claims.x12");
  struct Row {
    const char* name;
    std::size_t occurrence;
    const char* own;      // this lookup
    const char* counted;  // the bare counter
  };
  // Where the two columns agree, the claim's own records and the whole unit give the same text.
  // Where they differ, the counter took another claim's record. For example, PROC1 of claim 2 is
  // its own first line, 99213, but the counter gives 99212 from claim 1's loop. Claim 2's payer
  // and billing provider are found only by the lookup, and the unit total is the same for both
  // occurrences.
  const Row rows[] = {
      {"CLAIMID", 1, "PCN2A", "PCN2A"},
      {"CLAIMID", 2, "PCN2B", "PCN2B"},
      {"CLEARINGIDNUMBER", 1, "", "CLEAR2B"},
      {"CLEARINGIDNUMBER", 2, "CLEAR2B", "CLEAR2B"},
      {"PATLNAME", 1, "", "JONES"},  // claim A's patient is the subscriber
      {"PATFNAME", 2, "MARY", "MARY"},
      {"PATREL", 1, "", "Spouse"},
      {"PATREL", 2, "Spouse", "Spouse"},
      {"PROC2", 1, "", "97110"},
      {"LINEITEMCONTROLNUMBER2", 1, "", "L2B2"},
      {"PROC1", 2, "99213", "99212"},
      {"DOS1", 2, "20230111", "20230110"},
      {"PRIMARYPAYERNAME", 2, "PAYER ONE", ""},
      {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", 2, "BILLING CLINIC", ""},
      {"RELATEDCAUSE", 1, "Employment", "Employment"},
      {"RELATEDCAUSE", 2, "Auto Abuse", "Auto Abuse"},
      {"ONSETOFILLNESDATE", 1, "20230110", "20230110"},
      {"PRINCIPALDX", 2, "M545", "M545"},
      {"FACILITYCODEVALUE", 2, "21", "21"},
      {"POSDESC", 2, "Inpatient", "Inpatient"},
      {"SUBLNAME", 2, "JONES", "JONES"},
      {"SUBFNAME", 2, "MARK", "MARK"},
      {"MULTICLAIMTOTAL", 1, "125.3", "125.3"},
      {"MULTICLAIMTOTAL", 2, "125.3", "125.3"},
  };
  for (const Row& r : rows) {
    const BoundField field = BindField(r.name, UserFieldTable());
    // Each name is bound once per row and asked of both the lookup and the counter, for unit 2
    // only.
    EXPECT_EQ(f->lookup.Value(field, 2, r.occurrence), r.own) << r.name << " " << r.occurrence;
    EXPECT_EQ(f->counted.Value(field, 2, r.occurrence), r.counted) << r.name << " " << r.occurrence;
  }
}

// With one CLM in a unit the claim reads exactly what the documented scans
// of the whole unit find, for every name.
TEST(ClaimLookupFaults, UnitsWithOneClaimKeepTheDocumentedValues) {
  std::size_t units = 0;
  for (const FixtureTable* t : kTables) {
    const auto f = Load(t->file);
    for (std::size_t c = 1; c <= f->lookup.UnitCount(); ++c) {
      // Units with several claims are skipped, since there the lookup and the counter are expected
      // to differ.
      if (f->lookup.ClaimCount(c) > 1) continue;
      ++units;
      // Every name that ExpandedFieldNames yields for these arguments is asked, and the lookup's
      // text must equal the counter's.
      for (const std::string& name : ExpandedFieldNames(3, 3)) {
        const BoundField field = BindField(name, UserFieldTable());
        // ASSERT_EQ ends the test at the first mismatch, naming the file, the name and the unit.
        ASSERT_EQ(f->lookup.Value(field, c, 1), f->counted.Value(field, c, 1))
            << t->file << " " << name << " claim " << c;
      }
    }
  }
  // At least eight single-claim units across all the tables must have been compared, so missing
  // fixtures cannot let the test pass with nothing checked.
  EXPECT_GE(units, 8u);
}

// CLAIMBILLINGPROVIDERSECONDARY* and CLAIMPAYTOPROVIDERSECONDARY* read the
// REFs after the unit's own NM1*85 / NM1*87; the header repeat of the
// file's first NM1 gives the first provider's for every unit.
TEST(ClaimLookupFaults, ClaimProviderSecondaryIdsAreTheUnitsOwn) {
  const auto f = Load("837p_5010_provider_units.x12");
  struct Row {
    const char* name;
    const char* own;
    const char* first_provider;
  };
  const Row rows[] = {
      {"CLAIMBILLINGPROVIDERSECONDARYID1", "200000002", "100000001"},
      {"CLAIMBILLINGPROVIDERSECONDARYIDCODE2", "G2", ""},
      {"CLAIMPAYTOPROVIDERSECONDARYID1", "200000087", "100000087"},
  };
  for (const Row& r : rows) {
    // The lookup's answer comes from the REFs after unit 3's own provider NM1.
    const BoundField field = BindField(r.name, UserFieldTable());
    EXPECT_EQ(f->lookup.Value(field, 3, 1), r.own) << r.name;
    // The same rule read as a header repeat from the list's first NM1.
    rules::Rule header_repeat = *field.rule();
    header_repeat.scope = rules::Scope::kList;
    header_repeat.anchor = header_repeat.via;
    header_repeat.via = rules::Seg{};
    // ValueWithRule asks the reference with the changed rule, while the field gives everything
    // else of the binding, which leaves the first provider's ids.
    EXPECT_EQ(f->reference.ValueWithRule(field, header_repeat, 3, 1), r.first_provider) << r.name;
  }
}

// Names of one loop do not read the loop after it. A subscriber or payer of
// the insurance names without N3/N4 of its own has no address: its search
// ends at the next NM1, so it reads neither the service facility's address
// later in the claim nor, in the last unit of a billing provider, the next
// billing provider's. The claim billing provider is the NM1*85 of the
// unit's first HL: a unit that begins at a subscriber level has none, and
// the last one of a billing provider does not take the next one's.
TEST(ClaimLookupFaults, NamesOfOneLoopDoNotReadTheNext) {
  // Two billing providers. Under the first are two units: in one, the subscriber and payer have no
  // N3/N4 and the claim has an NM1*77 with an address; in the other, the subscriber has an
  // address. The second provider has one unit whose payer has an address. Neither unit of the
  // first provider begins at a billing-provider HL.
  const std::string text =
      "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *230201*0900*^*"
      "00501*000000031*0*P*:~GS*HC*SUBMITTER*RECEIVER*20230201*0900*31*X*005010X222A1~"
      "ST*837*0031*005010X222A1~BHT*0019*00*BATCH31*20230201*0900*CH~"
      "NM1*41*2*SUBMITTER*****46*S2~NM1*40*2*RECEIVER*****46*R2~"
      "HL*1**20*1~NM1*85*2*FIRST PRACTICE*****XX*1777777777~N3*10 FIRST ST~N4*YORK*PA*17401~"
      "HL*2*1*22*0~SBR*P*18*******CI~NM1*IL*1*GREEN*GARY****MI*G1~"
      "NM1*PR*2*PAYER A*****PI*PA~CLM*U1*20***11:B:1*Y*A*Y*Y~"
      "NM1*77*2*FACILITY*****XX*1666666666~N3*5 FACILITY RD~N4*LANCASTER*PA*17601~"
      "LX*1~SV1*HC:99211*20*UN*1***1~"
      "HL*3*1*22*0~SBR*P*18*******CI~NM1*IL*1*BLACK*BETTY****MI*B1~N3*7 OWN ST~"
      "N4*YORK*PA*17404~NM1*PR*2*PAYER B*****PI*PB~CLM*U2*25***11:B:1*Y*A*Y*Y~"
      "LX*1~SV1*HC:99211*25*UN*1***1~"
      "HL*4**20*1~NM1*85*2*SECOND PRACTICE*****XX*1888888888~N3*20 SECOND ST~"
      "N4*ERIE*PA*16501~HL*5*4*22*0~SBR*P*18*******CI~NM1*IL*1*WHITE*WENDY****MI*W1~"
      "NM1*PR*2*PAYER C*****PI*PC~N3*1 PAYER WAY~N4*ERIE*PA*16502~"
      "CLM*U3*30***11:B:1*Y*A*Y*Y~LX*1~SV1*HC:99212*30*UN*1***1~"
      "SE*33*0031~GE*1*31~IEA*1*000000031~";
  // A headless UI is in place while the interchange is loaded and asked.
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const Loaded f(text, true);
  const Case cases[] = {
      {"PRIMARYPAYERNAME", "PAYER A", 1},
      {"PRIMARYPAYERADDR1", "", 1},
      {"PRIMARYPAYERCITY", "", 1},
      {"PRIMARYSUBADDR1", "", 1},
      {"PRIMARYSUBZIP", "", 1},
      {"FACILITYADDR1", "5 FACILITY RD", 1},
      {"PRIMARYPAYERADDR1", "", 2},
      {"PRIMARYPAYERZIP", "", 2},
      {"PRIMARYSUBADDR1", "7 OWN ST", 2},
      {"PRIMARYSUBZIP", "17404", 2},
      {"PRIMARYPAYERADDR1", "1 PAYER WAY", 3},
      {"PRIMARYPAYERSTATE", "PA", 3},
      {"PRIMARYSUBADDR1", "", 3},
      {"CLAIMBILLINGPROVIDERNAME", "", 2},
      {"CLAIMBILLINGPROVIDERADDR1", "", 2},
      {"CLAIMBILLINGPROVIDERID", "", 2},
      {"CLAIMBILLINGPROVIDERNAME", "", 3},
      {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", "FIRST PRACTICE", 2},
      {"HIERARCHIALCLAIMBILLINGPROVIDERADDR1", "20 SECOND ST", 3},
  };
  for (const Case& c : cases) {
    const BoundField field = BindField(c.name, UserFieldTable());
    // Every case is checked with both the lookup and the reference, so the two also agree where a
    // loop ends.
    EXPECT_EQ(f.Get(c.name, c.claim), c.value) << c.name << " of claim " << c.claim;
    EXPECT_EQ(f.reference.Value(field, c.claim, 1), c.value) << c.name << " of claim " << c.claim;
  }
}

// ABK, ABF, ABN, BBR and BBQ are read like BK, BF, BN, BR and BQ.
TEST(ClaimLookupFaults, Icd10QualifiersReadLikeTheirIcd9Twins) {
  const auto f = Load("837i_5010_icd10.x12");
  const char* const names[] = {"PRINCIPALDX", "OTHERDX01", "ECODE", "PRINCIPLEPROC", "OTHERPROC01"};
  for (const char* name : names) {
    const BoundField field = BindField(name, UserFieldTable());
    // The 5010 fixture's HI groups use only the ICD-10 qualifiers, so any text here shows that
    // those qualifiers matched.
    EXPECT_NE(f->lookup.Value(field, 1, 1), "") << name;
    // The same rule knowing only the ICD-9 qualifier finds nothing.
    rules::Rule icd9 = *field.rule();
    // Clearing anchor.q2 leaves the rule knowing only its ICD-9 qualifier. The fallback is copied
    // and cleared the same way, so that it cannot find the ICD-10 group either. The bound rule
    // itself is left unchanged.
    icd9.anchor.q2 = {};
    rules::Rule fallback;
    if (icd9.fallback != nullptr) {
      fallback = *icd9.fallback;
      fallback.anchor.q2 = {};
      icd9.fallback = &fallback;
    }
    EXPECT_EQ(f->reference.ValueWithRule(field, icd9, 1, 1), "") << name;
  }
}

// MULTICLAIMTOTAL adds exactly: 50.1 + 75.2 is 125.3, which a double sum
// misses.
TEST(ClaimLookupFaults, ClaimTotalsAreExact) {
  const auto f = Load("837p_5010_claims.x12");
  EXPECT_EQ(f->Get("MULTICLAIMTOTAL", 2, 1), "125.3");
  char buffer[64];
  // to_chars gives the shortest text that reads back as the double sum, and that text is not
  // 125.3, whereas the lookup's total is.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, 50.1 + 75.2).ptr;
  EXPECT_NE(std::string(buffer, end), "125.3");
}

// Records of 64 KB or more (their elements are not noted in advance but
// found when read): a long element in front of the ones read, a long
// qualifier, and a long CLM in a unit of two claims. Every name agrees with
// the documented scans (below).
std::string WithLongRecords() {
  // Starts from the professional fixture. If the file cannot be read, value_or gives empty text
  // and each replacement then fails its EXPECT.
  std::string text = ReadWholeFile(Fixture("837p_5010_claims.x12")).value_or("");
  // 70000 characters, more than 65536, so each record it goes into is at least 64 KB long.
  const std::string long_text(70000, 'X');
  // Replaces only the first match, and reports a missing pattern instead of leaving the text
  // quietly unchanged.
  auto replace = [&](std::string_view from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  // Lengthens NM103 of the first subscriber, so the first name and everything after it lie past
  // the long element.
  replace("NM1*IL*1*SMITH*JOHN", "NM1*IL*1*SMITH" + long_text + "*JOHN");
  // Puts a REF with a 70000-character qualifier just before the REF*SY, so a search by qualifier
  // must step over it.
  replace("REF*SY*123456789~", "REF*" + long_text + "*1~REF*SY*123456789~");
  // Lengthens CLM01 of PCN2A, the first of the two claims of unit 2.
  replace("CLM*PCN2A*50.1", "CLM*PCN2A" + long_text + "*50.1");
  return text;
}

TEST(ClaimLookupFaults, LongRecordsReadLikeShortOnes) {
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const Loaded f(WithLongRecords(), true);
  // The long element comes back whole, and the elements and records after it are still found.
  EXPECT_EQ(f.Get("SUBLNAME", 1, 1), "SMITH" + std::string(70000, 'X'));
  EXPECT_EQ(f.Get("SUBFNAME", 1, 1), "JOHN");
  EXPECT_EQ(f.Get("SUBSSN", 1, 1), "123456789");
  // The long CLM does not disturb unit 2: its CLM02 reads as before, and occurrence 2 still names
  // the other claim.
  EXPECT_EQ(f.Get("CLAIMID", 2, 1), "PCN2A" + std::string(70000, 'X'));
  EXPECT_EQ(f.Get("CLAIMAMT", 2, 1), "50.1");
  EXPECT_EQ(f.Get("CLAIMID", 2, 2), "PCN2B");
}

// --- the fast lookup against the documented scans ---------------------------

// Asks every name of the table (and a few user names) for every claim and
// occurrence, plus one beyond each end, in claim order and again in name
// order (so that the lookup's remembered claim changes between requests).
void ExpectSameAsReference(const x12::SegmentList& list, const x12::ClaimIndex& index,
                           const std::string& what, bool both_orders) {
  // A fresh lookup for each call, so each list starts with nothing remembered. The reference on
  // the same list gives the expected text.
  const ClaimLookup lookup(list, index);
  const ReferenceClaimLookup reference(list, index);
  const UserFieldTable udf = UserFieldTable::FromText(kUdfIni);
  std::vector<BoundField> fields;
  // Names from ExpandedFieldNames(4, 3), plus four user names of kUdfIni covering the claim and
  // header loops, the prefix match and a whole-segment RETURN.
  for (const std::string& name : ExpandedFieldNames(4, 3)) fields.push_back(BindField(name, udf));
  for (const char* name : {"MYMRN", "MYBILLER", "MYXY", "MYSEG"}) {
    fields.push_back(BindField(name, udf));
  }
  struct Request {
    std::size_t claim;
    std::size_t occurrence;
  };
  std::vector<Request> requests;
  // Units 0 through UnitCount() + 1, and for each, occurrences 0 through max(ClaimCount, 1) + 1,
  // so every range is asked one past both of its ends. For example, unit 2 of the professional
  // fixture has two claims and is asked for occurrences 0 to 3. Units outside the index have
  // ClaimCount 0 and are asked for 0 to 2.
  for (std::size_t c = 0; c <= lookup.UnitCount() + 1; ++c) {
    const std::size_t m = std::max<std::size_t>(lookup.ClaimCount(c), 1);
    for (std::size_t k = 0; k <= m + 1; ++k) requests.push_back({c, k});
  }
  // Counts every mismatch but reports only the first ten, so that one wrong rule does not flood
  // the output.
  std::size_t mismatches = 0;
  // The export's form writes every value into one text whose old contents
  // must never show through.
  std::string reused = "left over from an earlier value";
  // A row's form: every name bound as a column of the lookup, the values
  // written into texts that held the values of the request before.
  std::vector<std::uint32_t> columns(fields.size());
  // Every field becomes a column, in order, so row[i] holds the value of fields[i].
  for (std::uint32_t i = 0; i < columns.size(); ++i) columns[i] = i;
  // Bound once for all requests. fields outlives bound, as both live until the function returns.
  const BoundColumns bound = lookup.BindColumns(fields, columns);
  std::vector<std::string> row(fields.size(), "left over from an earlier row");
  // `in_row`: the field's value in the row of the request, or null.
  auto compare = [&](const BoundField& field, const Request& r, const std::string* in_row) {
    // The direct answer picks its level with IsClaimLevel, as Lookup does.
    const std::string fast = field.IsClaimLevel() ? lookup.Value(field, r.claim, r.occurrence)
                                                  : lookup.HeaderValue(field, r.claim);
    const std::string slow = field.IsClaimLevel() ? reference.Value(field, r.claim, r.occurrence)
                                                  : reference.HeaderValue(field, r.claim);
    // The same text receives every field of every request, so anything left from an earlier value
    // would show up as a mismatch.
    lookup.LookupInto(field, r.claim, r.occurrence, reused);
    // The increment sits after the comparison, so only a failing value is counted, and only the
    // first ten are reported.
    if ((fast != slow || reused != slow) && ++mismatches <= 10) {
      ADD_FAILURE() << what << ": " << field.name() << " claim " << r.claim << " occurrence "
                    << r.occurrence << ": \"" << fast << "\" (into a text: \"" << reused
                    << "\") but the scans give \"" << slow << "\"";
    }
    if (in_row != nullptr && *in_row != slow && ++mismatches <= 10) {
      ADD_FAILURE() << what << ": " << field.name() << " claim " << r.claim << " occurrence "
                    << r.occurrence << ": \"" << *in_row << "\" in a row but the scans give \""
                    << slow << "\"";
    }
    // The exports leave out the names of the lines a claim lacks.
    const std::uint32_t line = field.LineNeeded();
    // Checks what LineMask and LineNeeded promise together: when bit n is clear for the claim, a
    // name that hangs on line n has no text.
    if (line != 0 && ((lookup.LineMask(r.claim, r.occurrence) >> line) & 1) == 0 && !slow.empty() &&
        ++mismatches <= 10) {
      ADD_FAILURE() << what << ": " << field.name() << " claim " << r.claim << " occurrence "
                    << r.occurrence << " has no line " << line << " but the scans give \"" << slow
                    << "\"";
    }
  };
  // Row order: all columns of one request filled by ValuesInto, then each checked, so the
  // remembered claim changes once per request.
  for (const Request& r : requests) {
    lookup.ValuesInto(bound, r.claim, r.occurrence, row);
    for (std::size_t i = 0; i < fields.size(); ++i) compare(fields[i], r, &row[i]);
  }
  // Name order: every request for one field before the next field, so the remembered unit and
  // claim change on almost every call.
  if (both_orders) {
    for (const BoundField& field : fields) {
      for (const Request& r : requests) compare(field, r, nullptr);
    }
  }
  EXPECT_EQ(mismatches, 0u) << what;
}

TEST(ClaimLookupAgreement, FixturesGiveWhatTheDocumentedScansGive) {
  std::vector<fs::path> files;
  // Every regular file of both fixture folders is compared, whatever transaction it holds.
  for (const char* folder : {"tests/data/claims", "tests/data/x12"}) {
    for (const auto& e : fs::directory_iterator(fs::path(ARDENTIX_SOURCE_DIR) / folder)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
  }
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  for (const fs::path& file : files) {
    const x12::X12File x = x12::LoadX12File(file);
    // Both request orders are run here; the sample test below runs only the row order.
    ExpectSameAsReference(x.list, x.index, file.filename().string(), true);
  }
  // The long-record text gets the same full comparison.
  const x12::X12File x = x12::LoadX12Bytes(WithLongRecords());
  ExpectSameAsReference(x.list, x.index, "records of 64 KB or more", true);
}

TEST(ClaimLookupAgreement, SampleFilesGiveWhatTheDocumentedScansGive) {
  const fs::path root = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(root)) GTEST_SKIP() << "sample folder " << root << " is absent";
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  std::size_t files = 0, claims = 0;
  for (const auto& e : fs::directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const x12::X12File x = x12::LoadX12File(e.path());
    const std::string name = e.path().filename().string();
    ++files;
    ExpectSameAsReference(x.list, x.index, name, false);
    // The sets as the dispatcher hands them to the claim listing.
    if (!x12::SetHeaderValue(x.list, x.list.size(), 1, 1, "ST").starts_with("837")) continue;
    // Each interchange, and then each of its sets, is extracted and given its own index, so units
    // are numbered within the set as in the listing.
    for (std::size_t i = 1; i <= x12::CountSegmentsOfKind("ISA", x.list); ++i) {
      const x12::SegmentList batch = x12::ExtractInterchange(x.list, i);
      for (std::size_t s = 1; s <= x12::CountSegmentsOfKind("ST", batch); ++s) {
        const x12::SegmentList set = x12::ExtractSet(batch, s);
        const x12::ClaimIndex index = x12::BuildClaimIndex(set, 3);
        // Counts the HL segments of all the sets, of every level, as a measure of how much the
        // samples held.
        claims += x12::CountSegmentsOfKind("HL", set);
        ExpectSameAsReference(set, index, name + " set " + std::to_string(s), false);
      }
    }
  }
  // More than 100 files and more than 100 HLs must have been read, so a folder left nearly empty
  // fails instead of passing.
  EXPECT_GT(files, 100u);
  EXPECT_GT(claims, 100u);
}

// --- other tools' readings of the shared samples ----------------------------

// The text between <tag> and </tag> of every occurrence, in order.
std::vector<std::string_view> Regions(std::string_view text, std::string_view tag) {
  // Scans left to right for each open tag and the first close tag after it, then resumes after
  // that close. An open tag with no close ends the search, and an absent tag gives an empty list.
  std::vector<std::string_view> out;
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  std::size_t at = 0;
  while ((at = text.find(open, at)) != std::string_view::npos) {
    const std::size_t begin = at + open.size();
    const std::size_t end = text.find(close, begin);
    if (end == std::string_view::npos) break;
    out.push_back(text.substr(begin, end - begin));
    at = end + close.size();
  }
  return out;
}

// The text of the first region of that tag, or empty text when there is none, which matches the
// lookup's empty text for a missing value.
std::string TagValue(std::string_view region, std::string_view tag) {
  const auto values = Regions(region, tag);
  return values.empty() ? std::string() : std::string(values.front());
}

TEST(ClaimLookupSamples, Pyx12Simple837pAgreesWithItsXmlRendering) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  std::string xml;
  // The XML rendering of the same sample gives the expected values; without it the test is
  // skipped, not failed.
  if (!ReadWholeFile(root / "expected/pyx12__test_files_simple_837p.xml.idtag", xml)) {
    GTEST_SKIP() << "pyx12 sample rendering is absent";
  }
  Loaded f(root / "files/pyx12__simple_837p.txt");
  // One unit with two claims: the header, subscriber and payer values must be the same for both
  // occurrences.
  ASSERT_EQ(f.lookup.UnitCount(), 1u);
  ASSERT_EQ(f.lookup.ClaimCount(1), 2u);

  // The loops of the rendering for the billing provider, the subscriber, the payer, and the SBR of
  // the subscriber level. at(0) throws when one is missing, which fails the test.
  const std::string_view billing = Regions(xml, "L2010AA").at(0);
  const std::string_view subscriber = Regions(xml, "L2010BA").at(0);
  const std::string_view payer = Regions(xml, "L2010BB").at(0);
  const std::string_view sbr = Regions(Regions(xml, "L2000B").at(0), "SBR").at(0);
  struct Pair {
    const char* name;
    std::string expected;
  };
  const Pair header[] = {
      {"BILLINGPROVIDERNAME", TagValue(billing, "NM103")},
      {"HIERARCHIALCLAIMBILLINGPROVIDERNAME", TagValue(billing, "NM103")},
      {"BILLINGPROVIDERIDCODE", TagValue(billing, "NM108")},
      {"BILLINGPROVIDERID", TagValue(billing, "NM109")},
      {"BILLINGPROVIDERADDR1", TagValue(billing, "N301")},
      {"BILLINGPROVIDERCITY", TagValue(billing, "N401")},
      {"BILLINGPROVIDERST", TagValue(billing, "N402")},
      {"BILLINGPROVIDERZIP", TagValue(billing, "N403")},
      {"BILLINGPROVIDERSECONDARYIDCODE1", TagValue(billing, "REF01")},
      {"BILLINGPROVIDERSECONDARYID1", TagValue(billing, "REF02")},
      {"SUBLNAME", TagValue(subscriber, "NM103")},
      {"SUBFNAME", TagValue(subscriber, "NM104")},
      {"SUBID", TagValue(subscriber, "NM109")},
      {"SUBADDR1", TagValue(subscriber, "N301")},
      {"SUBCITY", TagValue(subscriber, "N401")},
      {"SUBST", TagValue(subscriber, "N402")},
      {"SUBZIP", TagValue(subscriber, "N403")},
      {"SUBDOB", TagValue(subscriber, "DMG02")},
      {"SUBSEX", TagValue(subscriber, "DMG03")},
      {"SUBORDERCODE", TagValue(sbr, "SBR01")},
      {"SUBCLMTYPECODE", TagValue(sbr, "SBR09")},
      {"PAYERNAME", TagValue(payer, "NM103")},
      {"PAYERID", TagValue(payer, "NM109")},
  };
  for (std::size_t k = 1; k <= 2; ++k) {
    for (const Pair& p : header) {
      // An empty expectation would match a missing value by chance, so every one of them must have
      // text.
      ASSERT_NE(p.expected, "") << p.name;
      EXPECT_EQ(f.Get(p.name, 1, k), p.expected) << p.name << " claim " << k;
    }
  }
  // The patient is the subscriber: SBR02 18, no patient level.
  EXPECT_EQ(TagValue(sbr, "SBR02"), "18");
  // With no patient loop in the rendering, PATLNAME must be empty, and SUBREL words SBR02 18 as
  // Self.
  EXPECT_TRUE(Regions(xml, "L2010CA").empty());
  EXPECT_EQ(f.Get("SUBREL"), "Self");
  EXPECT_EQ(f.Get("PATLNAME"), "");

  // Each claim and its service lines.
  const auto claims = Regions(xml, "L2300");
  ASSERT_EQ(claims.size(), 2u);
  for (std::size_t k = 1; k <= claims.size(); ++k) {
    const std::string_view claim = claims[k - 1];
    // Claim k of the unit is the k-th L2300 of the rendering, so each claim is compared with its
    // own loop.
    EXPECT_EQ(f.Get("CLAIMID", 1, k), TagValue(claim, "CLM01"));
    EXPECT_EQ(f.Get("CLAIMAMT", 1, k), TagValue(claim, "CLM02"));
    EXPECT_EQ(f.Get("FACILITYCODEVALUE", 1, k), TagValue(claim, "CLM05-01"));
    EXPECT_EQ(f.Get("FREQUENCYTYPECODE", 1, k), TagValue(claim, "CLM05-03"));
    EXPECT_EQ(f.Get("PRINCIPALDX", 1, k), TagValue(claim, "HI01-02"));
    const auto rendering = Regions(claim, "L2310B");
    EXPECT_EQ(f.Get("RENLNAME", 1, k),
              rendering.empty() ? std::string() : TagValue(rendering[0], "NM103"));
    const auto lines = Regions(claim, "L2400");
    ASSERT_FALSE(lines.empty());
    for (std::size_t n = 1; n <= lines.size() + 1; ++n) {
      const std::string_view line = n <= lines.size() ? lines[n - 1] : std::string_view();
      const std::string no = std::to_string(n);
      // Each line name reads the line of that number from its claim's loop; TagValue on the empty
      // view gives empty text.
      EXPECT_EQ(f.Get("PROC" + no, 1, k), TagValue(line, "SV101-02")) << k << " " << n;
      EXPECT_EQ(f.Get("MODA" + no, 1, k), TagValue(line, "SV101-03")) << k << " " << n;
      EXPECT_EQ(f.Get("AMT" + no, 1, k), TagValue(line, "SV102")) << k << " " << n;
      EXPECT_EQ(f.Get("UNITS" + no, 1, k), TagValue(line, "SV104")) << k << " " << n;
      EXPECT_EQ(f.Get("DXLINK" + no, 1, k), TagValue(line, "SV107-01")) << k << " " << n;
      EXPECT_EQ(f.Get("DOS" + no, 1, k), TagValue(line, "DTP03")) << k << " " << n;
      EXPECT_EQ(f.Get("LINEITEMCONTROLNUMBER" + no, 1, k), TagValue(line, "REF02"))
          << k << " " << n;
    }
  }
  // The unit total adds the CLM02 of both claims, whichever occurrence is asked.
  EXPECT_EQ(f.Get("MULTICLAIMTOTAL", 1, 2), "42");
}

TEST(ClaimLookupSamples, OopFactoryInstitutional4010) {
  const fs::path file =
      fs::path(ARDENTIX_SAMPLES_DIR) / "files/oopfactory__hipaa_Claims_InstitutionalClaim4010.txt";
  if (!fs::is_regular_file(file)) GTEST_SKIP() << file << " is absent";
  Loaded f(file);
  // One unit holding one claim, so every value is read from the scans of the whole unit.
  ASSERT_EQ(f.lookup.UnitCount(), 1u);
  EXPECT_EQ(f.lookup.ClaimCount(1), 1u);
  const Case cases[] = {
      {"CLAIMTYPE", "Institutional"},
      {"CLAIMID", "756048Q"},
      {"CLAIMAMT", "89.93"},
      {"MEDICALRECORDNUMBER", "TEST MEDICAL RECORD NUMBER"},
      {"FACILITYCODEVALUE", "14"},
      {"FACILITYCODEQUALIFIER", "A"},
      {"FREQUENCYTYPECODE", "1"},
      {"ADMISSIONTYPECODE", "3"},
      {"ADMISSIONSOURCECODE", "1"},
      {"BILLINGPROVIDERNAME", "JONES HOSPITAL"},
      {"BILLINGPROVIDERID", "330127"},
      {"BILLINGPROVIDERADDR1", "225 MAIN STREET BARKLEY BUILDING"},
      {"BILLINGPROVIDERCITY", "CENTERVILLE"},
      {"BILLINGPROVIDERSECONDARYIDCODE2", "EI"},
      {"BILLINGPROVIDERSECONDARYID2", "123456789"},  // the tax id
      {"IREVCODE1", "305"},
      {"IPROC1", "85025"},
      {"IAMT2", "76.54"},
  };
  // Each case asks unit 1, occurrence 1.
  for (const Case& c : cases) EXPECT_EQ(f.Get(c.name), c.value) << c.name;
  // Statement dates 1996-09-11 to 1996-09-12.
  EXPECT_EQ(f.Get("STATEMENTDATE").substr(0, 8), "19960911");
}

}  // namespace
}  // namespace ardentix::claims
