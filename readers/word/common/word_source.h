// Where a Word reader's document bytes come from: the "WordDocument" stream
// of a compound file (Word 6) or the document file itself (Word 2,
// Macintosh Word). Tables named by the file information block are read
// through it whole, bounded by the source's size.
#pragma once
#include <cstdint>
#include <vector>

struct WordSource {
  void* context = nullptr;
  // Reads up to count bytes at offset into buf: the number read, fewer at
  // the end of the source. A failing seek or read is thrown to the
  // dispatcher by the reader's own function.
  int32_t (*readAt)(void* context, uint32_t offset, void* buf, int32_t count) = nullptr;
  uint32_t size = 0;  // bytes in the stream or file
};

// The bytes [fc, fc + lcb) of the source. A table that does not lie inside
// the source is damage: ERR_DAMAGED is thrown.
std::vector<uint8_t> wordLoadTable(const WordSource& source, uint32_t fc, uint32_t lcb);
// Up to count bytes at offset, the rest of buf zero-filled; the number read.
int32_t wordReadAt(const WordSource& source, uint32_t offset, void* buf, int32_t count);
