// The text loop on built documents: paragraphs, special characters, runs,
// character sets, fields, notes, tables and pieces.
#include "framework/common/chrset.h"
#include "framework/common/result.h"
#include "framework/reader/ansi_text.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/tests/word_field_case.h"
#include "w6_harness.h"

namespace {

// Documents are built from plain strings with tables of positions beside them: character runs,
// paragraphs, fields, note references and pieces. Positions count through the main text and then
// straight on into the notes, so a run in a footnote starts at the main text's length. run()
// converts the whole document; the tests look at the resulting lines, through body() where the
// order of groups matters, or at the plain text view. The field tests share their cases and checks
// with WordFieldCase.
class W6TextTest : public W6Test {
 protected:
  W6Result run(const W6File& f) const { return convertWhole(f); }
  static std::vector<std::string> body(const W6Result& r) { return bodyLines(r); }
};

TEST_F(W6TextTest, TwoParagraphsAreTwoGroupsEachEndedByItsMark) {
  W6File f;
  f.text = "A\rB\r";
  W6Result r = run(f);
  EXPECT_EQ(body(r), (std::vector<std::string>{"REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_TEXT \"A\\r\"",
                                               "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH",
                                               "REC_TEXT \"B\\r\"", "REC_GROUP_END GROUP_PARAGRAPH",
                                               "REC_GROUP_END GROUP_DOCUMENT"}));
}

TEST_F(W6TextTest, SpecialCharactersBecomeBreaksOrGo) {
  W6File f;
  // clang-format off
  f.text = "a\x0b" "b\x1e" "c\x1f" "d\x06\x08" "e\x0c" "f\r";
  // clang-format on
  f.paras = {{0, 13, 0, {}}};
  W6Result r = run(f);
  // A line break reads as a space in the text view and 0x1E as a hyphen. 0x1F, 0x06 and 0x08 leave
  // nothing, and the page break shows only in the records.
  EXPECT_EQ(r.text, "a b-cdef\n");
  EXPECT_TRUE(inOrder(r.lines, {"REC_LINE_BREAK", "REC_PAGE_BREAK"}));
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 1u);
}

TEST_F(W6TextTest, ASectionMarkEndsTheParagraphAndTheNextSectionOwesAPageBreak) {
  W6File f;
  f.text = "One\r\x0cTwo\r";
  // The first section ends at 5, so the form feed at position 4 is its last character and counts
  // as a section mark. It comes out as a paragraph of its own holding "\r", and the page break is
  // put into the next paragraph.
  f.sections = {{5, {}, false}, {9, {}, false}};
  W6Result r = run(f);
  std::vector<std::string> b = body(r);
  EXPECT_TRUE(inOrder(
      b, {"REC_TEXT \"One\\r\"", "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_TEXT \"\\r\"",
          "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_PAGE_BREAK", "REC_TEXT \"Two\\r\""}))
      << ::testing::PrintToString(b);
  EXPECT_EQ(linesWith(r, "REC_PAGE_SETUP").size(), 2u);
}

TEST_F(W6TextTest, AContinuousSectionOwesNoPageBreak) {
  W6File f;
  f.text = "One\r\x0cTwo\r";
  // 142 sets the break code, and the section that begins decides: the code stands in the second
  // entry, about the break before "Two".
  f.sections = {{5, {}, false}, {9, sprm(142, {0}), true}};
  W6Result r = run(f);
  EXPECT_TRUE(linesWith(r, "REC_PAGE_BREAK").empty());
}

TEST_F(W6TextTest, RunsChangeCharacterPropertiesWhereTheyStart) {
  W6File f;
  f.text = "plain bold plain\r";
  // The end is not included: positions 6 to 9 are "bold".
  f.chars = {{6, 10, sprm(85, {1})}};
  W6Result r = run(f);
  std::vector<std::string> texts = linesWith(r, "REC_TEXT");
  EXPECT_EQ(texts, (std::vector<std::string>{"REC_TEXT \"plain \"", "REC_TEXT \"bold\"", "REC_TEXT \" plain\\r\""}));
  std::vector<std::string> props = linesWith(r, "REC_CHAR_PROPS");
  // The space after the value keeps 0x1 from matching 0x10 and the like. The last record must be
  // the return to plain, the one before it the bold run.
  EXPECT_NE(props[props.size() - 2].find("attr=0x1 "), std::string::npos);
  EXPECT_NE(props.back().find("attr=0x0 "), std::string::npos);
}

