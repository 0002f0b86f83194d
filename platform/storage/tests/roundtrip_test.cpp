// Files written by the engine read back byte for byte, and what the written
// directory looks like on disk.
#include <sys/stat.h>

#include <functional>

#include "platform/storage/cfbformat.h"
#include "raw_cfb.h"
#include "storage_fixture.h"

using namespace kvstg;

using RoundTripTest = StorageTest;

namespace {

// Streams at and around every boundary the format has: the mini sector, the
// mini-stream cutoff, the sector, and sizes that need the table extension.
const size_t SIZES[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 100 * 1024, 7 * 1024 * 1024};

Tree sizedTree() {
  Tree t;
  uint32_t seed = 1;
  for (size_t size : SIZES) t.streams["/s" + std::to_string(size)] = pattern(size, seed++);
  t.storages = {"/Deep", "/Deep/Er", "/Deep/Er/Still", "/Empty"};
  t.streams["/Deep/Er/Still/leaf"] = pattern(4095, 99);
  t.streams["/Deep/mid"] = pattern(5000, 98);
  return t;
}

}  // namespace

TEST_F(RoundTripTest, EverySizeReadsBackByteForByte) {
  Tree t = sizedTree();
  ASSERT_EQ(writeTree(host("sizes.cfb"), t), STATUS_OK);
  Tree back;
  ASSERT_EQ(readTree(host("sizes.cfb"), &back), STATUS_OK);
  EXPECT_EQ(back, t);

  RawCfb raw(readHost("sizes.cfb"));
  EXPECT_EQ(raw.bytes().size() % 512, 0u);
  // The 7 MB stream needs more than the header's 109 table sectors.
  EXPECT_GT(raw.header32(cfb::HDR_FAT_SECTOR_COUNT), 109u);
  EXPECT_GE(raw.header32(cfb::HDR_DIFAT_SECTOR_COUNT), 1u);
  // Below the cutoff in the mini stream, from it on in sectors of their own.
  for (size_t size : SIZES) {
    int id = raw.find(u16("s" + std::to_string(size)));
    ASSERT_GE(id, 0);
    RawCfb::Entry e = raw.entry(static_cast<uint32_t>(id));
    EXPECT_EQ(e.size, size);
    if (size >= 4096) {
      EXPECT_EQ(raw.chain(e.start).size(), (size + 511) / 512) << size;
    }
  }
}

TEST_F(RoundTripTest, ManySiblingsNeedSeveralDirectoryAndMiniTableSectors) {
  Tree t;
  for (int i = 0; i < 300; ++i) {
    std::string name = (i % 3 ? "Name" : "nAME") + std::string(static_cast<size_t>(i % 17), 'x') + std::to_string(i);
    t.streams["/" + name] = pattern(static_cast<size_t>(i * 37 % 3000), static_cast<uint32_t>(i));
  }
  ASSERT_EQ(writeTree(host("many.cfb"), t), STATUS_OK);
  Tree back;
  ASSERT_EQ(readTree(host("many.cfb"), &back), STATUS_OK);
  EXPECT_EQ(back, t);
  RawCfb raw(readHost("many.cfb"));
  EXPECT_GT(raw.chain(raw.header32(cfb::HDR_FIRST_MINIFAT_SECTOR)).size(), 1u);
  EXPECT_GT(raw.entryCount(), 300u);
}

namespace {

// Checks one storage's sibling tree: ordered by the name rule, black root,
// no red node with a red child, the same number of black nodes on every
// path. Returns the black height, or -1 when a rule fails.
int checkSiblings(const RawCfb& raw, uint32_t id, const std::u16string* low, const std::u16string* high, int* count) {
  if (id == cfb::NO_STREAM) return 0;
  RawCfb::Entry e = raw.entry(id);
  ++*count;
  if (low && compareNames(*low, e.name) >= 0) return -1;
  if (high && compareNames(e.name, *high) >= 0) return -1;
  for (uint32_t c : {e.left, e.right})
    if (c != cfb::NO_STREAM && e.color == cfb::COLOR_RED && raw.entry(c).color == cfb::COLOR_RED) return -1;
  int l = checkSiblings(raw, e.left, low, &e.name, count);
  int r = checkSiblings(raw, e.right, &e.name, high, count);
  if (l < 0 || r < 0 || l != r) return -1;
  return l + (e.color == cfb::COLOR_BLACK ? 1 : 0);
}

}  // namespace

