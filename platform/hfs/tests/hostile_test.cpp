// Damaged and hostile volumes: every one ends in a clear failure or a
// usable volume, never a crash, a hang or a write outside the image.
#include <functional>
#include <set>

#include "platform/bytes/bytes.h"
#include "platform/hfs/btree.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/kit.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/tests/hfs_fixture.h"

namespace {

struct Outcome {
  bool mounted = false;
  bool failed = false;  // some call reported damage
  int entries = 0;
};

class HostileTest : public HfsTest {
 protected:
  // A volume of our own with enough files for a catalog of several levels,
  // and where its pieces lie.
  void SetUp() override {
    HfsTest::SetUp();
    formatted("base.img");
    uint32_t folder = createFolder(HFS_ROOT_FOLDER, "Folder");
    for (int i = 0; i < 150; ++i)
      createFile(i % 2 ? folder : HFS_ROOT_FOLDER, "Entry " + std::to_string(i), pattern(700, i),
                 pattern(i % 3 ? 0 : 200, i));
    mount();
    hfs::Volume& v = hfs::kit().vol;
    base_ = readWholeFileBytes(host("base.img"));
    std::unique_ptr<hfs::BTree> cat = hfs::openTree(v, hfs::TreeKind::CATALOG);
    ASSERT_TRUE(cat);
    hfs::Node node;
    ASSERT_TRUE(cat->readNode(0, &node));
    header_ = node.offset;
    root_node_ = be32(base_.data() + header_ + 14 + hfs::bth::ROOT);
    ASSERT_TRUE(cat->readNode(root_node_, &node));
    ASSERT_EQ(node.type, hfs::NODE_INDEX);
    rootOffset_ = node.offset;
    ASSERT_TRUE(cat->readNode(cat->firstLeaf(), &node));
    firstLeaf_ = node.offset;
    // A file record: its data starts after the key, at an even offset.
    for (uint32_t n = 1; n < cat->nodeCount() && !fileRecord_; ++n) {
      if (!cat->readNode(n, &node) || node.type != hfs::NODE_LEAF) continue;
      for (size_t i = 0; i < node.recs.size(); ++i) {
        const hfs::Bytes& r = node.recs[i];
        size_t d = hfs::recordDataOffset(r);
        if (r[d] == hfs::CAT_FILE) {
          uint16_t start = be16(base_.data() + node.offset + 512 - 2 * (i + 1));
          fileRecord_ = node.offset + start + d;
          break;
        }
      }
    }
    ASSERT_NE(fileRecord_, 0u);
    hfsUnmountVolume();
  }

