// Frames: text frames anchored in the body and free ones after it, their
// borders and columns, and metafile pictures.
#include "sam_harness.h"
#include "tests/support/records.h"

namespace {

class FramesTest : public SamTest {};

Bytes pattern(size_t n, uint8_t first = 0x01, uint8_t second = 0x02) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  if (n > 1) {
    b[0] = first;
    b[1] = second;
  }
  return b;
}

Bytes pictureBytes(const SamConversion& c) {
  Bytes all;
  for (const RecFileRecord* r : samRecords(c.records, REC_PICTURE_DATA))
    all.insert(all.end(), r->payload.begin(), r->payload.end());
  return all;
}

TEST_F(FramesTest, AnAnchoredTextFrameEndsTheParagraphAndTheTextGoesOn) {
  SamFile f;
  f.frames = {samTextFrame("Inside\r\n\r\nSecond", SAM_TEXT | SAM_ANCHORED)};
  f.body = "Before<:A0>after\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Before\nInside\nSecond\nafter\n" + SAM_EMPTY_HF);
}

TEST_F(FramesTest, FreeFramesFollowTheBody) {
  SamFile f;
  f.frames = {samTextFrame("Free one"), samTextFrame("Anchored", SAM_TEXT | SAM_ANCHORED), samTextFrame("Free two")};
  f.body = "Body<:A0>\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The line end after the anchor makes an empty paragraph of its own.
  EXPECT_EQ(c.text, "Body\nAnchored\n\nFree one\nFree two\n" + SAM_EMPTY_HF);
}

TEST_F(FramesTest, AnAnchorThatNoFrameHasIsAnError) {
  SamFile f;
  f.frames = {samTextFrame("Inside", SAM_TEXT | SAM_ANCHORED)};
  f.body = "Before<:A1>after\r\n\r\n";
  EXPECT_EQ(convert(f).result, ERR_IO);
}

// The direct paragraph properties (before the paragraph's style) of the
// paragraph whose text begins so.
ParaProps baseParaOf(const SamConversion& c, const std::string& text) {
  ParaProps base = {};
  for (const RecFileRecord& r : c.records.records) {
    if (r.code == REC_PARA_BASE_PROPS) base = payloadAs<ParaProps>(r);
    if (r.code == REC_TEXT && std::string(r.payload.begin(), r.payload.end()).rfind(text, 0) == 0) return base;
  }
  ADD_FAILURE() << "no text " << text;
  return base;
}

TEST_F(FramesTest, TheFramesBordersGoToItsFirstParagraph) {
  SamFile f;
  SamFrame frame = samTextFrame("First\r\n\r\nSecond", SAM_TEXT | SAM_BORDERS);
  frame.sides = 1;  // all four
  frame.lineStyle = 2;
  frame.borderFlags = {1, 0, 1, 0};
  f.frames = {frame};
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The paragraph begins with them; its style "Body Text" has none.
  BorderBlock b = baseParaOf(c, "First").borders;
  for (uint8_t k : b.kinds) EXPECT_EQ(k, 7);
  EXPECT_EQ(b.sides, 0x2 | 0x8);
  EXPECT_EQ(baseParaOf(c, "Second").borders.kinds[0], 0);

  frame.sides = 0x8 | 0x4;  // top and right
  f.frames = {frame};
  b = baseParaOf(convert(f), "First").borders;
  EXPECT_EQ(b.kinds[0], 7);
  EXPECT_EQ(b.kinds[1], 0);
  EXPECT_EQ(b.kinds[2], 0);
  EXPECT_EQ(b.kinds[3], 7);
}

TEST_F(FramesTest, AFrameWithColumnsOfItsOwnChangesColumnsAroundItsText) {
  SamFile f;
  SamFrame frame = samTextFrame("Two columns", SAM_TEXT | SAM_ANCHORED);
  frame.inner.columns = {{1440, 3000, {}}, {3500, 5000, {}}};
  f.frames = {frame};
  f.body = "a<:A0>b\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(c.outline.find("( 'a|' ) cols:2 ( 'Two columns|' ) SB ( 'b|' )"), std::string::npos) << c.outline;
}

TEST_F(FramesTest, APlaceableMetafileLosesItsHeader) {
  SamFile f;
  f.frames = {samPictureFrame(5)};
  f.body = "x\r\n\r\n";
  Bytes data = pattern(1000, 0xD7, 0xCD);
  f.pictures = {{5, ".wmf", data, -1, -1}};
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(c.outline.find("( P{ pic:4 data:512 data:466 } '|' ) }"), std::string::npos) << c.outline;
  EXPECT_EQ(pictureBytes(c), Bytes(data.begin() + 22, data.end()));
  PictureFrame frame = payloadAs<PictureFrame>(*samRecords(c.records, REC_PICTURE_FRAME).at(0));
  EXPECT_EQ(frame.rect.top, 200);
  EXPECT_EQ(frame.rect.left, 100);
  EXPECT_EQ(frame.rect.bottom, 4000);
  EXPECT_EQ(frame.rect.right, 3000);
}

TEST_F(FramesTest, OtherMetafilesGoOutWhole) {
  SamFile f;
  f.frames = {samPictureFrame(5, SAM_PICTURE | SAM_ANCHORED)};
  f.body = "in<:A0>line\r\n\r\n";
  Bytes data = pattern(600);
  f.pictures = {{5, ".wmf", data, -1, -1}};
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(c.outline.find("( 'in' P{ pic:4 data:512 data:88 } 'line|' )"), std::string::npos) << c.outline;
  EXPECT_EQ(pictureBytes(c), data);
}

TEST_F(FramesTest, PicturesOfOtherTypesAndFramesKeptOffThePageGiveNothing) {
  SamFile f;
  f.frames = {samPictureFrame(5), samPictureFrame(6, SAM_PICTURE | SAM_KEPT_OFF_PAGE)};
  f.body = "x\r\n\r\n";
  f.pictures = {{5, ".bmp", pattern(100), -1, -1}, {6, ".wmf", pattern(100), -1, -1}};
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(samRecords(c.records, REC_PICTURE_FRAME).size(), 0u);
}

}  // namespace
