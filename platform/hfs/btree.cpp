#include "platform/hfs/btree.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/macname.h"

namespace hfs {

size_t recordKeySize(const Bytes& rec) { return rec.empty() ? 0 : size_t{1} + rec[0]; }
size_t recordDataOffset(const Bytes& rec) { return (recordKeySize(rec) + 1) & ~size_t{1}; }

BTree::BTree(Volume& v, TreeKind kind, std::vector<Extent> extents, uint32_t fileSize)
    : v_(v), kind_(kind), extents_(std::move(extents)), fileSize_(fileSize) {}

bool BTree::nodeOffset(uint32_t n, uint64_t* offset) const {
  uint64_t byte = uint64_t{n} * NODE_SIZE;
  if (byte + NODE_SIZE > fileSize_) return false;
  uint32_t bs = v_.blockSize();
  uint64_t block = byte / bs, seen = 0;
  for (const Extent& e : extents_) {
    if (block < seen + e.count) {
      if (!v_.extentValid(e)) return false;
      *offset = v_.blockOffset(static_cast<uint32_t>(e.start + (block - seen))) + byte % bs;
      return *offset + NODE_SIZE <= v_.image().size();
    }
    seen += e.count;
  }
  return false;
}

bool BTree::open() {
  const char* name = kind_ == TreeKind::CATALOG ? "catalog" : "extents";
  std::string what = std::string("the ") + name + " B-tree ";
  if (fileSize_ < NODE_SIZE || !nodeOffset(0, &headerOffset_)) return v_.fail(what + "has no header node");
  ByteCursor c(v_.image().data() + headerOffset_, NODE_SIZE);
  c.skip(nd::TYPE);
  if (c.s8() != NODE_HEADER) return v_.fail(what + "header node is not a header");
  c.seek(NODE_DESCRIPTOR);
  depth_ = c.u16be();
  root_ = c.u32be();
  nrecs_ = c.u32be();
  first_ = c.u32be();
  last_ = c.u32be();
  uint16_t nodeSize = c.u16be();
  keyLen_ = c.u16be();
  nnodes_ = c.u32be();
  free_ = c.u32be();
  if (nodeSize != NODE_SIZE) return v_.fail(what + "has an unknown node size");
  bool keyOk =
      kind_ == TreeKind::CATALOG ? keyLen_ >= ckr::NAME_LEN && keyLen_ <= CATALOG_KEY_MAX : keyLen_ == EXTENTS_KEY_MAX;
  if (!keyOk) return v_.fail(what + "has a bad key length");
  if (nnodes_ == 0 || uint64_t{nnodes_} * NODE_SIZE > fileSize_)
    return v_.fail(what + "has more nodes than its file holds");
  if (depth_ > MAX_TREE_DEPTH || root_ >= nnodes_ || first_ >= nnodes_ || last_ >= nnodes_ || free_ > nnodes_ ||
      (root_ == 0) != (depth_ == 0))
    return v_.fail(what + "header is damaged");
  return true;
}

bool BTree::keyValid(const uint8_t* key, size_t len) const {
  if (kind_ == TreeKind::EXTENTS) return len >= size_t{1} + EXTENTS_KEY_MAX;
  return len >= ckr::NAME && key[ckr::NAME_LEN] <= MAC_NAME_MAX && size_t{ckr::NAME} + key[ckr::NAME_LEN] <= len;
}

int BTree::compare(const uint8_t* a, size_t aLen, const uint8_t* b, size_t bLen) const {
  (void)aLen;
  (void)bLen;
  if (kind_ == TreeKind::EXTENTS) {
    uint32_t fa = be32(a + xkr::FILE_ID), fb = be32(b + xkr::FILE_ID);
    if (fa != fb) return fa < fb ? -1 : 1;
    if (a[xkr::FORK_TYPE] != b[xkr::FORK_TYPE]) return a[xkr::FORK_TYPE] < b[xkr::FORK_TYPE] ? -1 : 1;
    uint16_t sa = be16(a + xkr::START), sb = be16(b + xkr::START);
    return (sa > sb) - (sa < sb);
  }
  uint32_t pa = be32(a + ckr::PAR_ID), pb = be32(b + ckr::PAR_ID);
  if (pa != pb) return pa < pb ? -1 : 1;
  return macNameCompare(a + ckr::NAME, a[ckr::NAME_LEN], b + ckr::NAME, b[ckr::NAME_LEN]);
}

bool BTree::readNode(uint32_t n, Node* out) {
  uint64_t off;
  if (n >= nnodes_ || !nodeOffset(n, &off)) return v_.fail("a B-tree node number is out of range");
  const uint8_t* p = v_.image().data() + off;
  ByteCursor c(p, NODE_SIZE);
  Node node;
  node.num = n;
  node.offset = off;
  node.fLink = c.u32be();
  node.bLink = c.u32be();
  node.type = c.s8();
  node.height = c.u8();
  uint16_t count = c.u16be();
  if (node.fLink >= nnodes_ || node.bLink >= nnodes_) return v_.fail("a B-tree node links outside its tree");
  if (NODE_DESCRIPTOR + 2u * (count + 1u) > NODE_SIZE) return v_.fail("a B-tree node holds too many records");
  uint32_t tableStart = NODE_SIZE - 2u * (count + 1u);
  uint16_t prev = NODE_DESCRIPTOR;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t start = be16(p + NODE_SIZE - size_t{2} * (i + 1));
    uint16_t end = be16(p + NODE_SIZE - size_t{2} * (i + 2));
    if (start < prev || end < start || end > tableStart) return v_.fail("a B-tree record offset is out of range");
    prev = end;
    node.recs.emplace_back(p + start, p + end);
  }
  if (node.type == NODE_LEAF || node.type == NODE_INDEX) {
    for (const Bytes& rec : node.recs) {
      if (rec.empty() || rec[0] > keyLen_ || recordKeySize(rec) > rec.size() ||
          !keyValid(rec.data(), recordKeySize(rec)))
        return v_.fail("a B-tree record has a damaged key");
      if (node.type == NODE_INDEX && recordDataOffset(rec) + 4 > rec.size())
        return v_.fail("a B-tree index record has no node pointer");
    }
  } else if (node.type != NODE_HEADER && node.type != NODE_MAP) {
    return v_.fail("a B-tree node has an unknown type");
  }
  *out = std::move(node);
  return true;
}

