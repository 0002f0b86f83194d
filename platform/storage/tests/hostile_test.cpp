// Damaged and hostile files: every one ends with a status, never a crash, a
// hang or a read outside the file.
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/storage/cfbformat.h"
#include "raw_cfb.h"
#include "storage_fixture.h"

using namespace kvstg;

namespace {

Tree smallTree() {
  Tree t;
  t.streams["/mini"] = pattern(300, 1);
  t.streams["/mini2"] = pattern(2000, 2);
  t.streams["/large"] = pattern(20000, 3);
  t.storages = {"/S"};
  t.streams["/S/inner"] = pattern(5000, 4);
  t.streams["/S/tiny"] = pattern(10, 5);
  return t;
}

}  // namespace

class HostileTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(writeTree(host("good.cfb"), smallTree()), STATUS_OK);
    good_ = readHost("good.cfb");
  }
  // Reads the whole of a damaged variant; its status.
  Status readVariant(const std::string& bytes) {
    writeHost("bad.cfb", bytes);
    Tree t;
    return readTree(host("bad.cfb"), &t);
  }
  uint32_t idOf(const RawCfb& raw, const char* name) {
    int id = raw.find(u16(name));
    EXPECT_GE(id, 0) << name;
    return static_cast<uint32_t>(id);
  }
  std::string good_;
};

TEST_F(HostileTest, ShortFilesAndForeignFiles) {
  EXPECT_EQ(readVariant(""), STATUS_NOT_COMPOUND_FILE);
  EXPECT_EQ(readVariant(good_.substr(0, 255)), STATUS_NOT_COMPOUND_FILE);
  EXPECT_EQ(readVariant(good_.substr(0, 256)), STATUS_FILE_CORRUPT);
  EXPECT_EQ(readVariant(good_.substr(0, 511)), STATUS_FILE_CORRUPT);
  EXPECT_EQ(readVariant(std::string(4096, 'A')), STATUS_NOT_COMPOUND_FILE);
  std::string wrongSignature = good_;
  wrongSignature[7] = 0;
  EXPECT_EQ(readVariant(wrongSignature), STATUS_NOT_COMPOUND_FILE);
}

TEST_F(HostileTest, CutAtEverySectorBoundary) {
  ASSERT_EQ(good_.size() % 512, 0u);
  // Every sector of the file is in use, so any cut loses something.
  for (size_t cut = 512; cut < good_.size(); cut += 512) {
    Status s = readVariant(good_.substr(0, cut));
    EXPECT_EQ(s, STATUS_FILE_CORRUPT) << "cut at " << cut;
  }
  EXPECT_EQ(readVariant(good_), STATUS_OK);
}

TEST_F(HostileTest, BadHeaderFields) {
  struct Case {
    size_t offset;
    uint32_t value;
    int width;
  } cases[] = {
      {cfb::HDR_MAJOR_VERSION, 5, 2},
      {cfb::HDR_SECTOR_SHIFT, 12, 2},  // 4,096-byte sectors with version 3
      {cfb::HDR_BYTE_ORDER, 0xFEFF, 2},
      {cfb::HDR_MINI_SECTOR_SHIFT, 7, 2},
      {cfb::HDR_MINI_CUTOFF, 8192, 4},
      {cfb::HDR_FAT_SECTOR_COUNT, 0, 4},
      {cfb::HDR_FAT_SECTOR_COUNT, 0xFFFFFFFF, 4},  // more table than file
      {cfb::HDR_DIFAT, 0x7FFFFFFF, 4},             // table sector outside the file
      {cfb::HDR_FIRST_DIR_SECTOR, 0xFFFFFFFE, 4},  // no directory
      {cfb::HDR_FIRST_DIR_SECTOR, 100000, 4},
  };
  for (const Case& c : cases) {
    RawCfb raw(good_);
    if (c.width == 2) {
      raw.bytes()[c.offset] = static_cast<char>(c.value);
      raw.bytes()[c.offset + 1] = static_cast<char>(c.value >> 8);
    } else {
      raw.setHeader32(c.offset, c.value);
    }
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT) << "offset " << c.offset;
  }
}

