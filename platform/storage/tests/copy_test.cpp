// Copying a whole storage: between files, within one, merging into what the
// destination holds.
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>

#include "platform/storage/cfbformat.h"
#include "raw_cfb.h"
#include "storage_fixture.h"

using namespace kvstg;

namespace {

constexpr uint32_t READ_ALONE = MODE_READ | MODE_SHARE_EXCLUSIVE;
constexpr uint32_t RW_ALONE = MODE_READWRITE | MODE_SHARE_EXCLUSIVE;
constexpr uint32_t CREATE = MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE;

Tree sourceTree() {
  Tree t;
  t.streams["/top"] = "top";
  t.storages = {"/ObjectPool", "/ObjectPool/_1", "/ObjectPool/_1/Inner"};
  t.streams["/ObjectPool/_1/\\x01Ole"] = pattern(20, 1);
  t.streams["/ObjectPool/_1/CONTENTS"] = pattern(70000, 2);
  t.streams["/ObjectPool/_1/Inner/x"] = pattern(3000, 3);
  return t;
}

// The part of a tree below prefix, with prefix taken off.
Tree subtree(const Tree& t, const std::string& prefix) {
  Tree out;
  for (const auto& [p, b] : t.streams)
    if (p.rfind(prefix + "/", 0) == 0) out.streams[p.substr(prefix.size())] = b;
  for (const auto& s : t.storages)
    if (s.rfind(prefix + "/", 0) == 0) out.storages.insert(s.substr(prefix.size()));
  return out;
}

}  // namespace

class CopyTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(writeTree(host("src.cfb"), sourceTree()), STATUS_OK);
  }
};

TEST_F(CopyTest, AStorageIntoANewFile) {
  ClassId cls;
  cls.bytes[0] = 0x42;
  {
    Storage* r = nullptr;
    ASSERT_EQ(openHostFile(host("src.cfb"), RW_ALONE, &r), STATUS_OK);
    Storage* pool = nullptr;
    Storage* one = nullptr;
    ASSERT_EQ(r->openStorage(u"ObjectPool", RW_ALONE, &pool), STATUS_OK);
    ASSERT_EQ(pool->openStorage(u"_1", RW_ALONE, &one), STATUS_OK);
    ASSERT_EQ(one->setClass(cls), STATUS_OK);
    one->release();
    pool->release();
    ASSERT_EQ(r->release(), STATUS_OK);
  }
  Storage* src = nullptr;
  ASSERT_EQ(openFile(dos("src.cfb").c_str(), MODE_READ | MODE_SHARE_DENY_WRITE, &src), STATUS_OK);
  StoragePtr srcRoot(src);
  Storage* pool = nullptr;
  Storage* one = nullptr;
  ASSERT_EQ(srcRoot->openStorage(u"ObjectPool", READ_ALONE, &pool), STATUS_OK);
  StoragePtr poolHeld(pool);
  ASSERT_EQ(pool->openStorage(u"_1", READ_ALONE, &one), STATUS_OK);
  StoragePtr oneHeld(one);

  Storage* dst = nullptr;
  ASSERT_EQ(createFile(dos("dst.cfb").c_str(), CREATE, &dst), STATUS_OK);
  ASSERT_EQ(one->copyTo(dst), STATUS_OK);
  ASSERT_EQ(dst->release(), STATUS_OK);

  Tree back;
  ASSERT_EQ(readTree(host("dst.cfb"), &back), STATUS_OK);
  EXPECT_EQ(back, subtree(sourceTree(), "/ObjectPool/_1"));
  Storage* d = nullptr;
  ASSERT_EQ(openHostFile(host("dst.cfb"), READ_ALONE, &d), STATUS_OK);
  ElementInfo info;
  ASSERT_EQ(d->stat(&info), STATUS_OK);
  EXPECT_EQ(info.classId, cls);  // the class comes along
  d->release();
}

TEST_F(CopyTest, WithinOneFileAndMergingWithWhatIsThere) {
  Storage* r = nullptr;
  ASSERT_EQ(openHostFile(host("src.cfb"), RW_ALONE, &r), STATUS_OK);
  Storage* pool = nullptr;
  Storage* dest = nullptr;
  ASSERT_EQ(r->openStorage(u"ObjectPool", READ_ALONE, &pool), STATUS_OK);
  ASSERT_EQ(r->createStorage(u"Copy", CREATE, &dest), STATUS_OK);
  // The destination already holds a storage of the same name with a stream
  // of its own, and a stream where the source has a storage.
  Storage* pre = nullptr;
  Stream* s = nullptr;
  uint32_t done = 0;
  ASSERT_EQ(dest->createStorage(u"_1", CREATE, &pre), STATUS_OK);
  ASSERT_EQ(pre->createStream(u"own", CREATE, &s), STATUS_OK);
  ASSERT_EQ(s->write("mine", 4, &done), STATUS_OK);
  s->release();
  ASSERT_EQ(pre->createStream(u"Inner", CREATE, &s), STATUS_OK);
  s->release();
  pre->release();
  ASSERT_EQ(pool->copyTo(dest), STATUS_OK);
  dest->release();
  pool->release();
  ASSERT_EQ(r->release(), STATUS_OK);

  Tree expected = sourceTree();
  for (const auto& [p, b] : subtree(sourceTree(), "/ObjectPool").streams) expected.streams["/Copy" + p] = b;
  for (const auto& st : subtree(sourceTree(), "/ObjectPool").storages) expected.storages.insert("/Copy" + st);
  expected.storages.insert("/Copy");
  expected.streams["/Copy/_1/own"] = "mine";
  Tree back;
  ASSERT_EQ(readTree(host("src.cfb"), &back), STATUS_OK);
  EXPECT_EQ(back, expected);
}

