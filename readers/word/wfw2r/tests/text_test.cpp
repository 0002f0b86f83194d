// The text loop on built documents: paragraph marks, special characters,
// runs, fields, footnotes, tables and pieces.
#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/tests/word_field_case.h"
#include "tests/support/records.h"
#include "w2_harness.h"

namespace {

class W2TextTest : public W2Test {
 protected:
  W2Result run(const W2File& f) const { return convertWhole(f); }
};

TEST_F(W2TextTest, CrLfEndsAParagraphWithItsMark) {
  W2File f;
  f.text = "A\r\nB\r\n";
  // The complete list is compared, so an extra record between the paragraphs would fail too. CR LF
  // gives a single \r in the text record.
  EXPECT_EQ(
      bodyLines(run(f)),
      (std::vector<std::string>{"REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_TEXT \"A\\r\"", "REC_GROUP_END GROUP_PARAGRAPH",
                                "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_TEXT \"B\\r\"", "REC_GROUP_END GROUP_PARAGRAPH",
                                "REC_GROUP_END GROUP_DOCUMENT"}));
}

// Only the pair is a mark. The lone CR neither ends the paragraph nor reaches the text, so A and B
// join in one paragraph.
TEST_F(W2TextTest, ACarriageReturnWithoutItsLineFeedIsDropped) {
  W2File f;
  f.text = "A\rB\r\n";
  W2Result r = run(f);
  EXPECT_EQ(r.text, "AB\n");
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 1u);
}

// The literal is in pieces because a hex escape takes in all the hex digits that follow it: "\x0b"
// written directly before b would become one longer escape.
TEST_F(W2TextTest, SpecialCharactersBecomeBreaksOrGo) {
  W2File f;
  // clang-format off
  f.text = std::string("a\x0b" "b\x1e" "c\x1f" "d\x06" "e\x0c" "f\x15g\x14h\r\n");
  // clang-format on
  f.paras = {{0, static_cast<int32_t>(f.text.size()), 0, {}}};
  W2Result r = run(f);
  // The line break shows as a space and 0x1e as a hyphen. 0x1f, 0x06, 0x14 and 0x15 vanish; the
  // last two stand here without a field table.
  EXPECT_EQ(r.text, "a b-cdefgh\n");
  EXPECT_TRUE(inOrder(r.lines, {"REC_LINE_BREAK", "REC_PAGE_BREAK"}));
  // The paragraph run was given by hand over the whole text. Left empty, the fixture would have
  // ended a run after the 0x0c, which here is a page break inside a paragraph and no section's
  // end.
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 1u);
}

TEST_F(W2TextTest, ASectionMarkEndsTheParagraphAndTheNextSectionOwesAPageBreak) {
  W2File f;
  f.text = "One\r\n\x0cTwo\r\n";
  // The 0x0c is at position 5, the last character before the first section's limit of 6, and that
  // makes it a section mark. "Two" and its mark fill 6 to 11.
  f.sections = {{6, {}, false}, {11, {}, false}};
  W2Result r = run(f);
  std::vector<std::string> b = bodyLines(r);
  EXPECT_TRUE(inOrder(
      b, {"REC_TEXT \"One\\r\"", "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_TEXT \"\\r\"",
          "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_PAGE_BREAK", "REC_TEXT \"Two\\r\""}))
      << ::testing::PrintToString(b);
  EXPECT_EQ(linesWith(r, "REC_PAGE_SETUP").size(), 2u);
  // A continuous section owes none.
  f.sections[1] = {11, sprm(117, {0}), true};
  // The list is empty only if the section mark itself gives no page break either; the break above
  // belonged to the second section's start.
  EXPECT_TRUE(linesWith(run(f), "REC_PAGE_BREAK").empty());
}

TEST_F(W2TextTest, CharacterRunsToggleTheStylesAttributes) {
  W2File f;
  f.text = "plain bold plain\r\n";
  // Runs are half open: "bold" takes up positions 6 to 9 and the limit is 10.
  f.chars = {{6, 10, chpImage(CHP_BOLD)}};
  W2Result r = run(f);
  EXPECT_EQ(linesWith(r, "REC_TEXT"),
            (std::vector<std::string>{"REC_TEXT \"plain \"", "REC_TEXT \"bold\"", "REC_TEXT \" plain\\r\""}));
  EXPECT_EQ(inForceAt<CharProps>(r.records, "bold", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<CharProps>(r.records, " plain", REC_CHAR_PROPS).attributes, 0u);
  // In a bold style the same exception turns bold off.
  f.style(0).chpx = chpImage(CHP_BOLD);
  // The runs are the same as before; only the style beneath them has changed, so the results for
  // "bold" and for its surroundings swap.
  r = run(f);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "bold", REC_CHAR_PROPS).attributes, 0u);
  EXPECT_EQ(inForceAt<CharProps>(r.records, " plain", REC_CHAR_PROPS).attributes, ATTR_BOLD);
}

