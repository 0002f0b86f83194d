// Graphics boxes: the picture group, its frame, the graphic's bytes in
// pieces, and where the picture sits among the paragraphs.
#include "wp6_harness.h"

namespace {

// Each test builds a small document with a box group 0xDF, converts it and reads the picture
// records back. The helper picture() gathers the frame and joins the data pieces, while shape()
// shows where the picture's group sits among the paragraph records. The tests vary the box's
// subfunction, the ids it names and its own data, and check both what comes out and when nothing
// should.
class BoxesTest : public Wp6Test {};

Bytes pattern(size_t n) {
  Bytes b(n);
  // Gives 3, 10, 17 and so on, wrapping at 256, so neighbouring bytes differ and a lost or shifted
  // byte shows in the comparison.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

struct Picture {
  PictureFrame frame{};
  std::vector<size_t> pieces;
  Bytes bytes;
};

Picture picture(const RecFile& f) {
  Picture p;
  auto frames = recordsOf(f, REC_PICTURE_FRAME);
  // A wrong count marks the test as failed but does not stop it, hence the test for an empty list
  // before the first frame is read.
  EXPECT_EQ(frames.size(), 1u);
  if (!frames.empty()) p.frame = payloadHeadAs<PictureFrame>(*frames[0]);
  for (const RecFileRecord* r : recordsOf(f, REC_PICTURE_DATA)) {
    p.pieces.push_back(r->payload.size());
    p.bytes.insert(p.bytes.end(), r->payload.begin(), r->payload.end());
  }
  return p;
}

TEST_F(BoxesTest, AGraphicGoesOutWholeInPiecesOf512) {
  Wp6File f;
  int16_t thin = f.line(10);
  int16_t thick = f.line(30);
  int16_t border = f.border({thin, thick, thin, thick}, 0x0F);
  int16_t style = f.boxStyle(border, 2400, 1200);
  int16_t fill = f.fillPacket(9);
  Bytes data = pattern(1300);
  int16_t graphic = f.graphic(data);
  int16_t ref = f.graphicRef(graphic);
  f.doc.text("a").group(0xDF, 0, {}, {style, fill, ref}).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  Picture p = picture(c.records);
  EXPECT_EQ(p.frame.kind, 5);
  EXPECT_EQ(p.frame.rect.top, 0);
  EXPECT_EQ(p.frame.rect.left, 0);
  // Sizes are scaled by 1440/1200: a height of 1200 becomes 1440 and a width of 2400 becomes 2880.
  EXPECT_EQ(p.frame.rect.bottom, 1440);
  EXPECT_EQ(p.frame.rect.right, 2880);
  EXPECT_EQ(p.frame.borders.kinds[0], 1);  // top: thin (bit 4, the third id)
  EXPECT_EQ(p.frame.borders.kinds[1], 1);  // left: thin (bit 1)
  EXPECT_EQ(p.frame.borders.kinds[2], 5);  // bottom: thick (bit 8)
  EXPECT_EQ(p.frame.borders.kinds[3], 5);  // right: thick (bit 2)
  EXPECT_EQ(p.frame.borders.zero[2], 9);   // the fill value
  // 1300 bytes are two full pieces of 512 and a last one of 276.
  EXPECT_EQ(p.pieces, (std::vector<size_t>{512, 512, 276}));
  EXPECT_EQ(p.bytes, data);
  // In a paragraph the picture stays in it.
  EXPECT_NE(shape(c.records).find("T:a {9 601 600 600 600 }9 T:b\r )"), std::string::npos) << shape(c.records);
}

TEST_F(BoxesTest, ABoxBetweenParagraphsGetsAParagraphOfItsOwn) {
  Wp6File f;
  int16_t graphic = f.graphic(pattern(10));
  int16_t ref = f.graphicRef(graphic);
  f.doc.text("a").hardReturn().group(0xDF, 1, {}, {0, ref}).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The box's paragraph holds the picture's group and a lone carriage return, and "b" still begins
  // a paragraph of its own.
  EXPECT_NE(shape(c.records).find("T:a\r ) ( P C {9 601 600 }9 T:\r ) ( P C T:b\r )"), std::string::npos)
      << shape(c.records);
}

TEST_F(BoxesTest, ABoxWithoutAGraphicGivesNothing) {
  Wp6File f;
  int16_t style = f.boxStyle(0, 1200, 1200);
  int16_t graphic = f.graphic(pattern(10));
  f.graphicRef(graphic);
  // The box names id 77 and not the reference just added, so no graphic is found for it even
  // though the file holds one.
  f.doc.text("a").hardReturn().group(0xDF, 0, {}, {style, 77}).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsOf(c.records, REC_PICTURE_FRAME).size(), 0u);
  EXPECT_EQ(shape(c.records).find("{9"), std::string::npos);
  // Only the paragraphs of "a" and "b" exist: a box that gives no picture must not leave an empty
  // paragraph behind.
  EXPECT_EQ(recordsOf(c.records, REC_PARA_PROPS).size(), 2u);
}

TEST_F(BoxesTest, OtherBoxSubfunctionsGiveNothing) {
  Wp6File f;
  int16_t graphic = f.graphic(pattern(10));
  int16_t ref = f.graphicRef(graphic);
  // The ids are good ones, so only subfunction 3 can be the reason that no picture comes out.
  f.doc.text("a").group(0xDF, 3, {}, {0, ref}).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsOf(c.records, REC_PICTURE_FRAME).size(), 0u);
}

TEST_F(BoxesTest, TheBoxsOwnDataOverridesItsSize) {
  Wp6File f;
  int16_t style = f.boxStyle(0, 1200, 1200);
  int16_t graphic = f.graphic(pattern(4));
  int16_t ref = f.graphicRef(graphic);
  // The 18 zero bytes put the first word at offset 18, and the single bytes pushed further down
  // keep the width at 25 and the height at 28.
  Bytes data(18, 0);
  putWord(&data, 0x4000);  // word at 18: the size is given
  putWord(&data, 0);       // so the flags are at 22
  putWord(&data, 0x0C00);  // width and height
  data.push_back(0);
  putWord(&data, 600);  // width at 25
  data.push_back(0);
  putWord(&data, 300);  // height at 28
  f.doc.group(0xDF, 0, data, {style, ref}).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  Picture p = picture(c.records);
  // 600 and 300 scale to 720 and 360; the style's 1200 would have given 1440 for both.
  EXPECT_EQ(p.frame.rect.right, 720);
  EXPECT_EQ(p.frame.rect.bottom, 360);
}

TEST_F(BoxesTest, AGraphicDataPacketWithoutAReferenceIsNamedByItself) {
  Wp6File f;
  int16_t graphic = f.graphic(pattern(20));
  // The box names the data packet itself, with no reference packet between, and all 20 bytes must
  // still arrive.
  f.doc.group(0xDF, 0, {}, {0, graphic}).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(picture(c.records).bytes.size(), 20u);
}

}  // namespace
