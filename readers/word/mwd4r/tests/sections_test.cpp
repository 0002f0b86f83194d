// Sections: breaks between them, headers and footers, the page-number
// fields, columns; and inline pictures.
#include "framework/reader/records.h"
#include "mwd_harness.h"
#include "tests/support/records.h"

namespace {

class MwdSectionsTest : public MwdTest {};

// Keeps the order of the record dump but drops all but group marks, texts, page ranges and breaks,
// so that a test can compare nesting and sequence without the property records. The style sheet's
// groups go too, since a line naming GROUP_STYLE is left out.
std::vector<std::string> groupsAndTexts(const MwdResult& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.rfind("REC_GROUP_", 0) == 0 || l.rfind("REC_TEXT", 0) == 0 || l.rfind("REC_HF_PAGES", 0) == 0 ||
        l == "REC_PAGE_BREAK" || l == "REC_SECTION_BREAK" || l == "REC_COLUMN_BREAK")
      if (l.find("GROUP_STYLE") == std::string::npos) out.push_back(l);
  return out;
}

TEST_F(MwdSectionsTest, WithoutASectionTableTheWholeTextIsOneSection) {
  MwdFile f;
  f.text = "One\r\x0c";
  // The text is five characters long. The paragraph takes 0 to 4, and the section mark is a
  // paragraph of its own, 4 to 5, with another alignment, so that the test can tell whether the
  // mark's sprm reaches the output.
  f.paras = {{0, 4, 0, sprm(5, {1})}, {4, 5, 0, sprm(5, {2})}};
  MwdResult r = convertWhole(f);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "One", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  const RecFileRecord* last = recordsWithCode(r.records, REC_PARA_PROPS).back();
  EXPECT_EQ(payloadAs<ParaProps>(*last).alignment, ALIGN_LEFT);  // the section mark's: no differences
  EXPECT_TRUE(linesWith(r, "REC_PAGE_BREAK").empty());
}

// The first section ends at 5, just past its \x0c, and the second at 9, the end of the text. The
// break kind stands with the second section, because a section's kind says how that section itself
// begins.
MwdFile twoSections(uint8_t breakKind) {
  MwdFile f;
  f.text = "One\r\x0cTwo\r";
  f.sections = {{5, false, {}}, {9, true, sprm(117, {breakKind})}};
  return f;
}

TEST_F(MwdSectionsTest, ASectionOnANewPageBeginsWithABreakingParagraph) {
  MwdResult same = convertWhole(twoSections(0));
  EXPECT_TRUE(linesWith(same, "REC_PAGE_BREAK").empty());
  MwdResult next = convertWhole(twoSections(2));
  EXPECT_TRUE(
      inOrder(groupsAndTexts(next),
              {"REC_TEXT \"\\r\"", "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_PAGE_BREAK",
               "REC_GROUP_END GROUP_PARAGRAPH", "REC_GROUP_BEGIN GROUP_PARAGRAPH", "REC_TEXT \"Two\\r\""}))
      << ::testing::PrintToString(groupsAndTexts(next));
  // The \x0c in the text must not add a second break to the one the section asks for.
  EXPECT_EQ(linesWith(next, "REC_PAGE_BREAK").size(), 1u);
}

// The header story: its entries each end with a closing mark.
MwdFile withHeaders(uint8_t bits, const std::vector<std::string>& entries) {
  MwdFile f;
  f.text = "Body\r";
  // The starts bound the entries, so there is one more start than there are entries. For the
  // single entry "Head\r" the story is "Head\r\r" and the starts are 0 and 6.
  f.headerStarts = {0};
  for (const std::string& e : entries) {
    f.headers += e + "\r";
    f.headerStarts.push_back(static_cast<int32_t>(f.headers.size()));
  }
  // The bits say which entries the section has, and the entries stand in the order of rising bits.
  // In the tests below 0x01 is the even header, 0x02 the odd header, 0x08 a footer and 0x10 the
  // first page's header.
  f.sections = {{5, true, sprm(128, {bits})}};
  return f;
}

// A text without "Body" in it counts as header or footer text, so the entries a test passes in
// must not contain that word.
std::vector<std::string> hfLines(const MwdResult& r) {
  std::vector<std::string> out;
  for (const std::string& l : groupsAndTexts(r))
    if (l.find("HEADER") != std::string::npos || l.find("FOOTER") != std::string::npos ||
        l.rfind("REC_HF_PAGES", 0) == 0 || (l.rfind("REC_TEXT", 0) == 0 && l.find("Body") == std::string::npos))
      out.push_back(l);
  return out;
}

