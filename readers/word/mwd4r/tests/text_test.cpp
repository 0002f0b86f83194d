// The text stream: runs across paragraph marks and styles, the special
// characters, fields, notes, tables and merged cells, the character set,
// and a complex document's pieces.
#include "framework/common/chrset.h"
#include "framework/reader/records.h"
#include "mwd_harness.h"
#include "tests/support/records.h"

namespace {

class MwdTextTest : public MwdTest {};

// The group begins and ends, paragraphs and texts, without properties.
std::vector<std::string> shape(const MwdResult& r) {
  return recordOutline(r.records, {REC_PARA_PROPS, REC_PARA_BASE_PROPS, REC_CHAR_PROPS, REC_CHAR_BASE_PROPS,
                                   REC_FONT_DEF, REC_PAGE_SETUP, REC_STYLE_DEF, REC_STYLE_CHANGE});
}

// The outline of the main text: from its first paragraph on.
std::vector<std::string> bodyShape(const MwdResult& r) {
  std::vector<std::string> all = shape(r);
  size_t last = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == "GROUP_END:GROUP_STYLE") last = i + 1;
  return {all.begin() + static_cast<std::ptrdiff_t>(last), all.end()};
}

bool boldAt(const MwdResult& r, const std::string& needle) {
  return (inForceAt<CharProps>(r.records, needle, REC_CHAR_PROPS).attributes & ATTR_BOLD) != 0;
}

TEST_F(MwdTextTest, ABoldRunAcrossAParagraphMarkComesBackAfterIt) {
  MwdFile f;
  f.text = "ab\rcd\r";
  f.chars = {{1, 4, true, chpxBold()}};
  MwdResult r = convertWhole(f);
  EXPECT_FALSE(boldAt(r, "a"));
  EXPECT_TRUE(boldAt(r, "b\r"));
  EXPECT_TRUE(boldAt(r, "c"));
  EXPECT_FALSE(boldAt(r, "d\r"));
}

TEST_F(MwdTextTest, AParagraphOfAnotherStyleFindsItsFirstRunByRange) {
  MwdFile f;
  f.style(1).name = "Body";
  f.text = "ab\rcd\r";
  f.paras = {{0, 3, 0, {}}, {3, 6, 1, {}}};
  f.chars = {{1, 4, true, chpxBold()}};
  MwdResult r = convertWhole(f);
  EXPECT_TRUE(boldAt(r, "c"));
  EXPECT_FALSE(boldAt(r, "d\r"));
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "c", REC_PARA_PROPS).styleId, 1);
}

TEST_F(MwdTextTest, TheSectionMarksParagraphCarriesNoDifferences) {
  MwdFile f;
  f.text = "One\r\x0c";
  f.paras = {{0, 4, 0, sprm(5, {2})}, {4, 5, 0, sprm(5, {2})}};
  f.sections = {{5, false, {}}};
  MwdResult r = convertWhole(f);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "One", REC_PARA_PROPS).alignment, ALIGN_RIGHT);
  std::vector<std::string> body = bodyShape(r);
  // The section mark ends its paragraph like a paragraph mark.
  EXPECT_EQ(body, (std::vector<std::string>{"GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:One\r", "GROUP_END:GROUP_PARAGRAPH",
                                            "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:\r", "GROUP_END:GROUP_PARAGRAPH",
                                            "GROUP_END:GROUP_DOCUMENT"}));
  const RecFileRecord* last = recordsWithCode(r.records, REC_PARA_PROPS).back();
  EXPECT_EQ(payloadAs<ParaProps>(*last).alignment, ALIGN_LEFT);
}

TEST_F(MwdTextTest, APageBreakInsideAParagraphBreaksThePageOrTheColumn) {
  for (bool columns : {false, true}) {
    MwdFile f;
    f.text =
        "ab\x0c"
        "cd\r";
    if (columns) f.sections = {{6, true, sprm16(119, 1)}};
    MwdResult r = convertWhole(f);
    std::vector<std::string> body = bodyShape(r);
    std::string brk = columns ? "COLUMN_BREAK" : "PAGE_BREAK";
    EXPECT_TRUE(
        inOrder(body, {"GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:ab", brk, "TEXT:cd\r", "GROUP_END:GROUP_PARAGRAPH"}))
        << columns;
    EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 1u);
  }
}

