// Object characters: pictures in the file after their 8-byte header, and
// embedded objects whose data holds a "METAFILEPICT" presentation.
#include "framework/reader/records.h"
#include "wksw2_harness.h"

namespace {

// Builds documents whose object characters stand for pictures or embedded objects and checks the
// frames and picture bytes that come out. withObjects() places the objects in the text, and
// objectData() lays out an embedded object's data so that the search in wksw2FindMetafilePict has
// a name to find at a chosen offset. The tests then compare the joined picture data with the
// metafile that went in.
class Wksw2PicturesTest : public WorksTest {};

WorksFile withObjects(const std::vector<WorksObjectSpec>& objects) {
  WorksFile f = dosDocument("Here " + std::string(objects.size(), '\x07') + ".\r\n");
  f.version = WORKS_OBJECTS_VERSION;
  // The objects start at offset 5, after \"Here \", and stand side by side, so one run with 0x0200
  // covers them: two objects take offsets 5 and 6, and the run ends at 7.
  int32_t end = static_cast<int32_t>(5 + objects.size());
  f.chars = {{5, {}}, {end, worksCharRecord(0x0200)}, {static_cast<int32_t>(f.text.size()), {}}};
  f.objects = objects;
  return f;
}

std::vector<size_t> dataSizes(const WorksResult& r) {
  std::vector<size_t> sizes;
  for (const RecFileRecord& rec : r.records.records)
    if (rec.code == REC_PICTURE_DATA) sizes.push_back(rec.payload.size());
  return sizes;
}

// An embedded object's data with its presentation's name at `at` and the
// metafile 33 bytes after it.
Bytes objectData(size_t at, const Bytes& metafile, size_t total) {
  Bytes d(at, 'x');
  const char name[] = "METAFILEPICT";
  // sizeof counts the closing NUL, which the search compares as well.
  d.insert(d.end(), name, name + sizeof name);
  d.resize(at + 33, 0);
  d = d + metafile;
  // The larger of the two sizes is used, so a small total never cuts the metafile; a total of 0
  // adds no bytes after it.
  d.resize(std::max(total, d.size()), 0x55);
  return d;
}

TEST_F(Wksw2PicturesTest, APictureTravelsIn512BytePieces) {
  WorksObjectSpec o;
  // The eight bytes of 0xEE stand for the picture's header. They must not appear in the output,
  // whose 1200 bytes make 512 + 512 + 176.
  o.data = Bytes(8, 0xEE) + worksMetafile(1200);
  WorksResult r = convertWhole(withObjects({o}).build());
  EXPECT_TRUE(
      inOrder(r.lines, {"REC_GROUP_BEGIN GROUP_PICTURE", "REC_PICTURE_FRAME kind=4 rect=0,0,1440,2880 borders=0/0/0/0",
                        "REC_GROUP_END GROUP_PICTURE"}));
  EXPECT_EQ(dataSizes(r), (std::vector<size_t>{512, 512, 176}));
  EXPECT_EQ(pictureDataOf(r), worksMetafile(1200));
}

TEST_F(Wksw2PicturesTest, AnEmbeddedObjectGivesTheMetafileOfItsPresentation) {
  Bytes metafile = worksMetafile(700);
  // The offsets try the edges of the 512-byte pieces the search reads. At 480 the name fits the
  // first piece but its metafile starts at 513; at 500 the name's NUL falls at 512, in the next
  // piece; 1000 lies wholly past the first piece.
  for (size_t at : {size_t{0}, size_t{100}, size_t{480}, size_t{500}, size_t{1000}}) {
    WorksObjectSpec o;
    o.kind = 4;
    o.data = objectData(at, metafile, 0);
    WorksResult r = convertWhole(withObjects({o}).build());
    EXPECT_EQ(pictureDataOf(r), metafile) << "name at " << at;
    EXPECT_EQ(linesWith(r, "REC_PICTURE_FRAME"),
              (std::vector<std::string>{"REC_PICTURE_FRAME kind=4 rect=0,0,1440,2880 borders=0/0/0/0"}));
  }
}

TEST_F(Wksw2PicturesTest, AnObjectWithoutAPresentationIsAnEmptyPicture) {
  struct Case {
    const char* what;
    Bytes data;
  };
  Bytes wrongHead = objectData(50, Bytes{1, 0, 9, 0, 0, 1}, 80);
  Bytes cut = objectData(50, worksMetafile(10), 0);
  cut.resize(50 + 13 + 10);  // the name, but not the metafile's header
  const std::vector<Case> cases = {
      {"no name", Bytes(300, 'M')}, {"another header", wrongHead}, {"cut short", cut}, {"empty", {}}};
  for (const Case& c : cases) {
    WorksObjectSpec o;
    o.kind = 4;
    o.data = c.data;
    // An object with no metafile found still opens and closes its group around the frame, so two
    // objects give two groups while no picture data follows.
    WorksResult r = convertWhole(withObjects({o, o}).build());
    EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PICTURE").size(), 2u) << c.what;
    EXPECT_TRUE(pictureDataOf(r).empty()) << c.what;
  }
}

}  // namespace
