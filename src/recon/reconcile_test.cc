/*
 * Checks the reconciliation end to end against fixture files. ReadAll reads the five fixtures into
 * one ReconInputs and reconciles them, and each test then inspects the row states, the sums, the
 * CSV cells or the HTML summary. Every test keeps its ReconInputs alive for as long as it uses the
 * result, because the rows point into it. Two tests read their own file sets to cover a claim id
 * submitted twice and a payment dated before its claim. A last test checks DateKey and DaysBetween
 * directly.
 */
#include "recon/reconcile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ardentix::recon {
namespace {

namespace fs = std::filesystem;

// Paths are rooted at ARDENTIX_SOURCE_DIR, which must be defined when the test is built, so the
// data is found whatever the working folder is.
fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/recon" / name;
}

// The fixtures: nine claims in three groups (claims.837), a 999 that accepts
// group 101's first set, rejects its second and accepts group 102 by its AK9,
// two 835s (a split payment, a reversal and re-payment, an unmatched
// payment) and a 277 that answers one claim.
ReconResult ReadAll(ReconInputs& in) {
  // Every file is read into the same inputs in turn. A failed read is reported with the file's
  // name, but the remaining files are still read and reconciled.
  for (const char* name : {"claims.837", "acks.999", "remit1.835", "remit2.835", "status.277"}) {
    EXPECT_TRUE(ReadReconFile(Fixture(name), in)) << name;
  }
  // The result's rows point into `in`, which is why the caller owns it and passes it by reference.
  return Reconcile(in);
}

// Splits a CSV line at every comma with no quoting, which fits ReconCsv blanking commas inside
// values. An empty line gives one empty cell, and a trailing comma gives a final empty cell.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = line.find(',', start);
    // With no comma left, the rest of the line is taken; otherwise the text up to the comma is
    // taken, so "A1,DOE" gives "A1" and then "DOE".
    cells.push_back(line.substr(start, at == std::string::npos ? line.npos : at - start));
    if (at == std::string::npos) return cells;
    start = at + 1;
  }
}

// Maps each row's id to its state text. The unmatched chain's id comes from its first payment
// (Z9), so ten ids cover the nine claims and one chain.
TEST(Reconcile, EveryFinalStateFromTheFixtures) {
  ReconInputs in;
  const ReconResult result = ReadAll(in);
  EXPECT_EQ(in.claims.size(), 9u);
  EXPECT_EQ(in.remittances.size(), 9u);
  std::map<std::string, std::string> state;
  for (const ReconRow& row : result.rows) state[row.id()] = std::string(FinalStateText(row.state));
  const std::map<std::string, std::string> want = {
      {"A1", "paid in full"},     {"A2", "paid partially"},
      {"A3", "denied"},           {"A4", "reversed and re-paid"},
      {"A5", "paid in full"},     {"B1", "rejected"},
      {"C1", "pending"},          {"C2", "no answer"},
      {"D1", "not acknowledged"}, {"Z9", "unmatched remittance"},
  };
  EXPECT_EQ(state, want);
  EXPECT_EQ(result.rows.size(), in.claims.size() + 1) << "claims plus the unmatched chain";
}

// Billed is summed over claim rows only, since an unmatched chain's billed amount comes from its
// payment and no claim carries it. Paid is summed over every row, so its equality with the payment
// total shows that each payment lands in exactly one row.
TEST(Reconcile, SumsPerStateEqualTheInputsAndChainsAreNotCountedTwice) {
  ReconInputs in;
  const ReconResult result = ReadAll(in);
  Decimal billed, paid, claims_billed, payments;
  std::map<FinalState, Decimal> paid_by_state;
  for (const ReconRow& row : result.rows) {
    if (row.claim != nullptr) billed += row.billed();
    paid += row.paid;
    paid_by_state[row.state] += row.paid;
  }
  for (const SubmittedClaim& c : in.claims) claims_billed += c.billed;
  for (const Remittance& r : in.remittances) payments += r.payment.paid;
  EXPECT_EQ(billed, claims_billed);
  EXPECT_EQ(billed.ToFixed(2), "1075.00");
  EXPECT_EQ(paid, payments);
  EXPECT_EQ(paid.ToFixed(2), "630.00");
  EXPECT_EQ(paid_by_state[FinalState::kPaidInFull].ToFixed(2), "400.00");  // A1 100, A5 100 + 200
  EXPECT_EQ(paid_by_state[FinalState::kReversedAndRepaid].ToFixed(2), "70.00");  // 80 - 80 + 70
  EXPECT_EQ(paid_by_state[FinalState::kUnmatchedRemittance].ToFixed(2), "40.00");
}

