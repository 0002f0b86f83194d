// Headers, footers, footnotes and endnotes: text read in place inside a
// group of its own, the reader's state the same after it.
#include "wp5_harness.h"

namespace {

// Converts documents with headers, footers, footnotes and endnotes and checks where their groups
// land and what state the text around them keeps. Most tests compare the outline from wp5Body(),
// in which "( )" is a paragraph, "X{ }X" a group and "|" a hard return. Others look up the
// properties in force at a piece of text, to see that nothing leaks into a group or out of it.
class Wp5NotesTest : public Wp5Test {};

// Gives the nth HF_PAGES record, counted from 0 in file order.
HfPages pagesOf(const RecFile& file, size_t n) {
  auto pages = recordsWithCode(file, REC_HF_PAGES);
  if (pages.size() <= n) {
    // The ASSERT macros return without a value and cannot be used here, so the failure is added by
    // hand and zeroed pages are returned; the caller's own check then runs on those.
    ADD_FAILURE() << "no pages record " << n;
    return {};
  }
  return payloadAs<HfPages>(*pages[n]);
}

TEST_F(Wp5NotesTest, HeadersAndFootersByTheirSlotAndPages) {
  // Slots 0 and 1 are headers, 2 and 3 footers. Occurrence 1 gives all pages, 2 the right ones and
  // 4 the left; 9, which is none of these, falls back to all.
  const struct {
    uint8_t which, occurrence;
    const char* group;
    int16_t pages;
  } cases[] = {{0, 1, "HEADER", HF_ALL},
               {1, 2, "HEADER", HF_RIGHT},
               {2, 4, "FOOTER", HF_LEFT},
               {3, 1, "FOOTER", HF_ALL},
               {0, 9, "HEADER", HF_ALL}};
  for (const auto& k : cases) {
    Wp5Conversion c = convertCodes(Wp5Codes().headerFooter(k.which, k.occurrence, Wp5Codes().text("hf")).text("body"));
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(wp5Body(c.records), std::string(k.group) + "{ HF_PAGES ( 'hf' ) }" + k.group + " ( 'body' )");
    EXPECT_EQ(pagesOf(c.records, 0).pages, k.pages) << int(k.occurrence);
  }
}

TEST_F(Wp5NotesTest, AHeaderWithoutTextGivesNothingUnlessItEndsASlot) {
  // No header was in force in this slot, so there is nothing to end and no group is written.
  Wp5Conversion empty = convertCodes(Wp5Codes().headerFooter(0, 1, Wp5Codes()).text("body"));
  EXPECT_EQ(wp5Body(empty.records), "( 'body' )");
  // Header A on odd pages, then discontinued: pages 5, written though empty.
  Wp5Conversion ended = convertCodes(
      Wp5Codes().headerFooter(0, 2, Wp5Codes().text("odd")).text("a").headerFooter(0, 0, Wp5Codes()).text("b"));
  ASSERT_EQ(ended.result, 0);
  EXPECT_EQ(wp5Body(ended.records), "HEADER{ HF_PAGES ( 'odd' ) }HEADER ( 'a' ) HEADER{ HF_PAGES }HEADER ( 'b' )");
  EXPECT_EQ(pagesOf(ended.records, 0).pages, HF_RIGHT);
  EXPECT_EQ(pagesOf(ended.records, 1).pages, 5);
  Wp5Conversion even =
      convertCodes(Wp5Codes().headerFooter(2, 4, Wp5Codes().text("even")).headerFooter(2, 0, Wp5Codes()));
  // Ending a slot writes a value that depends on what was in force: 4 here, after occurrence 4,
  // against 5 above, after occurrence 2.
  EXPECT_EQ(pagesOf(even.records, 1).pages, 4);
}

TEST_F(Wp5NotesTest, TheHeaderCountsThePagesBeforeIt) {
  Wp5Conversion c =
      convertCodes(Wp5Codes().text("a").raw({0x0C}).text("b").raw({0x0B}).text("c").hardReturn().headerFooter(
          0, 1, Wp5Codes().text("h")));
  // The codes 0x0C and 0x0B each count as one page, so two pages lie before the header. The hard
  // return counts for none.
  EXPECT_EQ(pagesOf(c.records, 0).start, 2);
}

TEST_F(Wp5NotesTest, TheTextAroundAHeaderKeepsItsProperties) {
  // The header turns attribute 8 on and never off, and the body has bold and centring on when the
  // header starts. Either would show on the wrong side if the state were not saved and put back.
  Wp5Conversion c = convertCodes(Wp5Codes()
                                     .attributeOn(12)
                                     .justification(2)
                                     .text("bold")
                                     .headerFooter(0, 1, Wp5Codes().text("plain header").attributeOn(8).text("it"))
                                     .text("still bold")
                                     .hardReturn());
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "plain header", REC_CHAR_PROPS).attributes, 0u);
  // Compared as a whole, so an attribute left over from the header would fail this as surely as
  // lost bold.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "still bold", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "still bold", REC_PARA_PROPS).alignment, ALIGN_CENTER);
}

