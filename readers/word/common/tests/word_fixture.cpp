#include "readers/word/common/tests/word_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/bytes/bytes.h"

namespace {

constexpr int PAGE = 512;
constexpr size_t MOST_RUNS = 255;

}  // namespace

void wordPut16(WordBytes* b, uint32_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void wordPut32(WordBytes* b, uint32_t v) {
  wordPut16(b, v & 0xFFFF);
  wordPut16(b, v >> 16);
}

void wordAlign(WordBytes* b, size_t to) {
  while (b->size() % to) b->push_back(0);
}

WordBytes wordPlcBytes(const std::vector<int32_t>& positions, const std::vector<WordBytes>& entries) {
  WordBytes b;
  for (int32_t p : positions) wordPut32(&b, static_cast<uint32_t>(p));
  for (const WordBytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

std::vector<WordFixtureRun> wordContiguousRuns(std::vector<WordFixtureRun> runs, int32_t first, int32_t lim) {
  std::sort(runs.begin(), runs.end(), [](const WordFixtureRun& a, const WordFixtureRun& b) { return a.first < b.first; });
  std::vector<WordFixtureRun> out;
  int32_t at = first;
  for (const WordFixtureRun& r : runs) {
    if (r.first > at) out.push_back({at, r.first, {}});
    out.push_back(r);
    at = std::max(at, r.lim);
  }
  if (at < lim) out.push_back({at, lim, {}});
  return out;
}

WordFixturePages wordPackPages(const std::vector<WordFixtureRun>& runs, int entrySize) {
  WordFixturePages out;
  size_t i = 0;
  while (i < runs.size()) {
    WordBytes page(PAGE, 0);
    std::vector<size_t> taken;
    int top = PAGE - 1;
    std::vector<int> offsets;
    size_t j = i;
    for (; j < runs.size() && taken.size() < MOST_RUNS; ++j) {
      int n = static_cast<int>(taken.size()) + 1;
      int size = static_cast<int>(runs[j].exception.size());
      int at = size ? ((top - size) & ~1) : top;
      if (4 * (n + 1) + n * entrySize > at) break;
      taken.push_back(j);
      offsets.push_back(size ? at : 0);
      if (size) {
        std::memcpy(page.data() + at, runs[j].exception.data(), static_cast<size_t>(size));
        top = at;
      }
    }
    if (taken.empty()) throw std::runtime_error("an exception larger than a page");
    int n = static_cast<int>(taken.size());
    for (int k = 0; k < n; ++k)
      putLe32(page.data() + 4 * k, static_cast<uint32_t>(runs[taken[static_cast<size_t>(k)]].first));
    putLe32(page.data() + 4 * n, static_cast<uint32_t>(runs[taken.back()].lim));
    for (int k = 0; k < n; ++k)
      page[static_cast<size_t>(4 * (n + 1) + k * entrySize)] = static_cast<uint8_t>(offsets[static_cast<size_t>(k)] / 2);
    page[PAGE - 1] = static_cast<uint8_t>(n);
    out.pages.push_back(page);
    out.firsts.push_back(runs[i].first);
    i = j;
  }
  if (!runs.empty()) out.firsts.push_back(runs.back().lim);
  return out;
}