bool BTree::fits(const Node& node) const {
  size_t used = NODE_DESCRIPTOR + 2 * (node.recs.size() + 1);
  for (const Bytes& r : node.recs) used += r.size();
  return used <= NODE_SIZE;
}

bool BTree::writeNode(const Node& node) {
  uint64_t off;
  if (!fits(node) || !nodeOffset(node.num, &off)) return v_.fail("a B-tree node overflows");
  uint8_t buf[NODE_SIZE] = {};
  putBe32(buf + nd::F_LINK, node.fLink);
  putBe32(buf + nd::B_LINK, node.bLink);
  buf[nd::TYPE] = static_cast<uint8_t>(node.type);
  buf[nd::HEIGHT] = node.height;
  putBe16(buf + nd::NUM_RECS, static_cast<uint16_t>(node.recs.size()));
  size_t pos = NODE_DESCRIPTOR;
  for (size_t i = 0; i < node.recs.size(); ++i) {
    putBe16(buf + NODE_SIZE - 2 * (i + 1), static_cast<uint16_t>(pos));
    std::memcpy(buf + pos, node.recs[i].data(), node.recs[i].size());
    pos += node.recs[i].size();
  }
  putBe16(buf + NODE_SIZE - 2 * (node.recs.size() + 1), static_cast<uint16_t>(pos));
  std::memcpy(v_.image().data() + off, buf, NODE_SIZE);
  return true;
}

