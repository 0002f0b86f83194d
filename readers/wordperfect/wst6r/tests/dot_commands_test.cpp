// Dot commands: the measurement, width and tab-list arguments, and each
// command's effect on the paragraphs and pages that follow.
#include "tests/support/records.h"
#include "ws_harness.h"

namespace {

using Wst6DotTest = WsTest;

// Each test builds a small document in memory, converts it and reads the effect back from the
// emitted records. A dot command shows only in what follows it, so the tests put marker text such
// as "x" after a command and look up the properties in force at that run. Page-wide settings are
// read from the page setup records instead, where the last one holds. Commands that break, group
// or vanish are checked against the outline string of the whole document, in which '|' ends a
// paragraph.
TEST_F(Wst6DotTest, MeasurementsBecomeTwips) {
  struct Case {
    const char* argument;
    int16_t twips;
  };
  // .LM sets the left indent to the measurement.
  const Case cases[] = {
      {"1.00", 1440},
      {"1i", 1440},
      {"1\"", 1440},
      {"10", 1440},
      {"1.0", 1440},
      {"5", 720},
      {".5", 720},
      {"0.5", 720},
      {"12", 1728},
      {"12.5", 18000},
      {"2.54c", 1440},
      {"2c", 1134},
      {"", 0},
      // Points as written, twenty twips each.
      {"12p", 240},
      {"6p", 120},
      {"72p", 1440},
      {"10.5p", 210},
  };
  for (const Case& c : cases) {
    WsText t;
    t.dot(std::string("LM ") + c.argument).line("x");
    WsConversion conv = convertText(t);
    ASSERT_EQ(conv.result, 0) << c.argument;
    EXPECT_EQ(wsRunWith(conv.records, "x").para.leftIndent, c.twips) << c.argument;
  }
}

TEST_F(Wst6DotTest, MarginsAndParagraphMargin) {
  WsText t;
  t.dot("LM 10").line("both").dot("PM 5").line("first").dot("LM 20").line("left only").dot("PM +5").line("plus");
  WsConversion c = convertText(t);
  WsRun both = wsRunWith(c.records, "both");
  EXPECT_EQ(both.para.leftIndent, 1440);
  // Until a .PM is given the first line follows .LM, and both indents are measured from the same
  // edge, not from each other.
  EXPECT_EQ(both.para.firstIndent, 1440);
  EXPECT_EQ(wsRunWith(c.records, "first").para.firstIndent, 720);
  WsRun left = wsRunWith(c.records, "left only");
  EXPECT_EQ(left.para.leftIndent, 2880);
  // Once .PM has set the first line, a later .LM moves only the left indent.
  EXPECT_EQ(left.para.firstIndent, 720);
  // A signed .PM adds to the paragraph margin in force, 720 + 720, and not to the left margin of
  // 2880.
  EXPECT_EQ(wsRunWith(c.records, "plus").para.firstIndent, 1440);

  WsText p;
  p.dot("LM 10").dot("PM +5").line("x");
  // With no earlier .PM the sum starts from the left margin: 1440 + 720.
  EXPECT_EQ(wsRunWith(convertText(p).records, "x").para.firstIndent, 2160);
}

TEST_F(Wst6DotTest, RightMarginAgainstThePageWidth) {
  WsText t;
  t.dot("RM 65").line("narrow").dot("RM 99").line("wide");
  WsConversion c = convertText(t);
  // The right indent is what remains of the page: 12240 - 1440 for the left page margin - 65 * 144
  // = 1440.
  EXPECT_EQ(wsRunWith(c.records, "narrow").para.rightIndent, 1440);
  // 99 columns do not fit the default page, so the indent stops at 0 and the page is widened to
  // 14256 twips instead.
  EXPECT_EQ(wsRunWith(c.records, "wide").para.rightIndent, 0);
  std::vector<int16_t> widths;
  for (const RecFileRecord& r : c.records.records)
    if (r.code == REC_PAGE_SETUP) widths.push_back(payloadAs<PageSetup>(r).width);
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(widths.back(), 99 * 144);
}

TEST_F(Wst6DotTest, AlignmentCommands) {
  struct Case {
    const char* line;
    int16_t alignment;  // after .OJ OFF, which gives 1
  };
  // Arguments are matched by case: "OJ on" is not "ON" and leaves the 1 set before it, as the
  // unknown "OC X" does. A command with no argument acts as ON.
  const Case cases[] = {
      {"OJ OFF", 1}, {"OJ", 4},    {"OJ ON", 4},  {"OJ on", 1}, {"OJ C", 2},
      {"OJ R", 3},   {"OC ON", 2}, {"OC OFF", 4}, {"OC", 2},    {"OC X", 1},
  };
  for (const Case& k : cases) {
    WsText t;
    t.dot("OJ OFF").dot(k.line).line("x");
    EXPECT_EQ(wsRunWith(convertText(t).records, "x").para.alignment, k.alignment) << k.line;
  }
}

TEST_F(Wst6DotTest, LineHeightSpacingAndPage) {
  WsText t;
  t.dot("LH 8").dot("LS 2").dot("PL 10").dot("MT 0.5").dot("MB 10").line("x").dot("LH 12").line("y").dot("LH x").line(
      "z");
  WsConversion c = convertText(t);
  WsRun x = wsRunWith(c.records, "x");
  // With .LS 2 in force both heights come to forty twips a unit, 8 to 320 and 12 to 480. The
  // argument "x" holds no number, so the last line keeps 480.
  EXPECT_EQ(x.para.lineHeight, 320);
  EXPECT_EQ(x.para.lineSpacing, 2000);
  EXPECT_EQ(wsRunWith(c.records, "y").para.lineHeight, 480);
  EXPECT_EQ(wsRunWith(c.records, "z").para.lineHeight, 480);
  PageSetup page{};
  for (const RecFileRecord& r : c.records.records)
    if (r.code == REC_PAGE_SETUP) page = payloadAs<PageSetup>(r);
  EXPECT_EQ(page.height, 1440);
  EXPECT_EQ(page.marginTop, 720);
  EXPECT_EQ(page.marginBottom, 1440);
}

TEST_F(Wst6DotTest, TabLists) {
  WsText t;
  t.dot("TB 0.50,1.00,#1.50").line("x").dot("TB 1\",2\"").line("y").dot("TB 0.50,zz,1.00").line("z");
  WsConversion c = convertText(t);
  WsRun x = wsRunWith(c.records, "x");
  ASSERT_EQ(x.para.tabCount, 3);
  EXPECT_EQ(x.para.tabs[0].position, 720);
  EXPECT_EQ(x.para.tabs[0].kind, TAB_LEFT);
  EXPECT_EQ(x.para.tabs[1].position, 1440);
  EXPECT_EQ(x.para.tabs[2].position, 2160);
  EXPECT_EQ(x.para.tabs[2].kind, TAB_DECIMAL);
  WsRun y = wsRunWith(c.records, "y");
  // A new list replaces the old one; added to it, the count would be 5.
  ASSERT_EQ(y.para.tabCount, 2);
  EXPECT_EQ(y.para.tabs[1].position, 2880);
  // A list stops at its first entry that is not three digits.
  EXPECT_EQ(wsRunWith(c.records, "z").para.tabCount, 1);

  std::string many = "TB ";
  // The values run from 0.10 to 0.97, so all thirty entries are well formed and only the limit of
  // 24 can shorten the list.
  for (int i = 0; i < 30; ++i) many += "0." + std::to_string(10 + i * 3) + ",";
  WsText m;
  m.dot(many).line("m");
  EXPECT_EQ(wsRunWith(convertText(m).records, "m").para.tabCount, 24);
}

TEST_F(Wst6DotTest, BreaksAndTheRestOfTheLine) {
  WsText t;
  t.line("one").dot("PA").line("two").dot("CPtext").dot("CC").dot("XY anything at all").line("three");
  WsConversion c = convertText(t);
  // The CR LF after .PA becomes an empty paragraph, whereas the text straight after .CP is kept as
  // a paragraph of its own. The unknown .XY takes its whole line with it.
  EXPECT_EQ(c.outline, "D{ ( 'one|' ) ( PB ) ( '|' ) ( 'two|' ) ( PB ) ( 'text|' ) ( CB ) ( '|' ) ( 'three|' ) }");
}

TEST_F(Wst6DotTest, UnknownAndContinuationLinesAreSkipped) {
  WsText t;
  t.dot("H2 not a header").dot("F3 nor a footer").dot("OX what").dot("XY").line("text");
  EXPECT_EQ(convertText(t).outline, "D{ ( 'text|' ) }");
}

TEST_F(Wst6DotTest, NewspaperColumns) {
  WsText t;
  t.dot("CO 3").line("in columns").dot("CB").dot("CO 1").line("after").dot("CO 1").line("same");
  WsConversion c = convertText(t);
  // The CR LF after .CB makes an empty paragraph; .CO 1 without columns
  // leaves its line to be read as text.
  EXPECT_EQ(c.outline, "D{ row:3 ( 'in columns|' ) ( CB ) ( '|' ) SB ( 'after|' ) ( '|' ) ( 'same|' ) }");
  for (const RecFileRecord& r : c.records.records) {
    if (r.code != REC_TABLE_ROW) continue;
    TableRowDef row = payloadHeadAs<TableRowDef>(r);
    for (int i = 0; i < 3; ++i) {
      // Each column carries the full text width of 9360, not a third of it; only the gap differs,
      // with none after the last column.
      EXPECT_EQ(row.columns[i].width, 12240 - 1440 - 1440);
      EXPECT_EQ(row.columns[i].spaceAfter, i < 2 ? 360 : 0);
    }
  }
  WsText gap;
  gap.dot("CO 2, 1\"").line("x");
  WsConversion g = convertText(gap);
  for (const RecFileRecord& r : g.records.records) {
    if (r.code == REC_TABLE_ROW) {
      EXPECT_EQ(payloadHeadAs<TableRowDef>(r).columns[0].spaceAfter, 1440);
    }
  }
}

TEST_F(Wst6DotTest, WidthsOfNothingLeaveTheAlternateSize) {
  // A width of 0 has no size; the alternate size stays what it was.
  for (const char* line : {"CW 0", "CW", "CW 00"}) {
    WsText t;
    t.dot("CW 12").dot(line).toggle(0x01).line("x");
    WsConversion c = convertText(t);
    ASSERT_EQ(c.result, 0) << line;
    EXPECT_EQ(wsRunWith(c.records, "x").chars.size, 240) << line;
  }
  WsText w;
  w.dot("CW 1.5").toggle(0x01).line("x");
  // Both sizes equal 2880 divided by the width: 2880 / 12 = 240 and 2880 / 1.5 = 1920. A width of
  // 0 has no such quotient.
  EXPECT_EQ(wsRunWith(convertText(w).records, "x").chars.size, 1920);
}

}  // namespace
