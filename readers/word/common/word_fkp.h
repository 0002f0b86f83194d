// Bin tables and formatted disk pages (FKPs). A bin table is a PLC of file
// offsets whose entries are page numbers; the page holds runs of text, each
// with the offset of its property exception in the page (0: none). Reading
// a page keeps it, so that the runs of one page cost one read.
#pragma once
#include <cstdint>

#include "readers/word/common/word_order.h"
#include "readers/word/common/word_plc.h"
#include "readers/word/common/word_source.h"

inline constexpr int WORD_PAGE_SIZE = 512;
inline constexpr int WORD_PAGE_SHIFT = 9;

// How a version lays out one kind of page.
struct WordFkpLayout {
  int runEntrySize;  // bytes per run after the offsets: the offset byte and what follows it
  bool countsWords;  // the exception's count byte counts 16-bit words (paragraph pages), else bytes
};

// Pages read at once: a table's pages mostly follow one another in the file.
inline constexpr int WORD_PAGES_READ = 8;

// Pages in memory: a block of WORD_PAGES_READ from the first one held, so
// that the runs of a block of pages cost one read. Runs are mostly looked
// up in order: the cache also keeps the bin table's range that gave the
// page and the run found last, so that the next lookup in either starts
// there rather than with a search.
struct WordPageCache {
  int32_t firstPage = -1;  // -1: none yet
  int32_t pagesHeld = 0;
  uint8_t bytes[WORD_PAGES_READ * WORD_PAGE_SIZE] = {};
  int32_t reads = 0;             // blocks read from the source
  const WordPlc* bin = nullptr;  // the table whose range [binFirst, binLim) names binPage
  int32_t binFirst = 0, binLim = 0, binPage = -1;
  int32_t runsOf = -1;     // the page the two below describe
  int32_t lastRun = -1;    // its run found last, -1: none
  bool ascending = false;  // its run starts never fall
};

// One run of a page. The exception is the bytes after its count byte, cut
// to the page; null with length 0 for a run without one.
struct WordFkpRun {
  int32_t fcFirst = 0;
  int32_t fcLim = 0;
  uint8_t offsetByte = 0;
  const uint8_t* exception = nullptr;
  int32_t length = 0;
};

// The page number the bin table gives for fc (entries of pageSize bytes), or
// -1 when fc lies in no range of it.
int32_t wordBinPage(const WordPlc& bin, int32_t fc, WordOrder order);
// The page in the cache, read first (with the pages after it) when the
// cache does not hold it.
const uint8_t* wordLoadPage(const WordSource& source, WordPageCache* cache, int32_t pageNumber);
// The run of the page that starts at fc (exact) or holds it; false when
// there is none. The run count is cut to what the page has room for.
bool wordFkpFindRun(const uint8_t* page, const WordFkpLayout& layout, WordOrder order, int32_t fc, bool exact,
                    WordFkpRun* out);

// The run that holds fc, through the bin table and its page (read into the
// cache when it holds another); false when no page or run has it.
struct WordBinTable {
  const WordSource& source;
  const WordPlc& bin;
  WordPageCache* cache;
  WordFkpLayout layout;
  WordOrder order;
};
bool wordFindRun(const WordBinTable& table, int32_t fc, WordFkpRun* out);