TEST_F(MwdSectionsTest, AnOddHeaderAloneIsOnEveryPage) {
  MwdResult r = convertWhole(withHeaders(0x02, {"Head\r"}));
  EXPECT_EQ(hfLines(r), (std::vector<std::string>{"REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=1 start=0",
                                                  "REC_TEXT \"Head\\r\"", "REC_GROUP_END GROUP_HEADER"}));
}

TEST_F(MwdSectionsTest, EvenHeadersNeedFacingPages) {
  MwdFile f = withHeaders(0x03, {"Even\r", "Odd\r"});
  f.dopFlags = 0x80;
  EXPECT_EQ(
      hfLines(convertWhole(f)),
      (std::vector<std::string>{"REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=2 start=0", "REC_TEXT \"Even\\r\"",
                                "REC_GROUP_END GROUP_HEADER", "REC_GROUP_BEGIN GROUP_HEADER",
                                "REC_HF_PAGES pages=3 start=0", "REC_TEXT \"Odd\\r\"", "REC_GROUP_END GROUP_HEADER"}));
  // Without facing pages the even entry is passed over but still takes its place in the story, so
  // the odd header has to come from the second entry. Its page range stays 3, not the 1 of an odd
  // header alone.
  f.dopFlags = 0;
  EXPECT_EQ(hfLines(convertWhole(f)),
            (std::vector<std::string>{"REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=3 start=0",
                                      "REC_TEXT \"Odd\\r\"", "REC_GROUP_END GROUP_HEADER"}));
}

TEST_F(MwdSectionsTest, FootersAndSeparatorStoriesTakeTheirEntries) {
  // Two note separator stories lead the header story.
  MwdFile f = withHeaders(0x08, {"sep1\r", "sep2\r", "Foot\r"});
  // Two bits are set, one for each leading separator entry. A wrong count would put "sep1" or
  // "sep2" in the footer.
  f.dopSeparators = 0x05;
  EXPECT_EQ(hfLines(convertWhole(f)),
            (std::vector<std::string>{"REC_GROUP_BEGIN GROUP_FOOTER", "REC_HF_PAGES pages=1 start=0",
                                      "REC_TEXT \"Foot\\r\"", "REC_GROUP_END GROUP_FOOTER"}));
}

TEST_F(MwdSectionsTest, ATitlePageWithoutItsOwnHeaderGetsEmptyOnes) {
  MwdFile f = withHeaders(0x02, {"Head\r"});
  // The section's sprms are replaced whole, so the header bits are given again beside the title
  // page flag. Bit 0x10 is missing from them, and the title page then gets an empty header and
  // footer that stand in place of "Head".
  f.sections[0].sepx = sprm(118, {1}) + sprm(128, {0x02});
  std::vector<std::string> lines = hfLines(convertWhole(f));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=1 start=0", "REC_TEXT \"Head\\r\"",
                       "REC_GROUP_END GROUP_HEADER", "REC_GROUP_BEGIN GROUP_HEADER", "REC_HF_PAGES pages=6 start=0",
                       "REC_TEXT \"\\r\"", "REC_GROUP_END GROUP_HEADER", "REC_GROUP_BEGIN GROUP_FOOTER",
                       "REC_HF_PAGES pages=6 start=0", "REC_TEXT \"\\r\"", "REC_GROUP_END GROUP_FOOTER"}));
}

TEST_F(MwdSectionsTest, TheFirstPagesOwnHeaderShowsOnlyOnATitlePage) {
  MwdFile f = withHeaders(0x12, {"Head\r", "First\r"});
  std::vector<std::string> without = hfLines(convertWhole(f));
  // Four lines are one header: its begin, page range, text and end. The first page's entry is left
  // out while the title page flag is off.
  EXPECT_EQ(without.size(), 4u);
  f.sections[0].sepx = sprm(118, {1}) + sprm(128, {0x12});
  EXPECT_TRUE(inOrder(hfLines(convertWhole(f)), {"REC_HF_PAGES pages=6 start=0", "REC_TEXT \"First\\r\""}));
}

