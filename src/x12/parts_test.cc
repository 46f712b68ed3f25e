#include "x12/parts.h"

#include <gtest/gtest.h>

#include <string>

#include "x12/access.h"
#include "x12/loader.h"
#include "x12/test_support.h"

namespace ardentix::x12 {
namespace {

using testing::ReadFixture;

std::string Ids(const SegmentList& list) {
  std::string out;
  for (std::size_t i = 1; i <= list.size(); ++i) {
    out += list.Id(i).empty() ? "-" : std::string(list.Id(i));
    out += " ";
  }
  return out;
}

// "id:set/file/interchange" of every HL with HL03 22.
std::string SubscriberNumbers(const SegmentList& list) {
  std::string out;
  for (std::size_t i = 1; i <= list.size(); ++i) {
    if (list.Id(i) != "HL" || list.Element(i, 3) != "22") continue;
    out += list.FieldText(i, 8) + "/" + list.FieldText(i, 10) + "/" + list.FieldText(i, 11) + " ";
  }
  return out;
}

TEST(PartsTest, ExtractInterchangeTakesOneWholeBatch) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_two_interchanges.x12"));
  const SegmentList& list = f.list;
  std::size_t second_isa = 0;
  for (std::size_t i = 2; i <= list.size() && second_isa == 0; ++i) {
    if (list.Id(i) == "ISA") second_isa = i;
  }
  ASSERT_GT(second_isa, 0u);
  const SegmentList batch = ExtractInterchange(list, 2);
  ASSERT_EQ(batch.size(), list.size() - second_isa + 1);
  for (std::size_t i = 1; i <= batch.size(); ++i) {
    EXPECT_EQ(batch.Text(i), list.Text(second_isa + i - 1));
    EXPECT_EQ(batch.FileClaimNo(i), list.FileClaimNo(second_isa + i - 1));
  }
  EXPECT_EQ(batch.Id(batch.size()), "IEA");
  EXPECT_EQ(ExtractInterchange(list, 1).Id(second_isa - 1), "IEA");
  EXPECT_TRUE(ExtractInterchange(list, 0).empty());
  EXPECT_TRUE(ExtractInterchange(list, 3).empty());
}

TEST(PartsTest, ExtractSetKeepsTheEnvelopeAndRenumbersClaims) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_three_sets.x12"));
  const SegmentList& list = f.list;
  const SegmentList second = ExtractSet(list, 2);
  const std::string ids = Ids(second);
  EXPECT_TRUE(ids.starts_with("ISA GS ST BHT ")) << ids;
  EXPECT_TRUE(ids.ends_with("SE GE IEA ")) << ids;  // range + 4 records, none empty
  EXPECT_EQ(SubscriberNumbers(second), "1/1/1 ");
  EXPECT_EQ(SetHeaderValue(second, second.size(), 1, 10, "ST"), "POE");
  EXPECT_EQ(BuildClaimIndex(second, 3).size(), 1u);

  // The last set brings its own SE, GE and IEA and two empty records.
  const SegmentList third = ExtractSet(list, 3);
  EXPECT_TRUE(Ids(third).ends_with("SE GE IEA - - ")) << Ids(third);
  EXPECT_EQ(SubscriberNumbers(third), "1/1/1 2/2/2 ");
  EXPECT_TRUE(ExtractSet(list, 4).empty());
  EXPECT_TRUE(ExtractSet(list, 0).empty());
}