TEST_F(W2TextTest, UpperCharactersAreWindowsOnes) {
  W2File f;
  // The zero byte is added as a string of length 1, since a plain literal would end at it. It
  // comes out as an underscore, and 0xE9 as the Windows character é.
  f.text = std::string("caf\xE9", 4) + std::string(1, '\0') + "\r\n";
  EXPECT_EQ(linesWith(run(f), "REC_TEXT"), (std::vector<std::string>{"REC_TEXT \"caf\u00e9_\\r\""}));
}

TEST_F(W2TextTest, AParagraphThatStartsInsideItsRunTakesStyleZeroWithoutExceptions) {
  W2File f;
  f.text = "Centred\r\nPlain\r\n";
  // The runs are deliberately out of step with the paragraphs: "Centred" with its mark covers 0 to
  // 9, while the centring run covers 2 to 16.
  f.paras = {{0, 2, 0, {}}, {2, 16, 0, sprm(5, {1})}};
  W2Result r = run(f);
  std::vector<std::string> paras = linesWith(r, "REC_PARA_PROPS present=1");
  ASSERT_EQ(paras.size(), 2u);
  // The second paragraph starts at 9, inside the run from 2.
  EXPECT_NE(paras[1].find("align=1 "), std::string::npos);
}

// ---- Fields.

using FieldCase = WordFieldCase;

class W2FieldTest : public W2TextTest, public ::testing::WithParamInterface<FieldCase> {};

// The field document and the check are shared with other Word tests; this reader adds its own file
// type and CR LF as the paragraph mark.
TEST_P(W2FieldTest, GivesItsRecordAndNoneOfItsText) {
  expectFieldResult(run(wordFieldDocument<W2File>(GetParam(), "\r\n")), GetParam());
}

