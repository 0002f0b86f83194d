// Inline pictures and embedded objects: the picture header, frames of
// positioned paragraphs, the data in pieces, and an object's frame, name and
// presentation picture in each of the layouts object storages use.
#include <array>

#include "framework/common/result.h"
#include "platform/bytes/bytes.h"
#include "w6_harness.h"

namespace {

// A picture header and its data.
W6Bytes picture(int16_t mapping, int16_t extentX, int16_t extentY, const W6Bytes& data,
                std::array<int16_t, 4> rect = {0, 0, 0, 0}, int16_t border = 0) {
  W6Bytes b(58, 0);
  // The size at the start counts the header too, so ten bytes of data give 68.
  putLe32(b.data(), static_cast<uint32_t>(58 + data.size()));
  putLe16(b.data() + 4, 58);
  putLe16(b.data() + 6, static_cast<uint16_t>(mapping));
  putLe16(b.data() + 8, static_cast<uint16_t>(extentX));
  putLe16(b.data() + 10, static_cast<uint16_t>(extentY));
  // The rectangle's four words fill bytes 14 to 21. The borders at 46 to 53 all take the same
  // value.
  for (int i = 0; i < 4; ++i) putLe16(b.data() + 14 + 2 * i, static_cast<uint16_t>(rect[static_cast<size_t>(i)]));
  for (int i = 0; i < 4; ++i) putLe16(b.data() + 46 + 2 * i, static_cast<uint16_t>(border));
  return b + data;
}

W6Bytes location(int32_t at) {
  // The operand is a length byte of 4 and a little-endian number whose top byte is fixed at 0, so
  // the number must stay below 0x1000000. Objects use the same form for their id: 1234 becomes D2
  // 04 00 00. Sprm 117 marks the character as special.
  return sprm(68, {4, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at >> 16), 0}) +
         sprm(117, {1});
}

class W6PictureTest : public W6Test {
 protected:
  // A paragraph holding one picture character, with these paragraph sprms.
  W6Result withPicture(const W6Bytes& pic, const W6Bytes& papx = {}) {
    W6File f;
    // The literal is split because b is a hex digit and would be read as part of the \x01 escape.
    f.text =
        "a\x01"
        "b\r";
    f.blobs = {pic};
    // The run covers only the character at position 1 and points it at the blob's place in the
    // stream, so the blob is added first.
    f.chars = {{1, 2, location(f.blobOffset(0))}};
    f.paras = {{0, 4, 0, papx}};
    W6Result r = convert(f);
    EXPECT_EQ(r.result, 0);
    return r;
  }
};

TEST_F(W6PictureTest, AMetafileWithoutRectangleTakesItsExtents) {
  // The extents are in hundredths of a millimetre: 2540 is one inch, or 1440 twips, and 1270 is
  // 720. The frame lists top, left, bottom and right, so the height of 720 comes before the width.
  W6Result r = withPicture(picture(8, 2540, 1270, W6Bytes(10, 0x11)));
  EXPECT_TRUE(inOrder(
      r.lines,
      {"REC_TEXT \"a\"", "REC_GROUP_BEGIN GROUP_PICTURE", "REC_PICTURE_FRAME kind=4 rect=0,0,720,1440 borders=0/0/0/0",
       "REC_PICTURE_DATA bytes=10 [11 11 11 11 11 11 11 11 ...]", "REC_GROUP_END GROUP_PICTURE", "REC_TEXT \"b\\r\""}))
      << ::testing::PrintToString(r.lines);
}

TEST_F(W6PictureTest, ARectangleInPointsAndTheHeadersBorders) {
  W6Result r = withPicture(picture(8, 0, 0, {1, 2}, {10, 20, 110, 220}, 0x18));
  // Points become twips by a factor of 20, so 10, 20, 110 and 220 give 200, 400, 2200 and 4400.
  EXPECT_EQ(linesWith(r, "REC_PICTURE_FRAME")[0], "REC_PICTURE_FRAME kind=4 rect=200,400,2200,4400 borders=2/2/2/2");
}