bool BTree::nextLeaf(Node* leaf, uint32_t* steps) {
  uint32_t next = leaf->fLink;
  leaf->num = next;
  if (next == 0) return false;
  if (++*steps > nnodes_) return v_.fail("a B-tree's leaves are linked in a loop");
  Node node;
  if (!readNode(next, &node)) return false;
  if (node.type != NODE_LEAF) return v_.fail("a B-tree leaf links to a node that is not a leaf");
  *leaf = std::move(node);
  return true;
}

bool BTree::descend(const Bytes& key, std::vector<Step>* path) {
  path->clear();
  if (root_ == 0) return true;
  uint32_t n = root_;
  for (int level = depth_; level >= 1; --level) {
    Step step;
    if (!readNode(n, &step.node)) return false;
    Node& node = step.node;
    bool wantLeaf = level == 1;
    if (node.type != (wantLeaf ? NODE_LEAF : NODE_INDEX)) return v_.fail("a B-tree's levels do not match its depth");
    if (!wantLeaf && node.recs.empty()) return v_.fail("a B-tree index node is empty");
    int i = 0, count = static_cast<int>(node.recs.size());
    if (wantLeaf) {
      while (i < count && compare(node.recs[i].data(), recordKeySize(node.recs[i]), key.data(), key.size()) < 0) ++i;
    } else {
      // The last child whose first key is not above the key; the first
      // child when the key sorts before them all.
      for (int j = 1; j < count; ++j)
        if (compare(node.recs[j].data(), recordKeySize(node.recs[j]), key.data(), key.size()) <= 0) i = j;
      const Bytes& rec = node.recs[i];
      n = be32(rec.data() + recordDataOffset(rec));
      if (n == 0 || n >= nnodes_) return v_.fail("a B-tree index points outside its tree");
    }
    step.index = i;
    path->push_back(std::move(step));
  }
  return true;
}

bool BTree::seek(const Bytes& key, Node* leaf, int* index) {
  std::vector<Step> path;
  if (!descend(key, &path)) return false;
  if (path.empty()) {
    *leaf = Node{};
    *index = 0;
    return true;
  }
  *leaf = std::move(path.back().node);
  *index = path.back().index;
  return true;
}

TreeResult BTree::find(const Bytes& key, Bytes* record) {
  Node leaf;
  int i;
  if (!seek(key, &leaf, &i)) return TreeResult::DAMAGED;
  if (i >= static_cast<int>(leaf.recs.size())) return TreeResult::NOT_FOUND;
  const Bytes& rec = leaf.recs[i];
  if (!hasKey(rec, key)) return TreeResult::NOT_FOUND;
  if (record) *record = rec;
  return TreeResult::OK;
}

bool BTree::hasKey(const Bytes& record, const Bytes& key) const {
  return compare(record.data(), recordKeySize(record), key.data(), key.size()) == 0;
}

TreeResult BTree::descendTo(const Bytes& key, std::vector<Step>* path) {
  if (!descend(key, path)) return TreeResult::DAMAGED;
  if (path->empty()) return TreeResult::NOT_FOUND;
  const Step& leaf = path->back();
  if (leaf.index >= static_cast<int>(leaf.node.recs.size()) || !hasKey(leaf.node.recs[leaf.index], key))
    return TreeResult::NOT_FOUND;
  return TreeResult::OK;
}

Bytes BTree::indexRecord(const Bytes& childFirst, uint32_t child) const {
  // Index keys are always of the tree's full key length.
  size_t keySize = recordKeySize(childFirst);
  Bytes rec(size_t{1} + keyLen_, 0);
  rec[0] = static_cast<uint8_t>(keyLen_);
  std::memcpy(rec.data() + 1, childFirst.data() + 1, std::min<size_t>(keySize - 1, keyLen_));
  if (rec.size() % 2) rec.push_back(0);
  uint8_t ptr[4];
  putBe32(ptr, child);
  rec.insert(rec.end(), ptr, ptr + 4);
  return rec;
}

void BTree::writeHeader() {
  uint8_t* p = v_.image().data() + headerOffset_ + NODE_DESCRIPTOR;
  putBe16(p + bth::DEPTH, depth_);
  putBe32(p + bth::ROOT, root_);
  putBe32(p + bth::NRECS, nrecs_);
  putBe32(p + bth::FNODE, first_);
  putBe32(p + bth::LNODE, last_);
  putBe32(p + bth::NNODES, nnodes_);
  putBe32(p + bth::FREE, free_);
}