TEST_F(MwdTextTest, SomeCharactersVanishOrChange) {
  MwdFile f;
  // clang-format off
  f.text = "a\x06" "b\x1f" "c\x1e" "d\x0b" "e\xd5\x01" "f\r";
  // clang-format on
  MwdChpx special = {0x0040, 0, 0, 0, 0, 0, 12};  // a picture at offset 0: no picture there
  f.chars = {{10, 11, true, special}};
  MwdResult r = convertWhole(f);
  std::string ansi = std::string(1, static_cast<char>(chrTranslate(0xD5, CHRSET_MAC_TO_ANSI)));
  EXPECT_TRUE(inOrder(bodyShape(r), {"TEXT:abc-d", "LINE_BREAK", "TEXT:e" + ansi + "f\r"}))
      << ::testing::PrintToString(bodyShape(r));
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").size(), 0u);
}

struct FieldCase {
  uint8_t ch;
  int16_t kind, option;
};

TEST_F(MwdTextTest, SpecialCharactersStandForFieldsOrBlanks) {
  constexpr FieldCase FIELDS[] = {{2, FIELD_PAGE_NUMBER, 1}, {3, FIELD_DATE, 4},  {4, FIELD_TIME, 3},
                                  {9, FIELD_DATE, 1},        {10, FIELD_DATE, 2}, {29, FIELD_DATE, 2},
                                  {11, FIELD_TIME, 1}};
  for (const FieldCase& c : FIELDS) {
    MwdFile f;
    f.text = std::string("x") + static_cast<char>(c.ch) + "y\r";
    f.chars = {{1, 2, true, {0x0040, 0, 0, 0, 0, 0, 2}}};
    MwdResult r = convertWhole(f);
    std::vector<const RecFileRecord*> fields = recordsWithCode(r.records, REC_FIELD);
    ASSERT_EQ(fields.size(), 1u) << int(c.ch);
    FieldHeader h = payloadHeadAs<FieldHeader>(*fields[0]);
    EXPECT_EQ(h.kind, c.kind) << int(c.ch);
    EXPECT_EQ(h.option, c.option) << int(c.ch);
    EXPECT_EQ(r.text, "xy\n") << int(c.ch);
  }
  for (uint8_t blank : {12, 14, 21}) {
    MwdFile f;
    f.text = std::string("x") + static_cast<char>(blank) + "y\r";
    f.chars = {{1, 2, true, {0x0040, 0, 0, 0, 0, 0, 2}}};
    EXPECT_EQ(convertWhole(f).text, "x y\n") << int(blank);
  }
}

// An auto-numbered note: the reference mark "1" raised in the text and
// again at the start of the note's text.
MwdFile autoNote(uint16_t entry) {
  MwdFile f;
  f.text = "See1 it.\r";
  f.footnotes = "1 The note.\r";
  f.noteRefs = {3};
  f.noteRefEntries = {entry};
  f.noteStarts = {0};
  MwdChpx raised = {0x0002, 0, 0, 6, 0, 0, 6};
  f.chars = {{3, 4, true, raised}, {9, 10, true, raised}};
  f.dopFlags = 2;  // footnotes
  return f;
}

TEST_F(MwdTextTest, AnAutoNumberedNoteShowsNoReferenceMark) {
  MwdResult r = convertWhole(autoNote(0));
  EXPECT_TRUE(inOrder(bodyShape(r), {"TEXT:See", "GROUP_BEGIN:GROUP_FOOTNOTE", "TEXT: The note.\r",
                                     "GROUP_END:GROUP_FOOTNOTE", "TEXT: it.\r"}));
  EXPECT_EQ(r.text.find('1'), std::string::npos) << r.text;
  EXPECT_EQ(inForceAt<CharProps>(r.records, " it.", REC_CHAR_PROPS).attributes & ATTR_SUPERSCRIPT, 0u);
}

TEST_F(MwdTextTest, AReferenceMarkOfItsOwnFollowsTheNote) {
  MwdResult r = convertWhole(autoNote(1));
  EXPECT_TRUE(inOrder(bodyShape(r), {"TEXT:See", "GROUP_BEGIN:GROUP_FOOTNOTE", "TEXT:1", "TEXT: The note.\r",
                                     "GROUP_END:GROUP_FOOTNOTE", "TEXT:1", "TEXT: it.\r"}))
      << ::testing::PrintToString(bodyShape(r));
  EXPECT_NE(inForceAt<CharProps>(r.records, "1", REC_CHAR_PROPS).attributes & ATTR_SUPERSCRIPT, 0u);
}

TEST_F(MwdTextTest, NotesAreEndnotesUnlessTheDocumentSaysFootnotes) {
  MwdFile f = autoNote(1);
  f.dopFlags = 6;
  MwdResult r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_ENDNOTE").size(), 1u);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTNOTE").size(), 0u);
}

