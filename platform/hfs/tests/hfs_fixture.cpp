#include "platform/hfs/tests/hfs_fixture.h"

#include <cstring>
#include <memory>

#include "platform/hfs/btree.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/format.h"
#include "platform/hfs/kit.h"
#include "platform/kernel/settings.h"
#include "tests/support/processes.h"

namespace {
char g_entryBuffer[HFS_ENTRY_BUFFER_SIZE];
}

void writeEmptyVolume(const std::string& path, const char* label) {
  Bytes image;
  EXPECT_TRUE(hfs::buildEmptyVolume(label, 0xB0000000u, &image));
  writeWholeFile(path, image);
}

void HfsTest::SetUp() {
  ScratchDrive::SetUp();
  hfsSetEntryBuffer(g_entryBuffer, sizeof g_entryBuffer);
}

void HfsTest::TearDown() {
  hfsUnmountVolume();
  for (int unit = 0; unit < kern::FLOPPY_UNITS; ++unit) kern::settingSetFloppyDevice(unit, "");
  ScratchDrive::TearDown();
}

void HfsTest::mapUnit(const std::string& image, int unit) { ASSERT_TRUE(kern::settingSetFloppyDevice(unit, image)); }

void HfsTest::mount(int unit) {
  char name[32];
  ASSERT_EQ(hfsMountVolume(unit, name), 0) << hfsLastError();
}

std::string HfsTest::macImage(const std::string& name, const char* label, int unit) {
  std::string p = host(name);
  writeEmptyVolume(p, label);
  mapUnit(p, unit);
  return p;
}

std::string HfsTest::formatted(const std::string& name, const char* label) {
  std::string p = macImage(name, label);
  mount();
  return p;
}

uint32_t HfsTest::createFile(uint32_t parent, const std::string& name, const Bytes& data, const Bytes& rsrc,
                             const char* typeCreator) {
  uint32_t id = 0;
  int r = hfsCreateFile(name.c_str(), typeCreator, parent, static_cast<uint32_t>(data.size()),
                        static_cast<uint32_t>(rsrc.size()), &id);
  EXPECT_EQ(r, 0) << name << ": " << hfsLastError();
  if (r != 0) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    const Bytes& fork = pass ? rsrc : data;
    for (size_t at = 0; at < fork.size(); at += 512) {
      uint8_t block[512] = {};
      std::memcpy(block, fork.data() + at, std::min<size_t>(512, fork.size() - at));
      EXPECT_EQ(pass ? hfsWriteResourceBlock(block) : hfsWriteDataBlock(block), 0);
    }
  }
  return id;
}

uint32_t HfsTest::createFolder(uint32_t parent, const std::string& name) {
  uint32_t id = 0;
  EXPECT_EQ(hfsCreateFolder(parent, &id, name.c_str()), 0) << name << ": " << hfsLastError();
  return id;
}

std::vector<MacDirEntry> HfsTest::list(uint32_t folder) {
  int n = hfsFolderEntryCount(folder);
  std::vector<MacDirEntry> entries(static_cast<size_t>(n));
  int got = n ? hfsReadDirectory(folder, entries.data()) : 0;
  EXPECT_LE(got, n);
  entries.resize(static_cast<size_t>(got));
  return entries;
}

std::optional<MacDirEntry> HfsTest::find(const std::vector<MacDirEntry>& entries, const std::string& name) {
  for (const MacDirEntry& e : entries)
    if (name == e.name) return e;
  return std::nullopt;
}

Bytes HfsTest::readFork(uint32_t fileId, bool rsrc) {
  uint32_t blocks = 0;
  Bytes out;
  int r = rsrc ? hfsOpenResourceFork(fileId, &blocks) : hfsOpenDataFork(fileId, &blocks);
  EXPECT_EQ(r, 0) << hfsLastError();
  if (r != 0) return out;
  for (uint32_t i = 0; i < blocks; ++i) {
    uint8_t block[512];
    uint32_t n = 0;
    r = rsrc ? hfsReadResourceBlock(block, &n) : hfsReadDataBlock(block, &n);
    EXPECT_EQ(r, 0);
    if (r != 0) break;
    out.insert(out.end(), block, block + n);
  }
  uint8_t block[512];
  uint32_t n = 1;
  EXPECT_NE(rsrc ? hfsReadResourceBlock(block, &n) : hfsReadDataBlock(block, &n), 0);
  EXPECT_EQ(n, 0u);
  return out;
}

hfs::CatEntry HfsTest::catalogEntry(uint32_t folder, const std::string& name) {
  std::unique_ptr<hfs::BTree> cat = hfs::openTree(hfs::kit().vol, hfs::TreeKind::CATALOG);
  hfs::CatEntry e;
  bool found = false;
  EXPECT_TRUE(cat && hfs::catalogFindName(*cat, folder, reinterpret_cast<const uint8_t*>(name.data()),
                                          static_cast<int>(name.size()), &e, &found));
  EXPECT_TRUE(found) << name;
  return e;
}

Bytes pattern(size_t size, uint32_t seed) {
  Bytes b(size);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<uint8_t>(x);
  }
  return b;
}

bool peerAvailable() { return programsOnPath({"hformat", "hmount", "hcopy", "hls", "hattrib", "hmkdir", "humount"}); }

int runPeer(const std::string& home, const std::vector<std::string>& argv, std::string* out) {
  ProgramOptions options{{"HOME=" + home, "TZ=UTC", "PATH=/usr/bin:/bin:/usr/local/bin"}};
  return runProgram(argv, options, out);
}