bool BTree::relink(uint32_t n, bool setForward, uint32_t value) {
  Node node;
  if (!readNode(n, &node)) return false;
  (setForward ? node.fLink : node.bLink) = value;
  return writeNode(node);
}

// The node-use bitmap: the header node's third record, continued in map
// nodes chained from the header node. Finds node n's bit, or runs past the
// map's end (capacity = the bits the map holds), or finds damage.
BTree::MapBit BTree::mapBit(uint32_t n, uint8_t** byte, uint8_t* mask, uint32_t* capacity) {
  Node node;
  if (!readNode(0, &node)) return MapBit::DAMAGED;
  if (node.recs.size() < 3) {
    v_.fail("a B-tree has no node map");
    return MapBit::DAMAGED;
  }
  uint32_t base = 0, steps = 0;
  int rec = 2;
  for (;;) {
    // Record offsets of a node just read are known good: find this one's.
    const uint8_t* p = v_.image().data() + node.offset;
    uint16_t start = be16(p + NODE_SIZE - 2 * static_cast<size_t>(rec + 1));
    uint32_t bits = static_cast<uint32_t>(node.recs[rec].size()) * 8;
    if (n < base + bits) {
      uint32_t bit = n - base;
      *byte = v_.image().data() + node.offset + start + bit / 8;
      *mask = static_cast<uint8_t>(0x80 >> (bit % 8));
      return MapBit::FOUND;
    }
    base += bits;
    if (node.fLink == 0) {
      if (capacity) *capacity = base;
      return MapBit::PAST_END;
    }
    if (++steps > nnodes_) {
      v_.fail("a B-tree's map nodes are linked in a loop");
      return MapBit::DAMAGED;
    }
    if (!readNode(node.fLink, &node)) return MapBit::DAMAGED;
    if (node.type != NODE_MAP || node.recs.empty()) {
      v_.fail("a B-tree map node is damaged");
      return MapBit::DAMAGED;
    }
    rec = 0;
  }
}

TreeResult BTree::allocNode(uint32_t* n) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (uint32_t i = 1; i < nnodes_; ++i) {
      uint8_t* byte;
      uint8_t mask;
      MapBit found = mapBit(i, &byte, &mask, nullptr);
      if (found == MapBit::DAMAGED) return TreeResult::DAMAGED;
      if (found == MapBit::PAST_END) break;
      if (*byte & mask) continue;
      *byte |= mask;
      if (free_ > 0) --free_;
      uint64_t off;
      if (!nodeOffset(i, &off)) return TreeResult::DAMAGED;
      std::memset(v_.image().data() + off, 0, NODE_SIZE);
      *n = i;
      return TreeResult::OK;
    }
    if (attempt == 0) {
      if (TreeResult grown = grow(); grown != TreeResult::OK) return grown;
    }
  }
  return TreeResult::NO_ROOM;
}

void BTree::freeNode(uint32_t n) {
  uint8_t* byte;
  uint8_t mask;
  if (mapBit(n, &byte, &mask, nullptr) == MapBit::FOUND && (*byte & mask)) {
    *byte &= static_cast<uint8_t>(~mask);
    ++free_;
  }
  uint64_t off;
  if (nodeOffset(n, &off)) std::memset(v_.image().data() + off, 0, NODE_SIZE);
}

namespace {

// A tree file holds at most this many blocks: its extents count in 16 bits.
constexpr uint64_t MAX_TREE_BLOCKS = 0xFFFF;
// A clump is taken in one piece up to this many blocks.
constexpr uint32_t MAX_CLUMP_BLOCKS = 64;

int lastUsedExtent(const ExtentRecord& rec) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(rec.size()); ++i)
    if (rec[i].count) last = i;
  return last;
}

Extent extentOf(uint32_t start, uint32_t count) {
  return Extent{static_cast<uint16_t>(start), static_cast<uint16_t>(count)};
}