TEST_F(W6TextTest, ACharacterSetOverrideReadsAMacintoshRunThroughTheMacintoshTable) {
  W6File f;
  f.text = "x\xD5y\xD5\r";
  // The override covers position 1 only, so the same byte is read in two ways within one
  // paragraph. Both come out in a single text record: a character set alone does not split the
  // text.
  f.chars = {{1, 2, sprm(73, {1, 0, 1})}};
  W6Result r = run(f);
  // 0xD5 is a right single quote on the Macintosh (0x92 in ANSI), an O tilde in ANSI.
  EXPECT_EQ(linesWith(r, "REC_TEXT"), (std::vector<std::string>{"REC_TEXT \"x\u2019y\u00d5\\r\""}));
}

TEST_F(W6TextTest, AMacintoshDocumentReadsItsUpperCharactersAsMacintoshOnes) {
  W6File f;
  f.text = "\xD5\r";
  // Here the set belongs to the document, and no run overrides it.
  f.environment = 1;
  f.charset = 256;
  EXPECT_EQ(linesWith(run(f), "REC_TEXT")[0], "REC_TEXT \"\u2019\\r\"");
  f.charset = 7;  // a set the reader does not know: such characters go
  EXPECT_EQ(linesWith(run(f), "REC_TEXT")[0], "REC_TEXT \"\\r\"");
}

TEST_F(W6TextTest, ALongParagraphKeepsEveryCharacterAcrossBuffersAndRuns) {
  // Every byte from a space on, in a Macintosh document, many times over:
  // longer than the reader's and the writer's buffers, with bold runs that
  // start and end inside it.
  W6File f;
  f.environment = 1;
  f.charset = 256;
  // Cycles through 0x20 to 0xFF, 224 values, so buffer edges fall on different characters as the
  // text goes on.
  for (int i = 0; i < 70000; ++i) f.text += char(0x20 + i % 0xE0);
  f.text += '\r';
  // The last run ends at 70001, the text's full length, and so takes in the paragraph mark.
  f.chars = {{1000, 1010, sprm(85, {1})}, {40000, 40100, sprm(85, {1})}, {69990, 70001, sprm(85, {1})}};
  std::string want;
  // The last character, the paragraph mark, is left out and returns as the "\n" in the comparison.
  for (size_t i = 0; i + 1 < f.text.size(); ++i) {
    auto c = uint8_t(f.text[i]);
    // The expected text is built by the same two steps the reader needs: Macintosh to ANSI for the
    // upper half, then ANSI to Unicode.
    uint8_t ansi = c < 0x80 ? c : uint8_t(chrTranslate(c, CHRSET_MAC_TO_ANSI));
    if (ansi < 0x20 || ansi == 0x7F) continue;  // the text view leaves control characters out
    char32_t u = ansiToUnicode(ansi);
    appendUtf8(&want, u != 0 ? u : char32_t(0xFFFD));
  }
  W6Result r = run(f);
  EXPECT_EQ(r.text, want + "\n");
  size_t bold = 0;
  for (const std::string& props : linesWith(r, "REC_CHAR_PROPS"))
    if (props.find("attr=0x1 ") != std::string::npos) ++bold;
  // One record for each bold run. A buffer edge inside a run must not repeat it.
  EXPECT_EQ(bold, 3u);
}

TEST_F(W6TextTest, APlainCharacterWithAReferenceTakesItsNoteBeforeIt) {
  // No run starts at the reference: the note still comes where it stands.
  W6File f;
  f.text = "Text more\r";
  f.footnotes = "Note\r";
  f.footnoteRefs = {4};
  // One note, with the end of the note text as the closing entry.
  f.footnoteStarts = {0, 5};
  W6Result r = run(f);
  // Position 4 is the space. It is ordinary text here, not a reference mark, so it must still
  // appear after the note.
  EXPECT_TRUE(inOrder(body(r), {"REC_TEXT \"Text\"", "REC_GROUP_BEGIN GROUP_FOOTNOTE", "REC_TEXT \"Note\\r\"",
                                "REC_GROUP_END GROUP_FOOTNOTE", "REC_TEXT \" more\\r\""}))
      << ::testing::PrintToString(body(r));
}

// ---- Fields.

using FieldCase = WordFieldCase;

class W6FieldTest : public W6TextTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(W6FieldTest, GivesItsRecordAndNoneOfItsText) {
  expectFieldResult(run(wordFieldDocument<W6File>(GetParam(), "\r")), GetParam());
}

