// Damaged and hostile files: every one ends with a result code, none runs
// away, and what is out of range is passed over where the text can go on.
#include "mwr_documents.h"
#include "mwr_harness.h"

namespace {

class MwrHostileTest : public MwrTest {};

constexpr size_t BLOCK = 256;
// Blocks count from 1, so blockAt(3) is 512, the first byte after the header, where the table
// chain starts.
size_t blockAt(int n) { return size_t(n - 1) * BLOCK; }

TEST_F(MwrHostileTest, AChainThatLinksToItselfIsDamaged) {
  Bytes doc = mwrSamples()[0].file.build();
  // The last two bytes of a block are its link. The tables of this sample need more than 254
  // bytes, so the reader has to follow it.
  mwrPutBe16(doc, blockAt(3) + 254, 3);
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
  mwrPutBe16(doc, blockAt(3) + 254, -3);  // a run that starts at itself
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
}

TEST_F(MwrHostileTest, ChainsThatLeaveTheFileOrEndEarlyAreDamaged) {
  Bytes doc = mwrSamples()[0].file.build();
  // 0 ends the chain inside the tables, 1 leads back into the header, and the other two name
  // blocks past the end, the negative one as a run.
  for (int32_t link : {0, 1, 30000, -30000}) {
    Bytes d = doc;
    mwrPutBe16(d, blockAt(3) + 254, link);
    EXPECT_EQ(convert(d).result, ERR_DAMAGED) << link;
  }
}

TEST_F(MwrHostileTest, TruncatedFilesFailWithACode) {
  Bytes doc = mwrSamples()[2].file.build();
  // 511 and 512 stand on either side of a complete header. The last length leaves 26 bytes of the
  // main text's block, fewer than the text needs.
  for (size_t n : {size_t{0}, size_t{100}, size_t{511}, size_t{512}, size_t{700}, doc.size() / 2, doc.size() - 230}) {
    MwrConversion c = convert(Bytes(doc.begin(), doc.begin() + std::ptrdiff_t(n)));
    EXPECT_LT(c.result, 0) << n << " of " << doc.size();
  }
}

TEST_F(MwrHostileTest, LengthsBeyondTheFileAreDamaged) {
  Bytes doc = mwrSamples()[0].file.build();
  mwrPutBe32(doc, blockAt(3), 0x7FFFFFFF);  // the font table's length
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
  mwrPutBe32(doc, blockAt(3), -5);
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
}

TEST_F(MwrHostileTest, AZoneTableWithoutItsHeadIsDamaged) {
  MwrFile f;
  f.fonts.clear();
  f.styles.clear();
  f.rulers.clear();
  f.main = mwrText("x\r");
  Bytes doc = f.build();
  // fonts (4 + 2), 4, count 2 + 42, styles 4, rulers 4: the first zone table.
  size_t head = blockAt(3) + 6 + 4 + 2 + 42 + 4 + 4;
  // Guards the offset sum above: byte 6 of a zone table's head is its 0xFF marker.
  ASSERT_EQ(doc[head + 6], 0xFF);
  doc[head + 6] = 0;
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
}

TEST_F(MwrHostileTest, StyleAndRulerIndexesOutOfRangeArePassedOver) {
  MwrFile f;
  f.main.text = "one\rtwo\rthree\r";
  // The counts match the three lines (4, 4 and 6 characters), so the bad indexes fall on the first
  // two and the third shows that reading stays in step.
  f.main.styleRuns = {{-4, 4}, {500, 4}, {0, 6}};
  f.main.paragraphs = {{-1, 4}, {32000, 4}, {0, 6}};
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "one\ntwo\nthree\n");
}

TEST_F(MwrHostileTest, CountsBeyondTheTextEndWithIt) {
  MwrFile f;
  f.main.text = "short\r";
  // Two such counts add up to more than an int32_t holds, so they cannot simply be summed.
  f.main.paragraphs = {{0, 0x7FFFFFFF}, {0, 0x7FFFFFFF}};
  f.main.styleRuns = {{0, 0x7FFFFFFF}};
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 5), "short");
}

TEST_F(MwrHostileTest, TextBlocksOutsideTheFileAreDamaged) {
  MwrFile f;
  f.main = mwrText("visible\r");
  Bytes doc = f.build();
  // The main zone's chain: its text block list's first entry.
  size_t zone = doc.size() - 2 * BLOCK;
  // The low byte of the big-endian length, 8 for "visible" and its return, proves that the zone's
  // chain is the block before last.
  ASSERT_EQ(doc[zone + 3], 8);  // the text length
  // In turn: past the end of the file, inside the header, and two numbers that name no block.
  for (int32_t block : {9000, 2, 0, -1}) {
    mwrPutBe16(doc, zone + 8, block);
    EXPECT_EQ(convert(doc).result, ERR_DAMAGED) << block;
  }
}

TEST_F(MwrHostileTest, APictureWhoseChainIsNotInTheFileIsDamaged) {
  MwrFile f;
  f.pictures = {{0, 0, 10, 10, mwrPictBytes(8)}};
  f.main = mwrText("a \x04 b\r");
  Bytes doc = f.build();
  size_t last = doc.size() - BLOCK;  // the picture's chain
  ASSERT_EQ(doc[last + 3], 8);
  // The file now ends exactly where the picture's first block would begin, the smallest offset
  // that mwr2Picture turns down.
  doc.resize(last);
  EXPECT_EQ(convert(doc).result, ERR_DAMAGED);
}

TEST_F(MwrHostileTest, PicturesThatAllNameOneLongChainAreCutShort) {
  MwrFile f;
  std::string text;
  for (int i = 0; i < 400; ++i) {
    f.pictures.push_back({0, 0, 10, 10, i == 0 ? mwrPictBytes(60000) : mwrPictBytes(1)});
    text += "\x04";
  }
  f.main = mwrText(text + "\r");
  // The control: the same 400 pictures convert when each record names its own chain.
  ASSERT_EQ(convert(f).result, 0);
  // Now every record leads to the 60000-byte picture, so 400 codes ask for about 24 million bytes,
  // far more than the file holds.
  f.picturesShareTheFirstChain = true;
  EXPECT_EQ(convert(f).result, ERR_DAMAGED);
}

}  // namespace