  // Mounts the image and uses every call on it.
  Outcome exercise(const Bytes& image) {
    std::string p = host("hostile.img");
    writeWholeFile(p, image);
    mapUnit(p);
    Outcome o;
    int probe = hfsProbeDrive(0);
    EXPECT_TRUE(probe == HFS_PROBE_MAC || probe == HFS_PROBE_UNREADABLE || probe == HFS_PROBE_DOS ||
                probe == HFS_PROBE_NO_DISK)
        << probe;
    char name[32];
    if (hfsMountVolume(0, name) != 0) {
      o.failed = true;
      EXPECT_NE(hfsLastError()[0], '\0');
      return o;
    }
    o.mounted = true;
    std::set<uint32_t> seen;
    std::function<void(uint32_t, int)> walk = [&](uint32_t folder, int depth) {
      if (depth > 16 || !seen.insert(folder).second) return;
      if (hfsLoadDirectory(folder) != 0) o.failed = true;
      std::vector<MacDirEntry> entries = list(folder);
      o.entries += static_cast<int>(entries.size());
      for (const MacDirEntry& e : entries) {
        if (e.kind != MAC_ENTRY_FILE) continue;
        for (bool rsrc : {false, true}) {
          uint32_t blocks = 0;
          if ((rsrc ? hfsOpenResourceFork(e.id, &blocks) : hfsOpenDataFork(e.id, &blocks)) != 0) {
            o.failed = true;
            continue;
          }
          uint8_t block[512];
          uint32_t n;
          for (uint32_t b = 0; b < blocks && b < 4000; ++b)
            if ((rsrc ? hfsReadResourceBlock(block, &n) : hfsReadDataBlock(block, &n)) != 0) o.failed = true;
        }
      }
      for (const MacDirEntry& e : entries)
        if (e.kind == MAC_ENTRY_FOLDER) walk(e.id, depth + 1);
      if (hfsLoadDirectory(folder) == 0) list(folder);
    };
    walk(HFS_ROOT_FOLDER, 0);
    hfsLargestFree();
    uint32_t id;
    if (hfsCreateFolder(HFS_ROOT_FOLDER, &id, "New Folder") != 0) o.failed = true;
    uint8_t block[512] = {1, 2, 3};
    if (hfsCreateFile("New File", "TEXTttxt", HFS_ROOT_FOLDER, 600, 10, &id) == 0) {
      hfsWriteDataBlock(block);
      hfsWriteDataBlock(block);
      hfsWriteResourceBlock(block);
    } else {
      o.failed = true;
    }
    std::vector<MacDirEntry> root = list(HFS_ROOT_FOLDER);
    for (size_t i = 0; i < root.size() && i < 3; ++i)
      if (root[i].kind == MAC_ENTRY_FILE && hfsDeleteFile(root[i].id) != 0) o.failed = true;
    hfsUnmountVolume();
    // Nothing was written outside the image.
    EXPECT_EQ(readWholeFileBytes(p).size(), hfs::FLOPPY_BYTES);
    return o;
  }

  Bytes base_;
  uint64_t header_ = 0, rootOffset_ = 0, firstLeaf_ = 0, fileRecord_ = 0;
  uint32_t root_node_ = 0;
};

}  // namespace

TEST_F(HostileTest, TheUndamagedVolumeIsUsable) {
  Outcome o = exercise(base_);
  EXPECT_TRUE(o.mounted);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.entries, 151);
}

TEST_F(HostileTest, TruncatedImagesAreRefused) {
  for (size_t size : {size_t{0}, size_t{511}, size_t{1024}, size_t{1536}, size_t{4096}, size_t{40000},
                      size_t{hfs::FLOPPY_BYTES - 512}}) {
    std::string p = host("short.img");
    writeWholeFile(p, Bytes(base_.begin(), base_.begin() + static_cast<long>(size)));
    mapUnit(p);
    EXPECT_EQ(hfsProbeDrive(0), HFS_PROBE_UNREADABLE) << size;
    char name[32];
    EXPECT_NE(hfsMountVolume(0, name), 0) << size;
  }
}

TEST_F(HostileTest, ImagesCutShortAtManyPoints) {
  // The image's tail lost from each point on (as a disk read that ends early).
  for (size_t cut = 0; cut < 80 * 512; cut += 509) {
    Bytes image = base_;
    std::fill(image.begin() + static_cast<long>(cut), image.end(), 0);
    Outcome o = exercise(image);
    if (cut < 3 * 512) {
      EXPECT_FALSE(o.mounted) << cut;
    }
  }
}