TEST_F(MwdSectionsTest, APageNumberRestartAndItsFormat) {
  MwdFile f = withHeaders(0x02, {std::string("Page \x02")});
  // The header story is numbered on from the body's five characters, and "Page " puts the \x02 at
  // index 5 in it, hence 10 to 11. The bit 0x0040 makes the character special, and the length 2
  // cuts the exception down to its attribute word.
  f.chars = {{5 + 5, 5 + 6, true, {0x0040, 0, 0, 0, 0, 0, 2}}};
  f.sections[0].sepx = sprm(125, {1}) + sprm(122, {3}) + sprm(128, {0x02});
  MwdResult r = convertWhole(f);
  std::vector<const RecFileRecord*> fields = recordsWithCode(r.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 2u);
  FieldHeader restart = payloadHeadAs<FieldHeader>(*fields[0]);
  EXPECT_EQ(restart.kind, FIELD_PAGE_RESTART);
  EXPECT_EQ(fields[0]->payload[6], 1);
  FieldHeader page = payloadHeadAs<FieldHeader>(*fields[1]);
  EXPECT_EQ(page.kind, FIELD_PAGE_NUMBER);
  // Number format 3, set by sprm 122, goes out as option 4.
  EXPECT_EQ(page.option, 4);
}

// Makes one section for each count. The end is taken after the text is appended, so it includes
// the section mark: {3, 3} gives ends 4 and 8. Sprm 119 holds the count less one, and break kind 0
// keeps page breaks out of the result.
MwdFile columns(const std::vector<int>& counts) {
  MwdFile f;
  std::vector<MwdSection> sections;
  for (size_t i = 0; i < counts.size(); ++i) {
    f.text += "s" + std::to_string(i) + "\r\x0c";
    sections.push_back(
        {static_cast<int32_t>(f.text.size()), true, sprm(117, {0}) + sprm16(119, static_cast<int16_t>(counts[i] - 1))});
  }
  f.sections = sections;
  return f;
}

TEST_F(MwdSectionsTest, ColumnsAreATableRowThatChangesOnlyWithTheirCount) {
  MwdResult r = convertWhole(columns({3, 3, 2, 1}));
  std::vector<const RecFileRecord*> rows = recordsWithCode(r.records, REC_TABLE_ROW);
  // The first section sends a row and the second, with the same count, sends none. The third sends
  // its row of two, and a single column needs no row.
  ASSERT_EQ(rows.size(), 2u);
  TableRowDef three = payloadAs<TableRowDef>(*rows[0]);
  ASSERT_EQ(three.columnCount, 3);
  EXPECT_EQ(three.flags, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(three.columns[i].width, 2400);
  EXPECT_EQ(three.columns[0].spaceBefore, 0);
  // The gap of 720 between two columns is split into halves of 360, and the outer edges get none.
  // Three widths of 2400 and two gaps make 8640.
  EXPECT_EQ(three.columns[0].spaceAfter, 360);
  EXPECT_EQ(three.columns[1].spaceBefore, 360);
  EXPECT_EQ(three.columns[2].spaceAfter, 0);
  EXPECT_EQ(payloadAs<TableRowDef>(*rows[1]).columnCount, 2);
  // The two-column section and the one-column one each end the columns before.
  EXPECT_EQ(linesWith(r, "REC_SECTION_BREAK").size(), 2u);
  EXPECT_TRUE(inOrder(groupsAndTexts(r), {"REC_TEXT \"s1\\r\"", "REC_SECTION_BREAK", "REC_TEXT \"s2\\r\"",
                                          "REC_SECTION_BREAK", "REC_TEXT \"s3\\r\""}));
}

TEST_F(MwdSectionsTest, MoreThan31ColumnsAre31) {
  MwdResult r = convertWhole(columns({40}));
  std::vector<const RecFileRecord*> rows = recordsWithCode(r.records, REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(payloadAs<TableRowDef>(*rows[0]).columnCount, 31);
}

// A picture: header A (its length first), header B (its length first, the
// frame at 8), then the data.
Bytes picture(int32_t lengthA, int32_t lengthB, std::vector<int16_t> frame, size_t data) {
  // The lengths are what the caller claims, while the bytes written here are 14 for header A and,
  // with four frame values, 16 for header B. For 1000 data bytes the matching claims are 14 + 16 +
  // 1000 = 1030 and 16 + 1000 = 1016.
  Bytes a = be16Bytes(lengthA >> 16) + be16Bytes(lengthA) + Bytes(10, 0);
  Bytes b = be16Bytes(lengthB >> 16) + be16Bytes(lengthB) + Bytes(4, 0);
  for (int16_t v : frame) b = b + be16Bytes(v);
  Bytes d(data);
  // Counting bytes let a test see where in the data a piece begins. They start again from 0 after
  // 255.
  for (size_t i = 0; i < data; ++i) d[i] = static_cast<uint8_t>(i);
  return a + b + d;
}

MwdFile withPicture(const Bytes& pic, uint16_t attributes = 0, std::vector<MwdPiece> pieces = {}) {
  MwdFile f;
  // The literal is split because b is a hexadecimal digit, so "\x01b" would be read as a single
  // escape.
  f.text =
      "a\x01"
      "b\r";
  f.pieces = pieces;  // before the picture's offset, which they move
  f.blobs = {pic};
  // The length 12 takes in the picture's offset, which follows the attributes, font, size,
  // position and style word: 2 + 2 + 1 + 1 + 2 + 4. The offset is asked for once the blob is in
  // place.
  MwdChpx special = {static_cast<uint16_t>(0x0040 | attributes), 0, 0, 0, 0,
                     static_cast<uint32_t>(f.blobOffset(0)),     12};
  f.chars = {{1, 2, true, special}};
  return f;
}

TEST_F(MwdSectionsTest, APictureIsItsFrameInTwipsAndItsDataInPieces) {
  MwdResult r = convertWhole(withPicture(picture(1030, 1016, {0, 0, 100, 200}, 1000)));
  std::vector<const RecFileRecord*> frames = recordsWithCode(r.records, REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 1u);
  PictureFrame frame = payloadAs<PictureFrame>(*frames[0]);
  EXPECT_EQ(frame.kind, PICTURE_PICT);
  // The frame's values are top, left, bottom and right in points, and a point is 20 twips: 100
  // becomes 2000 and 200 becomes 4000.
  EXPECT_EQ(frame.rect.bottom, 2000);
  EXPECT_EQ(frame.rect.right, 4000);
  std::vector<const RecFileRecord*> data = recordsWithCode(r.records, REC_PICTURE_DATA);
  // The 1000 bytes go out as a full record of 512 and the remaining 488.
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0]->payload.size(), 512u);
  EXPECT_EQ(data[1]->payload.size(), 488u);
  EXPECT_EQ(data[0]->payload[1], 1);  // from the first byte after header B
  EXPECT_TRUE(inOrder(groupsAndTexts(r), {"REC_TEXT \"a\"", "REC_GROUP_BEGIN GROUP_PICTURE",
                                          "REC_GROUP_END GROUP_PICTURE", "REC_TEXT \"b\\r\""}));
}

