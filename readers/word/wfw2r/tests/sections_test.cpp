// Sections: the page setup from defaults and exceptions, newspaper columns,
// headers and footers from the header story, the first page number.
#include <bit>

#include "tests/support/records.h"
#include "w2_harness.h"

namespace {

// Builds documents whose header story matches the section's header bits. The stories are packed in
// bit order, lowest first, with no empty entry for a bit that is not set, so a test must pass
// exactly one story for each set bit unless it means to run short.
class W2SectionTest : public W2Test {
 protected:
  // A section with headers: a separator story, then the section's stories.
  static W2File withHeaders(uint8_t bits, const std::vector<std::string>& stories, uint8_t separators = 0) {
    W2File f;
    f.text = "Body\r\n";
    f.dopSeparators = separators;
    std::vector<std::string> all;
    // One separator story goes in for each of the low three bits that is set, ahead of the
    // section's own: 0x05 gives two.
    for (int i = 0; i < std::popcount(static_cast<unsigned>(separators & 7)); ++i) all.push_back("Sep\r\n");
    all.insert(all.end(), stories.begin(), stories.end());
    int32_t at = 0;
    for (const std::string& s : all) {
      f.headerStarts.push_back(at);
      f.headers += s;
      at += static_cast<int32_t>(s.size());
    }
    // The table needs a closing entry, as a story ends where the next one starts: "Even\r\n" and
    // "Odd\r\n" give 0, 6, 11.
    f.headerStarts.push_back(at);
    f.sections = {{6, sprm(128, {bits}), true}};
    return f;
  }
};

// The sizes are twips, 1440 to the inch: a page of 8.5 by 11 inches with side margins of 1.25.
// That leaves 12240 - 2 * 1800 = 8640 for the text, the width the column tests below divide.
TEST_F(W2SectionTest, ASectionWithoutExceptionHasTheDefaultPageAndNoHeaders) {
  W2File f;
  f.text = "Body\r\n";
  W2Result r = convertWhole(f);
  EXPECT_EQ(
      linesWith(r, "REC_PAGE_SETUP"),
      (std::vector<std::string>{"REC_PAGE_SETUP width=12240 height=15840 top=1440 left=1800 bottom=1440 right=1800 "
                                "gutter=0 flags=0x8000"}));
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_HEADER").empty());
}

TEST_F(W2SectionTest, TwoColumnsAreATableRowAndTheNextSectionBreaksThem) {
  W2File f;
  f.text = "One\r\n\x0cTwo\r\n";
  // The operand is the number of columns less one, so 1 means two. With a gap of 720 each column
  // is (8640 - 720) / 2 = 3960 wide, and half the gap, 360, lies on its inner side.
  f.sections = {{6, sprm16(119, 1), true}, {11, {}, false}};
  W2Result r = convertWhole(f);
  EXPECT_TRUE(inOrder(r.lines, {"REC_TABLE_ROW flags=1 columns=2 [3960/0/360,3960/360/0]", "REC_TEXT \"One\\r\"",
                                "REC_SECTION_BREAK", "REC_TEXT \"Two\\r\""}))
      << ::testing::PrintToString(r.lines);
  // A column break shows only where there are columns.
  f.text =
      "One\x0e"
      "a\r\n\x0cTwo\x0e"
      "b\r\n";
  // The gap of 1000 gives (8640 - 1000) / 2 = 3820 and inner halves of 500. The text's literals
  // are split after \x0e because the letters a and b are hex digits and would become part of the
  // escape.
  f.sections = {{8, sprm16(119, 1) + sprm16(120, 1000), true}, {15, {}, false}};
  r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_COLUMN_BREAK").size(), 1u);
  EXPECT_EQ(linesWith(r, "REC_TABLE_ROW")[0], "REC_TABLE_ROW flags=1 columns=2 [3820/0/500,3820/500/0]");
}

// The column count is 16 bits: more than a table row holds are cut to its 32.
TEST_F(W2SectionTest, ColumnsPastATableRowAreCut) {
  W2File f;
  f.text = "Body\r\n";
  // The operand -1 is stored as 0xFFFF, the largest the field can hold. The gap of 10 keeps the 31
  // gaps between 32 columns at 310 twips, well inside the text width.
  f.sections = {{6, sprm16(119, -1) + sprm16(120, 10), true}};
  std::vector<std::string> rows = linesWith(convertWhole(f), "REC_TABLE_ROW");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind("REC_TABLE_ROW flags=1 columns=32 [", 0), 0u) << rows[0];
}

