// One element of an open compound file, as the engine holds it between the
// file it came from and the file it will be written to. Engine-internal.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/cfbformat.h"
#include "platform/storage/storage.h"

namespace kvstg {

// Storages deeper than this are refused, in files read and when created, so
// that walking the tree stays shallow.
inline constexpr int MAX_STORAGE_DEPTH = 256;

struct Node {
  std::u16string name;
  ElementType type = ELEMENT_STREAM;
  ClassId classId;
  uint32_t stateBits = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  Node* parent = nullptr;
  int depth = 0;                                // the root is 0
  std::vector<std::unique_ptr<Node>> children;  // storages: ordered by compareNames

  // Streams. The content is either in memory, or still in the source file:
  // its first sector (mini sectors below the cutoff), checked and followed
  // into chain the first time the stream is used.
  uint64_t size = 0;
  bool inMemory = false;
  std::vector<uint8_t> bytes;
  uint32_t start = cfb::END_OF_CHAIN;
  bool resolved = false;
  std::vector<uint32_t> chain;

  bool opened = false;  // an open Storage or Stream object stands for it

  bool isStorage() const { return type != ELEMENT_STREAM; }
  bool inMini() const { return size < cfb::MINI_STREAM_CUTOFF; }
};

// The child of a storage with that name (by the directory's name rule), or
// null; *index is where it is or would be inserted.
Node* findChild(const Node& parent, std::u16string_view name, size_t* index = nullptr);
// Among children of that name (a damaged file may hold several), the one of
// the kind asked for, its name spelt exactly if there is such; or null.
Node* findChildOfKind(const Node& parent, std::u16string_view name, bool storage);
// Inserts a child in name order and returns it.
Node* insertChild(Node& parent, std::unique_ptr<Node> child);
// Whether the node or anything below it has an open object.
bool anyOpen(const Node& node);
// A node's element description.
ElementInfo infoOf(const Node& node);

}  // namespace kvstg