TEST_F(W6PictureTest, AMappingModeThatIsNoMetafileGivesAnEmptyPictureGroup) {
  W6Result r = withPicture(picture(99, 2540, 1270, W6Bytes(10, 0)));
  // The group is still opened and closed, but no frame is written inside it.
  EXPECT_TRUE(inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_PICTURE", "REC_GROUP_END GROUP_PICTURE"}));
  EXPECT_TRUE(linesWith(r, "REC_PICTURE_FRAME").empty());
}

TEST_F(W6PictureTest, DataGoesInPiecesOf512) {
  W6Result r = withPicture(picture(8, 100, 100, W6Bytes(1300, 7)));
  std::vector<std::string> data = linesWith(r, "REC_PICTURE_DATA");
  // 1300 bytes split into 512, 512 and a last piece of 276.
  ASSERT_EQ(data.size(), 3u);
  // The 27 characters take in the space after the number, so a longer number that merely starts
  // with the same digits would not match.
  EXPECT_EQ(data[0].substr(0, 27), "REC_PICTURE_DATA bytes=512 ");
  EXPECT_EQ(data[1].substr(0, 27), "REC_PICTURE_DATA bytes=512 ");
  EXPECT_EQ(data[2].substr(0, 27), "REC_PICTURE_DATA bytes=276 ");
}

TEST_F(W6PictureTest, APictureLongerThanTheStreamStopsAtItsEnd) {
  W6Bytes pic = picture(8, 100, 100, W6Bytes(10, 7));
  // Only the size in the header is raised; the data itself stays ten bytes long. The test then
  // asks for some data and a closed document, not for an exact byte count.
  putLe32(pic.data(), 0x7FFFFFF0);
  W6Result r = withPicture(pic);
  EXPECT_FALSE(linesWith(r, "REC_PICTURE_DATA").empty());
  EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
}

TEST_F(W6PictureTest, APictureInAParagraphPositionedOnThePageIsFramed) {
  // Sprms 26 and 27 give the left and top positions, 28 the width and 45 the height. The bottom
  // edge is therefore 2880 + 1000 = 3880 and the right edge 1440 + 2000 = 3440.
  W6Bytes papx = sprm(29, {0x90}) + sprm16(26, 1440) + sprm16(27, 2880) + sprm16(28, 2000) + sprm16(45, 1000);
  W6Result r = withPicture(picture(8, 100, 100, {1, 2, 3}), papx);
  EXPECT_TRUE(inOrder(
      r.lines, {"REC_GROUP_BEGIN GROUP_FRAME",
                "REC_OBJECT_FRAME kind=3 position=1 page=1 rect=2880,1440,3880,3440 borders=1/1/1/1 option=0",
                "REC_GROUP_BEGIN GROUP_FRAME_PICTURE", "REC_GROUP_BEGIN GROUP_PICTURE", "REC_GROUP_END GROUP_PICTURE",
                "REC_GROUP_END GROUP_FRAME_PICTURE", "REC_GROUP_END GROUP_FRAME"}))
      << ::testing::PrintToString(r.lines);
}

// An embedded object: field 58 whose separator's run names the object.
W6File withObject(const std::map<std::string, W6Bytes>& streams, int32_t id = 1234) {
  W6File f;
  f.text = "x\x13 EMBED Paint \x14\x01\x15y\r";
  // The entries give each field mark's position and character: 19 at 1, 20 at 15 and 21 at 17.
  // Changing the field's text in the line above moves the last two, and the character run below
  // with them.
  f.mainFields = {{1, 19, 58}, {15, 20, 0}, {17, 21, 0}};
  // The id sits on the separator at 15, not on the picture character at 16.
  f.chars = {{15, 16, location(id)}};
  // The storage's name is an underscore and the id in decimal. With no streams the field still
  // names the object, but no storage is made for it.
  if (!streams.empty()) f.objects.push_back({"_" + std::to_string(id), streams});
  return f;
}

// The size lies at bytes 20 and 24 of this stream, width first, while frames print the height
// first: 2000 by 1000 appears as 0,0,1000,2000.
W6Bytes pic3(int32_t width, int32_t height) {
  W6Bytes b(76, 0);
  putLe32(b.data() + 20, static_cast<uint32_t>(width));
  putLe32(b.data() + 24, static_cast<uint32_t>(height));
  return b;
}

// A presentation stream: marker, format, no target device, then the data.
W6Bytes presentation(int32_t marker, uint32_t format, const W6Bytes& data, int32_t index = -1) {
  // The data starts at byte 40 and its size is at 36. The device size at 8 counts its own four
  // bytes, so 4 means that no device follows.
  W6Bytes b(40, 0);
  putLe32(b.data(), static_cast<uint32_t>(marker));
  putLe32(b.data() + 4, format);
  putLe32(b.data() + 8, 4);
  putLe32(b.data() + 12, 1);
  putLe32(b.data() + 16, static_cast<uint32_t>(index));
  putLe32(b.data() + 36, static_cast<uint32_t>(data.size()));
  return b + data;
}

// Two bytes longer than the eight a data record prints, so the expected lines end in dots and the
// count shows whether all ten arrived.
const W6Bytes METAFILE = {1, 0, 9, 0, 0, 3, 0x22, 0x33, 0x44, 0x55};
// The letters PICT as one number, used with marker -2 where the numbered formats use -1.
constexpr uint32_t FORMAT_PICT = 0x50494354;

class W6ObjectTest : public W6Test {
 protected:
  // Besides converting, this checks that no file with $QX in its name is left in the test's
  // directory, so tests that go through it also cover the clean-up.
  W6Result run(const W6File& f) {
    W6Result r = convertWhole(f);
    for (const std::string& name : files()) EXPECT_EQ(name.find("$QX"), std::string::npos) << name << " was left";
    return r;
  }
};

TEST_F(W6ObjectTest, AnObjectWithPicAndMetaIsAFrameWithItsNameAndMetafile) {
  // The eight nines stand before the metafile in the META stream and must be skipped, as the
  // expected data starts at 01 00 09.
  W6Result r = run(withObject({{"\3PIC", pic3(2000, 1000)}, {"\3META", W6Bytes{9, 9, 9, 9, 9, 9, 9, 9} + METAFILE}}));
  EXPECT_EQ(r.text, "xy\n");
  EXPECT_TRUE(inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_FRAME",
                                "REC_OBJECT_FRAME kind=1 position=2 page=1 rect=0,0,1000,2000 borders=1/1/1/1 option=0",
                                "REC_GROUP_BEGIN GROUP_OBJECT_REF", "REC_OBJECT_NAME id=1 name=\"_1234\"",
                                "REC_GROUP_END GROUP_OBJECT_REF", "REC_GROUP_BEGIN GROUP_OBJECT_PICTURE",
                                "REC_PICTURE_FRAME kind=4 rect=0,0,1000,2000 borders=1/1/1/1",
                                "REC_PICTURE_DATA bytes=10 [01 00 09 00 00 03 22 33 ...]",
                                "REC_GROUP_END GROUP_OBJECT_PICTURE", "REC_GROUP_END GROUP_FRAME"}))
      << ::testing::PrintToString(r.lines);
  // The object's own result picture is not shown besides.
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").size(), 0u);
}