TEST_F(CopyTest, RefusedIntoItselfIntoReadOnlyAndOverOpenElements) {
  Storage* r = nullptr;
  ASSERT_EQ(openHostFile(host("src.cfb"), RW_ALONE, &r), STATUS_OK);
  StoragePtr root(r);
  Storage* pool = nullptr;
  ASSERT_EQ(root->openStorage(u"ObjectPool", RW_ALONE, &pool), STATUS_OK);
  StoragePtr poolHeld(pool);
  EXPECT_EQ(root->copyTo(pool), STATUS_ACCESS_DENIED);  // below itself
  EXPECT_EQ(pool->copyTo(pool), STATUS_ACCESS_DENIED);
  EXPECT_EQ(root->copyTo(nullptr), STATUS_INVALID_POINTER);

  Storage* other = nullptr;
  ASSERT_EQ(createHostFile(host("other.cfb"), CREATE, &other), STATUS_OK);
  Stream* top = nullptr;
  ASSERT_EQ(other->createStream(u"top", CREATE, &top), STATUS_OK);
  EXPECT_EQ(root->copyTo(other), STATUS_ACCESS_DENIED);  // would replace an open stream
  top->release();
  ASSERT_EQ(other->release(), STATUS_OK);

  Storage* ro = nullptr;
  ASSERT_EQ(openHostFile(host("other.cfb"), MODE_READ | MODE_SHARE_DENY_WRITE, &ro), STATUS_OK);
  EXPECT_EQ(pool->copyTo(ro), STATUS_ACCESS_DENIED);
  ro->release();
}

TEST_F(CopyTest, ADamagedSourceCopiesNothing) {
  RawCfb raw(readHost("src.cfb"));
  int id = raw.find(u"CONTENTS");
  ASSERT_GE(id, 0);
  std::vector<uint32_t> chain = raw.chain(raw.entry(static_cast<uint32_t>(id)).start);
  raw.setFat(chain[4], chain[0]);
  writeHost("bad.cfb", raw.bytes());
  Storage* src = nullptr;
  ASSERT_EQ(openHostFile(host("bad.cfb"), MODE_READ | MODE_SHARE_DENY_WRITE, &src), STATUS_OK);
  StoragePtr srcRoot(src);
  Storage* dst = nullptr;
  ASSERT_EQ(createHostFile(host("dst.cfb"), CREATE, &dst), STATUS_OK);
  StoragePtr dstRoot(dst);
  EXPECT_EQ(srcRoot->copyTo(dst), STATUS_FILE_CORRUPT);
  std::vector<ElementInfo> items;
  ASSERT_EQ(dst->elements(&items), STATUS_OK);
  EXPECT_TRUE(items.empty());
}

// A stream that claims 4 GB in a small file: the copy finds its short chain
// before it sets room aside for the claim. In a child whose address space is
// too small for 4 GB, an allocation made first would show as out of memory.
TEST_F(CopyTest, AnInflatedSizeIsCheckedBeforeTheCopyAllocates) {
  RawCfb raw(readHost("src.cfb"));
  int id = raw.find(u"CONTENTS");
  ASSERT_GE(id, 0);
  raw.set32(raw.entryOffset(static_cast<uint32_t>(id)) + cfb::DIR_STREAM_SIZE, 0xFFFFFFF0u);
  writeHost("inflated.cfb", raw.bytes());
  auto copy = [&]() -> Status {
    Storage* src = nullptr;
    Status s = openHostFile(host("inflated.cfb"), READ_ALONE, &src);
    if (failed(s)) return s;
    StoragePtr srcRoot(src);
    Storage* dst = nullptr;
    s = createHostFile(host("dst.cfb"), CREATE, &dst);
    if (failed(s)) return s;
    s = src->copyTo(dst);
    dst->abandon();
    return s;
  };
#if !defined(__SANITIZE_ADDRESS__)
  auto inSmallAddressSpace = [&] {
    // Pages of address space in use now, and one more gigabyte.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    rlimit r;
    r.rlim_cur = r.rlim_max = static_cast<rlim_t>(pages) * 4096 + (rlim_t{1} << 30);
    setrlimit(RLIMIT_AS, &r);
    std::exit(copy() == STATUS_FILE_CORRUPT ? 0 : 1);
  };
  EXPECT_EXIT(inSmallAddressSpace(), ::testing::ExitedWithCode(0), "");
#endif
  EXPECT_EQ(copy(), STATUS_FILE_CORRUPT);
}