TEST(PartsTest, ExtractSetTakesTheGroupOfTheSet) {
  std::string bytes = ReadFixture("837p_three_sets.x12");
  // Put the second and third sets into a group of their own.
  const std::size_t second_st = bytes.find("ST*837*0002");
  bytes.insert(second_st, "GE*1*4~\nGS*HC*OTHER*RECEIVER*20230101*1200*5*X*005010X222A1~\n");
  const X12File f = LoadX12Bytes(bytes);
  // "id" or "id:control number" of the envelope segments of a part.
  auto envelope = [](const SegmentList& part) {
    std::string out;
    for (std::size_t i = 1; i <= part.size(); ++i) {
      const std::string_view id = part.Id(i);
      if (id == "GS") out += "GS:" + std::string(part.Element(i, 6)) + " ";
      if (id == "GE") out += "GE:" + std::string(part.Element(i, 2)) + " ";
      if (id == "ST" || id == "SE")
        out += std::string(id) + ":" + std::string(part.Element(i, 2)) + " ";
      if (id == "ISA" || id == "IEA") out += std::string(id) + " ";
      if (id.empty()) out += "- ";
    }
    return out;
  };
  // The first group's only set is closed by its own GE; nothing of the
  // second group comes along.
  const SegmentList first = ExtractSet(f.list, 1);
  EXPECT_EQ(envelope(first), "ISA GS:4 ST:0001 SE:0001 GE:4 IEA - - ") << Ids(first);
  EXPECT_EQ(first.Element(2, 2), "SUBMITTER");
  // Sets of the second group carry that group's GS and GE.
  EXPECT_EQ(envelope(ExtractSet(f.list, 2)), "ISA GS:5 ST:0002 SE:0002 GE:4 IEA ");
  EXPECT_EQ(envelope(ExtractSet(f.list, 3)), "ISA GS:5 ST:0003 SE:0003 GE:4 IEA - - ");
  EXPECT_EQ(ExtractSet(f.list, 3).Element(2, 2), "OTHER");
  EXPECT_EQ(SubscriberNumbers(ExtractSet(f.list, 3)), "1/1/1 2/2/2 ");

  // A single group gives the same parts as before the groups were told apart.
  const X12File single = LoadX12Bytes(ReadFixture("837p_three_sets.x12"));
  EXPECT_EQ(envelope(ExtractSet(single.list, 1)), "ISA GS:4 ST:0001 SE:0001 GE:4 IEA ");
  EXPECT_EQ(envelope(ExtractSet(single.list, 3)), "ISA GS:4 ST:0003 SE:0003 GE:4 IEA - - ");
}

TEST(PartsTest, ExtractSetOfASecondInterchangeTakesItsOwnEnvelope) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_two_interchanges.x12"));
  for (const std::size_t k : {2u, 3u}) {
    const SegmentList set = ExtractSet(f.list, k);
    EXPECT_EQ(set.Element(1, 13), "000000006") << k;  // the ISA of its own interchange
    EXPECT_EQ(set.Element(2, 6), "6") << k;
    EXPECT_EQ(CountSegmentsOfKind("ISA", set), 1u) << k;
    EXPECT_EQ(CountSegmentsOfKind("ST", set), 1u) << k;
  }
  EXPECT_TRUE(Ids(ExtractSet(f.list, 2)).ends_with("SE GE IEA ")) << Ids(ExtractSet(f.list, 2));
  EXPECT_EQ(ExtractSet(f.list, 1).Element(1, 13), "000000005");
}

TEST(PartsTest, ExtractSetOf835NumbersClaimsInLevelAndFileFields) {
  std::string bytes = ReadFixture("835_three_claims.x12");
  const std::size_t st = bytes.find("ST*835");
  const std::size_t ge = bytes.find("GE*1");
  bytes.insert(ge, bytes.substr(st, ge - st));  // a second, equal set
  const X12File f = LoadX12Bytes(bytes);
  const SegmentList second = ExtractSet(f.list, 2);
  std::string clp;
  for (std::size_t i = 1; i <= second.size(); ++i) {
    if (second.Id(i) != "CLP") continue;
    clp += second.LevelText(i) + "/" + second.FieldText(i, 8) + "/" + second.FieldText(i, 10) + " ";
  }
  EXPECT_EQ(clp, "1/1/1 2/2/2 3/3/3 ");
  EXPECT_EQ(BuildClaimIndex(second, 2).size(), 3u);
}

