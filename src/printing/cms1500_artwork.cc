/*
 * Describes the blank CMS-1500 form as data: tables of horizontal rules, vertical rules, check
 * boxes and captions on the form grid, plus one caption table per revision. Build expands the
 * tables into one Artwork, turning each row into an ArtRule or ArtCaption and each check box into
 * four thin rules, then appends the requested revision's captions after the common ones.
 * FormArtwork builds all three revisions together on its first call and afterwards only hands out
 * references to those stored results.
 */
#include "printing/cms1500_artwork.h"

namespace ardentix::printing {

namespace {

// The frame edges sit a fifth of a column outside columns 0 and 80, so the frame encloses the
// whole text area with a little to spare on each side.
constexpr double kLeft = -0.2;
constexpr double kRight = 80.2;

// Horizontal rules: at the top of `line`, from column a to b.
struct HRule {
  // Lines and columns are grid units, fractions allowed; only width is in points.
  double line, a, b, width;
};
constexpr HRule kHorizontal[] = {
    {6, kLeft, kRight, 1.0},  {8, kLeft, kRight, 0.5},  {10, kLeft, kRight, 0.5},
    {12, kLeft, 29, 0.5},     {12, 49, kRight, 0.5},    {14, kLeft, 29, 0.5},
    {14, 49, kRight, 0.5},    {16, kLeft, kRight, 0.5}, {18, kLeft, 29, 0.5},
    {18, 49, kRight, 0.5},    {20, kLeft, 29, 0.5},     {20, 49, kRight, 0.5},
    {22, kLeft, 29, 0.5},     {22, 49, kRight, 0.5},    {24, kLeft, kRight, 0.5},
    {26, kLeft, kRight, 1.0}, {30, kLeft, kRight, 0.5}, {32, kLeft, kRight, 0.5},
    {33, 29, 49, 0.25},       {34, kLeft, kRight, 0.5}, {36, kLeft, kRight, 0.5},
    {38, 49, kRight, 0.5},    {40, kLeft, kRight, 1.0}, {42, kLeft, kRight, 0.5},
    {44, kLeft, kRight, 0.5}, {46, kLeft, kRight, 0.5}, {48, kLeft, kRight, 0.5},
    {50, kLeft, kRight, 0.5}, {52, kLeft, kRight, 0.5}, {54, kLeft, kRight, 1.0},
    {56, kLeft, kRight, 0.5}, {60, 22.5, kRight, 0.25}, {61.5, kLeft, kRight, 1.0},
};

// Vertical rules: at `column`, from line a to b.
struct VRule {
  // The table carries no width; Build draws every vertical rule 0.5 point wide.
  double column, a, b;
};
constexpr VRule kVertical[] = {
    {kLeft, 6, 61.5}, {kRight, 6, 61.5}, {49, 6, 40},    {29, 8, 26},      {24, 12, 14},
    {74, 12, 14},     {19, 14, 16},      {65, 14, 16},   {49, 26, 30},     {29, 30, 36},
    {9.5, 41, 54},    {18.5, 40, 54},    {21.5, 40, 54}, {25.5, 40, 54},   {31.5, 41, 54},
    {34.5, 42, 54},   {37.5, 42, 54},    {40.5, 42, 54}, {43.5, 40, 54},   {51.5, 40, 54},
    {59.7, 40, 54},   {64.7, 40, 54},    {67.7, 40, 54}, {22.5, 54, 61.5}, {36.5, 54, 56},
    {49, 54, 61.5},   {61.5, 54, 56},    {70.5, 54, 56}, {35.5, 60, 61.5}, {62.5, 60, 61.5},
};

// The shaded half of each service line is set off by a thin rule.
constexpr double kServiceSplitFrom = kLeft;
// Ends at column 67.7, where a vertical rule of the service area also stands, so the split lines
// stop at that boundary instead of running to the frame.
constexpr double kServiceSplitTo = 67.7;

// Check boxes: the square around the "X" at (line, column).
struct Check {
  // The grid cell of the mark itself; Build draws the square around that cell.
  double line, column;
};
constexpr Check kChecks[] = {
    {7, 0},   {7, 7},   {7, 14},  {7, 23},  {7, 30},  {7, 37},  {7, 44},  {9, 42},  {9, 46},
    {11, 32}, {11, 36}, {11, 38}, {11, 41}, {19, 34}, {19, 40}, {21, 34}, {21, 40}, {23, 34},
    {23, 40}, {19, 68}, {19, 73}, {25, 51}, {25, 56}, {55, 16}, {55, 18}, {55, 37}, {55, 41},
};

constexpr ArtCaption kCaptions[] = {
    {4.9, 25, "HEALTH INSURANCE CLAIM FORM", 11, true},
    {5.3, 76, "PICA", 5.5, true},
    {6.05, 0, "1. MEDICARE", 5},
    {6.05, 7, "MEDICAID", 5},
    {6.05, 14, "TRICARE CHAMPUS", 5},
    {6.05, 23, "CHAMPVA", 5},
    {6.05, 30, "GROUP", 5},
    {6.05, 37, "FECA", 5},
    {6.05, 44, "OTHER", 5},
    {6.05, 49.3, "1a. INSURED'S I.D. NUMBER      (For Program in Item 1)", 5},
    {8.05, 0, "2. PATIENT'S NAME (Last Name, First Name, Middle Initial)", 5},
    {8.05, 29.3, "3. PATIENT'S BIRTH DATE       SEX", 5},
    {8.6, 30.5, "MM   DD   YY", 4.5},
    {9.2, 41, "M", 5},
    {9.2, 45, "F", 5},
    {8.05, 49.3, "4. INSURED'S NAME (Last Name, First Name, Middle Initial)", 5},
    {10.05, 0, "5. PATIENT'S ADDRESS (No., Street)", 5},
    {10.05, 29.3, "6. PATIENT RELATIONSHIP TO INSURED", 5},
    {10.6, 31.7, "Self", 4},
    {10.6, 35.5, "Sp.", 4},
    {10.6, 37.6, "Ch.", 4},
    {10.6, 40.5, "Other", 4},
    {10.05, 49.3, "7. INSURED'S ADDRESS (No., Street)", 5},
    {12.05, 0, "CITY", 5},
    {12.05, 24.3, "STATE", 5},
    {12.05, 29.3, "8. PATIENT STATUS", 5},
    {12.05, 49.3, "CITY", 5},
    {12.05, 74.3, "STATE", 5},
    {14.05, 0, "ZIP CODE", 5},
    {14.05, 19.3, "TELEPHONE (Include Area Code)", 5},
    {14.05, 49.3, "ZIP CODE", 5},
    {14.05, 65.3, "TELEPHONE (Include Area Code)", 5},
    {16.05, 0, "9. OTHER INSURED'S NAME (Last Name, First Name, Middle Initial)", 5},
    {16.05, 29.3, "10. IS PATIENT'S CONDITION RELATED TO:", 5},
    {16.05, 49.3, "11. INSURED'S POLICY GROUP OR FECA NUMBER", 5},
    {18.05, 0, "a. OTHER INSURED'S POLICY OR GROUP NUMBER", 5},
    {18.05, 29.3, "a. EMPLOYMENT? (Current or Previous)", 5},
    {18.05, 49.3, "a. INSURED'S DATE OF BIRTH              SEX", 5},
    {19.2, 35.2, "YES", 5},
    {19.2, 41.2, "NO", 5},
    {19.2, 67, "M", 5},
    {19.2, 72, "F", 5},
    {20.05, 0, "b. OTHER INSURED'S DATE OF BIRTH     SEX", 5},
    {20.05, 29.3, "b. AUTO ACCIDENT?        PLACE (State)", 5},
    {20.05, 49.3, "b. EMPLOYER'S NAME OR SCHOOL NAME", 5},
    {21.2, 35.2, "YES", 5},
    {21.2, 41.2, "NO", 5},
    {22.05, 0, "c. EMPLOYER'S NAME OR SCHOOL NAME", 5},
    {22.05, 29.3, "c. OTHER ACCIDENT?", 5},
    {22.05, 49.3, "c. INSURANCE PLAN NAME OR PROGRAM NAME", 5},
    {23.2, 35.2, "YES", 5},
    {23.2, 41.2, "NO", 5},
    {24.05, 0, "d. INSURANCE PLAN NAME OR PROGRAM NAME", 5},
    {24.05, 29.3, "10d. RESERVED FOR LOCAL USE", 5},
    {24.05, 49.3, "d. IS THERE ANOTHER HEALTH BENEFIT PLAN?", 5},
    {25.2, 52.2, "YES", 5},
    {25.2, 57.2, "NO", 5},
    {26.1, 8, "READ BACK OF FORM BEFORE COMPLETING & SIGNING THIS FORM.", 5.5, true},
    {26.8, 0,
     "12. PATIENT'S OR AUTHORIZED PERSON'S SIGNATURE  I authorize the release of any "
     "medical or other information",
     4.5},
    {27.4, 0,
     "necessary to process this claim. I also request payment of government benefits "
     "either to myself or to the party",
     4.5},
    {26.8, 49.3, "13. INSURED'S OR AUTHORIZED PERSON'S SIGNATURE  I authorize", 4.5},
    {27.4, 49.3, "payment of medical benefits to the undersigned physician or", 4.5},
    {28.0, 49.3, "supplier for services described below.", 4.5},
    {29.2, 0, "SIGNED", 5},
    {29.2, 33, "DATE", 5},
    {29.2, 50, "SIGNED", 5},
    {30.05, 0, "14. DATE OF CURRENT:  ILLNESS, INJURY OR PREGNANCY", 5},
    {30.05, 29.3, "15. IF PATIENT HAS HAD SAME OR SIMILAR ILLNESS", 5},
    {30.05, 49.3, "16. DATES PATIENT UNABLE TO WORK IN CURRENT OCCUPATION", 5},
    {32.05, 0, "17. NAME OF REFERRING PROVIDER OR OTHER SOURCE", 5},
    {32.05, 29.3, "17a.", 5},
    {33.1, 29.3, "17b. NPI", 5},
    {32.05, 49.3, "18. HOSPITALIZATION DATES RELATED TO CURRENT SERVICES", 5},
    {33.2, 50, "FROM", 5},
    {33.2, 64, "TO", 5},
    {34.05, 0, "19. RESERVED FOR LOCAL USE", 5},
    {34.05, 49.3, "20. OUTSIDE LAB?                 $ CHARGES", 5},
    {36.05, 0, "21. DIAGNOSIS OR NATURE OF ILLNESS OR INJURY", 5},
    {36.05, 49.3, "22. MEDICAID RESUBMISSION CODE      ORIGINAL REF. NO.", 5},
    {38.05, 49.3, "23. PRIOR AUTHORIZATION NUMBER", 5},
    {40.05, 0, "24. A.  DATE(S) OF SERVICE", 5},
    {40.7, 1, "From", 5},
    {40.7, 10.5, "To", 5},
    {41.3, 0.5, "MM  DD  YY", 4.5},
    {41.3, 10, "MM  DD  YY", 4.5},
    {40.05, 18.7, "B. PLACE OF", 4.5},
    {40.6, 18.7, "SERVICE", 4.5},
    {40.05, 21.7, "C.", 4.5},
    {40.6, 21.7, "EMG", 4.5},
    {40.05, 25.7, "D. PROCEDURES, SERVICES, OR SUPPLIES", 5},
    {41.3, 26, "CPT/HCPCS", 4.5},
    {41.3, 32.5, "MODIFIER", 4.5},
    {40.05, 43.7, "E. DIAGNOSIS", 4.5},
    {40.6, 43.7, "POINTER", 4.5},
    {40.05, 51.7, "F.", 5},
    {40.8, 53, "$ CHARGES", 5},
    {40.05, 59.9, "G. DAYS", 4.5},
    {40.6, 59.9, "OR UNITS", 4.5},
    {40.05, 64.9, "H.", 4.5},
    {40.6, 64.9, "EPSDT", 4.5},
    {40.05, 67.9, "I. ID.", 4.5},
    {40.6, 67.9, "QUAL.", 4.5},
    {40.05, 71, "J. RENDERING", 4.5},
    {40.6, 71, "PROVIDER ID. #", 4.5},
    {54.05, 0, "25. FEDERAL TAX I.D. NUMBER", 5},
    {54.05, 15.5, "SSN EIN", 5},
    {54.05, 22.7, "26. PATIENT'S ACCOUNT NO.", 5},
    {54.05, 36.7, "27. ACCEPT ASSIGNMENT?", 5},
    {55.2, 38.2, "YES", 5},
    {55.2, 42.2, "NO", 5},
    {54.05, 49.3, "28. TOTAL CHARGE", 5},
    {54.05, 61.7, "29. AMOUNT PAID", 5},
    {54.05, 70.7, "30. BALANCE DUE", 5},
    {55.1, 49.3, "$", 5},
    {55.1, 61.7, "$", 5},
    {55.1, 70.7, "$", 5},
    {56.05, 0, "31. SIGNATURE OF PHYSICIAN OR SUPPLIER", 5},
    {56.6, 0, "INCLUDING DEGREES OR CREDENTIALS", 4.5},
    {56.05, 22.7, "32. SERVICE FACILITY LOCATION INFORMATION", 5},
    {56.05, 49.3, "33. BILLING PROVIDER INFO & PH #", 5},
    {60.6, 0, "SIGNED", 5},
    {60.6, 13, "DATE", 5},
    {60.6, 22.7, "a.", 5},
    {60.6, 35.7, "b.", 5},
    {60.6, 49.3, "a.", 5},
    {60.6, 62.7, "b.", 5},
    {61.7, 0, "NUCC Instruction Manual available at: www.nucc.org", 5},
};

// What each revision adds: its footer and the labels of box 21.
constexpr ArtCaption k0805[] = {
    {61.7, 50, "APPROVED OMB-0938-0999 FORM CMS-1500 (08-05)", 5, true},
    {5.2, 0, "APPROVED BY NATIONAL UNIFORM CLAIM COMMITTEE 08/05", 5},
    {37.1, 0.3, "1.", 5},
    {37.1, 28.3, "3.", 5},
    {39.1, 0.3, "2.", 5},
    {39.1, 28.3, "4.", 5},
};
// Keeps the box 21 numbers closer together than 08-05 (column 13.8 instead of 28.3) and carries
// its own footer.
constexpr ArtCaption k1290[] = {
    {61.7, 50, "FORM HCFA-1500 (12-90)", 5, true},
    {5.2, 0, "APPROVED OMB-0938-0008", 5},
    {37.1, 0.1, "1.", 5},
    {37.1, 13.8, "3.", 5},
    {39.1, 0.1, "2.", 5},
    {39.1, 13.8, "4.", 5},
};
constexpr ArtCaption k0212[] = {
    {61.7, 50, "APPROVED OMB-0938-1197 FORM 1500 (02-12)", 5, true},
    {5.2, 0, "APPROVED BY NATIONAL UNIFORM CLAIM COMMITTEE (NUCC) 02/12", 5},
    {36.05, 33, "ICD Ind.", 5},
    {37.1, 1, "A.", 5},
    {37.1, 13, "B.", 5},
    {37.1, 25, "C.", 5},
    {37.1, 37, "D.", 5},
    {38.1, 1, "E.", 5},
    {38.1, 13, "F.", 5},
    {38.1, 25, "G.", 5},
    {38.1, 37, "H.", 5},
    {39.1, 1, "I.", 5},
    {39.1, 13, "J.", 5},
    {39.1, 25, "K.", 5},
    {39.1, 37, "L.", 5},
};

// Rules come in this order: horizontal table, vertical table, six service splits, then the check
// boxes.
Artwork Build(FormRevision revision) {
  Artwork art;
  // A horizontal row keeps one line at both ends: {6, kLeft, kRight, 1.0} becomes {6, -0.2, 6,
  // 80.2, 1.0}.
  for (const HRule& r : kHorizontal) art.rules.push_back({r.line, r.a, r.line, r.b, r.width});
  // The line range becomes the two ends at one column: {49, 6, 40} becomes {6, 49, 40, 49, 0.5}.
  for (const VRule& r : kVertical) art.rules.push_back({r.a, r.column, r.b, r.column, 0.5});
  for (int k = 0; k < 6; ++k) {
    const double line = 43 + 2 * k;
    art.rules.push_back({line, kServiceSplitFrom, line, kServiceSplitTo, 0.2});
  }
  // Each check adds four 0.4-point rules: top, bottom, left side and right side.
  for (const Check& c : kChecks) {
    const double top = c.line + 0.12;
    const double bottom = c.line + 0.88;
    const double left = c.column - 0.15;
    const double right = c.column + 0.95;
    art.rules.push_back({top, left, top, right, 0.4});
    art.rules.push_back({bottom, left, bottom, right, 0.4});
    art.rules.push_back({top, left, bottom, left, 0.4});
    art.rules.push_back({top, right, bottom, right, 0.4});
  }
  art.captions.assign(std::begin(kCaptions), std::end(kCaptions));
  // A revision value outside the three cases matches no case and keeps only the common captions.
  switch (revision) {
    case FormRevision::k1290:
      art.captions.insert(art.captions.end(), std::begin(k1290), std::end(k1290));
      break;
    case FormRevision::k0212:
      art.captions.insert(art.captions.end(), std::begin(k0212), std::end(k0212));
      break;
    case FormRevision::k0805:
      art.captions.insert(art.captions.end(), std::begin(k0805), std::end(k0805));
      break;
  }
  return art;
}

}  // namespace

const Artwork& FormArtwork(FormRevision revision) {
  // The static array is built once, on the first call, and lives for the rest of the program, so
  // returned references stay valid.
  static const Artwork k[] = {Build(FormRevision::k0805), Build(FormRevision::k1290),
                              Build(FormRevision::k0212)};
  // Indexing by the enumerator's integer value requires k0805, k1290 and k0212 to convert to 0, 1
  // and 2, matching the array order.
  return k[static_cast<int>(revision)];
}

}  // namespace ardentix::printing
