// Object characters: pictures kept in the "MN0" stream, and frames naming
// embedded objects in "MatOST" with their presentation pictures.
#include "framework/reader/records.h"
#include "platform/bytes/bytes.h"
#include "wksw3_harness.h"

namespace {

// Follows object characters from the text to the frames and picture data they produce.
// withObjects() builds a text with a row of such characters and a table of entries, filled by
// picture() for data kept in the stream or embedded() for objects kept in a storage of their own.
// Characters take entries in order, and several tests turn on whether an entry that yields nothing
// is used up. dataSizes() and pictureDataOf() then show how the picture was cut up and that its
// bytes survived.
class Wksw3PicturesTest : public Wksw3Test {};

// Bit of a character record's first word that must be set for an object character to be converted.
constexpr uint16_t OBJECT_RUN = 0x0200;

// A document whose text holds an object character for each object, in a
// run that marks them as objects.
WorksFile withObjects(const std::vector<WorksObjectSpec>& objects, size_t characters = 0) {
  // Zero means one character for each object. Other counts let the tests have more characters than
  // entries.
  size_t n = characters ? characters : objects.size();
  WorksFile f = win3("Before " + std::string(n, '\x07') + " after.\r\n");
  f.version = WORKS_OBJECTS_VERSION;
  // "Before " is 7 characters, so the object characters fill positions 7 to 6 + n and the run
  // holding the bit ends at 7 + n.
  f.chars = {
      {7, {}}, {static_cast<int32_t>(7 + n), worksCharRecord(OBJECT_RUN)}, {static_cast<int32_t>(f.text.size()), {}}};
  f.objects = objects;
  return f;
}

WorksObjectSpec picture(size_t metafileBytes) {
  WorksObjectSpec o;
  o.kind = 3;
  o.data = worksMetafile(metafileBytes);
  // Eight filler bytes stand for the header before the metafile. They are not zero, so they would
  // show up if they leaked into the picture data.
  o.data.insert(o.data.begin(), 8, 0xEE);
  return o;
}

WorksObjectSpec embedded(int16_t number, const char* mark = "MO") {
  WorksObjectSpec o;
  o.kind = 4;
  // The data is a two-letter mark, the object's number low byte first, and two more bytes. A mark
  // other than "MO" makes the reader pass over the object.
  o.data = {static_cast<uint8_t>(mark[0]),
            static_cast<uint8_t>(mark[1]),
            static_cast<uint8_t>(number),
            static_cast<uint8_t>(number >> 8),
            0,
            0};
  o.top = 100;
  o.left = 200;
  o.flags = 2;
  o.page = 3;
  return o;
}

std::vector<size_t> dataSizes(const WorksResult& r, int16_t group) {
  std::vector<size_t> sizes;
  bool inside = false;
  for (const RecFileRecord& rec : r.records.records) {
    // A group record's payload starts with the group's number. Records of other groups leave the
    // flag alone, so data in groups nested inside the wanted one is counted too.
    if ((rec.code == REC_GROUP_BEGIN || rec.code == REC_GROUP_END) && le16(rec.payload.data()) == uint16_t(group))
      inside = rec.code == REC_GROUP_BEGIN;
    if (inside && rec.code == REC_PICTURE_DATA) sizes.push_back(rec.payload.size());
  }
  return sizes;
}

TEST_F(Wksw3PicturesTest, APictureInTheStreamTravelsInPiecesAfterItsHeader) {
  WorksObjectSpec o = picture(5000);
  WorksResult r = convertWhole(withObjects({o}));
  EXPECT_TRUE(inOrder(r.lines, {"REC_TEXT \"Before \"", "REC_GROUP_BEGIN GROUP_PICTURE",
                                "REC_PICTURE_FRAME kind=4 rect=0,0,1440,2880 borders=0/0/0/0",
                                "REC_GROUP_END GROUP_PICTURE", "REC_TEXT \" after.\\r\""}))
      << r.text;
  // 5,000 bytes go out in pieces of at most 2,048: 2,048 + 2,048 + 904. The eight header bytes are
  // not among them.
  EXPECT_EQ(dataSizes(r, GROUP_PICTURE), (std::vector<size_t>{2048, 2048, 904}));
  EXPECT_EQ(pictureDataOf(r), Bytes(o.data.begin() + 8, o.data.end()));
}

TEST_F(Wksw3PicturesTest, APictureOfItsHeaderAloneIsItsFrame) {
  WorksObjectSpec o = picture(0);
  // Cutting to eight bytes leaves the header alone, whatever worksMetafile(0) returned.
  o.data.resize(8);
  WorksResult r = convertWhole(withObjects({o}));
  EXPECT_EQ(linesWith(r, "REC_PICTURE_FRAME").size(), 1u);
  EXPECT_TRUE(linesWith(r, "REC_PICTURE_DATA").empty());
}

TEST_F(Wksw3PicturesTest, AnEmbeddedObjectIsAFrameNamingItsStorageWithItsPresentation) {
  Bytes metafile = worksMetafile(1500);
  WorksStorageTree objects{"MatOST", {}, {worksObjectStorage(12, metafile)}};
  WorksResult r = convertWhole(withObjects({embedded(12)}), {objects});
  EXPECT_TRUE(
      inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_FRAME",
                        // Left 200, top 100, the frame's 2,880 by 1,440.
                        "REC_OBJECT_FRAME kind=1 position=1 page=3 rect=100,200,1540,3080 borders=0/0/0/0 option=0",
                        "REC_GROUP_BEGIN GROUP_OBJECT_REF", "REC_OBJECT_NAME id=1 name=\"MatadorObject12\"",
                        "REC_GROUP_END GROUP_OBJECT_REF", "REC_GROUP_BEGIN GROUP_OBJECT_PICTURE",
                        "REC_PICTURE_FRAME kind=4 rect=0,0,720,1440 borders=1/1/1/1",
                        "REC_GROUP_END GROUP_OBJECT_PICTURE", "REC_GROUP_END GROUP_FRAME"}))
      << r.text;
  EXPECT_EQ(pictureDataOf(r), metafile);
  // An embedded object's presentation goes out in smaller pieces than a picture from the stream,
  // at most 512 bytes each.
  for (size_t n : dataSizes(r, GROUP_OBJECT_PICTURE)) EXPECT_LE(n, 512u);
  EXPECT_EQ(files(), (std::vector<std::string>{"in.wps", "out.rec"})) << "the temporary file is gone";
}

