// The directory as it is written: every element numbered (the root is 0,
// then each storage's children in name order, depth first), and each
// storage's children linked as a balanced red-black tree. Engine-internal.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/storage/node.h"

namespace kvstg {

struct DirRecord {
  const Node* node;
  uint32_t left = cfb::NO_STREAM;
  uint32_t right = cfb::NO_STREAM;
  uint32_t child = cfb::NO_STREAM;
  uint8_t color = cfb::COLOR_BLACK;
};

std::vector<DirRecord> layoutDirectory(const Node& root);

}  // namespace kvstg
