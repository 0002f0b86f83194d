#include "platform/storage/dirtree.h"

namespace kvstg {
namespace {

int floorLog2(size_t n) {
  int k = 0;
  while (n >>= 1) ++k;
  return k;
}

// Siblings lo..hi-1 (in name order, numbered from base) as a tree split at
// the middle: its leaves lie on the last two levels, so colouring the last
// level red (below a black root) meets every red-black rule.
uint32_t buildTree(std::vector<DirRecord>& records, size_t base, size_t lo, size_t hi, int depth, int redDepth) {
  if (lo >= hi) return cfb::NO_STREAM;
  size_t mid = lo + (hi - lo) / 2;
  DirRecord& r = records[base + mid];
  r.color = depth == redDepth && depth > 0 ? cfb::COLOR_RED : cfb::COLOR_BLACK;
  uint32_t left = buildTree(records, base, lo, mid, depth + 1, redDepth);
  uint32_t right = buildTree(records, base, mid + 1, hi, depth + 1, redDepth);
  records[base + mid].left = left;
  records[base + mid].right = right;
  return static_cast<uint32_t>(base + mid);
}

void placeChildren(const Node& storage, size_t storageId, std::vector<DirRecord>& records) {
  const size_t base = records.size();
  const size_t n = storage.children.size();
  for (const auto& c : storage.children) records.push_back(DirRecord{c.get()});
  records[storageId].child = buildTree(records, base, 0, n, 0, n ? floorLog2(n) : 0);
  for (size_t i = 0; i < n; ++i)
    if (storage.children[i]->isStorage()) placeChildren(*storage.children[i], base + i, records);
}

}  // namespace

std::vector<DirRecord> layoutDirectory(const Node& root) {
  std::vector<DirRecord> records{DirRecord{&root}};
  placeChildren(root, 0, records);
  return records;
}

}  // namespace kvstg