TEST(PartsTest, MergeSetsNumbersClaimsOverAllSets) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_three_sets.x12"));
  const SegmentList merged = MergeSets(f.list);
  const std::string ids = Ids(merged);
  // One ST, the later sets' headers left out, the last record emptied.
  EXPECT_EQ(CountSegmentsOfKind("ST", merged), 1u);
  EXPECT_EQ(CountSegmentsOfKind("ISA", merged), 1u);
  EXPECT_EQ(ids.find("BHT", ids.find("BHT") + 1), std::string::npos) << ids;
  EXPECT_TRUE(ids.ends_with("SE - ")) << ids;
  std::string numbers;
  for (std::size_t i = 1; i <= merged.size(); ++i) {
    if (merged.Id(i) == "CLM") numbers += merged.FieldText(i, 8) + " ";
  }
  EXPECT_EQ(numbers, "1 2 3 4 5 5 ");  // the last unit holds two claims
  const ClaimIndex index = BuildClaimIndex(merged, 1);
  ASSERT_EQ(index.size(), 5u);
  for (std::uint32_t start : index.starts()) {
    EXPECT_EQ(merged.Id(start), "HL");
    EXPECT_EQ(merged.Element(start, 3), "22");
  }
}

TEST(PartsTest, RecordsKeepNotesAndOffsetsWhenCopied) {
  X12File f = LoadX12Bytes(ReadFixture("837p_three_sets.x12"));
  f.list.SetSegmentNote(5, "Unexpected segment");
  f.list.SetElementNote(5, "Invalid code value");
  const SegmentList copy = ExtractInterchange(f.list, 1);
  EXPECT_EQ(copy.SegmentNote(5), "Unexpected segment");
  EXPECT_EQ(copy.ElementNote(5), "Invalid code value");
  EXPECT_EQ(copy.SegmentNote(6), "");
  EXPECT_EQ(copy.FileOffset(5), f.list.FileOffset(5));
  EXPECT_EQ(copy.FieldText(5, 5), "Unexpected segment");
}

std::string Doubled(std::string bytes, std::string_view st_text);

// What a record keeps beside it in the list (a text of 64 KB or more, a
// level of 65,535 or more, notes) reads the same after every copy, and
// goes when the record is changed back or emptied.
TEST(PartsTest, LongTextsLargeLevelsAndNotesSurviveCopies) {
  const std::string note_text(70000, 'N');
  std::string bytes = ReadFixture("835_three_claims.x12");
  // A long segment in the second claim, and seventy thousand claims more in
  // the set: their claim numbers, the 835 part's levels, pass 65,534.
  std::string more;
  for (int k = 0; k < 70000; ++k) more += "CLP*X" + std::to_string(k) + "*1*1*1~";
  const std::size_t se = bytes.find("SE*");
  bytes.insert(se, more);
  bytes.insert(bytes.find("CLP*", bytes.find("CLP*") + 1), "NTE*ADD*" + note_text + "~");
  bytes = Doubled(bytes, "ST*835");
  X12File f = LoadX12Bytes(bytes);
  const SegmentList& list = f.list;
  std::size_t nte = 0;
  for (std::size_t i = 1; i <= list.size() && nte == 0; ++i) {
    if (list.Id(i) == "NTE") nte = i;
  }
  ASSERT_NE(nte, 0u);
  EXPECT_EQ(list.Text(nte).size(), note_text.size() + 8);
  EXPECT_EQ(list.Element(nte, 2), note_text);
  f.list.SetSegmentNote(nte, "Unexpected segment");

  const SegmentList first = ExtractSet(list, 1), second = ExtractSet(list, 2);
  std::size_t copy = 0, last_clp = 0;
  for (std::size_t i = 1; i <= first.size(); ++i) {
    if (first.Id(i) == "NTE") copy = i;
    if (first.Id(i) == "CLP") last_clp = i;
  }
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(first.Text(copy), list.Text(nte));
  EXPECT_EQ(first.SegmentNote(copy), "Unexpected segment");
  EXPECT_EQ(first.LevelText(last_clp), "70003");
  EXPECT_EQ(first.FieldText(last_clp, 10), "70003");
  EXPECT_EQ(second.SegmentNote(copy), "");
  EXPECT_EQ(ExtractInterchange(first, 1).LevelText(last_clp), "70003");  // a copy of a copy

  SegmentList changed = first;
  changed.SetLevel(last_clp, 4);
  EXPECT_EQ(changed.LevelText(last_clp), "4");
  changed.SetLevel(last_clp, 65534);
  EXPECT_EQ(changed.LevelText(last_clp), "65534");
  changed.ClearLevel(last_clp);
  EXPECT_EQ(changed.LevelText(last_clp), "");
  changed.ClearRecord(copy);
  EXPECT_EQ(changed.Text(copy), "");
  EXPECT_EQ(changed.SegmentNote(copy), "");
  EXPECT_EQ(changed.FileOffset(copy), 0u);
  EXPECT_EQ(first.Text(copy), list.Text(nte));  // the copy it came from keeps its own
}