TEST_F(W6ObjectTest, APicAndPictObjectGivesItsPict) {
  W6Result r = run(withObject({{"\3PIC", pic3(100, 100)}, {"\3PICT", {0, 10, 0, 0, 0, 0, 0, 5}}}));
  EXPECT_NE(linesWith(r, "REC_PICTURE_FRAME")[0].find("kind=1 "), std::string::npos);
  // Unlike the META stream, the PICT stream is passed on from its first byte, so all eight bytes
  // are expected.
  EXPECT_EQ(linesWith(r, "REC_PICTURE_DATA")[0], "REC_PICTURE_DATA bytes=8 [00 0A 00 00 00 00 00 05]");
}

TEST_F(W6ObjectTest, AStandardMetafilePresentationIsCopiedWhole) {
  W6Result r = run(withObject({{"\2OlePres000", presentation(-1, 3, METAFILE)}}));
  EXPECT_EQ(linesWith(r, "REC_PICTURE_DATA")[0], "REC_PICTURE_DATA bytes=10 [01 00 09 00 00 03 22 33 ...]");
}

TEST_F(W6ObjectTest, TheFirstMetafilePresentationIsTakenAfterABitmap) {
  // Format 2 is the bitmap and format 3 the metafile. The search must go on to OlePres001, whose
  // four bytes differ from the bitmap's so that the source of the data is clear.
  W6Result r = run(withObject(
      {{"\2OlePres000", presentation(-1, 2, {7, 7, 7})}, {"\2OlePres001", presentation(-1, 3, {5, 6, 7, 8})}}));
  EXPECT_EQ(linesWith(r, "REC_PICTURE_DATA")[0], "REC_PICTURE_DATA bytes=4 [05 06 07 08]");
}