// Bit 0 asks for the even header and bit 1 for the odd one, so the even story comes first in the
// table. The pages values 2 and 3 tell them apart only while the document's facing pages flag is
// set.
TEST_F(W2SectionTest, OddAndEvenHeadersWithFacingPagesAreRightAndLeft) {
  W2File f = withHeaders(0x03, {"Even\r\n", "Odd\r\n"});
  f.dopFlags |= 0x01;
  W2Result r = convertWhole(f);
  EXPECT_TRUE(inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=2 start=0", "REC_TEXT \"Even\"",
                                "REC_GROUP_END GROUP_HEADER", "REC_GROUP_BEGIN GROUP_HEADER",
                                "REC_HF_PAGES pages=3 start=0", "REC_TEXT \"Odd\"", "REC_GROUP_END GROUP_HEADER"}))
      << ::testing::PrintToString(r.lines);
  // With the flag cleared, the same stories give a first header whose pages value is 0.
  f.dopFlags &= ~0x01;
  EXPECT_EQ(linesWith(convertWhole(f), "REC_HF_PAGES")[0], "REC_HF_PAGES pages=0 start=0");
}

TEST_F(W2SectionTest, HeadersAndFootersInTheirOrder) {
  // The bits make 0x3A: header, footer, first page header, first page footer, in the order of the
  // stories. All four must come before the body's text.
  W2Result r = convertWhole(withHeaders(0x0A | 0x30, {"Head\r\n", "Foot\r\n", "First head\r\n", "First foot\r\n"}));
  std::vector<std::string> b = bodyLines(r);
  EXPECT_TRUE(inOrder(
      b, {"REC_GROUP_BEGIN GROUP_HEADER", "REC_TEXT \"Head\"", "REC_GROUP_BEGIN GROUP_FOOTER", "REC_TEXT \"Foot\"",
          "REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=6 start=0", "REC_TEXT \"First head\"",
          "REC_GROUP_BEGIN GROUP_FOOTER", "REC_TEXT \"First foot\"", "REC_TEXT \"Body\\r\""}))
      << ::testing::PrintToString(b);
}

TEST_F(W2SectionTest, FootnoteSeparatorsComeFirstInTheHeaderStory) {
  // Two separators precede the header, so it is the third story. A reader that did not count them
  // would show "Sep" as the header.
  W2Result r = convertWhole(withHeaders(0x02, {"Header\r\n"}, 0x05));
  EXPECT_EQ(r.text.find("Sep"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("[header]\nHeader\n"), std::string::npos) << r.text;
}

// More stories asked for than the table has: those it has are read.
TEST_F(W2SectionTest, AHeaderPastTheTableIsNotRead) {
  // Six stories are asked for and the table has one, so a single header comes out and the other
  // five bits yield nothing.
  W2File f = withHeaders(0x3F, {"Only\r\n"});
  W2Result r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_HF_PAGES").size(), 1u);
  EXPECT_NE(r.text.find("Only"), std::string::npos);
}

TEST_F(W2SectionTest, AFirstPageNumberRestartsTheNumbers) {
  W2File f;
  f.text = "Body\r\n";
  f.sections = {{6, sprm16(136, 5), true}};
  // The start number is carried in the field's text as two bytes, low byte first. A start of 1
  // gives no field at all, as the second half checks.
  EXPECT_EQ(linesWith(convertWhole(f), "REC_FIELD"),
            (std::vector<std::string>{"REC_FIELD kind=3 option=0 text=\"\\x05\\x00\""}));
  f.sections = {{6, sprm16(136, 1), true}};
  EXPECT_TRUE(linesWith(convertWhole(f), "REC_FIELD").empty());
}

TEST_F(W2SectionTest, AComplexDocumentsSectionTakesItsPiecesPrm) {
  W2File f = withHeaders(0x00, {"Head\r\n"});
  // Replaces the section made by withHeaders with one that has no exception, so the header and the
  // page flag 0x0002 can come only from the piece.
  f.sections = {{6, {}, false}};
  // The PRM of the piece that holds the section's end: grpprl 0.
  f.clxGrpprls = {sprm(128, {0x02}) + sprm(137, {1})};
  // Piece positions run on from the body into the header story: "Body\r\n" is 0 to 6 and
  // "Head\r\n" 6 to 12. Without the second piece the header's text would have no place in the
  // file.
  f.pieces = {{0, 6, 1, 0}, {6, 12, 0, 0}};
  W2Result r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_HEADER").size(), 1u);
  EXPECT_NE(linesWith(r, "REC_PAGE_SETUP")[0].find("flags=0x8002"), std::string::npos);
}

}  // namespace
