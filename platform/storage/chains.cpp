#include "platform/storage/chains.h"

#include <algorithm>

#include "platform/storage/cfbformat.h"

namespace kvstg {

namespace {

// A sound chain holds at most MAX_REGULAR_SECTOR + 1 sectors, below these.
constexpr uint32_t UNKNOWN = 0xFFFFFFFF;
constexpr uint32_t ON_PATH = 0xFFFFFFFE;
constexpr uint32_t BROKEN = 0xFFFFFFFD;
static_assert(cfb::MAX_REGULAR_SECTOR + 1 < BROKEN);

}  // namespace

void ChainTable::assign(std::vector<uint32_t> next, uint64_t limit) {
  next_ = std::move(next);
  valid_ = static_cast<uint32_t>(std::min<uint64_t>({next_.size(), limit, cfb::MAX_REGULAR_SECTOR + 1ull}));
  length_.clear();
}

uint32_t ChainTable::lengthFrom(uint32_t start) {
  if (length_.empty()) length_.assign(valid_, UNKNOWN);
  // Walk to the end, a sector already judged, or a fault; a sector met
  // twice on one walk is a loop.
  uint32_t steps = 0, tail = 0;
  for (uint32_t s = start;; s = next_[s], ++steps) {
    if (s == cfb::END_OF_CHAIN) break;
    if (s >= valid_ || length_[s] == ON_PATH) {
      tail = BROKEN;
      break;
    }
    if (length_[s] != UNKNOWN) {
      tail = length_[s];
      break;
    }
    length_[s] = ON_PATH;
  }
  // Then judge every sector walked.
  uint32_t s = start;
  for (uint32_t i = 0; i < steps; ++i) {
    uint32_t after = next_[s];
    length_[s] = tail == BROKEN ? BROKEN : tail + (steps - i);
    s = after;
  }
  return steps ? length_[start] : tail;
}

Status ChainTable::follow(uint32_t start, uint64_t count, std::vector<uint32_t>* out) {
  out->clear();
  uint32_t length = lengthFrom(start);
  if (length == BROKEN) return STATUS_FILE_CORRUPT;
  if (count == WHOLE) count = length;
  if (count > length) return STATUS_FILE_CORRUPT;
  out->reserve(static_cast<size_t>(count));
  for (uint32_t s = start; out->size() < count; s = next_[s]) out->push_back(s);
  return STATUS_OK;
}

}  // namespace kvstg