// Lengthens the last extent of the master directory block's record when
// the blocks right after it are free.
bool extendLastExtent(Volume& v, ExtentRecord& rec, uint32_t want, uint32_t* start) {
  int last = lastUsedExtent(rec);
  if (last < 0) return false;
  Extent& e = rec[last];
  uint32_t next = uint32_t{e.start} + e.count;
  if (next + want > v.blockCount()) return false;
  for (uint32_t b = next; b < next + want; ++b)
    if (v.blockUsed(b)) return false;
  *start = next;
  e.count = static_cast<uint16_t>(e.count + want);
  return true;
}

// A new extent in the master directory block's record, while it has one free.
bool addMdbExtent(Volume& v, ExtentRecord& rec, uint32_t want, uint32_t* start) {
  int last = lastUsedExtent(rec);
  if (last + 1 >= static_cast<int>(rec.size()) || !v.findFreeRun(want, start)) return false;
  rec[last + 1] = extentOf(*start, want);
  return true;
}

// The catalog's extents past the three of the master directory block are
// records of the extents tree. NOT_FOUND when no free run is that long.
TreeResult addOverflowExtent(Volume& v, uint64_t held, uint32_t want, uint32_t* start) {
  if (!v.findFreeRun(want, start)) return TreeResult::NOT_FOUND;
  // Mark the run first, so the extents tree cannot take it for itself.
  v.markBlocks(*start, want, true);
  std::unique_ptr<BTree> ext = openTree(v, TreeKind::EXTENTS);
  if (!ext) return TreeResult::DAMAGED;
  Bytes more = extentsKey(FORK_DATA, CNID_CATALOG, static_cast<uint16_t>(held));
  more.resize(recordDataOffset(more) + EXTENT_RECORD_SIZE, 0);
  writeExtentRecord(more.data() + recordDataOffset(more), ExtentRecord{extentOf(*start, want), Extent{}, Extent{}});
  TreeResult r = ext->insert(more);
  return r == TreeResult::OK || r == TreeResult::DAMAGED ? r : TreeResult::NO_ROOM;
}

}  // namespace

// Adds a clump of blocks to the tree's file (or one block, when no clump
// fits): right after its last extent when those blocks are free, else as a
// new extent of the master directory block, and for the catalog, once those
// three are used, as a record of the extents tree.
TreeResult BTree::grow() {
  Mdb& m = v_.mdb();
  bool cat = kind_ == TreeKind::CATALOG;
  ExtentRecord& rec = cat ? m.ctExtRec : m.xtExtRec;
  uint32_t& flSize = cat ? m.ctFlSize : m.xtFlSize;
  uint32_t bs = v_.blockSize();
  uint64_t inMdb = 0, held = 0;
  for (const Extent& e : rec) inMdb += e.count;
  for (const Extent& e : extents_) held += e.count;
  if (flSize != fileSize_ || held * bs < flSize || held > MAX_TREE_BLOCKS) return TreeResult::NO_ROOM;
  bool overflow = held > inMdb;

  uint8_t* byte;
  uint8_t mask;
  uint32_t mapBits = 0;
  if (mapBit(UINT32_MAX, &byte, &mask, &mapBits) == MapBit::DAMAGED) return TreeResult::DAMAGED;
  uint32_t clumpBlocks = std::clamp<uint32_t>((cat ? m.ctClpSiz : m.xtClpSiz) / bs, 1, MAX_CLUMP_BLOCKS);
  for (uint32_t want : {clumpBlocks, 1u}) {
    uint32_t newNodes = want * (bs / NODE_SIZE);
    if (nnodes_ + newNodes > mapBits || held + want > MAX_TREE_BLOCKS) continue;
    uint32_t start = 0;
    bool inRecord = !overflow && (extendLastExtent(v_, rec, want, &start) || addMdbExtent(v_, rec, want, &start));
    if (!inRecord) {
      if (!cat) continue;
      TreeResult r = addOverflowExtent(v_, held, want, &start);
      if (r == TreeResult::NOT_FOUND) continue;
      if (r != TreeResult::OK) return r;
    }
    v_.markBlocks(start, want, true);
    v_.zeroBlocks(start, want);
    flSize += want * bs;
    fileSize_ = flSize;
    if (inRecord)
      extents_.assign(rec.begin(), rec.end());
    else
      extents_.push_back(extentOf(start, want));
    nnodes_ += newNodes;
    free_ += newNodes;
    writeHeader();
    return TreeResult::OK;
  }
  return TreeResult::NO_ROOM;
}

