// Inline pictures: the header at the special character's picture location,
// the frame's size and borders, and the metafile after it.
#include "platform/bytes/bytes.h"
#include "tests/support/records.h"
#include "w2_harness.h"

namespace {

constexpr uint32_t SEL_PICTURE = 0x200;  // the special character's bit selects the location

// A PIC header and metafile bytes after it.
W2Bytes picture(int16_t mapping, uint16_t extentX, uint16_t extentY, const W2Bytes& metafile,
                std::vector<int16_t> frame = {0, 0, 0, 0}, std::vector<int16_t> borders = {0, 0, 0, 0}) {
  // Fields not set here stay zero. The first four bytes hold the length of header and metafile
  // together, so three metafile bytes give 61.
  W2Bytes pic(58, 0);
  putLe32(pic.data(), static_cast<uint32_t>(58 + metafile.size()));
  putLe16(pic.data() + 6, static_cast<uint16_t>(mapping));
  putLe16(pic.data() + 8, extentX);
  putLe16(pic.data() + 10, extentY);
  for (int i = 0; i < 4; ++i) putLe16(pic.data() + 14 + 2 * i, static_cast<uint16_t>(frame[static_cast<size_t>(i)]));
  for (int i = 0; i < 4; ++i) putLe16(pic.data() + 46 + 2 * i, static_cast<uint16_t>(borders[static_cast<size_t>(i)]));
  return pic + metafile;
}

class W2PictureTest : public W2Test {
 protected:
  // A document whose character 1 stands for the picture.
  static W2File withPicture(const W2Bytes& pic, const std::string& text = "a\x01z\r\n") {
    W2File f;
    f.text = text;
    f.blobs = {pic};
    // The exception is sized to 18 bytes so that the four-byte picture location at offset 14 fits,
    // whatever length chpImage returns.
    W2Bytes chpx = chpImage(SEL_PICTURE);
    chpx.resize(18, 0);
    putLe32(chpx.data() + 14, static_cast<uint32_t>(f.blobOffset(0)));
    f.chars = {{1, 2, chpx}};
    return f;
  }
  // Joins the payloads in record order, so a test can compare the metafile whole without knowing
  // how many records carry it.
  static W2Bytes data(const W2Result& r) {
    W2Bytes out;
    for (const RecFileRecord* d : recordsWithCode(r.records, REC_PICTURE_DATA))
      out.insert(out.end(), d->payload.begin(), d->payload.end());
    return out;
  }
};

// With all frame words zero the size comes from the extents, in hundredths of a millimetre: 1270 *
// 1440 / 2540 = 720 twips down and 1440 across. The rectangle names the height before the width.
TEST_F(W2PictureTest, TheExtentsGiveTheFrameInTwipsAndTheMetafileFollows) {
  W2Bytes metafile(1500);
  for (size_t i = 0; i < metafile.size(); ++i) metafile[i] = static_cast<uint8_t>(i * 7);
  W2Result r = convertWhole(withPicture(picture(8, 2540, 1270, metafile)));
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"a\"", "REC_GROUP_BEGIN GROUP_PICTURE",
                                "REC_PICTURE_FRAME kind=4 rect=0,0,720,1440 borders=0/0/0/0",
                                "REC_GROUP_END GROUP_PICTURE", "REC_TEXT \"z\\r\""}))
      << ::testing::PrintToString(r.lines);
  EXPECT_EQ(data(r), metafile);
  EXPECT_EQ(r.text, "az\n");
}

TEST_F(W2PictureTest, FrameWordsArePointsAndBordersComeFromTheHeader) {
  // Frame words that are set win over the extents, and each is multiplied by 20: 1, 2, 30, 40
  // become 20, 40, 600, 800. The border words 0x08, 0x18 and 0x10 become kinds 1, 2 and 5.
  W2Result r = convertWhole(withPicture(picture(8, 2540, 1270, {1, 2, 3}, {1, 2, 30, 40}, {0x08, 0x18, 0x10, 0})));
  EXPECT_EQ(linesWith(r, "REC_PICTURE_FRAME"),
            (std::vector<std::string>{"REC_PICTURE_FRAME kind=4 rect=20,40,600,800 borders=1/2/5/0"}));
}

TEST_F(W2PictureTest, BorderSprmsOfTheRunOverrideTheHeadersOnce) {
  W2File f = withPicture(picture(8, 2540, 1270, {1, 2, 3}, {0, 0, 0, 0}, {0x08, 0x08, 0x08, 0x08}), "a\x01z\x01\r\n");
  f.chars.push_back({3, 4, f.chars[0].chpx});
  f.clxGrpprls = {sprm16(96, 0x18) + sprm16(99, 0x10)};
  // The first piece covers characters 0 and 1 and carries the sprms, so only the first picture has
  // its first border changed to 2 and its fourth to 5. The second picture, at character 3, lies in
  // a piece without them and must show the header's own borders again.
  f.pieces = {{0, 2, 1, 0}, {2, 6, 0, 0}};
  std::vector<std::string> frames = linesWith(convertWhole(f), "REC_PICTURE_FRAME");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NE(frames[0].find("borders=2/1/1/5"), std::string::npos) << frames[0];
  EXPECT_NE(frames[1].find("borders=1/1/1/1"), std::string::npos) << frames[1];
}

// Pictures of another kind, or a header with nothing after it: an empty picture.
TEST_F(W2PictureTest, NoMetafileNoFrame) {
  for (const W2Bytes& pic :
       {picture(98, 2540, 1270, {1, 2}), picture(99, 2540, 1270, {1, 2}), picture(8, 2540, 1270, {})}) {
    W2Result r = convertWhole(withPicture(pic));
    // The group is still written once, so the picture keeps its place in the text although it has
    // no frame.
    EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").size(), 1u);
    EXPECT_TRUE(linesWith(r, "REC_PICTURE_FRAME").empty());
  }
}

TEST_F(W2PictureTest, AMetafileLongerThanTheFileStopsAtItsEnd) {
  W2Bytes pic = picture(8, 2540, 1270, {9, 9, 9});
  // Replaces the true length of 61 with one far past the end of the file. The test asks only that
  // some data arrives, not how much.
  putLe32(pic.data(), 0x7FFFFFF0);
  W2Result r = convertWhole(withPicture(pic));
  EXPECT_FALSE(data(r).empty());
}

}  // namespace
