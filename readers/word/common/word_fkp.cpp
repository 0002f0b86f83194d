#include "readers/word/common/word_fkp.h"

namespace {

constexpr int RUN_COUNT_OFFSET = WORD_PAGE_SIZE - 1;  // the last byte of a page

// The runs a page claims, as many as its offsets and entries leave room for
// before the count byte.
int runCount(const uint8_t* page, const WordFkpLayout& layout) {
  int crun = page[RUN_COUNT_OFFSET];
  int most = (RUN_COUNT_OFFSET - 4) / (4 + layout.runEntrySize);
  return crun < most ? crun : most;
}

}  // namespace

int32_t wordBinPage(const WordPlc& bin, int32_t fc, WordOrder order) {
  int32_t i = bin.find(fc);
  if (i < 0) return -1;
  return bin.entrySize >= 4 ? static_cast<int32_t>(wordGet32(bin.entry(i), order))
                            : wordGet16(bin.entry(i), order);
}

const uint8_t* wordLoadPage(const WordSource& source, WordPageCache* cache, int32_t pageNumber) {
  if (cache->pageNumber != pageNumber) {
    uint32_t at = static_cast<uint32_t>(pageNumber) << WORD_PAGE_SHIFT;
    wordReadAt(source, at, cache->bytes, WORD_PAGE_SIZE);
    cache->pageNumber = pageNumber;
    ++cache->reads;
  }
  return cache->bytes;
}

bool wordFindRun(const WordBinTable& table, int32_t fc, WordFkpRun* out) {
  int32_t pn = wordBinPage(table.bin, fc, table.order);
  if (pn < 0) return false;
  const uint8_t* page = wordLoadPage(table.source, table.cache, pn);
  return wordFkpFindRun(page, table.layout, table.order, fc, false, out);
}

bool wordFkpFindRun(const uint8_t* page, const WordFkpLayout& layout, WordOrder order, int32_t fc,
                    bool exact, WordFkpRun* out) {
  int crun = runCount(page, layout);
  auto fcAt = [&](int i) { return static_cast<int32_t>(wordGet32(page + 4 * static_cast<size_t>(i), order)); };
  // The last run that starts at or before fc (the starts rise in a sound page).
  int lo = 0, hi = crun;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (fcAt(mid) <= fc) lo = mid + 1;
    else hi = mid;
  }
  int i = lo - 1;
  if (i < 0) return false;
  int32_t first = fcAt(i), lim = fcAt(i + 1);
  if (exact ? fc != first : !(first <= fc && fc < lim)) return false;
  WordFkpRun run;
  run.fcFirst = first;
  run.fcLim = lim;
  run.offsetByte = page[4 * (crun + 1) + i * layout.runEntrySize];
  if (run.offsetByte != 0) {
    int at = 2 * run.offsetByte;
    if (at < RUN_COUNT_OFFSET) {
      int32_t n = page[at];
      if (layout.countsWords) n *= 2;
      int32_t room = RUN_COUNT_OFFSET - (at + 1);
      run.exception = page + at + 1;
      run.length = n < room ? n : room;
    }
  }
  *out = run;
  return true;
}
