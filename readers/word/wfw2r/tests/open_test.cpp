// Identification, open and the document's tables: the FIB, the paragraph
// bin table made again from its pages, the document properties, the fonts.
#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "tests/support/host_files.h"
#include "tests/support/records.h"
#include "w2_harness.h"

namespace {

class W2OpenTest : public W2Test {};

TEST_F(W2OpenTest, OnlyTheLittleEndianWordForWindows2WordIsIdentified) {
  W2File f;
  f.text = "Hello\r\n";
  EXPECT_EQ(identify(f), 2);
  f.ident = 0xA5DC;  // Word 6
  EXPECT_EQ(identify(f), 0);
  W2Bytes big = W2File{}.bytes();
  big[0] = 0xA5;
  big[1] = 0xDB;
  EXPECT_EQ(identifyBytes(big), 0);
  EXPECT_EQ(identifyBytes({0xDB}), 0);
}

TEST_F(W2OpenTest, AFileOfAnotherFormatIsNotRead) {
  W2File f;
  f.text = "Hello\r\n";
  f.ident = 0xA5DC;
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
  EXPECT_EQ(convertBytes(readCorpusBytes("word6/Word95.doc")).result, ERR_DAMAGED);
}

TEST_F(W2OpenTest, TheRealFileConverts) {
  W2Result r = convertBytesWhole(readCorpusBytes("word2/word2.doc"));
  EXPECT_NE(r.text.find("Member of 3GPP (ARIB)"), std::string::npos);
}

TEST_F(W2OpenTest, TheFontsAfterTheBuiltInOnes) {
  W2File f;
  f.text = "Text\r\n";
  f.fonts = {"Times New Roman", "Symbol", "Arial", "Courier New", "Wingdings"};
  std::vector<std::string> fonts = linesWith(convertWhole(f), "REC_FONT_DEF");
  ASSERT_EQ(fonts.size(), 8u);
  EXPECT_EQ(fonts[2], "REC_FONT_DEF id=2 name=\"Helv\"");
  EXPECT_EQ(fonts[3], "REC_FONT_DEF id=3 name=\"Times New Roman\"");
  EXPECT_EQ(fonts[7], "REC_FONT_DEF id=7 name=\"Wingdings\"");
}

TEST_F(W2OpenTest, NotesAndHeadersNeedTheirTables) {
  W2File f;
  f.text = "Body\r\n";
  f.footnotes = "\x02 A note\r\n";
  f.headers = "A header\r\n";
  W2Result r = convertWhole(f);
  EXPECT_EQ(r.text, "Body\n");
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_FOOTNOTE").empty());
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_HEADER").empty());
}

// Sixty centred paragraphs take more than one page of paragraph runs.
W2File sixtyCentred() {
  W2File f;
  for (int i = 0; i < 60; ++i) {
    int32_t at = static_cast<int32_t>(f.text.size());
    f.text += "Line " + std::to_string(100 + i) + "\r\n";
    f.paras.push_back({at, static_cast<int32_t>(f.text.size()), 0, sprm(5, {1})});
  }
  return f;
}

TEST_F(W2OpenTest, AParagraphTableListingTooFewPagesIsMadeAgainFromThePages) {
  W2Bytes b = sixtyCentred().bytes();
  uint32_t at = le32(b.data() + W2_FIB_BIN_PAPX);
  int n = (le16(b.data() + W2_FIB_BIN_PAPX + 4) - 4) / 6;
  ASSERT_GE(n, 2);
  ASSERT_EQ(le16(b.data() + W2_FIB_PAPX_PAGES), n);
  // The table cut to its first page, whose range runs to the text's end.
  uint32_t end = le32(b.data() + at + 4 * n);
  uint16_t page = le16(b.data() + at + 4 * (n + 1));
  putLe32(b.data() + at + 4, end);
  putLe16(b.data() + at + 8, page);
  putLe16(b.data() + W2_FIB_BIN_PAPX + 4, 10);
  W2Result r = convertBytesWhole(b);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "Line 159", REC_PARA_PROPS).alignment, ALIGN_CENTER);
  // Without the page count to rebuild by, the paragraphs of the second page have no properties.
  putLe16(b.data() + W2_FIB_PAPX_PAGES, 1);
  r = convertBytesWhole(b);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "Line 159", REC_PARA_PROPS).alignment, ALIGN_LEFT);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "Line 100", REC_PARA_PROPS).alignment, ALIGN_CENTER);
}

TEST_F(W2OpenTest, AComplexDocumentNeverRebuildsItsParagraphTable) {
  W2File f = sixtyCentred();
  f.pieces = {{0, 300, 0, 0}, {300, static_cast<int32_t>(f.text.size()), 0, 0}};
  W2Result whole = convertWhole(f);
  f.papxPages = 7;
  EXPECT_EQ(convertWhole(f).lines, whole.lines);
}

TEST_F(W2OpenTest, AFileShorterThanItsHeaderIsDamaged) {
  W2Bytes b = W2File{}.bytes();
  b.resize(200);
  EXPECT_EQ(convertBytes(b).result, ERR_DAMAGED);
}

}  // namespace
