// A fixture builder for MultiMate 3.2 and 4.0 documents: the header block,
// the page tables, the text blocks of each page and, for 4.0, the
// allocation blocks that chain them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Text and control codes.
class MmText {
 public:
  MmText& text(const std::string& s);
  MmText& code(uint8_t c);
  MmText& codes(const Bytes& b);
  MmText& ret() { return code(174); }
  // Code 179, the ruler's bytes, 174.
  MmText& formatLine(const Bytes& ruler);
  Bytes bytes() const { return b_; }

 private:
  Bytes b_;
};

// A ruler: spacing code, then the ruler characters; tab stops are bytes
// 175 at their columns (position 1 is the spacing code).
Bytes ruler(char spacing, int length, const std::vector<int>& tabColumns = {});

struct MmFile {
  uint8_t version = 4;     // 0 for 3.2, 4 for 4.0
  uint8_t identity = 'E';  // byte 492 of a 4.0 header
  uint8_t pitch = 4;
  uint8_t linesPerInch = 6;
  int16_t leftMargin = 10;
  int16_t firstPage = 1;
  int16_t pageLength = 66;
  int16_t topMargin = 6;
  uint8_t decimal = '.';
  uint8_t textLines = 54;
  int pageCount = -1;  // -1: the pages given
  int padBlocks = 0;   // unused blocks at the end of the file
  std::vector<Bytes> pages;

  MmFile& page(const MmText& t) {
    pages.push_back(t.bytes());
    return *this;
  }
  Bytes build() const;
};

// What a built file holds where, for tests that damage it.
struct MmLayout {
  std::vector<std::vector<int>> pageBlocks;  // the text blocks of each page
  int firstAllocation = 0;                   // 4.0: the first allocation block
  int allocationCount = 0;
};
MmLayout layoutOf(const MmFile& f);
// The offset of a text block's link: 4.0 in its allocation block, 3.2 in
// the link table.
size_t linkOffset(const MmFile& f, int block);
