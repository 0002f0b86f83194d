// The kit reads the disk where it needs it and moves forks in runs: a new
// file's blocks hold its bytes and zeros after them whatever the disk held
// there before, also when its copy stops half way, and a file written while
// another is read, or read while it is written, reads right.
#include <cstring>
#include <memory>

#include "platform/bytes/bytes.h"
#include "platform/hfs/catalog.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/kit.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/tests/hfs_fixture.h"

namespace {

class KitRuns : public HfsTest {
 protected:
  // A disk whose free blocks hold old bytes, not zeros: a file written and
  // deleted.
  std::string usedDisk() {
    std::string image = formatted("disk.img");
    uint32_t old = createFile(HFS_ROOT_FOLDER, "Old", Bytes(400000, 0xA5), Bytes(3000, 0x5A));
    EXPECT_EQ(hfsDeleteFile(old), 0) << hfsLastError();
    return image;
  }

  // The bytes of the blocks the file's fork lies in, from the image file.
  Bytes forkBlocks(const std::string& image, const std::string& name, bool rsrc) {
    mount();
    hfs::CatEntry e = catalogEntry(HFS_ROOT_FOLDER, name);
    const hfs::Extent& x = (rsrc ? e.rsrcExt : e.dataExt)[0];
    Bytes disk = readWholeFileBytes(image);
    uint64_t start = hfs::kit().vol.blockOffset(x.start);
    uint64_t length = uint64_t{x.count} * hfs::kit().vol.blockSize();
    return Bytes(disk.begin() + static_cast<ptrdiff_t>(start), disk.begin() + static_cast<ptrdiff_t>(start + length));
  }

  static Bytes padded(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
  }

  void writeBlocks(const Bytes& fork, size_t blocks, bool rsrc = false) {
    for (size_t b = 0; b < blocks; ++b) {
      uint8_t block[HFS_BLOCK_BYTES] = {};
      size_t at = b * HFS_BLOCK_BYTES;
      std::memcpy(block, fork.data() + at, std::min<size_t>(HFS_BLOCK_BYTES, fork.size() - at));
      ASSERT_EQ(rsrc ? hfsWriteResourceBlock(block) : hfsWriteDataBlock(block), 0) << hfsLastError();
    }
  }
};

}  // namespace

TEST_F(KitRuns, ANewFileHoldsItsBytesAndZerosAfterThemOverOldBytes) {
  std::string image = usedDisk();
  // Sizes below a run, across runs, and ending inside a block.
  struct Case {
    const char* name;
    size_t data, rsrc;
  } cases[] = {{"Small", 1000, 300}, {"Runs", 200001, 70000}, {"Exact", 131072, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mount();
    createFile(HFS_ROOT_FOLDER, c.name, pattern(c.data, 7), pattern(c.rsrc, 8));
    Bytes data = forkBlocks(image, c.name, false);
    EXPECT_EQ(data, padded(pattern(c.data, 7), data.size()));
    if (c.rsrc) {
      Bytes rsrc = forkBlocks(image, c.name, true);
      EXPECT_EQ(rsrc, padded(pattern(c.rsrc, 8), rsrc.size()));
    }
  }
  mount();
  list(HFS_ROOT_FOLDER);
  for (const Case& c : cases) {
    std::optional<MacDirEntry> e = find(list(HFS_ROOT_FOLDER), c.name);
    ASSERT_TRUE(e);
    EXPECT_EQ(readFork(e->id, false), pattern(c.data, 7));
    EXPECT_EQ(readFork(e->id, true), pattern(c.rsrc, 8));
  }
}

// A copy that stops: the disk never names the file, and its catalog and
// counts are what they were, whatever ends the writing (a mount, a change,
// the end); the blocks written go back to the free space.
TEST_F(KitRuns, AStoppedCopyLeavesNoFileOnTheDisk) {
  std::string image = usedDisk();
  for (int next : {0, 1, 2}) {
    SCOPED_TRACE(next);
    mount();
    uint32_t freeBefore = hfsLargestFree();
    size_t listed = list(HFS_ROOT_FOLDER).size();
    Bytes before = readWholeFileBytes(image);
    Bytes mdbBefore(before.begin() + 2 * 512, before.begin() + 3 * 512);
    std::string name = "Stopped " + std::to_string(next);
    const Bytes data = pattern(300000, 3);
    uint32_t id;
    ASSERT_EQ(hfsCreateFile(name.c_str(), "TEXTttxt", HFS_ROOT_FOLDER, 300000, 0, &id), 0) << hfsLastError();
    writeBlocks(data, 150);  // 75 KB: one run out, the next one begun
    Bytes disk = readWholeFileBytes(image);
    EXPECT_EQ(Bytes(disk.begin() + 2 * 512, disk.begin() + 3 * 512), mdbBefore) << "the counts changed early";
    if (next == 0) hfsUnmountVolume();
    if (next == 1) mount();
    if (next == 2) createFolder(HFS_ROOT_FOLDER, "After " + name);
    mount();
    std::vector<MacDirEntry> entries = list(HFS_ROOT_FOLDER);
    EXPECT_FALSE(find(entries, name));
    EXPECT_EQ(entries.size(), listed + (next == 2 ? 1 : 0));
    EXPECT_EQ(hfsLargestFree(), freeBefore);
    if (next != 2) {
      disk = readWholeFileBytes(image);
      EXPECT_EQ(Bytes(disk.begin() + 2 * 512, disk.begin() + 3 * 512), mdbBefore);
    }
  }
  // Written whole, the file is there.
  mount();
  createFile(HFS_ROOT_FOLDER, "Whole", pattern(300000, 3));
  mount();
  std::optional<MacDirEntry> e = find(list(HFS_ROOT_FOLDER), "Whole");
  ASSERT_TRUE(e);
  EXPECT_EQ(readFork(e->id, false), pattern(300000, 3));
}

// Reading a fork while a new file is being written: the other file reads
// right, the new one reads as far as written and zeros after, and its
// writing goes on to the end.
TEST_F(KitRuns, ReadingWhileANewFileIsWritten) {
  usedDisk();
  mount();
  createFile(HFS_ROOT_FOLDER, "Other", pattern(90000, 1), pattern(5000, 2));
  mount();
  uint32_t other = find(list(HFS_ROOT_FOLDER), "Other")->id;
  const Bytes data = pattern(250000, 4);
  uint32_t id;
  ASSERT_EQ(hfsCreateFile("New", "TEXTttxt", HFS_ROOT_FOLDER, 250000, 0, &id), 0) << hfsLastError();
  writeBlocks(data, 200);
  list(HFS_ROOT_FOLDER);
  EXPECT_EQ(readFork(other, false), pattern(90000, 1));
  EXPECT_EQ(readFork(other, true), pattern(5000, 2));
  Bytes half(250000, 0);
  std::memcpy(half.data(), data.data(), 200 * HFS_BLOCK_BYTES);
  EXPECT_EQ(readFork(id, false), half);
  // The rest of the file after the reads.
  for (size_t b = 200; b * HFS_BLOCK_BYTES < data.size(); ++b) {
    uint8_t block[HFS_BLOCK_BYTES] = {};
    size_t at = b * HFS_BLOCK_BYTES;
    std::memcpy(block, data.data() + at, std::min<size_t>(HFS_BLOCK_BYTES, data.size() - at));
    ASSERT_EQ(hfsWriteDataBlock(block), 0) << hfsLastError();
  }
  mount();
  list(HFS_ROOT_FOLDER);
  EXPECT_EQ(readFork(id, false), data);
  EXPECT_EQ(readFork(other, false), pattern(90000, 1));
}