// The first record of an empty tree: a root leaf of its own.
TreeResult BTree::insertFirst(const Bytes& record) {
  uint32_t n;
  if (TreeResult r = allocNode(&n); r != TreeResult::OK) return r;
  Node leaf;
  leaf.num = n;
  leaf.type = NODE_LEAF;
  leaf.height = 1;
  leaf.recs.push_back(record);
  if (!writeNode(leaf)) return TreeResult::DAMAGED;
  root_ = first_ = last_ = n;
  depth_ = 1;
  nrecs_ = 1;
  writeHeader();
  return TreeResult::OK;
}

// Splits a node that no longer fits where its two halves come nearest in
// size. The new right half is written and linked in; up gets its index
// record for the parent.
TreeResult BTree::splitNode(Node& node, Bytes* up) {
  size_t total = 0, left = 0;
  for (const Bytes& r : node.recs) total += r.size();
  size_t k = 0;
  while (k + 1 < node.recs.size() && left + node.recs[k].size() <= total / 2) left += node.recs[k++].size();
  if (k == 0) k = 1;
  Node right;
  if (TreeResult r = allocNode(&right.num); r != TreeResult::OK) return r;
  right.type = node.type;
  right.height = node.height;
  right.recs.assign(node.recs.begin() + static_cast<long>(k), node.recs.end());
  node.recs.resize(k);
  right.fLink = node.fLink;
  right.bLink = node.num;
  if (node.fLink != 0) {
    if (!relink(node.fLink, false, right.num)) return TreeResult::DAMAGED;
  } else if (node.type == NODE_LEAF) {
    last_ = right.num;
  }
  node.fLink = right.num;
  if (!fits(node) || !writeNode(right)) return TreeResult::DAMAGED;
  *up = indexRecord(right.recs.front(), right.num);
  return TreeResult::OK;
}

// A split root gets a new root above it holding its two halves.
TreeResult BTree::addRoot(const Node& oldRoot, const Bytes& up) {
  if (depth_ >= MAX_TREE_DEPTH) return TreeResult::NO_ROOM;
  Node top;
  if (TreeResult r = allocNode(&top.num); r != TreeResult::OK) return r;
  top.type = NODE_INDEX;
  top.height = static_cast<uint8_t>(oldRoot.height + 1);
  top.recs.push_back(indexRecord(oldRoot.recs.front(), oldRoot.num));
  top.recs.push_back(up);
  if (!writeNode(top)) return TreeResult::DAMAGED;
  root_ = top.num;
  ++depth_;
  return TreeResult::OK;
}

// Carries a changed node into its parent: a new first key replaces the
// parent's index record of it, and the right half of a split (up, when not
// null) follows that record. False when the parent is left as it was.
bool BTree::carryUp(Step& parent, const Node& node, const Bytes* up, bool* firstChanged) const {
  bool changed = false;
  if (*firstChanged) {
    parent.node.recs[parent.index] = indexRecord(node.recs.front(), node.num);
    changed = true;
    *firstChanged = parent.index == 0;
  }
  if (up) {
    parent.node.recs.insert(parent.node.recs.begin() + parent.index + 1, *up);
    changed = true;
  }
  return changed;
}