TEST_F(HostileTest, ChainsThatLoopLeaveTheFileOrEndEarly) {
  RawCfb base(good_);
  const uint32_t large = base.entry(idOf(base, "large")).start;
  const uint32_t dir = base.header32(cfb::HDR_FIRST_DIR_SECTOR);
  const uint32_t miniFatStart = base.header32(cfb::HDR_FIRST_MINIFAT_SECTOR);
  const uint32_t mini = base.entry(idOf(base, "mini2")).start;
  const std::vector<uint32_t> largeChain = base.chain(large);

  struct Case {
    const char* what;
    void (*damage)(RawCfb&, uint32_t large, uint32_t dir, uint32_t miniFat, uint32_t mini,
                   const std::vector<uint32_t>& chain);
  } cases[] = {
      {"stream chain loops to its start", [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t,
                                             const std::vector<uint32_t>& c) { r.setFat(c.back(), c.front()); }},
      {"stream chain loops on itself",
       [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t, const std::vector<uint32_t>& c) { r.setFat(c[3], c[3]); }},
      {"stream chain leaves the file", [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t,
                                          const std::vector<uint32_t>& c) { r.setFat(c[2], 5000000); }},
      {"stream chain ends early", [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t,
                                     const std::vector<uint32_t>& c) { r.setFat(c[5], cfb::END_OF_CHAIN); }},
      {"stream chain runs into a free sector",
       [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t, const std::vector<uint32_t>& c) {
         r.setFat(c[5], cfb::FREE_SECTOR);
       }},
      {"stream chain runs into the table", [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t,
                                              const std::vector<uint32_t>& c) { r.setFat(c[5], r.fatSectors()[0]); }},
      {"directory chain loops",
       [](RawCfb& r, uint32_t, uint32_t d, uint32_t, uint32_t, const std::vector<uint32_t>&) { r.setFat(d, d); }},
      {"mini table chain loops",
       [](RawCfb& r, uint32_t, uint32_t, uint32_t m, uint32_t, const std::vector<uint32_t>&) { r.setFat(m, m); }},
      {"mini chain loops", [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t s,
                              const std::vector<uint32_t>&) { r.setMiniFat(s + 1, s); }},
      {"mini chain points past the mini stream", [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t s,
                                                    const std::vector<uint32_t>&) { r.setMiniFat(s + 1, 60000); }},
      {"mini chain points just past the root's chain",
       [](RawCfb& r, uint32_t, uint32_t, uint32_t, uint32_t s, const std::vector<uint32_t>&) {
         r.setMiniFat(s + 1, static_cast<uint32_t>(r.chain(r.entry(0).start).size() * 512 / cfb::MINI_SECTOR_SIZE));
       }},
  };
  for (const Case& c : cases) {
    RawCfb raw(good_);
    c.damage(raw, large, dir, miniFatStart, mini, largeChain);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT) << c.what;
  }
}

