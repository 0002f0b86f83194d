// The formatted disk pages of the character and paragraph runs: all of a
// kind's pages are read at open, so that the text loop moves between them
// in memory.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/works/works/works.h"

namespace {

const uint8_t* pageAt(const WorksRuns& runs, int32_t page) {
  return runs.pages.data() + static_cast<size_t>(page) * WORKS_PAGE;
}

int16_t runCount(const uint8_t* page) { return page[WORKS_PAGE_RUNS]; }

int32_t position(const uint8_t* page, int i) { return static_cast<int32_t>(le32(page + 4 * static_cast<size_t>(i))); }

// A page holds its positions, its record offsets and the records that
// follow: with more than WORKS_MAX_RUNS runs they would pass its end.
void appendPage(WorksRuns* runs, int32_t pageNumber) {
  if (runs->count >= WORKS_MAX_PAGES) rdrThrow(ERR_NO_MEMORY);
  int64_t offset = int64_t(pageNumber) * WORKS_PAGE;
  if (offset + WORKS_PAGE > works.size) rdrThrow(ERR_DAMAGED);
  size_t at = runs->pages.size();
  runs->pages.resize(at + WORKS_PAGE);
  if (works.read(static_cast<int32_t>(offset), runs->pages.data() + at, WORKS_PAGE) != WORKS_PAGE)
    rdrThrow(ERR_DAMAGED);
  if (runCount(runs->pages.data() + at) > WORKS_MAX_RUNS) rdrThrow(ERR_DAMAGED);
  ++runs->count;
}

}  // namespace

void worksLoadRuns(const WorksBlockRef& bins, WorksRuns* runs) {
  *runs = WorksRuns{};
  if (bins.length == 0) return;
  std::vector<uint8_t> table = worksReadBlock(bins);
  int32_t n = (bins.length - 4) / WORKS_BIN_ENTRY;
  // The page numbers follow the n + 1 positions.
  for (int32_t i = 0; i < n; ++i)
    appendPage(runs, le16(table.data() + 4 * static_cast<size_t>(n + 1) + 2 * static_cast<size_t>(i)));
}

bool worksRunValid(const WorksRuns& runs) {
  return runs.page < runs.count && runs.run < runCount(pageAt(runs, runs.page));
}

int32_t worksRunFirst(const WorksRuns& runs) { return position(pageAt(runs, runs.page), runs.run); }

int32_t worksRunEnd(const WorksRuns& runs) { return position(pageAt(runs, runs.page), runs.run + 1); }

bool worksNextRun(WorksRuns* runs) {
  if (runs->page >= runs->count) return false;
  if (++runs->run < runCount(pageAt(*runs, runs->page))) return true;
  runs->run = 0;
  return ++runs->page < runs->count;
}

void worksLocate(WorksRuns* runs, int32_t pos) {
  for (runs->page = 0; runs->page < runs->count; ++runs->page) {
    const uint8_t* page = pageAt(*runs, runs->page);
    int16_t crun = runCount(page);
    runs->run = 0;
    if (pos >= position(page, crun)) continue;
    while (runs->run < crun && position(page, runs->run + 1) <= pos) ++runs->run;
    return;
  }
  runs->run = 0;
}

const uint8_t* worksRunRecord(const WorksRuns& runs, int* length) {
  const uint8_t* page = pageAt(runs, runs.page);
  int offset = page[4 * (runCount(page) + 1) + runs.run];
  // Offset 0 is no record; one starting on the count byte has no room.
  if (offset == 0 || offset >= WORKS_PAGE_RUNS) return nullptr;
  *length = std::min<int>(page[offset], WORKS_PAGE_RUNS - offset - 1);
  return page + offset + 1;
}