// Operand of sprm 152: the cell count, its boundaries and descriptors.
Bytes cells(const std::vector<int16_t>& boundaries, const std::vector<uint16_t>& flags) {
  Bytes body = {static_cast<uint8_t>(flags.size())};
  for (int16_t b : boundaries) body = body + be16Bytes(b);
  for (uint16_t f : flags) body = body + be16Bytes(f) + Bytes(8, 0);
  return sprm(152, be16Bytes(static_cast<int32_t>(body.size()) + 1) + body);
}

MwdFile table(const std::string& row, const std::vector<uint16_t>& flags) {
  MwdFile f;
  f.text = row + "After\r";
  int32_t first = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(row.size()); ++i) {
    if (row[static_cast<size_t>(i)] != '\x07') continue;
    bool rowEnd = i + 1 == static_cast<int32_t>(row.size());
    Bytes sprms = sprm(24, {1});
    if (rowEnd) sprms = sprms + sprm(25, {1}) + cells({0, 1000, 2000, 3000}, flags);
    f.paras.push_back({first, i + 1, 0, sprms});
    first = i + 1;
  }
  f.paras.push_back({first, static_cast<int32_t>(f.text.size()), 0, {}});
  return f;
}

TEST_F(MwdTextTest, ARowOfThreeCellsIsOneRowGroupOfThreeCells) {
  MwdResult r =
      convertWhole(table("A\x07"
                         "B\x07"
                         "C\x07\x07",
                         {0, 0, 0}));
  std::vector<std::string> want = {"GROUP_BEGIN:GROUP_TABLE", "GROUP_BEGIN:GROUP_TABLE_ROW", "ROW_DEF"};
  for (const char* cell : {"A", "B", "C"})
    for (const std::string& s : {std::string("GROUP_BEGIN:GROUP_TABLE_CELL"), std::string("CELL_DEF"),
                                 std::string("GROUP_BEGIN:GROUP_PARAGRAPH"), std::string("TEXT:") + cell,
                                 std::string("GROUP_END:GROUP_PARAGRAPH"), std::string("GROUP_END:GROUP_TABLE_CELL")})
      want.push_back(s);
  for (const char* s : {"GROUP_END:GROUP_TABLE_ROW", "GROUP_END:GROUP_TABLE", "GROUP_BEGIN:GROUP_PARAGRAPH",
                        "TEXT:After\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_DOCUMENT"})
    want.push_back(s);
  EXPECT_EQ(bodyShape(r), want);
  ASSERT_EQ(recordsWithCode(r.records, REC_ROW_DEF).size(), 1u);
  const RecFileRecord* row = recordsWithCode(r.records, REC_ROW_DEF)[0];
  RowDefHeader head = payloadHeadAs<RowDefHeader>(*row);
  EXPECT_EQ(head.cells, 3);
  EXPECT_EQ(row->payload.size(), sizeof head + 6);
}

TEST_F(MwdTextTest, AMergedPairIsOneCellOfSpanTwo) {
  MwdResult r =
      convertWhole(table("AB\x07\x07"
                         "C\x07\x07",
                         {0x8000, 0x4000, 0}));
  std::vector<const RecFileRecord*> defs = recordsWithCode(r.records, REC_CELL_DEF);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(payloadAs<CellDef>(*defs[0]).span, 2);
  EXPECT_EQ(payloadAs<CellDef>(*defs[1]).span, 1);
  EXPECT_EQ(r.text.find('\x07'), std::string::npos);
  EXPECT_TRUE(recordsNest(r.records));
}

TEST_F(MwdTextTest, ACellMarkOutsideATableIsACharacter) {
  MwdFile f;
  f.text =
      "a\x07"
      "b\r";
  f.paras = {{0, 4, 0, {}}};
  EXPECT_TRUE(inOrder(bodyShape(convertWhole(f)), {"TEXT:a\x07"
                                                   "b\r"}));
}

// Pieces stored out of order, the second bold by its PRM; the main text's
// last mark in the piece that also holds the note.
TEST_F(MwdTextTest, AComplexDocumentReadsItsPiecesInOrder) {
  MwdFile f;
  f.text = "First Second\r";
  f.footnotes = "Note\r";
  f.noteRefs = {13};  // past the text: a note story, never referred to
  f.noteStarts = {0};
  f.pieces = {{0, 6, 0}, {6, 12, static_cast<uint16_t>(60 << 8 | 1)}, {12, 18, 0}};
  MwdResult r = convertWhole(f);
  EXPECT_EQ(r.text.substr(0, 13), "First Second\n");
  EXPECT_FALSE(boldAt(r, "First"));
  EXPECT_TRUE(boldAt(r, "Second"));
}

}  // namespace
