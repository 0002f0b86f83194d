// Sector chains through one allocation table (the file's, or the mini
// stream's), each checked once for the whole table. Engine-internal.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/storage/status.h"

namespace kvstg {

// A chain is sound when it runs through sectors below the table's limit (in
// the table, and in the file or the mini stream) to the end-of-chain mark,
// without coming back to a sector of its own or running into a free or
// special one. Each sector's verdict is kept once found, so checking many
// chains that share sectors costs no more than walking the table once.
class ChainTable {
 public:
  static constexpr uint64_t WHOLE = ~uint64_t{0};

  void assign(std::vector<uint32_t> next, uint64_t limit);
  // The first count sectors of the sound chain from start, or its whole
  // length with WHOLE. A chain shorter than count is damage; a longer one is
  // not (writers leave them when a stream shrinks) and is read to count.
  Status follow(uint32_t start, uint64_t count, std::vector<uint32_t>* out);

 private:
  // Sectors from start to the end of its sound chain, or BROKEN.
  uint32_t lengthFrom(uint32_t start);

  std::vector<uint32_t> next_;
  uint32_t valid_ = 0;            // sectors a chain may pass through: below the table's size and the limit
  std::vector<uint32_t> length_;  // per valid sector: UNKNOWN, ON_PATH, BROKEN or a length
};

}  // namespace kvstg