// A chain may run on past its stream's size (see long_chain_test.cpp), but
// what runs on must still be a chain: sound to its end.
TEST_F(HostileTest, ChainsLongerThanTheirStreamsThatDoNotEnd) {
  RawCfb base(good_);
  const uint32_t large = idOf(base, "large"), mini = idOf(base, "mini");
  const std::vector<uint32_t> largeChain = base.chain(base.entry(large).start);  // 40 sectors
  const uint32_t miniStart = base.entry(mini).start;                             // 5 mini sectors
  const std::vector<uint32_t> rootChain = base.chain(base.entry(0).start);
  ASSERT_EQ(largeChain.size(), 40u);
  struct Case {
    const char* what;
    uint32_t id;
    uint64_t size;  // recorded, shorter than the chain
    void (*damage)(RawCfb&, const std::vector<uint32_t>& large, uint32_t miniStart, const std::vector<uint32_t>& root);
  } cases[] = {
      {"a stream's chain loops past its size", large, 20000 - 1024,
       [](RawCfb& r, const std::vector<uint32_t>& c, uint32_t, const std::vector<uint32_t>&) {
         r.setFat(c[39], c[38]);
       }},
      {"a stream's chain leaves the file past its size", large, 20000 - 1024,
       [](RawCfb& r, const std::vector<uint32_t>& c, uint32_t, const std::vector<uint32_t>&) {
         r.setFat(c[39], 5000000);
       }},
      {"a stream's chain runs into a free sector past its size", large, 20000 - 1024,
       [](RawCfb& r, const std::vector<uint32_t>& c, uint32_t, const std::vector<uint32_t>&) {
         r.setFat(c[38], cfb::FREE_SECTOR);
       }},
      {"a small stream's chain loops past its size", mini, 200,
       [](RawCfb& r, const std::vector<uint32_t>&, uint32_t m, const std::vector<uint32_t>&) {
         r.setMiniFat(m + 4, m + 4);
       }},
      {"the root's chain loops past its size", 0, 64,
       [](RawCfb& r, const std::vector<uint32_t>&, uint32_t, const std::vector<uint32_t>& c) {
         r.setFat(c.back(), c.back());
       }},
      {"the root's chain leaves the file past its size", 0, 64,
       [](RawCfb& r, const std::vector<uint32_t>&, uint32_t, const std::vector<uint32_t>& c) {
         r.setFat(c.back(), 5000000);
       }},
  };
  for (const Case& c : cases) {
    RawCfb raw(good_);
    raw.set64(raw.entryOffset(c.id) + cfb::DIR_STREAM_SIZE, c.size);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_OK) << c.what << ", before the damage";
    c.damage(raw, largeChain, miniStart, rootChain);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT) << c.what;
  }
}

TEST_F(HostileTest, InflatedSizes) {
  RawCfb base(good_);
  const uint64_t rootChainBytes = base.chain(base.entry(0).start).size() * 512;
  struct Case {
    const char* name;  // entry whose size is set
    uint64_t size;
  } cases[] = {
      {"large", 20000 + 4096},             // more than its chain
      {"large", 0xFFFFFFFF},               // 4 GB, more than the file
      {"mini", 3000},                      // more mini sectors than linked
      {"mini", 4096},                      // moves it out of the mini stream
      {"Root Entry", 0x7FFFFFFF},          // the mini stream itself
      {"Root Entry", rootChainBytes + 1},  // one byte more than its chain holds
  };
  for (const Case& c : cases) {
    RawCfb raw(good_);
    uint32_t id = std::string(c.name) == "Root Entry" ? 0 : idOf(raw, c.name);
    raw.set64(raw.entryOffset(id) + cfb::DIR_STREAM_SIZE, c.size);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT) << c.name << " " << c.size;
  }
}

TEST_F(HostileTest, DirectoryTreesThatLoopOrShareEntries) {
  RawCfb base(good_);
  const uint32_t s = idOf(base, "S");
  struct Case {
    const char* what;
    size_t field;
    uint32_t value;
    uint32_t entry;
  } cases[] = {
      {"a sibling is the entry itself", cfb::DIR_LEFT, 0, 0},  // entry filled below
      {"a child is the root", cfb::DIR_CHILD, 0, s},
      {"a child is its own storage", cfb::DIR_CHILD, s, s},
      {"a sibling outside the directory", cfb::DIR_RIGHT, 100000, 0},
  };
  for (Case c : cases) {
    RawCfb raw(good_);
    uint32_t target = c.entry == 0 ? raw.entry(0).child : c.entry;
    uint32_t value = std::string(c.what) == "a sibling is the entry itself" ? target : c.value;
    raw.set32(raw.entryOffset(target) + c.field, value);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT) << c.what;
  }
  // An entry that is neither storage nor stream, reached from the tree.
  RawCfb raw(good_);
  raw.bytes()[raw.entryOffset(idOf(raw, "mini")) + cfb::DIR_TYPE] = 3;
  EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT);
  // The root entry not a root.
  RawCfb notRoot(good_);
  notRoot.bytes()[notRoot.entryOffset(0) + cfb::DIR_TYPE] = cfb::TYPE_STORAGE;
  EXPECT_EQ(readVariant(notRoot.bytes()), STATUS_FILE_CORRUPT);
}

