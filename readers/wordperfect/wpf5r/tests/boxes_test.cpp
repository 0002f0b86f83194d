// Boxes: graphics from the prefix's graphics packet behind a WPG header,
// notices for what cannot be translated.
#include "wp5_harness.h"

namespace {

class Wp5BoxesTest : public Wp5Test {};

const uint8_t WPG_HEADER[16] = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0};

Bytes pattern(uint8_t seed, size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + 3 * i);
  return b;
}

// The picture data of each picture group, concatenated.
std::vector<Bytes> pictures(const RecFile& file) {
  std::vector<Bytes> out;
  bool in = false;
  for (const RecFileRecord& r : file.records) {
    if (r.code == REC_GROUP_BEGIN && payloadHeadAs<int16_t>(r) == GROUP_PICTURE) {
      out.emplace_back();
      in = true;
    } else if (r.code == REC_GROUP_END && payloadHeadAs<int16_t>(r) == GROUP_PICTURE) {
      in = false;
    } else if (in && r.code == REC_PICTURE_DATA) {
      out.back().insert(out.back().end(), r.payload.begin(), r.payload.end());
    }
  }
  return out;
}

TEST_F(Wp5BoxesTest, EachGraphicBoxTakesTheNextGraphic) {
  Wp5File f;
  Bytes first = pattern(1, 1300), second = pattern(7, 33);
  f.graphics({first, second});
  f.doc.text("a").box(0x81, "", 2400, 1200).text("b").box(0x80).hardReturn();
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<Bytes> got = pictures(c.records);
  ASSERT_EQ(got.size(), 2u);
  Bytes one(WPG_HEADER, WPG_HEADER + 16), two = one;
  one.insert(one.end(), first.begin(), first.end());
  two.insert(two.end(), second.begin(), second.end());
  EXPECT_EQ(got[0], one);
  EXPECT_EQ(got[1], two);
  PictureFrame frame = payloadAs<PictureFrame>(*recordsWithCode(c.records, REC_PICTURE_FRAME)[0]);
  EXPECT_EQ(frame.kind, 2);
  EXPECT_EQ(frame.rect.bottom, 1440);
  EXPECT_EQ(frame.rect.right, 2880);
  // The text goes on in the same paragraph.
  EXPECT_EQ(wp5AllText(c.records), "ab\r");
}

TEST_F(Wp5BoxesTest, WithoutAGraphicABoxIsANotice) {
  Wp5Conversion c = convertCodes(Wp5Codes().text("x").box(0x81).text("y"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "( 'x[--- Unable To Translate Graphic ---]|' ) ( 'y' )");
}

TEST_F(Wp5BoxesTest, ATextBoxShowsItsCaptionInANotice) {
  Wp5File f;
  f.graphics({pattern(1, 10)});
  f.doc.text("x").box(0x01, "A caption").box(0x01).text("y");
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(wp5Body(c.records), "( 'x' ) ( '[--- Unable To Translate *A caption* ---]|' ) ( 'y' )");
}

}  // namespace