// For dates and times the picture decides the record, not the field's name: DATE with only hours
// and minutes gives kind 5, as TIME does, and TIME with a date in its picture gives kind 4. AM/PM
// makes a time twelve-hour even after HH, so both spellings give option 3. Without a picture each
// field has a default of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, W2FieldTest,
    ::testing::Values(FieldCase{"Page", 33, "PAGE ", "REC_FIELD kind=1 option=1"},
                      FieldCase{"PageRoman", 33, "PAGE \\* roman", "REC_FIELD kind=1 option=2"},
                      FieldCase{"NumPages", 26, "NUMPAGES", "REC_FIELD kind=2 option=0"},
                      FieldCase{"FileName", 29, "FILENAME", "REC_FIELD kind=6 option=0"},
                      FieldCase{"DateLong", 31, "DATE \\@ \"MMMM d, yyyy\"", "REC_FIELD kind=4 option=3"},
                      FieldCase{"DateAndTime", 31, "DATE \\@ \"M/d/yy h:mm AM/PM\"", "REC_FIELD kind=4 option=1"},
                      FieldCase{"DateAsTime", 31, "DATE \\@ \"HH:mm AM/PM\"", "REC_FIELD kind=5 option=3"},
                      FieldCase{"DatePlain", 31, "DATE", "REC_FIELD kind=4 option=1"},
                      FieldCase{"TimeTwelve", 32, "TIME \\@ \"hh:mm AM/PM\"", "REC_FIELD kind=5 option=3"},
                      FieldCase{"TimeTwentyFour", 32, "TIME \\@ \"HH:mm\"", "REC_FIELD kind=5 option=1"},
                      FieldCase{"TimeAsDate", 32, "TIME \\@ \"M/d/yy h:mm AM/PM\"", "REC_FIELD kind=4 option=1"},
                      FieldCase{"TimePlain", 32, "TIME", "REC_FIELD kind=5 option=3"},
                      FieldCase{"Ref", 3, "REF mark", ""}, FieldCase{"NotInTheTable", 0, "SYMBOL 183", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(W2TextTest, AContentsFieldShowsItsResult) {
  W2File f;
  f.text =
      "\x13TOC \x14"
      "Chapter one\x15\r\n";
  // Each entry is a position, the character there (19 begins, 20 separates, 21 ends) and the
  // field's type on the first. "TOC " fills 1 to 4 and the result 6 to 16, which puts the end at
  // 17.
  f.mainFields = {{0, 19, 13}, {5, 20, 0}, {17, 21, 0}};
  EXPECT_EQ(run(f).text, "Chapter one\n");
}

TEST_F(W2TextTest, AFieldWithoutItsEndIsCutAtTheStorysEnd) {
  W2File f;
  f.text = "a\x13REF b\r\nmore\r\n";
  // No entry for an end follows, so the field swallows the first CR LF and "more" as well. The
  // paragraph opened by "a" must still be closed, hence the newline in the result.
  f.mainFields = {{1, 19, 3}};
  EXPECT_EQ(run(f).text, "a\n");
}

// ---- Footnotes.

W2File withFootnote() {
  W2File f;
  f.text = "Text\x02 more\r\n";
  f.footnotes = "\x02 Note text\r\n\r\n";
  // Character runs count through the joined stories. The main text is 12 long, so the note's own
  // reference mark, first in the footnote story, is at 12.
  f.chars = {{4, 5, chpImage(CHP_SPECIAL)}, {12, 13, chpImage(CHP_SPECIAL)}};
  f.footnoteRefs = {4};
  // These positions count from the start of the footnote story: the note is 0 to 13, and 13 to 15
  // is the empty paragraph that closes the story.
  f.footnoteStarts = {0, 13, 15};
  return f;
}

TEST_F(W2TextTest, AFootnoteIsReadWhereItsReferenceStands) {
  // The note's text comes between the two halves of the sentence, and the reference character
  // shows in neither story.
  W2Result r = run(withFootnote());
  EXPECT_TRUE(
      inOrder(bodyLines(r), {"REC_TEXT \"Text\"", "REC_GROUP_BEGIN GROUP_FOOTNOTE", "REC_GROUP_BEGIN GROUP_PARAGRAPH",
                             "REC_TEXT \" Note text\\r\"", "REC_GROUP_END GROUP_PARAGRAPH",
                             "REC_GROUP_END GROUP_FOOTNOTE", "REC_TEXT \" more\\r\""}))
      << ::testing::PrintToString(bodyLines(r));
}

TEST_F(W2TextTest, NotesAtTheEndAreEndnotes) {
  for (uint8_t place : {0x00, 0x60}) {
    W2File f = withFootnote();
    f.dopFlags = place;
    W2Result r = run(f);
    // The cast makes a failure print a number; a uint8_t would be printed as a character.
    EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_ENDNOTE").size(), 1u) << int(place);
    EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTNOTE").empty());
  }
}

TEST_F(W2TextTest, ANoteThatWouldRunPastItsStoryEndsWithIt) {
  W2File f = withFootnote();
  // The story has 15 characters. The reader has to stop at its end and still close the footnote
  // group, whatever limit the table gives.
  f.footnoteStarts = {0, 400000, 400001};
  W2Result r = run(f);
  EXPECT_TRUE(inOrder(
      bodyLines(r), {"REC_GROUP_BEGIN GROUP_FOOTNOTE", "REC_TEXT \" Note text\\r\"", "REC_GROUP_END GROUP_FOOTNOTE"}));
}

// ---- Tables.

// A row of two cells, 2000 twips each, its cells ended by mark, and the
// paragraph after it.
W2File twoCellRow(const std::string& mark) {
  W2File f;
  f.text = "One" + mark + "Two" + mark + mark + "After\r\n";
  W2Bytes row = {0, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F};
  // Each cell has a descriptor of ten bytes, zero here. MergedCellsAreOneCellSpanningThem counts
  // back over these 20 bytes to change them, so they must stay last in the row.
  for (int cell = 0; cell < 2; ++cell) row.insert(row.end(), 10, 0);
  // The size is known only once the descriptors are in: 9 + 20 = 29.
  putLe16(row.data(), static_cast<uint16_t>(row.size()));
  int32_t m = static_cast<int32_t>(mark.size());
  // Limits of the two cells and of the row end. For a lone cell mark they are 4, 8 and 9; with a
  // CR before each mark, 5, 10 and 12.
  int32_t one = 3 + m, two = one + 3 + m, end = two + m;
  // All three paragraphs are marked as in a table by sprm 24. The row's definition comes only with
  // the last, so the reader must look ahead to it before it can write the first cell.
  f.paras = {{0, one, 0, sprm(24, {1})},
             {one, two, 0, sprm(24, {1})},
             {two, end, 0, sprm(24, {1}) + sprm(25, {1}) + sprm(154, row)},
             {end, static_cast<int32_t>(f.text.size()), 0, {}}};
  return f;
}

class W2TableTest : public W2TextTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(W2TableTest, ATwoCellRowIsATableRowAndTwoCells) {
  // The expected records do not depend on the parameter: a CR before a cell mark leaves no trace.
  W2Result r = run(twoCellRow(GetParam()));
  std::vector<std::string> wanted = {
      "REC_GROUP_BEGIN GROUP_TABLE",
      "REC_GROUP_BEGIN GROUP_TABLE_ROW",
      "REC_ROW_DEF cells=2 align=1 textLeft=0 halfGap=0 halfGap2=0 zero=0,0,0 widths=[2000,2000]",
      "REC_GROUP_BEGIN GROUP_TABLE_CELL",
      "REC_CELL_DEF span=1 borders=0/0/0/0 sides=0x0 shading=0",
      "REC_GROUP_BEGIN GROUP_PARAGRAPH",
      "REC_TEXT \"One\"",
      "REC_GROUP_END GROUP_PARAGRAPH",
      "REC_GROUP_END GROUP_TABLE_CELL",
      "REC_GROUP_BEGIN GROUP_TABLE_CELL",
      "REC_CELL_DEF span=1 borders=0/0/0/0 sides=0x0 shading=0",
      "REC_GROUP_BEGIN GROUP_PARAGRAPH",
      "REC_TEXT \"Two\"",
      "REC_GROUP_END GROUP_PARAGRAPH",
      "REC_GROUP_END GROUP_TABLE_CELL",
      "REC_GROUP_END GROUP_TABLE_ROW",
      "REC_GROUP_END GROUP_TABLE",
      "REC_GROUP_BEGIN GROUP_PARAGRAPH",
      "REC_TEXT \"After\\r\""};
  std::vector<std::string> b = bodyLines(r);
  EXPECT_TRUE(inOrder(b, wanted)) << ::testing::PrintToString(b);
  // inOrder lets other records stand between the wanted ones, so this count is needed to show that
  // the row end mark does not open a third cell.
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_TABLE_CELL").size(), 2u);
  EXPECT_EQ(r.text, "One\nTwo\nAfter\n");
}

// A cell mark alone, or after a carriage return.
INSTANTIATE_TEST_SUITE_P(Marks, W2TableTest, ::testing::Values("\x07", "\r\x07"),
                         [](const auto& p) { return p.param.size() == 1 ? "Alone" : "AfterACarriageReturn"; });

TEST_F(W2TextTest, AnInTableParagraphWithoutARowEndFails) {
  W2File f;
  f.text = "One\x07Two\r\n";
  // Both paragraphs are in a table but neither carries the row end, sprm 25. The conversion must
  // report an error and not guess a row.
  f.paras = {{0, 4, 0, sprm(24, {1})}, {4, 9, 0, sprm(24, {1})}};
  EXPECT_EQ(convert(f).result, ERR_TABLE_ROW_END);
}

TEST_F(W2TextTest, MergedCellsAreOneCellSpanningThem) {
  W2File f = twoCellRow("\x07");
  // The first cell's flags mark a merged group, the second is merged into it.
  W2Bytes& grpprl = f.paras[2].grpprl;
  // Sprm 154 is the last in the list and the descriptors are the last of its operand, so the two
  // of ten bytes each begin 20 from the end.
  size_t descriptors = grpprl.size() - 20;
  grpprl[descriptors] = 0x01;
  grpprl[descriptors + 10] = 0x02;
  grpprl[descriptors + 10 + 8] = 0x18;  // the second cell's right border: double
  W2Result r = run(f);
  // The joined cell takes its right border from the last cell merged into it, here 2 for double,
  // although the first cell has none.
  EXPECT_EQ(linesWith(r, "REC_CELL_DEF"),
            (std::vector<std::string>{"REC_CELL_DEF span=2 borders=0/0/0/2 sides=0x0 shading=0"}));
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_TABLE_CELL").size(), 1u);
}

TEST_F(W2TextTest, AFootnoteInsideATableCell) {
  W2File f = twoCellRow("\x07");
  // "O", the reference and "e" with its cell mark are four characters, just as "One" with its mark
  // was, so the paragraph limits from twoCellRow still fit. The literal is split because e and A
  // are hex digits.
  f.text =
      "O\x02"
      "e\x07Two\x07\x07"
      "After\r\n";
  f.footnotes = "\x02 In cell\r\n\r\n";
  int32_t fs = static_cast<int32_t>(f.text.size());
  f.chars = {{1, 2, chpImage(CHP_SPECIAL)}, {fs, fs + 1, chpImage(CHP_SPECIAL)}};
  // With paragraph runs given by hand the fixture adds none, so the last one is stretched over the
  // footnote story: 16 + 13 = 29.
  f.paras.back().lim = fs + static_cast<int32_t>(f.footnotes.size());
  f.footnoteRefs = {1};
  f.footnoteStarts = {0, 11, 13};
  W2Result r = run(f);
  EXPECT_TRUE(inOrder(
      bodyLines(r),
      {"REC_GROUP_BEGIN GROUP_TABLE_CELL", "REC_TEXT \"O\"", "REC_GROUP_BEGIN GROUP_FOOTNOTE",
       "REC_TEXT \" In cell\\r\"", "REC_GROUP_END GROUP_FOOTNOTE", "REC_TEXT \"e\"", "REC_GROUP_END GROUP_TABLE_CELL"}))
      << ::testing::PrintToString(bodyLines(r));
}

// ---- Pieces.

// A document of every kind of run: a bold word, a centred paragraph, a
// field and a footnote.
W2File everyRun() {
  W2File f = withFootnote();
  f.text =
      "Fast saved \x13PAGE\x14"
      "1\x15 text\x02 here\r\nCentred\r\n";
  // Positions in the joined text: the main story is 41 long, so the note's mark is at 41 and its
  // reference at 24. The footnote story and its starts are kept from withFootnote.
  f.chars = {{0, 4, chpImage(CHP_BOLD)}, {24, 25, chpImage(CHP_SPECIAL)}, {41, 42, chpImage(CHP_SPECIAL)}};
  f.mainFields = {{11, 19, 33}, {16, 20, 0}, {18, 21, 0}};
  f.footnoteRefs = {24};
  f.paras = {{0, 32, 0, {}}, {32, 41, 0, sprm(5, {1})}, {41, 54, 0, {}}, {54, 56, 0, {}}};
  return f;
}

TEST_F(W2TextTest, AComplexDocumentReadsAsTheSameDocumentSaved) {
  W2File simple = everyRun();
  W2File complex = simple;
  // Pieces do not cross from one story into the next.
  complex.pieces = {{0, 7, 0, 0}, {7, 20, 0, 0}, {20, 39, 0, 0}, {39, 41, 0, 0}, {41, 48, 0, 0}, {48, 56, 0, 0}};
  W2Result a = run(simple), b = run(complex);
  // Piece limits at 7, inside "saved", and at 39, before a paragraph mark, must leave no trace:
  // equal lines mean that text records are not split there.
  EXPECT_EQ(a.lines, b.lines);
  // The two spaces are those on either side of the PAGE field, whose stored result "1" is not
  // text.
  EXPECT_EQ(b.text, "Fast saved  text here\nCentred\n[footnote]\n Note text\n");
}

TEST_F(W2TextTest, APiecesPrmChangesItsText) {
  W2File f;
  f.text = "Fast saved\r\ntext\r\nCentred\r\n";
  // A single sprm (bold on) and a grpprl (centred).
  f.clxGrpprls = {sprm(5, {1})};
  // The lowest bit of a prm tells its two forms apart. Clear, as in the second piece, it holds one
  // sprm, the code from bit 1 (60) and the operand in the high byte (1). Set, as in the third, the
  // rest is an index into clxGrpprls, so the value 1 means entry 0.
  f.pieces = {{0, 6, 0, 0}, {6, 18, static_cast<uint16_t>(60 << 1 | 1 << 8), 0}, {18, 27, 1, 0}};
  W2Result r = run(f);
  EXPECT_EQ(r.text, "Fast saved\ntext\nCentred\n");
  // The second piece starts at 6, in the middle of "saved", so the first paragraph's text is split
  // where bold begins.
  EXPECT_EQ(inForceAt<CharProps>(r.records, "Fast s", REC_CHAR_PROPS).attributes, 0u);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "text", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "Centred", REC_CHAR_PROPS).attributes, 0u);
  std::vector<std::string> paras = linesWith(r, "REC_PARA_PROPS present=1");
  ASSERT_EQ(paras.size(), 3u);
  // The second paragraph lies wholly in the bold piece and stays left (1); the centring of the
  // last piece reaches only the third (2).
  EXPECT_NE(paras[1].find("align=1 "), std::string::npos);
  EXPECT_NE(paras[2].find("align=2 "), std::string::npos);
}

}  // namespace