// A case gives the type number in the field table, the instruction text and the record to expect.
// For dates and times the picture decides and not the type: TIME, type 32, gives kind 5 with hours
// in its picture but kind 4 for "d MMMM yyyy". The letters in the picture also choose the option,
// as with HH against h.
INSTANTIATE_TEST_SUITE_P(
    Cases, W6FieldTest,
    ::testing::Values(FieldCase{"Page", 33, " PAGE ", "REC_FIELD kind=1 option=1"},
                      FieldCase{"PageRoman", 33, " PAGE \\* roman ", "REC_FIELD kind=1 option=2"},
                      FieldCase{"NumPages", 26, " NUMPAGES ", "REC_FIELD kind=2 option=0"},
                      FieldCase{"FileName", 29, " FILENAME ", "REC_FIELD kind=6 option=0"},
                      FieldCase{"TimeCapitalH", 32, " TIME \\@ \"HH:mm\" ", "REC_FIELD kind=5 option=1"},
                      FieldCase{"TimeSmallH", 32, " TIME \\@ \"h:mm am/pm\" ", "REC_FIELD kind=5 option=3"},
                      FieldCase{"TimeDayMonth", 32, " TIME \\@ \"d MMMM yyyy\" ", "REC_FIELD kind=4 option=1"},
                      FieldCase{"DateMonthSlash", 31, " DATE \\@ \"M/d/yy\" ", "REC_FIELD kind=4 option=4"},
                      FieldCase{"DateShortMonth", 31, " DATE \\@ \"MMM d, yyyy\" ", "REC_FIELD kind=4 option=2"},
                      FieldCase{"Ref", 3, " REF mark ", ""}, FieldCase{"PageRef", 37, " PAGEREF mark ", ""},
                      FieldCase{"NotInTheTable", 0, " SYMBOL 183 ", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(W6TextTest, AContentsFieldShowsItsResult) {
  W6File f;
  // Split after the separators because "C" and "3" are hex digits and would be read as part of the
  // escape before them.
  f.text =
      "\x13 TOC \x14"
      "Chapter\x13 PAGEREF x \x14"
      "3\x15\x15\r";
  // An entry gives a position, the mark found there and, for a beginning, the field's type. 19, 20
  // and 21 are the marks 0x13, 0x14 and 0x15; 13 is the contents field and 37 the page reference
  // inside it.
  f.mainFields = {{0, 19, 13}, {6, 20, 0}, {14, 19, 37}, {25, 20, 0}, {27, 21, 0}, {28, 21, 0}};
  // The outer result is kept while the nested page reference goes with its own result, the "3".
  EXPECT_EQ(run(f).text, "Chapter\n");
}

TEST_F(W6TextTest, AFieldWithoutItsEndIsCutAtTheStorysEnd) {
  W6File f;
  f.text = "a\x13 REF b\r";
  // A beginning with neither separator nor end. What follows it is dropped, but the paragraph is
  // still closed, which gives the "\n".
  f.mainFields = {{1, 19, 3}};
  EXPECT_EQ(run(f).text, "a\n");
}

// ---- Notes.

TEST_F(W6TextTest, AFootnoteIsReadWhereItsReferenceStands) {
  W6File f;
  f.text = "Text\x02 more\r";
  // 117 marks the 0x02 as a special character; a run of one character separates it from the text
  // around it.
  f.chars = {{4, 5, sprm(117, {1})}};
  f.footnotes = "\x02 Note text\r\r";
  // The main text is 11 characters long, so the footnote text begins at 11, with its own reference
  // mark.
  f.chars.push_back({11, 12, sprm(117, {1})});
  f.footnoteRefs = {4};
  // The note runs from 0 to 12, its paragraph mark included; the second "\r" lies behind it and
  // must not show up in the note.
  f.footnoteStarts = {0, 12, 13};
  W6Result r = run(f);
  EXPECT_TRUE(
      inOrder(body(r), {"REC_TEXT \"Text\"", "REC_GROUP_BEGIN GROUP_FOOTNOTE", "REC_GROUP_BEGIN GROUP_PARAGRAPH",
                        "REC_TEXT \" Note text\\r\"", "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_END GROUP_FOOTNOTE",
                        "REC_TEXT \" more\\r\""}))
      << ::testing::PrintToString(body(r));
}

TEST_F(W6TextTest, AnEndnoteToo) {
  W6File f;
  f.text = "Text\x02\r";
  f.chars = {{4, 5, sprm(117, {1})}};
  f.endnotes = "\x02 End\r";
  // There are no footnotes in between, so the endnote text follows directly on the main text's 6
  // characters.
  f.chars.push_back({6, 7, sprm(117, {1})});
  f.endnoteRefs = {4};
  f.endnoteStarts = {0, 6};
  W6Result r = run(f);
  EXPECT_TRUE(
      inOrder(body(r), {"REC_GROUP_BEGIN GROUP_ENDNOTE", "REC_TEXT \" End\\r\"", "REC_GROUP_END GROUP_ENDNOTE"}));
}

TEST_F(W6TextTest, ANoteThatWouldRunPastItsStoryEndsWithIt) {
  W6File f;
  f.text = "T\x02\r";
  f.chars = {{1, 2, sprm(117, {1})}};
  f.footnotes = "\x02 N\r";
  f.chars.push_back({3, 4, sprm(117, {1})});
  f.footnoteRefs = {1};
  // The note text has 4 characters but the table puts the note's end at 400000. The reader has to
  // stop at the end of the story.
  f.footnoteStarts = {0, 400000};
  W6Result r = run(f);
  EXPECT_TRUE(
      inOrder(body(r), {"REC_GROUP_BEGIN GROUP_FOOTNOTE", "REC_TEXT \" N\\r\"", "REC_GROUP_END GROUP_FOOTNOTE"}));
}

// ---- Tables.

// A row of two cells, 2000 twips each, and the paragraph after it.
W6File twoCellRow(const std::string& after = "After\r") {
  W6File f;
  f.text = "One\x07Two\x07\x07" + after;
  W6Bytes row = {0, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F};
  // A cell description is 10 bytes; zeros mean no merging and no borders.
  for (int cell = 0; cell < 2; ++cell) row.insert(row.end(), 10, 0);
  putLe16(row.data(), static_cast<uint16_t>(row.size()));
  // 24 puts a paragraph in the table. The mark at position 8 is the row's end: it has 25 as well
  // and carries the row definition. A cell's text is read before the paragraph that describes its
  // row.
  f.paras = {{0, 4, 0, sprm(24, {1})},
             {4, 8, 0, sprm(24, {1})},
             {8, 9, 0, sprm(24, {1}) + sprm(25, {1}) + sprm(190, row)},
             {9, static_cast<int32_t>(f.text.size()), 0, {}}};
  return f;
}

TEST_F(W6TextTest, ATwoCellRowIsATableRowAndTwoCells) {
  W6Result r = run(twoCellRow());
  std::vector<std::string> wanted = {"REC_GROUP_BEGIN GROUP_TABLE",
                                     "REC_GROUP_BEGIN GROUP_TABLE_ROW",
                                     "REC_ROW_DEF cells=2",
                                     "REC_GROUP_BEGIN GROUP_TABLE_CELL",
                                     "REC_GROUP_BEGIN GROUP_PARAGRAPH",
                                     "REC_TEXT \"One\"",
                                     "REC_GROUP_END GROUP_PARAGRAPH",
                                     "REC_GROUP_END GROUP_TABLE_CELL",
                                     "REC_GROUP_BEGIN GROUP_TABLE_CELL",
                                     "REC_GROUP_BEGIN GROUP_PARAGRAPH",
                                     "REC_TEXT \"Two\"",
                                     "REC_GROUP_END GROUP_PARAGRAPH",
                                     "REC_GROUP_END GROUP_TABLE_CELL",
                                     "REC_GROUP_END GROUP_TABLE_ROW",
                                     "REC_GROUP_END GROUP_TABLE",
                                     "REC_GROUP_BEGIN GROUP_PARAGRAPH",
                                     "REC_TEXT \"After\\r\""};
  std::vector<std::string> b = body(r);
  for (std::string& l : b)
    if (l.rfind("REC_ROW_DEF", 0) == 0) l = l.substr(0, l.find(' ', 12));
  EXPECT_TRUE(inOrder(b, wanted)) << ::testing::PrintToString(b);
  // The row end mark is a paragraph in the table too, but must not open a third cell.
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_TABLE_CELL").size(), 2u);
}

TEST_F(W6TextTest, AnInTableParagraphWithoutARowEndFails) {
  W6File f;
  f.text = "One\x07Two\r";
  // Both paragraphs are in a table, and neither has 25 or a row definition, so the cells cannot be
  // laid out and the conversion reports an error.
  f.paras = {{0, 4, 0, sprm(24, {1})}, {4, 8, 0, sprm(24, {1})}};
  W6Result r = convert(f);
  EXPECT_EQ(r.result, ERR_TABLE_ROW_END);
}

TEST_F(W6TextTest, ATableAtTheEndOfTheTextIsClosed) {
  W6File f = twoCellRow("");
  // With no text after the row, the last paragraph range is empty and is taken out; the document
  // ends on the row's end mark.
  f.paras.pop_back();
  W6Result r = run(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_TABLE").size(), linesWith(r, "REC_GROUP_END GROUP_TABLE").size());
}

TEST_F(W6TextTest, AFootnoteInsideATableCell) {
  W6File f = twoCellRow();
  // "O\x02e" is as long as the "One" it replaces, so the paragraph ranges of twoCellRow still fit.
  // The literal is split before "e", which is a hex digit.
  f.text =
      "O\x02"
      "e\x07Two\x07\x07"
      "After\r";
  f.chars = {{1, 2, sprm(117, {1})}};
  f.footnotes = "\x02 In cell\r";
  // 15 is the length of the main text: 9 characters of the row and 6 of "After\r".
  f.chars.push_back({15, 16, sprm(117, {1})});
  f.footnoteRefs = {1};
  f.footnoteStarts = {0, 10};
  W6Result r = run(f);
  // The note opens and closes within the cell, and the cell's text goes on after it.
  EXPECT_TRUE(inOrder(body(r), {"REC_GROUP_BEGIN GROUP_TABLE_CELL", "REC_TEXT \"O\"", "REC_GROUP_BEGIN GROUP_FOOTNOTE",
                                "REC_TEXT \" In cell\\r\"", "REC_GROUP_END GROUP_FOOTNOTE", "REC_TEXT \"e\"",
                                "REC_GROUP_END GROUP_TABLE_CELL"}))
      << ::testing::PrintToString(body(r));
}

// ---- Pieces.

TEST_F(W6TextTest, AComplexDocumentReadsItsPiecesInPositionOrder) {
  W6File f;
  f.text = "Fast saved\rtext\r";
  // A PRM with its low bit clear holds one sprm: the opcode in bits 1 to 7 and the operand in the
  // high byte. 85 << 1 | 1 << 8 is thus opcode 85 with operand 1. The middle piece starts at 5,
  // inside the first paragraph, which must still come out in one piece.
  f.pieces = {{0, 5, 0, 0}, {5, 11, 0, 0}, {11, 16, static_cast<uint16_t>(85 << 1 | 1 << 8), 0}};
  W6Result r = run(f);
  EXPECT_EQ(r.text, "Fast saved\ntext\n");
  // The last piece's PRM makes its text bold.
  std::vector<std::string> props = linesWith(r, "REC_CHAR_PROPS");
  EXPECT_NE(props.back().find("attr=0x1 "), std::string::npos);
}

TEST_F(W6TextTest, APieceThatStartsInsideAParagraphStartsItsOwnRun) {
  W6File f;
  f.text = "plainbold\r";
  // No character run starts at 5; the change there comes from the piece alone.
  f.pieces = {{0, 5, 0, 0}, {5, 10, static_cast<uint16_t>(85 << 1 | 1 << 8), 0}};
  W6Result r = run(f);
  EXPECT_EQ(linesWith(r, "REC_TEXT"), (std::vector<std::string>{"REC_TEXT \"plain\"", "REC_TEXT \"bold\\r\""}));
  std::vector<std::string> props = linesWith(r, "REC_CHAR_PROPS");
  EXPECT_NE(props.back().find("attr=0x1 "), std::string::npos);
}

TEST_F(W6TextTest, APieceGrpprlAppliesToItsParagraphs) {
  W6File f;
  f.text = "Left\rCentred\r";
  f.clxGrpprls = {sprm(5, {1})};
  // A PRM with its low bit set holds an index into the clx grpprls in the bits above: 1 >> 1 = 0.
  f.pieces = {{0, 5, 0, 0}, {5, 13, 1, 0}};  // PRM 1: grpprl 0
  W6Result r = run(f);
  std::vector<std::string> paras = linesWith(r, "REC_PARA_PROPS present=1");
  ASSERT_EQ(paras.size(), 2u);
  EXPECT_NE(paras[0].find("align=1 "), std::string::npos);
  // Justification 1 is written as align=2; the first paragraph keeps the default 0, written as 1.
  EXPECT_NE(paras[1].find("align=2 "), std::string::npos);
}

}  // namespace