TEST_F(HostileTest, StoragesNestedTooDeep) {
  // A chain of storages each the only child of the one before: fine at
  // ordinary depths, refused past the engine's limit.
  for (int depth : {40, 300}) {
    Tree t;
    std::string path;
    for (int i = 0; i < depth; ++i) {
      path += "/d";
      t.storages.insert(path);
    }
    Status written = writeTree(host("deep.cfb"), t);
    if (depth < 256) {
      ASSERT_EQ(written, STATUS_OK);
      Tree back;
      EXPECT_EQ(readTree(host("deep.cfb"), &back), STATUS_OK);
      EXPECT_EQ(back, t);
    } else {
      EXPECT_EQ(written, STATUS_INVALID_FUNCTION);
    }
  }
  // The same depth made by rewriting a file's directory: its entries each
  // point at the next as child.
  Tree wide;
  for (int i = 0; i < 300; ++i) wide.storages.insert("/d" + std::to_string(i));
  ASSERT_EQ(writeTree(host("wide.cfb"), wide), STATUS_OK);
  RawCfb raw(readHost("wide.cfb"));
  for (uint32_t id = 1; id < 301; ++id) {
    raw.set32(raw.entryOffset(id) + cfb::DIR_LEFT, cfb::NO_STREAM);
    raw.set32(raw.entryOffset(id) + cfb::DIR_RIGHT, cfb::NO_STREAM);
    raw.set32(raw.entryOffset(id) + cfb::DIR_CHILD, id < 300 ? id + 1 : cfb::NO_STREAM);
  }
  raw.set32(raw.entryOffset(0) + cfb::DIR_CHILD, 1);
  EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT);
}

TEST_F(HostileTest, TableExtensionThatLoopsOrLeavesTheFile) {
  Tree t;
  t.streams["/big"] = pattern(7 * 1024 * 1024, 9);
  ASSERT_EQ(writeTree(host("big.cfb"), t), STATUS_OK);
  const std::string big = readHost("big.cfb");
  RawCfb base(big);
  const uint32_t difat = base.header32(cfb::HDR_FIRST_DIFAT_SECTOR);
  ASSERT_LT(difat, cfb::MAX_REGULAR_SECTOR);
  {
    RawCfb raw(big);
    raw.setHeader32(cfb::HDR_FIRST_DIFAT_SECTOR, 3000000);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT);
  }
  {
    // The extension sector lists a table sector outside the file.
    RawCfb raw(big);
    raw.set32(raw.sectorOffset(difat), 0x00FFFFFF);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT);
  }
  {
    // More table sectors claimed than the extension chain holds: it loops.
    RawCfb raw(big);
    raw.setHeader32(cfb::HDR_FAT_SECTOR_COUNT, raw.header32(cfb::HDR_FAT_SECTOR_COUNT) + 500);
    raw.set32(raw.sectorOffset(difat) + 127 * 4, difat);
    EXPECT_EQ(readVariant(raw.bytes()), STATUS_FILE_CORRUPT);
  }
  // Cut through the tables and the stream.
  for (size_t cut : {size_t{512 * 20}, size_t{512 * 113}, big.size() / 2, big.size() - 512})
    EXPECT_EQ(readVariant(big.substr(0, cut)), STATUS_FILE_CORRUPT) << cut;
}