// The set part as the cut first made it, one record and one number at a
// time: the reference the cut's copying in stretches must agree with.
SegmentList SlowSet(const SegmentList& list, std::size_t k) {
  const SegmentList fast = ExtractSet(list, k);
  std::size_t st = 0, seen = 0;
  for (std::size_t i = 1; i <= list.size() && seen < k; ++i) {
    if (list.Id(i) == "ST" && ++seen == k) st = i;
  }
  SegmentList out = list.EmptyCopy();
  if (st == 0) return out;
  // The envelope in front of the set, copied as the fast part has it.
  std::size_t lead = 0;
  while (lead < fast.size() && fast.Id(lead + 1) != "ST") ++lead;
  for (std::size_t r = 1; r <= lead; ++r) {
    for (std::size_t i = 1; i <= list.size(); ++i) {
      if (list.Text(i).data() == fast.Text(r).data()) {
        out.AppendFrom(list, i);
        break;
      }
    }
  }
  const std::size_t start = out.size() + 1;
  std::size_t last = st;
  while (last + 1 <= list.size() && list.Id(last) != "SE") ++last;
  for (std::size_t i = st; i <= last; ++i) out.AppendFrom(list, i);
  const std::string_view type = list.Element(st, 1);
  std::uint32_t c = 0;
  for (std::size_t i = st, r = start; i <= last; ++i, ++r) {
    const std::string_view id = list.Id(i);
    const bool hl22 = id == "HL" && list.Element(i, 3) == "22";
    if (type.starts_with("835")) {
      if (id == "CLP") ++c;
      out.SetLevel(r, c);
      out.SetClaimNumbers(r, out.SetClaimNo(r), c, c);
    } else if (type.starts_with("837")) {
      if (hl22) ++c;
      out.SetClaimNumbers(r, c, c, c);
    } else if (type.starts_with("277")) {
      if (hl22) ++c;
      if (id == "HL") {
        out.SetClaimNumbers(r, c, c, c);
      } else {
        out.SetLevel(r, c);
        out.SetClaimNumbers(r, out.SetClaimNo(r), c, c);
      }
    }
  }
  return out;
}

// Every field of the records both lists have, "i:field=text" where they differ.
std::string Differences(const SegmentList& a, const SegmentList& b, std::size_t n) {
  std::string out;
  for (std::size_t i = 1; i <= n; ++i) {
    for (int field = 1; field <= 13; ++field) {
      if (a.FieldText(i, field) != b.FieldText(i, field)) {
        out += std::to_string(i) + ":" + std::to_string(field) + "=" + a.FieldText(i, field) + "/" +
               b.FieldText(i, field) + " ";
      }
    }
    if (a.IdFileOffset(i) != b.IdFileOffset(i)) out += std::to_string(i) + ":id offset ";
  }
  return out;
}

// Two equal sets of a fixture in one interchange.
std::string Doubled(std::string bytes, std::string_view st_text) {
  const std::size_t st = bytes.find(st_text);
  const std::size_t ge = bytes.find("GE*");
  bytes.insert(ge, bytes.substr(st, ge - st));
  return bytes;
}