TEST_F(RoundTripTest, SiblingsFormAValidRedBlackTreeInNameOrder) {
  for (int n : {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 31, 100}) {
    Tree t;
    for (int i = 0; i < n; ++i)
      t.streams["/" + std::string(static_cast<size_t>(1 + i % 5), 'a' + static_cast<char>(i % 26)) +
                std::to_string(i)] = "x";
    ASSERT_EQ(writeTree(host("rb.cfb"), t), STATUS_OK);
    RawCfb raw(readHost("rb.cfb"));
    RawCfb::Entry root = raw.entry(0);
    EXPECT_EQ(root.type, cfb::TYPE_ROOT);
    EXPECT_EQ(root.name, u"Root Entry");
    ASSERT_NE(root.child, cfb::NO_STREAM);
    EXPECT_EQ(raw.entry(root.child).color, cfb::COLOR_BLACK) << n;
    int count = 0;
    EXPECT_GE(checkSiblings(raw, root.child, nullptr, nullptr, &count), 1) << n;
    EXPECT_EQ(count, n);
  }
}

TEST_F(RoundTripTest, NameOrderIsLengthFirstThenUpperCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  } cases[] = {
      {u"Z", u"AA", -1},         {u"abc", u"ABC", 0},
      {u"abd", u"ABC", 1},       {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0},
      {u"\u0444", u"\u0424", 0}, {u"_", u"a", 1},  // a compares as A, below _
      {u"Book", u"book", 0},     {u"WordDocument", u"1Table", 1},
  };
  for (const Case& c : cases) {
    int r = compareNames(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.expected) << nameToUtf8(c.a) << " vs " << nameToUtf8(c.b);
  }
}

TEST_F(RoundTripTest, ElementsAreFoundWhateverTheCase) {
  Tree t;
  t.streams["/WordDocument"] = "doc";
  t.storages = {"/ObjectPool"};
  ASSERT_EQ(writeTree(host("case.cfb"), t), STATUS_OK);
  Storage* r = nullptr;
  ASSERT_EQ(openHostFile(host("case.cfb"), MODE_READ | MODE_SHARE_EXCLUSIVE, &r), STATUS_OK);
  StoragePtr root(r);
  Stream* s = nullptr;
  ASSERT_EQ(root->openStream(u"worddocument", MODE_READ | MODE_SHARE_EXCLUSIVE, &s), STATUS_OK);
  ElementInfo info;
  ASSERT_EQ(s->stat(&info), STATUS_OK);
  EXPECT_EQ(info.name, u"WordDocument");
  s->release();
  Storage* pool = nullptr;
  ASSERT_EQ(root->openStorage(u"OBJECTPOOL", MODE_READ | MODE_SHARE_EXCLUSIVE, &pool), STATUS_OK);
  pool->release();
}

TEST_F(RoundTripTest, ReadWriteOpenChangesOnlyWhatWasWritten) {
  Tree t;
  t.streams["/keep"] = pattern(20000, 1);
  t.streams["/patch"] = pattern(30000, 2);
  t.streams["/grow"] = pattern(4000, 3);    // leaves the mini stream
  t.streams["/shrink"] = pattern(9000, 4);  // moves into it
  t.storages = {"/S"};
  t.streams["/S/small"] = pattern(100, 5);
  ASSERT_EQ(writeTree(host("rw.cfb"), t), STATUS_OK);

  Storage* r = nullptr;
  ASSERT_EQ(openFile(dos("rw.cfb").c_str(), MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &r), STATUS_OK);
  auto edit = [&](const char16_t* name, const std::function<void(Stream*)>& f) {
    Stream* s = nullptr;
    ASSERT_EQ(r->openStream(name, MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &s), STATUS_OK);
    f(s);
    s->release();
  };
  uint32_t done = 0;
  edit(u"patch", [&](Stream* s) {
    ASSERT_EQ(s->seek(12345, SEEK_FROM_START, nullptr), STATUS_OK);
    ASSERT_EQ(s->write("PATCHED", 7, &done), STATUS_OK);
  });
  std::string more = pattern(200, 7);
  edit(u"grow", [&](Stream* s) {
    ASSERT_EQ(s->seek(0, SEEK_FROM_END, nullptr), STATUS_OK);
    ASSERT_EQ(s->write(more.data(), 200, &done), STATUS_OK);
  });
  edit(u"shrink", [&](Stream* s) { ASSERT_EQ(s->setSize(10), STATUS_OK); });
  Stream* added = nullptr;
  ASSERT_EQ(r->createStream(u"added", MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &added), STATUS_OK);
  ASSERT_EQ(added->write("new", 3, &done), STATUS_OK);
  added->release();
  ASSERT_EQ(r->release(), STATUS_OK);

  t.streams["/patch"].replace(12345, 7, "PATCHED");
  t.streams["/grow"] += more;
  t.streams["/shrink"].resize(10);
  t.streams["/added"] = "new";
  Tree back;
  ASSERT_EQ(readTree(host("rw.cfb"), &back), STATUS_OK);
  EXPECT_EQ(back, t);
}

