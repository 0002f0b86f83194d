// A disk whose free space lies in holes: a new file's forks take up to three
// runs each, the catalog maps them, and hfsutils reads them back; what needs
// more runs than that is refused before the disk changes.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/hfs/btree.h"
#include "platform/hfs/catalog.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/kit.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/tests/hfs_fixture.h"

namespace {

#define NEED_PEER()                                                  \
  if (!peerAvailable()) GTEST_SKIP() << "hfsutils is not installed"; \
  static_assert(true)

constexpr size_t HOLE = 40'000;  // each file freed leaves a hole this size, rounded to blocks

class Fragments : public HfsTest {
 protected:
  // A disk filled with files of HOLE bytes, every other one deleted: the
  // free space is many holes, none much larger than HOLE.
  std::string holedDisk() {
    std::string image = formatted("disk.img");
    std::vector<uint32_t> ids;
    for (int i = 0;; ++i) {
      uint32_t id;
      std::string name = "Fill " + std::to_string(i);
      if (hfsCreateFile(name.c_str(), "TEXTttxt", HFS_ROOT_FOLDER, HOLE, 0, &id) != 0) break;
      Bytes bytes = pattern(HOLE, static_cast<uint32_t>(i));
      for (size_t at = 0; at < HOLE; at += HFS_BLOCK_BYTES) {
        uint8_t block[HFS_BLOCK_BYTES] = {};
        std::copy_n(bytes.begin() + static_cast<long>(at), std::min<size_t>(HFS_BLOCK_BYTES, HOLE - at), block);
        EXPECT_EQ(hfsWriteDataBlock(block), 0) << hfsLastError();
      }
      ids.push_back(id);
    }
    EXPECT_GT(ids.size(), 20u);
    // The last file stays, so no hole joins the free tail of the disk.
    for (size_t i = 0; i + 1 < ids.size(); i += 2) EXPECT_EQ(hfsDeleteFile(ids[i]), 0) << hfsLastError();
    mount();
    return image;
  }

  uint32_t largestRunBytes() { return hfs::kit().vol.largestFreeRun(nullptr) * hfs::kit().vol.blockSize(); }

  hfs::CatEntry entry(const std::string& name) { return catalogEntry(HFS_ROOT_FOLDER, name); }

  static int usedExtents(const hfs::ExtentRecord& rec) {
    return static_cast<int>(std::count_if(rec.begin(), rec.end(), [](const hfs::Extent& e) { return e.count != 0; }));
  }

  // The volume is whole: every block that a file, the catalog or the
  // extents file maps is marked used, no block is mapped twice, no other
  // block is marked, and the master directory block counts the free ones.
  void expectSound() {
    mount();
    hfs::Volume& v = hfs::kit().vol;
    std::vector<int> owners(v.blockCount(), 0);
    auto own = [&](const std::vector<hfs::Extent>& extents) {
      for (const hfs::Extent& e : extents)
        for (uint32_t b = e.start; b < uint32_t{e.start} + e.count; ++b) ++owners[b];
    };
    std::vector<hfs::Extent> extents;
    ASSERT_TRUE(hfs::forkExtents(v, hfs::CNID_CATALOG, hfs::FORK_DATA, v.mdb().ctExtRec, v.mdb().ctFlSize, &extents));
    own(extents);
    ASSERT_TRUE(hfs::forkExtents(v, hfs::CNID_EXTENTS, hfs::FORK_DATA, v.mdb().xtExtRec, v.mdb().xtFlSize, &extents));
    own(extents);
    std::unique_ptr<hfs::BTree> cat = hfs::openTree(v, hfs::TreeKind::CATALOG);
    ASSERT_TRUE(cat);
    ASSERT_TRUE(cat->walkLeaves([&](const hfs::Bytes& rec) {
      hfs::CatEntry e;
      bool isEntry = false;
      EXPECT_TRUE(hfs::parseCatalogEntry(v, rec, &e, &isEntry));
      if (!isEntry || e.kind != hfs::CAT_FILE) return true;
      EXPECT_TRUE(hfs::forkExtents(v, e.id, hfs::FORK_DATA, e.dataExt, e.dataPhys, &extents));
      own(extents);
      EXPECT_EQ(uint64_t{hfs::extentBlocks(e.dataExt)} * v.blockSize(), e.dataPhys);
      EXPECT_TRUE(hfs::forkExtents(v, e.id, hfs::FORK_RSRC, e.rsrcExt, e.rsrcPhys, &extents));
      own(extents);
      EXPECT_EQ(uint64_t{hfs::extentBlocks(e.rsrcExt)} * v.blockSize(), e.rsrcPhys);
      return true;
    }));
    for (uint32_t b = 0; b < v.blockCount(); ++b) {
      ASSERT_LE(owners[b], 1) << "block " << b << " is mapped twice";
      ASSERT_EQ(v.blockUsed(b), owners[b] == 1) << "block " << b;
    }
    EXPECT_EQ(v.freeBlockCount(), v.mdb().freeBks);
  }

