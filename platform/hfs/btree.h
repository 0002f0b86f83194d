// The catalog and extents B-trees: bounded node reads, searches, leaf walks,
// and inserts and removals that split, merge and relink nodes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/hfs/volume.h"

namespace hfs {

using Bytes = std::vector<uint8_t>;

enum class TreeKind { CATALOG, EXTENTS };

struct Node {
  uint32_t num = 0;
  uint32_t fLink = 0, bLink = 0;
  int8_t type = 0;
  uint8_t height = 0;
  std::vector<Bytes> recs;
  uint64_t offset = 0;  // where the node lies in the image
};

// A record's key (from its length byte) and the offset of its data.
size_t recordKeySize(const Bytes& rec);
size_t recordDataOffset(const Bytes& rec);

enum class TreeResult { OK, NOT_FOUND, EXISTS, NO_ROOM, DAMAGED };

class BTree {
 public:
  // The tree's nodes lie in these extents of its file (size in bytes).
  BTree(Volume& v, TreeKind kind, std::vector<Extent> extents, uint32_t fileSize);

  bool open();  // reads and checks the header node
  Volume& volume() { return v_; }

  // The leaf and position of the first record whose key is not below key
  // (the position may be one past the leaf's last record).
  bool seek(const Bytes& key, Node* leaf, int* index);
  // The next leaf of the chain; false at the end (leaf->num = 0) or on
  // damage. steps counts the leaves visited, to end a looped chain.
  bool nextLeaf(Node* leaf, uint32_t* steps);
  // Leaf records from the first leaf on, while visit returns true.
  template <typename Visit>
  bool walkLeaves(Visit visit);
  // Exact lookup; the record is copied out.
  TreeResult find(const Bytes& key, Bytes* record);

  TreeResult insert(const Bytes& record);
  TreeResult remove(const Bytes& key);
  // Replaces the record that has the same key.
  TreeResult update(const Bytes& record);

  int compare(const uint8_t* a, size_t aLen, const uint8_t* b, size_t bLen) const;
  uint32_t recordCount() const { return nrecs_; }
  uint32_t firstLeaf() const { return first_; }
  uint32_t nodeCount() const { return nnodes_; }
  bool readNode(uint32_t n, Node* out);

 private:
  struct Step {
    Node node;
    int index;
  };
  bool descend(const Bytes& key, std::vector<Step>* path);
  // The path down to the leaf record of exactly this key.
  TreeResult descendTo(const Bytes& key, std::vector<Step>* path);
  bool hasKey(const Bytes& record, const Bytes& key) const;
  bool keyValid(const uint8_t* key, size_t len) const;
  bool nodeOffset(uint32_t n, uint64_t* offset) const;
  bool writeNode(const Node& node);
  bool fits(const Node& node) const;
  Bytes indexRecord(const Bytes& childFirst, uint32_t child) const;
  bool relink(uint32_t n, bool setForward, uint32_t value);
  void writeHeader();
  TreeResult allocNode(uint32_t* n);
  void freeNode(uint32_t n);
  enum class MapBit { FOUND, PAST_END, DAMAGED };
  MapBit mapBit(uint32_t n, uint8_t** byte, uint8_t* mask, uint32_t* capacity);
  // OK, NO_ROOM when the file cannot grow, DAMAGED.
  TreeResult grow();
  TreeResult insertFirst(const Bytes& record);
  TreeResult splitNode(Node& node, Bytes* up);
  TreeResult addRoot(const Node& oldRoot, const Bytes& up);
  bool carryUp(Step& parent, const Node& node, const Bytes* up, bool* firstChanged) const;

  Volume& v_;
  TreeKind kind_;
  std::vector<Extent> extents_;
  uint32_t fileSize_;
  uint64_t headerOffset_ = 0;
  uint16_t depth_ = 0, keyLen_ = 0;
  uint32_t root_ = 0, nrecs_ = 0, first_ = 0, last_ = 0, nnodes_ = 0, free_ = 0;
};

template <typename Visit>
bool BTree::walkLeaves(Visit visit) {
  Node leaf;
  if (first_ == 0) return true;
  if (!readNode(first_, &leaf)) return false;
  if (leaf.type != -1) return v_.fail("the first leaf of a B-tree is not a leaf");
  uint32_t steps = 0;
  for (;;) {
    for (const Bytes& rec : leaf.recs)
      if (!visit(rec)) return true;
    if (!nextLeaf(&leaf, &steps)) return leaf.num == 0;
  }
}

}  // namespace hfs