TreeResult BTree::insert(const Bytes& record) {
  if (root_ == 0) return insertFirst(record);
  Bytes key(record.begin(), record.begin() + static_cast<long>(recordKeySize(record)));
  std::vector<Step> path;
  if (!descend(key, &path)) return TreeResult::DAMAGED;
  Step& leafStep = path.back();
  std::vector<Bytes>& recs = leafStep.node.recs;
  if (leafStep.index < static_cast<int>(recs.size()) && hasKey(recs[leafStep.index], key)) return TreeResult::EXISTS;
  recs.insert(recs.begin() + leafStep.index, record);
  ++nrecs_;

  // From the leaf up, each node is written; a split or a new first key
  // changes its parent, which is written in turn.
  bool firstChanged = leafStep.index == 0;
  for (int level = static_cast<int>(path.size()) - 1; level >= 0; --level) {
    Node& node = path[level].node;
    Bytes up;
    bool split = !fits(node);
    if (split) {
      if (TreeResult r = splitNode(node, &up); r != TreeResult::OK) return r;
    }
    if (!writeNode(node)) return TreeResult::DAMAGED;
    if (level == 0) {
      if (split) {
        if (TreeResult r = addRoot(node, up); r != TreeResult::OK) return r;
      }
      break;
    }
    if (!carryUp(path[level - 1], node, split ? &up : nullptr, &firstChanged)) break;
  }
  writeHeader();
  return TreeResult::OK;
}

TreeResult BTree::remove(const Bytes& key) {
  std::vector<Step> path;
  if (TreeResult r = descendTo(key, &path); r != TreeResult::OK) return r;
  Step& leafStep = path.back();
  std::vector<Bytes>& recs = leafStep.node.recs;
  recs.erase(recs.begin() + leafStep.index);
  if (nrecs_ > 0) --nrecs_;

  bool firstChanged = leafStep.index == 0;
  for (int level = static_cast<int>(path.size()) - 1; level >= 0; --level) {
    Node& node = path[level].node;
    if (node.recs.empty()) {
      if (node.bLink != 0) {
        if (!relink(node.bLink, true, node.fLink)) return TreeResult::DAMAGED;
      } else if (node.type == NODE_LEAF) {
        first_ = node.fLink;
      }
      if (node.fLink != 0) {
        if (!relink(node.fLink, false, node.bLink)) return TreeResult::DAMAGED;
      } else if (node.type == NODE_LEAF) {
        last_ = node.bLink;
      }
      freeNode(node.num);
      if (level == 0) {
        root_ = first_ = last_ = 0;
        depth_ = 0;
        break;
      }
      Step& parent = path[level - 1];
      parent.node.recs.erase(parent.node.recs.begin() + parent.index);
      firstChanged = parent.index == 0;
      continue;
    }
    if (!writeNode(node)) return TreeResult::DAMAGED;
    if (level == 0 || !firstChanged) break;
    Step& parent = path[level - 1];
    parent.node.recs[parent.index] = indexRecord(node.recs.front(), node.num);
    firstChanged = parent.index == 0;
  }
  // A root index node left with one child gives way to that child.
  for (uint32_t guard = 0; depth_ > 1 && guard < MAX_TREE_DEPTH; ++guard) {
    Node top;
    if (!readNode(root_, &top) || top.type != NODE_INDEX) return TreeResult::DAMAGED;
    if (top.recs.size() != 1) break;
    uint32_t child = be32(top.recs[0].data() + recordDataOffset(top.recs[0]));
    if (child == 0 || child >= nnodes_) return TreeResult::DAMAGED;
    freeNode(root_);
    root_ = child;
    --depth_;
  }
  writeHeader();
  return TreeResult::OK;
}

TreeResult BTree::update(const Bytes& record) {
  Bytes key(record.begin(), record.begin() + static_cast<long>(recordKeySize(record)));
  std::vector<Step> path;
  if (TreeResult r = descendTo(key, &path); r != TreeResult::OK) return r;
  Step& leafStep = path.back();
  leafStep.node.recs[leafStep.index] = record;
  if (fits(leafStep.node)) return writeNode(leafStep.node) ? TreeResult::OK : TreeResult::DAMAGED;
  TreeResult r = remove(key);
  return r == TreeResult::OK ? insert(record) : r;
}

}  // namespace hfs