  // The fork as hfsutils copies it off the disk, raw.
  Bytes peerCopy(const std::string& image, const std::string& name) {
    EXPECT_EQ(runPeer(root_, {"hmount", image}), 0);
    std::string out = host("peer.out");
    EXPECT_EQ(runPeer(root_, {"hcopy", "-r", ":" + name, out}), 0) << name;
    EXPECT_EQ(runPeer(root_, {"humount"}), 0);
    return readWholeFileBytes(out);
  }
};

}  // namespace

TEST_F(Fragments, AFileLargerThanAnyHoleTakesThreeRunsAndReadsBack) {
  NEED_PEER();
  std::string image = holedDisk();
  uint32_t largest = largestRunBytes();
  ASSERT_LT(largest, 2 * HOLE);  // no run holds the file
  Bytes data = pattern(2 * largest + 1000, 77);
  uint32_t id = createFile(HFS_ROOT_FOLDER, "Spread", data, {}, "WDBNMSWD");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(usedExtents(entry("Spread").dataExt), 3);
  list(HFS_ROOT_FOLDER);
  EXPECT_EQ(readFork(id, false), data);
  EXPECT_EQ(peerCopy(image, "Spread"), data);
  expectSound();
}

TEST_F(Fragments, BothForksSplitBetweenTheHoles) {
  NEED_PEER();
  std::string image = holedDisk();
  uint32_t largest = largestRunBytes();
  Bytes data = pattern(largest + largest / 2, 3), rsrc = pattern(largest, 4);
  uint32_t id = createFile(HFS_ROOT_FOLDER, "Two Forks", data, rsrc);
  ASSERT_NE(id, 0u);
  hfs::CatEntry e = entry("Two Forks");
  EXPECT_EQ(usedExtents(e.dataExt), 2);
  EXPECT_GE(usedExtents(e.rsrcExt), 1);
  list(HFS_ROOT_FOLDER);
  EXPECT_EQ(readFork(id, false), data);
  EXPECT_EQ(readFork(id, true), rsrc);
  EXPECT_EQ(peerCopy(image, "Two Forks"), data);
  // The resource fork, through MacBinary: after the 128-byte header and
  // the data fork padded to 128 bytes.
  EXPECT_EQ(runPeer(root_, {"hmount", image}), 0);
  ASSERT_EQ(runPeer(root_, {"hcopy", "-m", ":Two Forks", host("two.bin")}), 0);
  EXPECT_EQ(runPeer(root_, {"humount"}), 0);
  Bytes bin = readWholeFileBytes(host("two.bin"));
  size_t at = 128 + (data.size() + 127) / 128 * 128;
  ASSERT_GE(bin.size(), at + rsrc.size());
  EXPECT_EQ(Bytes(bin.begin() + static_cast<long>(at), bin.begin() + static_cast<long>(at + rsrc.size())), rsrc);
  expectSound();
}

TEST_F(Fragments, TheRoomIsTheThreeLargestRunsAndBoundsNewFiles) {
  std::string image = holedDisk();
  uint32_t room = hfsLargestFree();
  EXPECT_EQ(room % HFS_FREE_UNIT, 0u);
  EXPECT_GT(room, 2 * largestRunBytes());
  EXPECT_LT(room, hfs::kit().vol.freeBlockCount() * hfs::kit().vol.blockSize());
  // More than three runs hold, though the disk has that much free: refused,
  // and the disk is as it was.
  Bytes before = readWholeFileBytes(image);
  uint32_t id;
  EXPECT_EQ(hfsCreateFile("Too Big", "TEXTttxt", HFS_ROOT_FOLDER, room, 0, &id), HFS_ERR_NO_ROOM);
  EXPECT_EQ(hfsCreateFile("Too Big", "TEXTttxt", HFS_ROOT_FOLDER, room / 2, room / 2, &id), HFS_ERR_NO_ROOM);
  EXPECT_EQ(readWholeFileBytes(image), before);
  // The room less the margin fits.
  Bytes data = pattern(room - HFS_FREE_UNIT, 9);
  ASSERT_NE(createFile(HFS_ROOT_FOLDER, "Fits", data), 0u);
  mount();
  EXPECT_EQ(readFork(find(list(HFS_ROOT_FOLDER), "Fits")->id, false), data);
  expectSound();
}

TEST_F(Fragments, AFileThatFitsOneRunStillTakesOne) {
  holedDisk();
  Bytes data = pattern(HOLE / 2, 5), rsrc = pattern(HOLE / 4, 6);
  ASSERT_NE(createFile(HFS_ROOT_FOLDER, "Small", data, rsrc), 0u);
  hfs::CatEntry e = entry("Small");
  EXPECT_EQ(usedExtents(e.dataExt), 1);
  EXPECT_EQ(usedExtents(e.rsrcExt), 1);
  // The resource fork follows the data fork in the same run.
  EXPECT_EQ(e.rsrcExt[0].start, e.dataExt[0].start + e.dataExt[0].count);
  expectSound();
}