// Parses the CSV into lines ended by CR LF, which is how ReconCsv ends each line. The first line
// is the header, and each later row is keyed by its first cell, the id.
TEST(Reconcile, CsvRowsCarryTheClaimAnswersAndDays) {
  ReconInputs in;
  const std::string csv = ReconCsv(ReadAll(in));
  std::map<std::string, std::vector<std::string>> rows;
  std::size_t start = 0, at;
  std::vector<std::string> header;
  while ((at = csv.find("\r\n", start)) != std::string::npos) {
    std::vector<std::string> cells = Cells(csv.substr(start, at - start));
    start = at + 2;
    if (header.empty()) {
      header = cells;
      continue;
    }
    ASSERT_EQ(cells.size(), header.size()) << csv;
    rows[cells[0]] = cells;
  }
  ASSERT_EQ(header.size(), 17u);
  auto cell = [&](const std::string& id, const std::string& name) {
    const auto it = std::find(header.begin(), header.end(), name);
    const std::size_t at = static_cast<std::size_t>(it - header.begin());
    return it == header.end() || rows[id].size() <= at ? std::string("<none>") : rows[id][at];
  };
  EXPECT_EQ(cell("A1", "PATIENT"), "DOE  JOHN");  // "DOE, JOHN" with the comma blanked
  EXPECT_EQ(cell("A1", "PAYER"), "ACME HEALTH");
  EXPECT_EQ(cell("A1", "SERVICEFROM"), "20240102");
  EXPECT_EQ(cell("A1", "SUBMITTED"), "20240110");
  EXPECT_EQ(cell("A1", "ACKNOWLEDGMENT"), "accepted");
  EXPECT_EQ(cell("A1", "DAYSTOPAYMENT"), "22");  // 2024-01-10 to 2024-02-01
  EXPECT_THAT(cell("A1", "REMITTANCES"), ::testing::StartsWith("CHK1001 20240201 1 "));
  EXPECT_THAT(cell("B1", "ACKNOWLEDGMENT"), ::testing::StartsWith("rejected: "));
  EXPECT_GT(cell("B1", "ACKNOWLEDGMENT").size(), std::string("rejected: ").size());
  EXPECT_THAT(cell("A2", "ADJUSTMENTS"), ::testing::HasSubstr("CO-45 30.00 "));
  EXPECT_EQ(cell("A2", "PATIENTRESP"), "20.00");
  // Service lines: A1's line is paid on its date; A2's payment line names
  // another date; A5 has payments without lines.
  EXPECT_EQ(cell("A1", "LINES"), "1/1");
  EXPECT_EQ(cell("A1", "UNANSWEREDLINES"), "");
  EXPECT_EQ(cell("A2", "LINES"), "0/1");
  EXPECT_EQ(cell("A2", "UNANSWEREDLINES"), "99214 20240103");
  EXPECT_EQ(cell("A5", "LINES"), "0/1");
  EXPECT_EQ(cell("Z9", "LINES"), "");
  EXPECT_EQ(cell("A4", "PAID"), "70.00");
  EXPECT_EQ(cell("A4", "DAYSTOPAYMENT"), "51");  // 2024-01-10 to 2024-03-01 (the re-payment)
  EXPECT_THAT(cell("C1", "STATUS277"), ::testing::Not(::testing::IsEmpty()));
  EXPECT_EQ(cell("C2", "ACKNOWLEDGMENT"), "accepted");  // the group's AK9
  EXPECT_EQ(cell("D1", "ACKNOWLEDGMENT"), "not acknowledged");
  EXPECT_EQ(cell("Z9", "PATIENT"), "NOBODY  KNOWN");
  EXPECT_EQ(cell("Z9", "PAYER"), "ACME HEALTH");
}