TEST_F(HostileTest, TargetedDamageIsNoticed) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  auto at = [](Bytes& b, uint64_t off) { return b.data() + off; };
  const uint64_t mdbAt = hfs::MDB_SECTOR * hfs::SECTOR;
  const uint64_t h = header_ + hfs::NODE_DESCRIPTOR;
  const Case cases[] = {
      {"root node past the tree", [&](Bytes& b) { putBe32(at(b, h + hfs::bth::ROOT), 0xFFFFFF00u); }},
      {"depth beyond any tree", [&](Bytes& b) { putBe16(at(b, h + hfs::bth::DEPTH), 200); }},
      {"more nodes than the file", [&](Bytes& b) { putBe32(at(b, h + hfs::bth::NNODES), 100000); }},
      {"node size not 512", [&](Bytes& b) { putBe16(at(b, h + hfs::bth::NODE_SIZE), 1024); }},
      {"leaf linked to itself",
       [&](Bytes& b) {
         uint32_t first = be32(at(b, h + hfs::bth::FNODE));
         putBe32(at(b, firstLeaf_), first);
       }},
      {"index pointing at itself",
       [&](Bytes& b) {
         uint16_t n = be16(at(b, rootOffset_ + 10));
         for (uint16_t i = 0; i < n; ++i) {
           uint16_t rec = be16(at(b, rootOffset_ + 512 - 2 * (i + 1)));
           putBe32(at(b, rootOffset_ + rec + 38), root_node_);
         }
       }},
      {"record offsets out of order",
       [&](Bytes& b) {
         putBe16(at(b, firstLeaf_ + 510), 400);
         putBe16(at(b, firstLeaf_ + 508), 20);
       }},
      {"record offset past the node", [&](Bytes& b) { putBe16(at(b, firstLeaf_ + 508), 0xFFFF); }},
      {"record count past the node", [&](Bytes& b) { putBe16(at(b, firstLeaf_ + 10), 0xFFFF); }},
      {"key name longer than a name",
       [&](Bytes& b) {
         uint16_t rec = be16(at(b, firstLeaf_ + 510));
         b[firstLeaf_ + rec + 6] = 200;
       }},
      {"leaf at the root's place", [&](Bytes& b) { b[rootOffset_ + 8] = 0xFF; }},
      {"extent past the volume",
       [&](Bytes& b) {
         putBe16(at(b, fileRecord_ + hfs::fil::EXT_REC), 0xFFF0);
         putBe16(at(b, fileRecord_ + hfs::fil::EXT_REC + 2), 0x100);
       }},
      {"fork longer than its extents", [&](Bytes& b) { putBe32(at(b, fileRecord_ + hfs::fil::LG_LEN), 0x7FFFFFFF); }},
      {"file record cut short", [&](Bytes& b) { b[fileRecord_] = 9; }},  // an unknown record type
      {"a full node map continued in a node that is no map",
       [&](Bytes& b) {
         std::fill(at(b, header_ + 248), at(b, header_ + 248 + 256), 0xFF);
         putBe32(at(b, header_), root_node_);
       }},
      {"no allocation blocks", [&](Bytes& b) { putBe16(at(b, mdbAt + hfs::mdb::NM_AL_BLKS), 0); }},
      {"blocks past the disk", [&](Bytes& b) { putBe16(at(b, mdbAt + hfs::mdb::NM_AL_BLKS), 0xFFFF); }},
      {"block size 0", [&](Bytes& b) { putBe32(at(b, mdbAt + hfs::mdb::AL_BLK_SIZ), 0); }},
      {"block size odd", [&](Bytes& b) { putBe32(at(b, mdbAt + hfs::mdb::AL_BLK_SIZ), 513); }},
      {"bitmap past the disk", [&](Bytes& b) { putBe16(at(b, mdbAt + hfs::mdb::VBM_ST), 0xFFFF); }},
      {"catalog extent past the volume", [&](Bytes& b) { putBe16(at(b, mdbAt + hfs::mdb::CT_EXT_REC), 0xFFFE); }},
      {"catalog larger than its extents", [&](Bytes& b) { putBe32(at(b, mdbAt + hfs::mdb::CT_FL_SIZE), 0x00F00000); }},
      {"volume name too long", [&](Bytes& b) { b[mdbAt + hfs::mdb::VN] = 200; }},
  };
  for (const Case& c : cases) {
    Bytes image = base_;
    c.damage(image);
    Outcome o = exercise(image);
    EXPECT_TRUE(o.failed) << c.what;
  }
}

TEST_F(HostileTest, RandomDamageToTheVolumeStructures) {
  uint32_t x = 12345;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  // The master directory block, the bitmap and both trees' first blocks.
  const uint32_t region = (4 + 8 + 64) * 512;
  for (int round = 0; round < 250; ++round) {
    Bytes image = base_;
    int bytes = 1 + static_cast<int>(next() % 12);
    for (int i = 0; i < bytes; ++i) {
      uint32_t off = 1024 + next() % (region - 1024);
      image[off] = static_cast<uint8_t>(next());
    }
    exercise(image);
  }
}
