// What kvcells prints of the items a reader hands over.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class ItemPrinter {
 public:
  virtual ~ItemPrinter() = default;
  // Once, after the reader's begin: the sheet-wide data or the field table.
  virtual void begin(const void* block) = 0;
  // One line per item.
  virtual void item(int16_t kind, const void* block) = 0;
};

// Cells of a CellBlock: address, kind, value or text, FormatCode, formula.
std::unique_ptr<ItemPrinter> makeSheetPrinter(FILE* out);
// Records of a database library's InterchangeRecord: the field table, then
// each record's values.
std::unique_ptr<ItemPrinter> makeDatabasePrinter(FILE* out);

// A text in double quotes with the bytes that do not print shown as
// escapes.
std::string kvcellsQuote(const uint8_t* bytes, size_t n);
// The same written at out, which has room for kvcellsQuotedSize(n)
// characters; the end of what was written.
char* kvcellsQuoteInto(char* out, const uint8_t* bytes, size_t n);
constexpr size_t kvcellsQuotedSize(size_t n) { return 2 + 4 * n; }
