#include "platform/hfs/fork.h"

#include "platform/bytes/bytes.h"
#include "platform/hfs/layout.h"

namespace hfs {

Bytes extentsKey(uint8_t forkType, uint32_t fileId, uint16_t startBlock) {
  Bytes key(xkr::SIZE, 0);
  key[0] = EXTENTS_KEY_MAX;
  key[xkr::FORK_TYPE] = forkType;
  putBe32(key.data() + xkr::FILE_ID, fileId);
  putBe16(key.data() + xkr::START, startBlock);
  return key;
}

std::unique_ptr<BTree> openTree(Volume& v, TreeKind kind) {
  const Mdb& m = v.mdb();
  std::vector<Extent> extents;
  bool ok = kind == TreeKind::EXTENTS ? forkExtents(v, CNID_EXTENTS, FORK_DATA, m.xtExtRec, m.xtFlSize, &extents)
                                      : forkExtents(v, CNID_CATALOG, FORK_DATA, m.ctExtRec, m.ctFlSize, &extents);
  if (!ok) return nullptr;
  for (const Extent& e : extents)
    if (!v.needBlocks(e.start, e.count)) return nullptr;
  uint32_t size = kind == TreeKind::EXTENTS ? m.xtFlSize : m.ctFlSize;
  auto tree = std::make_unique<BTree>(v, kind, std::move(extents), size);
  if (!tree->open()) return nullptr;
  return tree;
}

bool forkExtents(Volume& v, uint32_t fileId, uint8_t forkType, const ExtentRecord& first, uint64_t bytes,
                 std::vector<Extent>* out) {
  out->clear();
  uint32_t bs = v.blockSize();
  uint64_t needed = (bytes + bs - 1) / bs;
  if (needed > v.blockCount()) return v.fail("a fork is larger than the volume");
  uint64_t have = 0;
  auto take = [&](const ExtentRecord& rec) {
    for (const Extent& e : rec) {
      if (have >= needed || e.count == 0) break;
      if (!v.extentValid(e)) return v.fail("a fork's extent lies outside the volume");
      out->push_back(e);
      have += e.count;
    }
    return true;
  };
  if (!take(first)) return false;
  if (have >= needed) return true;
  // The extents file maps itself only through the master directory block.
  if (fileId == CNID_EXTENTS) return v.fail("the extents file is larger than its extents");
  std::unique_ptr<BTree> tree = openTree(v, TreeKind::EXTENTS);
  if (!tree) return false;
  while (have < needed) {
    Bytes rec;
    TreeResult r = tree->find(extentsKey(forkType, fileId, static_cast<uint16_t>(have)), &rec);
    if (r == TreeResult::DAMAGED) return false;
    if (r != TreeResult::OK) return v.fail("a fork's extents are missing");
    size_t at = recordDataOffset(rec);
    if (at + EXTENT_RECORD_SIZE > rec.size()) return v.fail("an extents record is cut short");
    ExtentRecord more;
    readExtentRecord(rec.data() + at, &more);
    uint64_t before = have;
    if (!take(more)) return false;
    if (have == before) return v.fail("an extents record maps nothing");
  }
  return true;
}

}  // namespace hfs