// A claimed length of 14 covers header A alone, so there is no picture whatever header B says. The
// \x01 then leaves nothing in the text.
TEST_F(MwdSectionsTest, AHeaderOfFourteenIsNoPicture) {
  MwdResult r = convertWhole(withPicture(picture(14, 1016, {0, 0, 10, 10}, 100)));
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").empty());
  EXPECT_EQ(r.text, "ab\n");
}

TEST_F(MwdSectionsTest, AnOutlinedPictureIsFramed) {
  for (bool bold : {false, true}) {
    MwdResult r = convertWhole(
        withPicture(picture(100, 16, {0, 0, 10, 10}, 0), static_cast<uint16_t>(0x1000 | (bold ? 0x8000 : 0))));
    std::vector<const RecFileRecord*> frames = recordsWithCode(r.records, REC_PICTURE_FRAME);
    ASSERT_EQ(frames.size(), 1u);
    PictureFrame frame = payloadAs<PictureFrame>(*frames[0]);
    // The attribute 0x1000 is the outline, which gives border kind 1. Bold, 0x8000, turns it into
    // kind 5.
    EXPECT_EQ(frame.borders.kinds[0], bold ? 5 : 1);
    EXPECT_EQ(frame.borders.kinds[3], bold ? 5 : 1);
    EXPECT_EQ(frame.borders.zero[0], bold ? 12 : 0);
  }
}

TEST_F(MwdSectionsTest, AComplexDocumentsPictureIsScaled) {
  // One piece covers the four characters, and its 0x8000 refers to the list in clxGrpprls, which
  // is how the scaling sprms reach the picture.
  MwdFile f = withPicture(picture(100, 16, {0, 0, 100, 200}, 0), 0, {{0, 4, 0x8000}});
  f.clxGrpprls = {sprm(94, {1}) + sprm(95, {8, 0, 1, 0, 2, 0, 3, 0, 4})};
  MwdResult r = convertWhole(f);
  std::vector<const RecFileRecord*> frames = recordsWithCode(r.records, REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 1u);
  PictureFrame frame = payloadAs<PictureFrame>(*frames[0]);
  // The words of sprm 95 are 1, 2, 3 and 4, so the width is taken by 1/2 and the height by 3/4
  // before the change to twips, giving 2000 and 1500.
  EXPECT_EQ(frame.rect.right, 200 / 2 * 1 * 20);
  EXPECT_EQ(frame.rect.bottom, 100 / 4 * 3 * 20);
}

}  // namespace
