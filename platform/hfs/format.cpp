#include "platform/hfs/format.h"

#include <cstring>

#include "platform/bytes/bytes.h"
#include "platform/hfs/btree.h"
#include "platform/hfs/catalog.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/volume.h"

namespace hfs {
namespace {

// Where the pieces of a new volume lie: the bitmap right after the master
// directory block, then the allocation blocks of 512 bytes. The last two
// sectors hold the alternate master directory block and a spare.
constexpr uint16_t BITMAP_SECTOR = 3;
constexpr uint16_t FIRST_BLOCK_SECTOR = 4;
constexpr uint16_t BLOCKS = FLOPPY_SECTORS - FIRST_BLOCK_SECTOR - 2;
constexpr uint32_t BLOCK_SIZE = 512;
constexpr uint16_t EXTENTS_BLOCKS = 8;
constexpr uint16_t CATALOG_BLOCKS = 64;
constexpr uint32_t FILE_CLUMP = 4 * BLOCK_SIZE;
constexpr uint32_t EXTENTS_CLUMP = 8 * BLOCK_SIZE;
constexpr uint32_t CATALOG_CLUMP = 64 * BLOCK_SIZE;

void putNode(uint8_t* node, int8_t type, uint8_t height, const std::vector<Bytes>& recs) {
  std::memset(node, 0, NODE_SIZE);
  node[nd::TYPE] = static_cast<uint8_t>(type);
  node[nd::HEIGHT] = height;
  putBe16(node + nd::NUM_RECS, static_cast<uint16_t>(recs.size()));
  size_t pos = NODE_DESCRIPTOR;
  for (size_t i = 0; i < recs.size(); ++i) {
    putBe16(node + NODE_SIZE - 2 * (i + 1), static_cast<uint16_t>(pos));
    std::memcpy(node + pos, recs[i].data(), recs[i].size());
    pos += recs[i].size();
  }
  putBe16(node + NODE_SIZE - 2 * (recs.size() + 1), static_cast<uint16_t>(pos));
}

// A header node: the header record, the empty user record, the node map.
void putHeaderNode(uint8_t* node, uint16_t keyLen, uint32_t nodes, uint32_t usedNodes, uint32_t rootLeaf,
                   uint32_t leafRecords) {
  Bytes header(bth::SIZE, 0), user(HEADER_USER_RECORD, 0), map(HEADER_MAP_RECORD, 0);
  uint8_t* h = header.data();
  putBe16(h + bth::DEPTH, rootLeaf ? 1 : 0);
  putBe32(h + bth::ROOT, rootLeaf);
  putBe32(h + bth::NRECS, leafRecords);
  putBe32(h + bth::FNODE, rootLeaf);
  putBe32(h + bth::LNODE, rootLeaf);
  putBe16(h + bth::NODE_SIZE, NODE_SIZE);
  putBe16(h + bth::KEY_LEN, keyLen);
  putBe32(h + bth::NNODES, nodes);
  putBe32(h + bth::FREE, nodes - usedNodes);
  for (uint32_t n = 0; n < usedNodes; ++n) map[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
  putNode(node, NODE_HEADER, 0, {header, user, map});
}

}  // namespace

bool buildEmptyVolume(const char* label, uint32_t now, std::vector<uint8_t>* image) {
  if (!label) label = "";
  size_t nameLen = std::strlen(label);
  if (nameLen > MAC_VOLUME_NAME_MAX || std::strchr(label, ':')) return false;
  const auto* name = reinterpret_cast<const uint8_t*>(label);

  image->assign(FLOPPY_BYTES, 0);
  uint8_t* img = image->data();
  auto blockAt = [&](uint32_t block) { return img + size_t{FIRST_BLOCK_SECTOR + block} * SECTOR; };

  // The extents tree: a header node and nothing else.
  putHeaderNode(blockAt(0), EXTENTS_KEY_MAX, EXTENTS_BLOCKS, 1, 0, 0);

  // The catalog: the root folder and its thread in one leaf.
  Bytes root = catalogKey(CNID_ROOT_PARENT, name, static_cast<int>(nameLen));
  size_t at = root.size();
  root.resize(at + FOLDER_RECORD_SIZE, 0);
  root[at] = CAT_FOLDER;
  putBe32(&root[at + dir::DIR_ID], CNID_ROOT);
  putBe32(&root[at + dir::CR_DAT], now);
  putBe32(&root[at + dir::MD_DAT], now);
  Bytes thread = catalogKey(CNID_ROOT, nullptr, 0);
  at = thread.size();
  thread.resize(at + THREAD_RECORD_SIZE, 0);
  thread[at] = CAT_FOLDER_THREAD;
  putBe32(&thread[at + thd::PAR_ID], CNID_ROOT_PARENT);
  thread[at + thd::NAME] = static_cast<uint8_t>(nameLen);
  std::memcpy(&thread[at + thd::NAME + 1], name, nameLen);
  putHeaderNode(blockAt(EXTENTS_BLOCKS), CATALOG_KEY_MAX, CATALOG_BLOCKS, 2, 1, 2);
  putNode(blockAt(EXTENTS_BLOCKS + 1), NODE_LEAF, 1, {root, thread});

  // The volume bitmap: the two trees' blocks are in use.
  uint8_t* map = img + size_t{BITMAP_SECTOR} * SECTOR;
  for (uint32_t b = 0; b < uint32_t{EXTENTS_BLOCKS} + CATALOG_BLOCKS; ++b)
    map[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));

  uint8_t* m = img + size_t{MDB_SECTOR} * SECTOR;
  putBe16(m + mdb::SIG, MDB_SIGNATURE);
  putBe32(m + mdb::CR_DATE, now);
  putBe32(m + mdb::LS_MOD, now);
  putBe16(m + mdb::ATRB, mdb::ATTR_UNMOUNTED);
  putBe16(m + mdb::VBM_ST, BITMAP_SECTOR);
  putBe16(m + mdb::NM_AL_BLKS, BLOCKS);
  putBe32(m + mdb::AL_BLK_SIZ, BLOCK_SIZE);
  putBe32(m + mdb::CLP_SIZ, FILE_CLUMP);
  putBe16(m + mdb::AL_BL_ST, FIRST_BLOCK_SECTOR);
  putBe32(m + mdb::NXT_CNID, CNID_FIRST_USER);
  putBe16(m + mdb::FREE_BKS, static_cast<uint16_t>(BLOCKS - EXTENTS_BLOCKS - CATALOG_BLOCKS));
  m[mdb::VN] = static_cast<uint8_t>(nameLen);
  std::memcpy(m + mdb::VN + 1, name, nameLen);
  putBe32(m + mdb::XT_CLP_SIZ, EXTENTS_CLUMP);
  putBe32(m + mdb::CT_CLP_SIZ, CATALOG_CLUMP);
  putBe32(m + mdb::XT_FL_SIZE, EXTENTS_BLOCKS * BLOCK_SIZE);
  writeExtentRecord(m + mdb::XT_EXT_REC, ExtentRecord{Extent{0, EXTENTS_BLOCKS}, Extent{}, Extent{}});
  putBe32(m + mdb::CT_FL_SIZE, CATALOG_BLOCKS * BLOCK_SIZE);
  writeExtentRecord(m + mdb::CT_EXT_REC, ExtentRecord{Extent{EXTENTS_BLOCKS, CATALOG_BLOCKS}, Extent{}, Extent{}});
  std::memcpy(img + size_t{FLOPPY_SECTORS - 2} * SECTOR, m, SECTOR);
  return true;
}

}  // namespace hfs