TEST_F(HostileTest, RandomDamageNeverCrashes) {
  // Bytes of the header, the tables and the directory changed at random:
  // each variant reads to the end or stops with a status.
  RawCfb base(good_);
  std::vector<size_t> structural;
  for (size_t i = 0; i < 512; ++i) structural.push_back(i);
  for (uint32_t s : base.fatSectors())
    for (size_t i = 0; i < 512; ++i) structural.push_back(base.sectorOffset(s) + i);
  for (size_t id = 0; id < base.entryCount(); ++id)
    for (size_t i = 64; i < 128; ++i) structural.push_back(base.entryOffset(static_cast<uint32_t>(id)) + i);
  std::mt19937 rng(12345);
  int failedReads = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = good_;
    int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      size_t at = structural[rng() % structural.size()];
      bytes[at] = static_cast<char>(rng() % 3 == 0 ? 0xFF : rng());
    }
    Status s = readVariant(bytes);
    EXPECT_TRUE(s == STATUS_OK || failed(s)) << round;
    failedReads += failed(s);
  }
  EXPECT_GT(failedReads, 0);
}

TEST_F(HostileTest, DamageIsReportedPerStream) {
  // A stream with a broken chain fails on its own; the rest of the file
  // stays readable, and a read/write open that changes another stream
  // refuses to write the damaged one out (the file stays as it was).
  RawCfb raw(good_);
  std::vector<uint32_t> chain = raw.chain(raw.entry(idOf(raw, "large")).start);
  raw.setFat(chain[1], chain[0]);
  writeHost("part.cfb", raw.bytes());
  Storage* r = nullptr;
  ASSERT_EQ(openHostFile(host("part.cfb"), MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &r), STATUS_OK);
  Stream* s = nullptr;
  EXPECT_EQ(r->openStream(u"large", MODE_READ | MODE_SHARE_EXCLUSIVE, &s), STATUS_FILE_CORRUPT);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(r->openStream(u"mini", MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &s), STATUS_OK);
  uint32_t done = 0;
  ASSERT_EQ(s->write("changed", 7, &done), STATUS_OK);
  s->release();
  EXPECT_EQ(r->release(), STATUS_FILE_CORRUPT);
  EXPECT_EQ(readHost("part.cfb"), raw.bytes());
  EXPECT_EQ(files(), (std::vector<std::string>{"good.cfb", "part.cfb"}));
}

// A stream that claims 2 GB, opened for writing and written back: the
// damage shows before anything is laid out, so no table sized for the claim
// is written. In a child that may write files of 1 MB at most, a table
// written first would fail as a write fault instead.
TEST_F(HostileTest, WritingBackAnInflatedStreamWritesNothing) {
  RawCfb raw(good_);
  raw.set64(raw.entryOffset(idOf(raw, "large")) + cfb::DIR_STREAM_SIZE, 0x7FFFFFFF);
  writeHost("inflated.cfb", raw.bytes());
  auto addAndRelease = [&]() -> Status {
    Storage* root = nullptr;
    Status s = openHostFile(host("inflated.cfb"), MODE_READWRITE | MODE_SHARE_EXCLUSIVE, &root);
    if (failed(s)) return s;
    Stream* added = nullptr;
    s = root->createStream(u"added", MODE_READWRITE | MODE_SHARE_EXCLUSIVE | MODE_CREATE, &added);
    if (failed(s)) {
      root->abandon();
      return s;
    }
    added->release();
    return root->release();
  };
  auto withSmallFiles = [&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r;
    r.rlim_cur = r.rlim_max = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &r);
    std::exit(addAndRelease() == STATUS_FILE_CORRUPT ? 0 : 1);
  };
  EXPECT_EXIT(withSmallFiles(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(addAndRelease(), STATUS_FILE_CORRUPT);
  EXPECT_EQ(readHost("inflated.cfb"), raw.bytes());
  for (const auto& e : std::filesystem::directory_iterator(host("")))
    EXPECT_EQ(e.path().filename().string().find(".inflated.cfb"), std::string::npos) << e.path();
}
