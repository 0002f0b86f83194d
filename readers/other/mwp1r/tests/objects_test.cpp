// Object characters: fields, footnotes, frames, pictures, and what no text
// anchored.
#include "mwp_harness.h"

namespace {

class MwpObjectTest : public MwpTest {};

TEST_F(MwpObjectTest, FieldsByTheObjectRunsKind) {
  MwpText t("a");
  for (int kind : {int(MWPF_DATE), int(MWPF_TIME), int(MWPF_FILE_NAME), 5, 200}) t.object(uint8_t(kind), 0);
  MwpConversion c = convert(MwpFile().mainText(t.text("b\r")));
  ASSERT_EQ(c.result, 0);
  auto fields = mwpRecords(c.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 3u);  // kinds 5 and 200 stand for nothing
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[0]).kind, FIELD_DATE);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[1]).kind, FIELD_TIME);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[2]).kind, FIELD_FILE_NAME);
  EXPECT_EQ(c.text, "ab\n");
}

TEST_F(MwpObjectTest, AFootnoteStandsInsideItsParagraph) {
  MwpFile f;
  f.note(3, MwpText("the note"));
  MwpConversion c = convert(f.mainText(MwpText("text").object(MWPF_FOOTNOTE, 3).text(" more\r")));
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(mwpShape(c.records).find("( 'text' {4 ( 'the note' ) }4 ' more\r' )"), std::string::npos)
      << mwpShape(c.records);
  // A note no entry has is nothing.
  c = convert(MwpFile().mainText(MwpText("text").object(MWPF_FOOTNOTE, 3).text("\r")));
  EXPECT_EQ(mwpRecords(c.records, REC_GROUP_BEGIN).size(), mwpRecords(c.records, REC_GROUP_END).size());
  EXPECT_EQ(c.text, "text\n");
}

TEST_F(MwpObjectTest, AFrameAnchoredInAParagraphFollowsIt) {
  MwpFile f;
  f.frame(5, MwpText("frame one\rframe two"));
  MwpConversion c = convert(f.mainText(MwpText("before ").object(MWPF_ANCHOR, 5).text("after\rnext\r")));
  ASSERT_EQ(c.result, 0);
  // The frame's last paragraph gets a return; no group stands around it.
  EXPECT_NE(mwpShape(c.records).find("( 'before after\r' ) ( 'frame one\r' ) ( 'frame two\r' ) ( 'next\r' )"),
            std::string::npos)
      << mwpShape(c.records);
}

TEST_F(MwpObjectTest, APictureGoesIntoItsParagraphWithItsFrameAndBytes) {
  Bytes pict = mwpPict(100, 50);
  pict.resize(3000, 0x5A);  // more than one record of picture data
  MwpFile f;
  f.picture({9, pict, {10, 20, 60, 120}, 6, 1, 1});
  MwpConversion c = convert(f.mainText(MwpText("see ").object(MWPF_ANCHOR, 9).text(" here\r")));
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(mwpShape(c.records).find("( 'see ' {9 601 600 600 }9 ' here\r' )"), std::string::npos)
      << mwpShape(c.records);
  PictureFrame frame = payloadAs<PictureFrame>(mwpRecords(c.records, REC_PICTURE_FRAME)[0]);
  EXPECT_EQ(frame.kind, PICTURE_PICT);
  EXPECT_EQ(frame.rect.top, 200);
  EXPECT_EQ(frame.rect.left, 400);
  EXPECT_EQ(frame.rect.bottom, 1200);
  EXPECT_EQ(frame.rect.right, 2400);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.borders.kinds[i], 5);
  Bytes data;
  for (const RecFileRecord& r : mwpRecords(c.records, REC_PICTURE_DATA))
    data.insert(data.end(), r.payload.begin(), r.payload.end());
  EXPECT_EQ(data, pict);
}

TEST_F(MwpObjectTest, PictureBordersByStyleAndFlag) {
  struct Case {
    int16_t style, flag;
    uint8_t kind;
  };
  const Case cases[] = {{0, 1, 0}, {1, 1, 0},  {2, 1, 7},  {4, 1, 7}, {5, 1, 5}, {7, 1, 5},
                        {8, 1, 6}, {12, 1, 6}, {13, 1, 0}, {3, 0, 2}, {3, 2, 2}};
  for (const Case& k : cases) {
    MwpFile f;
    f.picture({9, mwpPict(10, 10), {0, 0, 10, 10}, k.style, k.flag, 1});
    MwpConversion c = convert(f.mainText(MwpText().object(MWPF_ANCHOR, 9).text("\r")));
    auto frames = mwpRecords(c.records, REC_PICTURE_FRAME);
    ASSERT_EQ(frames.size(), 1u) << k.style << "/" << k.flag;
    EXPECT_EQ(payloadAs<PictureFrame>(frames[0]).borders.kinds[0], k.kind) << k.style << "/" << k.flag;
  }
}

TEST_F(MwpObjectTest, APictureWithoutItsRectangleFlagIsLeftOut) {
  MwpFile f;
  f.picture({9, mwpPict(10, 10), {0, 0, 10, 10}, 0, 0, 0});
  MwpConversion c = convert(f.mainText(MwpText("x").object(MWPF_ANCHOR, 9).text("\r")));
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(mwpRecords(c.records, REC_PICTURE_FRAME).empty());
  // Anchored once, it is not emitted again at the end.
  EXPECT_EQ(mwpShape(c.records).find("( )"), std::string::npos) << mwpShape(c.records);
}

TEST_F(MwpObjectTest, WhatNoTextAnchoredFollowsTheMainText) {
  MwpFile f;
  f.frame(5, MwpText("loose frame"));
  f.table(mwpGrid(6, 1, 1, {"loose cell"}));
  f.picture({7, mwpPict(10, 10), {0, 0, 10, 10}, 0, 0, 1});
  f.frame(8, MwpText("anchored frame"));
  MwpConversion c = convert(f.mainText(MwpText("body").object(MWPF_ANCHOR, 8).text("\r")));
  ASSERT_EQ(c.result, 0);
  std::string shape = mwpShape(c.records);
  EXPECT_NE(shape.find("( 'body\r' ) ( 'anchored frame\r' ) ( 'loose frame\r' ) {6"), std::string::npos) << shape;
  EXPECT_NE(shape.find("}6 ( {9 601 600 }9 ) }0"), std::string::npos) << shape;
}

TEST_F(MwpObjectTest, AnObjectCharacterPastTheObjectRunsIsNothing) {
  // Two object characters, one object run: the second stands for nothing.
  MwpText t;
  t.object(MWPF_DATE, 0).text("two").text(std::string(1, '\0')).text("three\r");
  MwpConversion c = convert(MwpFile().mainText(t));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mwpRecords(c.records, REC_FIELD).size(), 1u);
  EXPECT_EQ(c.text, "twothree\n");
}

}  // namespace