TEST_F(W6ObjectTest, APictPresentationAloneGivesAPictThoughAMetafileIsPreferred) {
  // With no metafile among the presentations, the PICT is taken and the frame's kind becomes 1.
  W6Result r = run(withObject({{"\2OlePres000", presentation(-2, FORMAT_PICT, {1, 2, 3})}}));
  EXPECT_NE(linesWith(r, "REC_PICTURE_FRAME")[0].find("kind=1 "), std::string::npos);
}

TEST_F(W6ObjectTest, APresentationClaimingMoreThanItsStreamEndsWithTheStream) {
  W6Bytes pres = presentation(-1, 3, METAFILE);
  // The stream has only ten bytes after its 40-byte header, so exactly those are expected.
  putLe32(pres.data() + 36, 0x7FFFFFFF);
  W6Result r = run(withObject({{"\2OlePres000", pres}}));
  EXPECT_EQ(linesWith(r, "REC_PICTURE_DATA")[0], "REC_PICTURE_DATA bytes=10 [01 00 09 00 00 03 22 33 ...]");
}

TEST_F(W6ObjectTest, AHugeTargetDeviceIsNoPresentation) {
  W6Bytes pres = presentation(-1, 3, METAFILE);
  // A device of this size would put the data far past the stream's end. The picture is dropped,
  // but the object's name is still written.
  putLe32(pres.data() + 8, 0x7FFFFFF0);
  W6Result r = run(withObject({{"\2OlePres000", pres}}));
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_OBJECT_PICTURE").empty());
  EXPECT_EQ(linesWith(r, "REC_OBJECT_NAME").size(), 1u);
}

TEST_F(W6ObjectTest, AnObjectOfUnknownStreamsKeepsOnlyItsReference) {
  W6Result r = run(withObject({{"Contents", {1, 2, 3}}}));
  EXPECT_EQ(linesWith(r, "REC_OBJECT_NAME").size(), 1u);
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_OBJECT_PICTURE").empty());
}

TEST_F(W6ObjectTest, AnObjectWhoseStorageIsMissingIsSkipped) {
  W6File f = withObject({});
  // The pool then holds an object, just not the _1234 that the field names, so the lookup itself
  // has to fail.
  f.objects.push_back({"_99", {{"\3PIC", pic3(1, 1)}}});
  W6Result r = run(f);
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_FRAME").empty());
  // The field's instruction text must stay out of the result even though no frame is written for
  // the object.
  EXPECT_EQ(r.text, "xy\n");
}

}  // namespace