TEST_F(Wksw3PicturesTest, WithoutItsStorageAnObjectIsItsFrameAndName) {
  WorksObjectSpec o = embedded(7);
  o.flags = 0;  // inline
  // The storage is absent altogether, then present but holding only object 8 while the document
  // asks for 7. Both must give the same records.
  for (const std::vector<WorksStorageTree>& storages :
       {std::vector<WorksStorageTree>{},
        std::vector<WorksStorageTree>{{"MatOST", {}, {worksObjectStorage(8, worksMetafile(100))}}}}) {
    WorksResult r = convertWhole(withObjects({o}), storages);
    EXPECT_EQ(linesWith(r, "REC_OBJECT_NAME"),
              (std::vector<std::string>{"REC_OBJECT_NAME id=1 name=\"MatadorObject7\""}));
    // Position 2 is the inline frame; the same object with flags 2 gave position 1 in the test
    // before.
    EXPECT_NE(linesWith(r, "REC_OBJECT_FRAME")[0].find(" position=2 "), std::string::npos);
    EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_OBJECT_PICTURE").empty());
    EXPECT_EQ(files(), (std::vector<std::string>{"in.wps", "out.rec"}));
  }
}

TEST_F(Wksw3PicturesTest, ObjectDataThatIsNotMarkedConvertsNothingAndTheNextCharacterTakesTheNext) {
  // The unmarked object uses up its character and its entry but no id, so object 2 is written with
  // id 1.
  WorksResult r = convertWhole(withObjects({embedded(1, "XY"), embedded(2)}));
  EXPECT_EQ(linesWith(r, "REC_OBJECT_NAME"),
            (std::vector<std::string>{"REC_OBJECT_NAME id=1 name=\"MatadorObject2\""}));
}

TEST_F(Wksw3PicturesTest, AnObjectOfShortDataIsAFrameAlone) {
  WorksObjectSpec o = embedded(1);
  // Four bytes keep the mark and the number but lose the last two. The result is an empty picture
  // frame of kind 0, and the next character still gets its picture.
  o.data.resize(4);
  WorksResult r = convertWhole(withObjects({o, picture(10)}));
  EXPECT_TRUE(inOrder(
      r.lines, {"REC_PICTURE_FRAME kind=0 rect=0,0,1440,2880 borders=0/0/0/0", "REC_GROUP_BEGIN GROUP_PICTURE"}));
  EXPECT_TRUE(linesWith(r, "REC_GROUP_BEGIN GROUP_FRAME").empty());
}

TEST_F(Wksw3PicturesTest, AnEntryOfAnotherKindWaitsForEveryLaterCharacter) {
  WorksObjectSpec other = picture(10);
  other.kind = 5;
  // An entry of kind 5 is not used up, unlike one with a wrong mark. All three characters stop at
  // it, and the picture behind it is never reached.
  WorksResult r = convertWhole(withObjects({other, picture(10)}, 3));
  EXPECT_TRUE(linesWith(r, "REC_PICTURE_FRAME").empty()) << r.text;
}

// A picture needs the table, a version that has one, and the object bit on the character's run.
// The first two cases each take one of these away; the last keeps them all and runs out of
// entries, giving one frame for four characters.
TEST_F(Wksw3PicturesTest, ObjectsNeedTheTableTheVersionAndTheObjectRun) {
  WorksFile f = withObjects({picture(10)});
  f.version = 0;  // bits 13-15 not 2: no table read
  EXPECT_TRUE(linesWith(convertWhole(f), "REC_PICTURE_FRAME").empty());
  f = withObjects({picture(10)});
  f.chars = {};  // the object character in a run without the object bit
  EXPECT_TRUE(linesWith(convertWhole(f), "REC_PICTURE_FRAME").empty());
  // More object characters than entries: the rest convert nothing.
  EXPECT_EQ(linesWith(convertWhole(withObjects({picture(10)}, 4)), "REC_PICTURE_FRAME").size(), 1u);
}

}  // namespace