TEST(PartsTest, SetsAndInterchangesCutInStretchesMatchTheRecordByRecordCopy) {
  std::string moved = ReadFixture("837p_three_sets.x12");
  // A blank and a line break in front of an id move it when the loader
  // compacts the text.
  moved.insert(moved.find("HL*", moved.find("ST*837", moved.find("ST*837") + 1)), " \r\n");
  // Billing-provider names with a blank in front of the separator, and one
  // whose first element only begins with 85.
  std::string names = ReadFixture("837p_three_sets.x12");
  names.replace(names.find("NM1*85"), 6, "NM1 *85");
  names.replace(names.rfind("NM1*85"), 6, "NM1*851");
  const std::string files[] = {ReadFixture("837p_three_sets.x12"),
                               ReadFixture("837p_two_interchanges.x12"),
                               Doubled(ReadFixture("835_three_claims.x12"), "ST*835"),
                               Doubled(ReadFixture("277_status.x12"), "ST*277"), moved, names,
                               // units the whole file begins at billing-provider levels
                               Doubled(ReadFixture("837p_three_billing_providers.x12"), "ST*837")};
  for (const std::string& bytes : files) {
    X12File f = LoadX12Bytes(bytes);
    f.list.SetSegmentNote(4, "Unexpected segment");
    const PartCuts cuts(f.list);
    EXPECT_EQ(cuts.CountedSets(), CountSegmentsOfKind("ST", f.list));
    EXPECT_EQ(cuts.CountedInterchanges(), CountSegmentsOfKind("ISA", f.list));
    ASSERT_GE(cuts.sets(), 2u) << bytes.substr(0, 120);
    for (std::size_t k = 1; k <= cuts.sets(); ++k) {
      const SegmentList fast = cuts.Set(k);
      const SegmentList slow = SlowSet(f.list, k);
      ASSERT_LE(slow.size(), fast.size());
      EXPECT_EQ(Differences(fast, slow, slow.size()), "") << "set " << k;
      // The subscriber levels and billing-provider names the cut counted
      // are those of the part.
      std::size_t subscribers = 0, billing_names = 0, claim_payments = 0;
      for (std::size_t i = 1; i < fast.size(); ++i) {
        subscribers += fast.Id(i) == "HL" && fast.Element(i, 3) == "22";
        billing_names += fast.Id(i) == "NM1" && fast.Element(i, 1) == "85";
        claim_payments += fast.Id(i) == "CLP";
      }
      // An 835 set's units are its claim payments; other sets leave them
      // uncounted.
      bool remittance = false;
      for (std::size_t i = 1; i <= fast.size(); ++i) {
        if (fast.Id(i) == "ST") {
          remittance = fast.Element(i, 1).starts_with("835");
          break;
        }
      }
      EXPECT_EQ(fast.Known().claim_payments,
                remittance ? static_cast<std::int64_t>(claim_payments) : -1)
          << "set " << k;
      EXPECT_GE(fast.Known().subscriber_levels, 0) << "set " << k;
      EXPECT_GE(fast.Known().billing_names, 0) << "set " << k;
      EXPECT_EQ(CountSegmentsOfKind("HL", fast), subscribers) << "set " << k;
      EXPECT_EQ(CountSegmentsOfKind("NM185", fast), billing_names) << "set " << k;
      EXPECT_EQ(CountSegmentsOfKind("NM185", fast, fast.size(), 1),
                std::min<std::size_t>(billing_names, 1));
      SegmentList changed = fast;
      changed.AppendRange(fast, 1, fast.size());
      EXPECT_EQ(changed.Known().subscriber_levels, -1);
      EXPECT_EQ(changed.Known().billing_names, -1);
      EXPECT_EQ(changed.Known().claim_payments, -1);
      EXPECT_EQ(CountSegmentsOfKind("HL", changed), 2 * subscribers) << "set " << k;
      EXPECT_EQ(CountSegmentsOfKind("NM185", changed), 2 * billing_names) << "set " << k;
    }
    for (std::size_t k = 1; k <= cuts.interchanges(); ++k) {
      const SegmentList fast = cuts.Interchange(k);
      SegmentList slow = f.list.EmptyCopy();
      std::size_t seen = 0;
      for (std::size_t i = 1; i <= f.list.size(); ++i) {
        if (f.list.Id(i) == "ISA") ++seen;
        if (seen == k) slow.AppendFrom(f.list, i);
      }
      ASSERT_EQ(fast.size(), slow.size());
      EXPECT_EQ(Differences(fast, slow, slow.size()), "") << "interchange " << k;
    }
  }
}

}  // namespace
}  // namespace ardentix::x12
