// Identification, open and close: the FIB and its versions, the document
// properties and the page, the fonts, the bin tables and the piece table.
#include "framework/reader/records.h"
#include "mwd_harness.h"
#include "tests/support/records.h"

namespace {

class MwdOpenTest : public MwdTest {};

MwdFile hello() {
  MwdFile f;
  f.text = "Hello\r";
  return f;
}

TEST_F(MwdOpenTest, IdentifiesByTheBigEndianWordAlone) {
  Bytes good = hello().build();
  EXPECT_EQ(identifyBytes(good), 2);
  Bytes swapped = good;
  std::swap(swapped[0], swapped[1]);
  EXPECT_EQ(identifyBytes(swapped), 0);
  EXPECT_EQ(identifyBytes({0xFE}), 0);
  EXPECT_EQ(identifyBytes({}), 0);
  EXPECT_EQ(identifyBytes({0xFE, 0x37}), 2);
}

TEST_F(MwdOpenTest, ADocumentBeginsWithItsPageFontsAndStyles) {
  MwdFile f = hello();
  f.marginTop = -1000;
  f.marginBottom = -900;
  f.gutter = 36;
  MwdResult r = convertWhole(f);
  EXPECT_EQ(r.lines[0], "REC_GROUP_BEGIN GROUP_DOCUMENT");
  EXPECT_EQ(r.lines[1], "REC_FONT_DEF id=0 name=\"NewYork\"");
  EXPECT_EQ(r.lines[2], "REC_FONT_DEF id=1 name=\"Chicago\"");
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF").size(), 16u);
  EXPECT_TRUE(
      inOrder(r.lines, {"REC_FONT_DEF id=21 name=\"Times\"", "REC_FONT_DEF id=35 name=\"New Century Schlbk\""}));
  // Negative top and bottom margins are their absolute values.
  EXPECT_NE(linesWith(r, "REC_PAGE_SETUP")[0].find(
                "width=12240 height=15840 top=1000 left=1800 bottom=900 right=1800 gutter=36"),
            std::string::npos);
  EXPECT_EQ(r.text, "Hello\n");
}

TEST_F(MwdOpenTest, AFirstPageNumberAboveOneRestartsTheNumbering) {
  MwdFile f = hello();
  for (int16_t first : {0, 1, 5}) {
    f.firstPage = first;
    MwdResult r = convertWhole(f);
    std::vector<std::string> fields = linesWith(r, "REC_FIELD");
    if (first <= 1) {
      EXPECT_TRUE(fields.empty()) << first;
    } else {
      ASSERT_EQ(fields.size(), 1u);
      const RecFileRecord* field = recordsWithCode(r.records, REC_FIELD)[0];
      FieldHeader h = payloadHeadAs<FieldHeader>(*field);
      EXPECT_EQ(h.kind, FIELD_PAGE_RESTART);
      EXPECT_EQ(h.option, 0);
      ASSERT_EQ(h.length, 2);
      EXPECT_EQ(field->payload[6] | field->payload[7] << 8, 5);
    }
  }
}

// Word 4.0 knows no size word: a size byte of 254 is 127 points there.
TEST_F(MwdOpenTest, TheSizeWordIsWordFivesOnly) {
  for (uint16_t version : {28, 35}) {
    MwdFile f = hello();
    f.version = version;
    MwdChpx big = {0x0008, 0, 254, 0, 0, 0x00300000, 12};  // the size word 48 (24 points)
    f.chars = {{0, 5, true, big}};
    MwdResult r = convertWhole(f);
    CharProps c = inForceAt<CharProps>(r.records, "Hello", REC_CHAR_PROPS);
    EXPECT_EQ(c.size, version == 28 ? 2540 : 480) << version;
  }
}

TEST_F(MwdOpenTest, AZeroTabWidthMeansDefaultStopsEvery720) {
  MwdFile f = hello();
  f.tabWidth = 0;
  f.marginLeft = f.marginRight = 5000;  // 2240 twips of line: stops at 720, 1440 and 2160
  MwdResult r = convertWhole(f);
  ParaProps p = inForceAt<ParaProps>(r.records, "Hello", REC_PARA_PROPS);
  ASSERT_EQ(p.tabCount, 3);
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(p.tabs[2].position, 2160);
}

TEST_F(MwdOpenTest, ATextOffsetOfZeroIsRefused) {
  MwdFile f = hello();
  f.fcMinOverride = 0;
  EXPECT_EQ(convert(f).result, ERR_TEXT_OFFSET);
}

// Two paragraph pages, the bin table naming only the first; the odd
// paragraphs are right-aligned, the even ones centred.
MwdFile twoPages() {
  MwdFile f;
  for (int i = 0; i < 150; ++i) {
    int32_t first = static_cast<int32_t>(f.text.size());
    f.text += "p" + std::to_string(i) + "\r";
    uint8_t justification = i % 2 ? 2 : 1;
    f.paras.push_back({first, static_cast<int32_t>(f.text.size()), 0, sprm(5, {justification})});
  }
  return f;
}

Bytes cutBinToOnePage(Bytes file) {
  int32_t at = mwdTableFc(file, MWDF_BIN_PAPX);
  // {fc0, fc1, fc2, page0, page1} becomes {fc0, fc2, page0}.
  Bytes bin(file.begin() + at, file.begin() + at + 4);
  bin.insert(bin.end(), file.begin() + at + 8, file.begin() + at + 14);
  std::copy(bin.begin(), bin.end(), file.begin() + at);
  file[MWDF_BIN_PAPX + 4] = 0;
  file[MWDF_BIN_PAPX + 5] = 10;
  return file;
}

TEST_F(MwdOpenTest, AShortParagraphBinTableIsRebuiltFromThePages) {
  MwdFile f = twoPages();
  Bytes whole = f.build();
  ASSERT_EQ(mwdTableLength(whole, MWDF_BIN_PAPX), 16);  // two pages
  MwdResult r = convertBytes(cutBinToOnePage(whole));
  ASSERT_EQ(r.result, 0);
  // The last paragraph's run is on the second page: found, it is right-aligned.
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "p149", REC_PARA_PROPS).alignment, ALIGN_RIGHT);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "p2\r", REC_PARA_PROPS).alignment, ALIGN_CENTER);
}

