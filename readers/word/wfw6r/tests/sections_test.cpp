// Sections: page setup from defaults and exceptions, headers and footers
// read in place, columns, restarted page numbers; and the default tab stops
// that the section's text width bounds.
#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "w6_harness.h"

namespace {

// A document is described in a W6File, run() takes it through the whole conversion, and the tests
// compare the record lines that come out. A section entry starts with the position where the
// section ends, so the one section of "x\r" ends at 2; its sprms follow. The sprms are followed
// here through to their effect on page setup, header groups, column rows and fields, while the tab
// tests at the end reuse the same fixture with the default page.
class W6SectionTest : public W6Test {
 protected:
  W6Result run(const W6File& f) const { return convertWhole(f); }
};

TEST_F(W6SectionTest, ASectionWithoutExceptionsHasTheDefaultPageBeforeItsText) {
  W6File f;
  f.text = "x\r";
  W6Result r = run(f);
  EXPECT_TRUE(inOrder(r.lines, {"REC_PAGE_SETUP width=12240 height=15840 top=1440 left=1800 bottom=1440 right=1800 "
                                "gutter=0 flags=0x8000",
                                "REC_GROUP_BEGIN GROUP_PARAGRAPH"}));
}

TEST_F(W6SectionTest, ExceptionsSetThePageAndTheOrientation) {
  W6File f;
  f.text = "x\r";
  // 164 and 165 set width and height, 166 the left margin, 170 the gutter and 162 the orientation.
  // No sprm touches the top, bottom or right margin, so those must come out with their defaults.
  f.sections = {
      {2, sprm16(164, 15840) + sprm16(165, 12240) + sprm16(166, 1000) + sprm16(170, 360) + sprm(162, {1}), true}};
  W6Result r = run(f);
  // The orientation shows up as bit 1 of the flags: 0x8000 on the default page, 0x8002 here.
  EXPECT_EQ(
      linesWith(r, "REC_PAGE_SETUP")[0],
      "REC_PAGE_SETUP width=15840 height=12240 top=1440 left=1000 bottom=1440 right=1800 gutter=360 flags=0x8002");
}

// Headers: "Even", "Odd" and a first-page footer, after one separator story.
W6File withHeaders(uint8_t flags, bool facing) {
  W6File f;
  f.text = "Body\r";
  f.headers = "Sep\rEven\rOdd\rFirst\r";
  // Four stories need five entries, the last being the end of the text: "Sep\r" takes 0 to 4,
  // "Even\r" 4 to 9, "Odd\r" 9 to 13 and "First\r" 13 to 19.
  f.headerStarts = {0, 4, 9, 13, 19};
  f.dopHeaderFlags = 0x01;
  f.dopFlags = facing ? 1 : 0;
  f.sections = {{5, sprm(153, {flags}), true}};
  return f;
}

TEST_F(W6SectionTest, EvenAndOddHeadersOfFacingPages) {
  // Two flag bits take two stories, in table order after the separator, so "First" is not used.
  W6Result r = run(withHeaders(0x03, true));
  EXPECT_TRUE(
      inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=2 start=0", "REC_TEXT \"Even\\r\"",
                        "REC_GROUP_END GROUP_HEADER", "REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=3 start=0",
                        "REC_TEXT \"Odd\\r\"", "REC_GROUP_END GROUP_HEADER", "REC_TEXT \"Body\\r\""}));
  EXPECT_EQ(r.text.find("Sep"), std::string::npos);
}

TEST_F(W6SectionTest, AFirstPageFooterAlone) {
  // Stories go to the set bits in order and not by bit position. With 0x20 as the only bit, the
  // footer takes the first story after the separator, which is "Even" here.
  W6File f = withHeaders(0x20, false);
  W6Result r = run(f);
  EXPECT_TRUE(
      inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_FOOTER", "REC_HF_PAGES pages=6 start=0", "REC_TEXT \"Even\\r\""}));
}

TEST_F(W6SectionTest, HeaderFlagsNamingMoreStoriesThanTheTableHoldsGiveNone) {
  // 0x3F asks for six stories where three follow the separator. The three that exist are not
  // handed out either, and the body converts as usual.
  W6Result r = run(withHeaders(0x3F, true));
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_HEADER").empty());
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTER").empty());
  EXPECT_EQ(r.text, "Body\n");
}

