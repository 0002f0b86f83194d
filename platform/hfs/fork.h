// Where a file's fork lies: its first three extents from the catalog, the
// rest from the extents tree.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hfs/btree.h"
#include "platform/hfs/volume.h"

namespace hfs {

// The extents covering the first `bytes` of the fork; false (with the
// volume's error) when they are missing or lie outside the volume.
bool forkExtents(Volume& v, uint32_t fileId, uint8_t forkType, const ExtentRecord& first, uint64_t bytes,
                 std::vector<Extent>* out);
// The volume's catalog or extents tree, opened; null (with the volume's
// error) when it is damaged.
std::unique_ptr<BTree> openTree(Volume& v, TreeKind kind);
// An extents-tree key: fork type, file id, first block of the fork it maps.
Bytes extentsKey(uint8_t forkType, uint32_t fileId, uint16_t startBlock);

}  // namespace hfs