TEST_F(MwdOpenTest, AComplexFileKeepsItsBinTableAsItIs) {
  MwdFile f = twoPages();
  f.pieces = {{0, static_cast<int32_t>(f.text.size())}};
  MwdResult r = convertBytes(cutBinToOnePage(f.build()));
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "p2\r", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  // Past the table's one page no paragraph has an exception.
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "p149", REC_PARA_PROPS).alignment, ALIGN_LEFT);
}

TEST_F(MwdOpenTest, ALongPieceTableIsReadWhole) {
  MwdFile f;
  f.text = "First piece, second piece.\r";
  f.pieces = {{0, 13, 0}, {13, 27, 0x8000 | 200}};
  for (int i = 0; i < 200; ++i) f.clxGrpprls.push_back(Bytes(170, 0));
  f.clxGrpprls.push_back(sprm(60, {1}));  // grpprl 200: bold
  Bytes file = f.build();
  ASSERT_GT(mwdTableLength(file, MWDF_CLX), 32767);
  MwdResult r = convertWhole(f);
  EXPECT_EQ(r.text, "First piece, second piece.\n");
  EXPECT_EQ(inForceAt<CharProps>(r.records, "First", REC_CHAR_PROPS).attributes & ATTR_BOLD, 0u);
  EXPECT_NE(inForceAt<CharProps>(r.records, "second", REC_CHAR_PROPS).attributes & ATTR_BOLD, 0u);
}

TEST_F(MwdOpenTest, AClxStartingWithZeroIsRefused) {
  MwdFile f = hello();
  f.pieces = {{0, 6}};
  Bytes file = f.build();
  file[static_cast<size_t>(mwdTableFc(file, MWDF_CLX))] = 0;
  EXPECT_EQ(convertBytes(file).result, ERR_PIECE_TABLE);
}

TEST_F(MwdOpenTest, AFileCutInsideItsFibIsDamaged) {
  // The complex part would be read at the file's first byte, a zero.
  MwdFile f = hello();
  f.pieces = {{0, 6}};
  Bytes file = f.build();
  for (size_t cut : {size_t(4), size_t(200), size_t(255)}) {
    MwdResult r = convertBytes(Bytes(file.begin(), file.begin() + long(cut)));
    EXPECT_EQ(r.result, ERR_DAMAGED) << cut;
    EXPECT_TRUE(r.records.records.empty()) << cut;
  }
}

TEST_F(MwdOpenTest, AnEmptyDocumentIsItsGroupsAlone) {
  MwdFile f;
  MwdResult r = convertWhole(f);
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 0u);
  EXPECT_TRUE(recordsNest(r.records));
}

}  // namespace