TEST_F(W6SectionTest, TwoColumnsAreATableRowAndTheNextSectionBreaksFirst) {
  W6File f;
  f.text = "One\r\x0cTwo\r";
  // 144 holds the column count less one, so 1 means two columns. The first section ends at 5,
  // after its form feed.
  f.sections = {{5, sprm16(144, 1) + sprm16(145, 720), true}, {9, {}, false}};
  W6Result r = run(f);
  // (12240 - 3600 - 720) / 2 = 3960 each.
  EXPECT_TRUE(inOrder(r.lines, {"REC_TABLE_ROW flags=1 columns=2 [3960/0/360,3960/360/0]", "REC_TEXT \"One\\r\"",
                                "REC_SECTION_BREAK", "REC_TEXT \"Two\\r\""}));
  // The second section has no exceptions and so a single column, which needs no row. A second row
  // here would mean that columns leaked from one section into the next.
  EXPECT_EQ(linesWith(r, "REC_TABLE_ROW").size(), 1u);
}

TEST_F(W6SectionTest, ColumnsOfTheirOwnWidths) {
  W6File f;
  f.text = "x\r";
  f.sections = {{2,
                 sprm16(144, 1) + sprm(138, {0}) + sprm(136, {0, 0xA0, 0x0F}) + sprm(137, {0, 0x68, 0x01}) +
                     sprm(136, {1, 0xD0, 0x07}),
                 true}};
  // Widths are 0x0FA0 = 4000 and 0x07D0 = 2000. The spacing of 360 stands whole on the right of
  // the first column, where evenly spaced columns split it between both neighbours.
  EXPECT_EQ(linesWith(run(f), "REC_TABLE_ROW")[0], "REC_TABLE_ROW flags=1 columns=2 [4000/0/360,2000/0/0]");
}

TEST_F(W6SectionTest, A65536ColumnSectionKeeps32) {
  W6File f;
  f.text = "x\r";
  // 0xFFFF plus one is 65536 columns. The interpreter stores the number uncut, so the limit of 32
  // is applied after it.
  f.sections = {{2, sprm(144, {0xFF, 0xFF}), true}};
  EXPECT_NE(linesWith(run(f), "REC_TABLE_ROW")[0].find("columns=32 "), std::string::npos);
}

TEST_F(W6SectionTest, RestartedPageNumbersAreAFieldWithTheStart) {
  W6File f;
  f.text = "x\r";
  f.sections = {{2, sprm(150, {1}) + sprm16(161, 5), true}};
  // The start number travels as two bytes, low byte first: 5 is \x05\x00.
  EXPECT_EQ(linesWith(run(f), "REC_FIELD")[0], "REC_FIELD kind=3 option=0 text=\"\\x05\\x00\"");
}

TEST_F(W6SectionTest, WithoutASectionTableAFormFeedIsAPageBreak) {
  W6File f;
  // The literal is split because a hex escape takes in as many hex digits as follow, and the "b"
  // would become part of it.
  f.text =
      "a\x0c"
      "b\r";
  f.paras = {{0, 4, 0, {}}};
  f.writeSections = false;
  W6Result r = run(f);
  EXPECT_EQ(linesWith(r, "REC_PAGE_BREAK").size(), 1u);
  EXPECT_TRUE(linesWith(r, "REC_PAGE_SETUP").empty());
}

// Default tab stops over the section's text width, 12240 - 2 x 1800.
struct TabCase {
  const char* name;
  int16_t width;
  size_t stops;
  // The beginning of the tab list only; the stops after it are covered by the count.
  std::string first;
};

class W6DefaultTabTest : public W6SectionTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(W6DefaultTabTest, AreBoundedWhateverTheWidth) {
  W6File f;
  f.text = "x\r";
  f.tabWidth = GetParam().width;
  std::string para = linesWith(run(f), "REC_PARA_PROPS present=1")[0];
  // The bracket after the number makes the count match exactly, so 5 cannot pass for 50.
  EXPECT_NE(para.find("tabs=" + std::to_string(GetParam().stops) + "[" + GetParam().first), std::string::npos) << para;
}

// The text is 8640 wide and a stop on its right edge is not written: 1440 gives 1440 to 7200, five
// stops, and 720 gives eleven. A width of 1 would give thousands, so the list is cut at 24.
INSTANTIATE_TEST_SUITE_P(Widths, W6DefaultTabTest,
                         ::testing::Values(TabCase{"Usual", 1440, 5, "1440/1/0/0,2880"},
                                           TabCase{"ZeroIsHalfAnInch", 0, 11, "720/1/0/0,1440"},
                                           TabCase{"NegativeIsHalfAnInch", -5, 11, "720/1/0/0,1440"},
                                           TabCase{"OneTwipStopsAtAParagraphsWorth", 1, 24, "1/1/0/0,2/1/0/0"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