TEST_F(RoundTripTest, ReadWriteOpenWithoutChangesLeavesTheFileAlone) {
  Tree t;
  t.streams["/a"] = pattern(5000, 1);
  ASSERT_EQ(writeTree(host("same.cfb"), t), STATUS_OK);
  struct stat before, after;
  ASSERT_EQ(stat(host("same.cfb").c_str(), &before), 0);
  Storage* r = nullptr;
  ASSERT_EQ(openHostFile(host("same.cfb"), MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &r), STATUS_OK);
  Stream* s = nullptr;
  ASSERT_EQ(r->openStream(u"a", MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &s), STATUS_OK);
  char buf[10];
  uint32_t done;
  ASSERT_EQ(s->read(buf, 10, &done), STATUS_OK);
  s->release();
  ASSERT_EQ(r->release(), STATUS_OK);
  ASSERT_EQ(stat(host("same.cfb").c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(RoundTripTest, SeekReadAndWriteAtTheEdges) {
  Storage* r = nullptr;
  ASSERT_EQ(createFile(dos("seek.cfb").c_str(), MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &r), STATUS_OK);
  StoragePtr root(r);
  Stream* s = nullptr;
  ASSERT_EQ(root->createStream(u"s", MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &s), STATUS_OK);
  StreamPtr st(s);
  uint32_t done = 0;
  uint64_t pos = 0;
  ASSERT_EQ(st->write("abc", 3, &done), STATUS_OK);
  // Past the end: a read gives nothing, a write leaves a gap of zeros.
  ASSERT_EQ(st->seek(10, SEEK_FROM_START, &pos), STATUS_OK);
  char buf[32] = {};
  ASSERT_EQ(st->read(buf, 5, &done), STATUS_OK);
  EXPECT_EQ(done, 0u);
  ASSERT_EQ(st->write("Z", 1, &done), STATUS_OK);
  ElementInfo info;
  ASSERT_EQ(st->stat(&info), STATUS_OK);
  EXPECT_EQ(info.size, 11u);
  ASSERT_EQ(st->seek(-11, SEEK_FROM_END, &pos), STATUS_OK);
  EXPECT_EQ(pos, 0u);
  ASSERT_EQ(st->read(buf, sizeof buf, &done), STATUS_OK);
  EXPECT_EQ(std::string(buf, done), std::string("abc\0\0\0\0\0\0\0Z", 11));
  EXPECT_EQ(st->seek(-12, SEEK_FROM_END, &pos), STATUS_INVALID_FUNCTION);
  EXPECT_EQ(st->seek(-1, SEEK_FROM_START, &pos), STATUS_INVALID_FUNCTION);
  ASSERT_EQ(st->seek(2, SEEK_FROM_START, &pos), STATUS_OK);
  ASSERT_EQ(st->seek(3, SEEK_FROM_CURRENT, &pos), STATUS_OK);
  EXPECT_EQ(pos, 5u);
}

TEST_F(RoundTripTest, ClassIdsAndTimesSurvive) {
  ClassId rootClass, subClass;
  for (int i = 0; i < 16; ++i) {
    rootClass.bytes[i] = static_cast<uint8_t>(i + 1);
    subClass.bytes[i] = static_cast<uint8_t>(0xF0 - i);
  }
  uint64_t before = currentFileTime();
  {
    Storage* r = nullptr;
    ASSERT_EQ(createHostFile(host("cls.cfb"), MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &r), STATUS_OK);
    ASSERT_EQ(r->setClass(rootClass), STATUS_OK);
    Storage* sub = nullptr;
    ASSERT_EQ(r->createStorage(u"Obj", MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &sub), STATUS_OK);
    ASSERT_EQ(sub->setClass(subClass), STATUS_OK);
    sub->release();
    ASSERT_EQ(r->release(), STATUS_OK);
  }
  Storage* r = nullptr;
  ASSERT_EQ(openHostFile(host("cls.cfb"), MODE_READ | MODE_SHARE_DENY_WRITE, &r), STATUS_OK);
  StoragePtr root(r);
  ElementInfo info;
  ASSERT_EQ(root->stat(&info), STATUS_OK);
  EXPECT_EQ(info.classId, rootClass);
  EXPECT_EQ(info.type, ELEMENT_ROOT);
  EXPECT_EQ(info.created, 0u);  // the root keeps no creation time
  EXPECT_GE(info.modified, before);
  std::vector<ElementInfo> items;
  ASSERT_EQ(root->elements(&items), STATUS_OK);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].classId, subClass);
  EXPECT_EQ(items[0].type, ELEMENT_STORAGE);
  EXPECT_GE(items[0].created, before);
  EXPECT_LE(items[0].created, currentFileTime());
}