TEST_F(Wp5NotesTest, TextColumnsStillOnAtTheEndOfAHeaderEndInsideIt) {
  Wp5Codes text;
  // The columns are turned on and never off. The header's end has to close them, or the break
  // would fall in the body.
  text.columnDefinition(0, {{1200, 5000}, {5400, 9600}}).columnsOn().text("in columns");
  Wp5Conversion c = convertCodes(Wp5Codes().headerFooter(0, 1, text).text("body"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "HEADER{ HF_PAGES TABLE_ROW ( 'in columns' ) SECTION_BREAK }HEADER ( 'body' )");
}

TEST_F(Wp5NotesTest, AFootnoteStartsWithTheNoteDefaultsInsideItsParagraph) {
  Wp5Conversion c = convertCodes(
      Wp5Codes().text("see").footnote(Wp5Codes().text("the note").hardReturn().text("more")).text(" on").hardReturn());
  ASSERT_EQ(c.result, 0);
  // The note stands inside the open paragraph, which goes on after it. The second paragraph of the
  // note has no hard return and is closed by the note's end.
  EXPECT_EQ(wp5Body(c.records), "( 'see' FOOTNOTE{ ( 'the note|' ) ( 'more' ) }FOOTNOTE ' on|' )");
  CharProps note = inForceAt<CharProps>(c.records, "the note", REC_CHAR_PROPS);
  // 200 twips is 10 points, the note's own default, not the 12 points that the body starts with.
  EXPECT_EQ(note.size, 200);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "the note", REC_PARA_PROPS).alignment, ALIGN_LEFT);
}

TEST_F(Wp5NotesTest, AnEmptyNoteHoldsOneEmptyParagraphAndANoteOutsideTextOpensOne) {
  Wp5Conversion c = convertCodes(Wp5Codes().footnote(Wp5Codes()).text("after"));
  ASSERT_EQ(c.result, 0);
  // A note has to stand in a paragraph, so one is opened with a single space in it. The note's
  // group in turn may not be empty and gets a paragraph of just a hard return.
  EXPECT_EQ(wp5Body(c.records), "( ' ' FOOTNOTE{ ( '|' ) }FOOTNOTE 'after' )");
}

TEST_F(Wp5NotesTest, AnEndnote) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("x").endnote(Wp5Codes().text("at the end")).hardReturn());
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "( 'x' ENDNOTE{ ( 'at the end' ) }ENDNOTE '|' )");
}

TEST_F(Wp5NotesTest, ATableInANoteGivesOnlyItsText) {
  Wp5Codes note;
  note.tableDefinition({1200, 1200}).tableRow().tableCell().text("a").tableCell().text("b").tableEnd();
  Wp5Conversion c = convertCodes(Wp5Codes().text("x").footnote(note).hardReturn());
  ASSERT_EQ(c.result, 0);
  // Each cell becomes a paragraph of the note, with no table, row or cell records, unlike a table
  // in a header.
  EXPECT_EQ(wp5Body(c.records), "( 'x' FOOTNOTE{ ( 'a' ) ( 'b' ) }FOOTNOTE '|' )");
}

TEST_F(Wp5NotesTest, ATableInAHeaderIsItsOwn) {
  Wp5Codes header;
  // One column and two cells, so the second cell starts a new row. There is no table end: the end
  // of the header has to supply it.
  header.tableDefinition({1200}).tableRow().tableCell().text("h").tableCell().text("k");
  // clang-format off
  Wp5Conversion c = convertCodes(Wp5Codes().tableDefinition({2400, 2400}).tableRow().tableCell().text("body")
                                     .headerFooter(0, 1, header).tableCell().text("cell").tableEnd());
  // clang-format on
  ASSERT_EQ(c.result, 0);
  // The header's table ends with the header; the body's goes on after it.
  std::string cell = "TABLE_CELL{ CELL_DEF ";
  std::string row = "TABLE_ROW{ ROW_DEF " + cell;
  // The body's table is still in its first row afterwards, and 'cell' goes into the second of its
  // own two columns. Had the header's one-column definition stayed in force, it would have begun a
  // new row.
  EXPECT_EQ(wp5Body(c.records), "TABLE{ " + row + "( 'body' ) HEADER{ HF_PAGES TABLE{ " + row +
                                    "( 'h' ) }TABLE_CELL }TABLE_ROW " + row +
                                    "( 'k' ) }TABLE_CELL }TABLE_ROW }TABLE "
                                    "}HEADER }TABLE_CELL " +
                                    cell + "( 'cell' ) }TABLE_CELL }TABLE_ROW }TABLE");
}

}  // namespace
