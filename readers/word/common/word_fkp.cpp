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

// The page number of the bin table's entry i.
int32_t pageOf(const WordPlc& bin, int32_t i, WordOrder order) {
  return bin.entrySize >= 4 ? static_cast<int32_t>(wordGet32(bin.entry(i), order)) : wordGet16(bin.entry(i), order);
}

// The start of run i (0 <= i <= the run count).
int32_t runStart(const uint8_t* page, WordOrder order, int i) {
  return static_cast<int32_t>(wordGet32(page + 4 * static_cast<size_t>(i), order));
}

// The last run that starts at or before fc (the starts rise in a sound
// page), -1 when none does.
int lastRunFrom(const uint8_t* page, int crun, WordOrder order, int32_t fc) {
  int lo = 0, hi = crun;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (runStart(page, order, mid) <= fc) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo - 1;
}

bool ascendingRuns(const uint8_t* page, int crun, WordOrder order) {
  for (int i = 1; i < crun; ++i)
    if (runStart(page, order, i) < runStart(page, order, i - 1)) return false;
  return true;
}

// Run i as the page gives it; false unless it holds fc (exact: starts at it).
bool runAt(const uint8_t* page, const WordFkpLayout& layout, WordOrder order, int crun, int i, int32_t fc, bool exact,
           WordFkpRun* out) {
  if (i < 0) return false;
  int32_t first = runStart(page, order, i), lim = runStart(page, order, i + 1);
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

}  // namespace

int32_t wordBinPage(const WordPlc& bin, int32_t fc, WordOrder order) {
  int32_t i = bin.find(fc);
  return i < 0 ? -1 : pageOf(bin, i, order);
}

const uint8_t* wordLoadPage(const WordSource& source, WordPageCache* cache, int32_t pageNumber) {
  int64_t index = int64_t{pageNumber} - cache->firstPage;
  if (cache->firstPage < 0 || index < 0 || index >= cache->pagesHeld) {
    uint32_t at = static_cast<uint32_t>(pageNumber) << WORD_PAGE_SHIFT;
    // A block that would run past the offsets' range stops at its first page.
    cache->pagesHeld = at > UINT32_MAX - sizeof cache->bytes ? 1 : WORD_PAGES_READ;
    wordReadAt(source, at, cache->bytes, cache->pagesHeld * WORD_PAGE_SIZE);
    cache->firstPage = pageNumber;
    ++cache->reads;
    index = 0;
  }
  return cache->bytes + index * WORD_PAGE_SIZE;
}

bool wordFindRun(const WordBinTable& table, int32_t fc, WordFkpRun* out) {
  WordPageCache& cache = *table.cache;
  // The range of the table that holds fc names its page (the search gives
  // the same entry for every offset of the range).
  if (cache.bin != &table.bin || fc < cache.binFirst || fc >= cache.binLim) {
    int32_t i = table.bin.find(fc);
    if (i < 0) return false;
    cache.bin = &table.bin;
    cache.binFirst = table.bin.pos(i);
    cache.binLim = table.bin.pos(i + 1);
    cache.binPage = pageOf(table.bin, i, table.order);
  }
  if (cache.binPage < 0) return false;
  const uint8_t* page = wordLoadPage(table.source, &cache, cache.binPage);
  int crun = runCount(page, table.layout);
  if (cache.runsOf != cache.binPage) {
    cache.runsOf = cache.binPage;
    cache.ascending = ascendingRuns(page, crun, table.order);
    cache.lastRun = -1;
  }
  int i = -1;
  if (cache.ascending && cache.lastRun >= 0) {
    // In order: the run found last holds fc, or the one after it.
    int last = cache.lastRun;
    int32_t lim = runStart(page, table.order, last + 1);
    if (fc < lim && runStart(page, table.order, last) <= fc)
      i = last;
    else if (fc >= lim && last + 1 < crun && fc < runStart(page, table.order, last + 2))
      i = last + 1;
  }
  if (i < 0) i = lastRunFrom(page, crun, table.order, fc);
  if (!runAt(page, table.layout, table.order, crun, i, fc, false, out)) return false;
  cache.lastRun = i;
  return true;
}

bool wordFkpFindRun(const uint8_t* page, const WordFkpLayout& layout, WordOrder order, int32_t fc, bool exact,
                    WordFkpRun* out) {
  int crun = runCount(page, layout);
  return runAt(page, layout, order, crun, lastRunFrom(page, crun, order, fc), fc, exact, out);
}