// The title contains angle brackets to check that it is HTML-escaped. The expected rows fix the
// cell order: state or payer, then rows, billed and paid.
TEST(Reconcile, TheSummaryTotalsEachStateAndPayer) {
  ReconInputs in;
  const std::string html = ReconHtml(ReadAll(in), "Reconciliation of <test>");
  EXPECT_THAT(html, ::testing::HasSubstr("<title>Reconciliation of &lt;test&gt;</title>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<tr><td>paid in full</td><td>2</td><td>400.00</td>"
                                         "<td>400.00</td></tr>"));
  // The All line shows 1115.00 billed, 40.00 more than the claims' 1075.00, because the unmatched
  // chain's billed amount is its first payment's.
  EXPECT_THAT(html, ::testing::HasSubstr("<tr><td>All</td><td>10</td><td>1115.00</td>"
                                         "<td>630.00</td></tr>"));
  // ACME: A1 A2 A3 B1 D1 and the unmatched Z9; BETA: A4 A5 C1 C2.
  EXPECT_THAT(html, ::testing::HasSubstr("<tr><td>ACME HEALTH</td><td>6</td><td>555.00</td>"
                                         "<td>260.00</td></tr>"));
  EXPECT_THAT(html, ::testing::HasSubstr("<tr><td>BETA CARE</td><td>4</td><td>560.00</td>"
                                         "<td>370.00</td></tr>"));
}

// Reads the same claim file twice, so every claim id appears twice, and then one 835. Payments go
// to the claim read last, so the first A1 (in.claims[0]) must have no remittances and its second
// copy must hold them.
TEST(Reconcile, TheSameClaimIdTwiceGivesThePaymentsToTheLatestOnly) {
  ReconInputs in;
  ASSERT_TRUE(ReadReconFile(Fixture("claims.837"), in));
  ASSERT_TRUE(ReadReconFile(Fixture("claims.837"), in));
  ASSERT_TRUE(ReadReconFile(Fixture("remit1.835"), in));
  const ReconResult result = Reconcile(in);
  Decimal paid;
  std::size_t a1 = 0;
  for (const ReconRow& row : result.rows) {
    paid += row.paid;
    if (row.id() == "A1") {
      ++a1;
      EXPECT_EQ(row.remittances.empty(), row.claim == &in.claims[0]);
    }
  }
  EXPECT_EQ(a1, 2u);
  // Even with every claim doubled, each payment of remit1.835 is counted once, and the rows' net
  // paid adds up to that file's 440.00.
  EXPECT_EQ(paid.ToFixed(2), "440.00");
}

// Uses a remittance from the remit family's fixtures whose A1 payment predates claim A1's group
// date. A1 therefore yields two rows: the claim with nothing answering it, and the payment as an
// unmatched chain.
TEST(Reconcile, APaymentMadeBeforeTheClaimWasSentIsLeftUnmatched) {
  ReconInputs in;
  ASSERT_TRUE(ReadReconFile(Fixture("claims.837"), in));
  // A1 paid on 2023-01-06, a year before claim A1 was sent.
  ASSERT_TRUE(ReadReconFile(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/remit/remit3.835", in));
  const ReconResult result = Reconcile(in);
  std::size_t a1_rows = 0;
  for (const ReconRow& row : result.rows) {
    if (row.id() != "A1") continue;
    ++a1_rows;
    // Only the claim file and this remittance are read, so the claim row has no payment,
    // acknowledgment or status and ends as not acknowledged.
    EXPECT_EQ(row.state, row.claim != nullptr ? FinalState::kNotAcknowledged
                                              : FinalState::kUnmatchedRemittance);
    EXPECT_EQ(row.remittances.size(), row.claim != nullptr ? 0u : 1u);
  }
  EXPECT_EQ(a1_rows, 2u);
}

TEST(Dates, KeysAndDays) {
  struct Case {
    std::string text;
    std::string first, last;
  };
  // Each case gives the first and the last date key. A single date is also its own last date, and
  // a seven-digit or empty text gives empty keys.
  const Case cases[] = {
      {"20240105", "20240105", "20240105"},
      {"20240105-20240109", "20240105", "20240109"},
      {"01/05/2024", "20240105", "20240105"},
      {"01/05/2024-01/09/2024", "20240105", "20240109"},
      {"2024010", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateKey(c.text), c.first) << c.text;
    EXPECT_EQ(DateKey(c.text, true), c.last) << c.text;
  }
  EXPECT_EQ(DaysBetween("20240110", "20240201"), 22);
  EXPECT_EQ(DaysBetween("20231231", "20240301"), 61);  // over a leap day
  // The result is negative when the second date comes before the first.
  EXPECT_EQ(DaysBetween("20240301", "20240110"), -51);
  EXPECT_EQ(DaysBetween("", "20240110"), std::nullopt);
  // Months 13 and 14 are not dates, so the result is nullopt rather than a count.
  EXPECT_EQ(DaysBetween("20241301", "20241401"), std::nullopt);
}

}  // namespace
}  // namespace ardentix::recon
