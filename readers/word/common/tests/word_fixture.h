// What the Word readers' fixture builders share: little-endian bytes, PLCs,
// and the formatted disk pages over runs of text, each run with its
// property exception.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

using WordBytes = std::vector<uint8_t>;

void wordPut16(WordBytes* b, uint32_t v);
void wordPut32(WordBytes* b, uint32_t v);
// Zeros up to the next multiple of `to`.
void wordAlign(WordBytes* b, size_t to);
// The positions (32-bit), then the entries.
WordBytes wordPlcBytes(const std::vector<int32_t>& positions, const std::vector<WordBytes>& entries);

// A run of file offsets [first, lim) with its exception, count byte
// included; an empty exception is none.
struct WordFixtureRun {
  int32_t first, lim;
  WordBytes exception;
};

// Pages and, for the bin table, each page's first offset and then the
// last page's end.
struct WordFixturePages {
  std::vector<WordBytes> pages;
  std::vector<int32_t> firsts;
};

// The runs sorted, and the gaps between them and up to first and lim
// filled with runs without an exception.
std::vector<WordFixtureRun> wordContiguousRuns(std::vector<WordFixtureRun> runs, int32_t first, int32_t lim);
// Formatted disk pages over sorted, contiguous runs: each page's offsets,
// entrySize bytes per run (the offset byte first), the exceptions at even
// offsets from the page's end down, the run count in the last byte.
// Throws std::runtime_error for an exception larger than a page.
WordFixturePages wordPackPages(const std::vector<WordFixtureRun>& runs, int entrySize);
