#include "mm_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t BLOCK = 512;
constexpr size_t TEXT_PER_BLOCK = 510;
constexpr int LINKS_PER_ALLOCATION = 255;
// A 3.2 page begins with an escape that skips one byte: what the first text
// byte of its first block is expected to be.
const Bytes PAGE_START_32 = {0xFF, 0x10, 0x00};

void putLe16(Bytes& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void putText(Bytes& b, size_t at, const std::string& s) { std::copy(s.begin(), s.end(), b.begin() + at); }

Bytes pageText(const MmFile& f, size_t page) {
  Bytes t = f.version == 0 ? PAGE_START_32 : Bytes{};
  t.insert(t.end(), f.pages[page].begin(), f.pages[page].end());
  return t;
}

int blocksOf(const Bytes& text) {
  return std::max<int>(1, static_cast<int>((text.size() + TEXT_PER_BLOCK - 1) / TEXT_PER_BLOCK));
}

}  // namespace

MmText& MmText::text(const std::string& s) {
  b_.insert(b_.end(), s.begin(), s.end());
  return *this;
}

MmText& MmText::code(uint8_t c) {
  b_.push_back(c);
  return *this;
}

MmText& MmText::codes(const Bytes& b) {
  b_.insert(b_.end(), b.begin(), b.end());
  return *this;
}

MmText& MmText::formatLine(const Bytes& r) {
  code(179);
  codes(r);
  return ret();
}

Bytes ruler(char spacing, int length, const std::vector<int>& tabColumns) {
  Bytes r(static_cast<size_t>(length), '-');
  r[0] = static_cast<uint8_t>(spacing);
  for (int c : tabColumns) r[static_cast<size_t>(c - 1)] = 175;
  return r;
}

MmLayout layoutOf(const MmFile& f) {
  MmLayout l;
  int next = 2;
  for (size_t p = 0; p < f.pages.size(); ++p) {
    std::vector<int> blocks;
    for (int i = 0; i < blocksOf(pageText(f, p)); ++i) blocks.push_back(next++);
    l.pageBlocks.push_back(blocks);
  }
  l.firstAllocation = next;
  l.allocationCount = next / LINKS_PER_ALLOCATION + 1;
  return l;
}

size_t linkOffset(const MmFile& f, int block) {
  if (f.version == 0) return BLOCK + 256 + static_cast<size_t>(block);
  MmLayout l = layoutOf(f);
  return (static_cast<size_t>(l.firstAllocation + block / LINKS_PER_ALLOCATION)) * BLOCK +
         2 * static_cast<size_t>(block % LINKS_PER_ALLOCATION);
}

Bytes MmFile::build() const {
  MmLayout l = layoutOf(*this);
  int textBlocks = l.firstAllocation;
  int total = textBlocks + (version == 4 ? l.allocationCount : 0) + padBlocks;
  Bytes b(static_cast<size_t>(total) * BLOCK, 0);
  // The header.
  putText(b, 404, "01/02/93");
  putText(b, 412, "01/02/93");
  putLe16(b, 422, leftMargin);
  putLe16(b, 428, firstPage);
  putLe16(b, 434, pageLength);
  b[440] = pitch;
  b[450] = linesPerInch;
  putLe16(b, 451, topMargin);
  b[480] = decimal;
  b[483] = textLines;
  b[492] = identity;
  putLe16(b, 508, pageCount >= 0 ? pageCount : static_cast<int>(pages.size()));
  b[510] = 1;
  b[511] = version;
  // The text blocks.
  for (size_t p = 0; p < pages.size(); ++p) {
    Bytes t = pageText(*this, p);
    for (size_t i = 0; i < l.pageBlocks[p].size(); ++i) {
      size_t from = i * TEXT_PER_BLOCK, n = std::min(TEXT_PER_BLOCK, t.size() - std::min(t.size(), from));
      std::copy_n(t.begin() + static_cast<long>(from), n,
                  b.begin() + static_cast<long>(l.pageBlocks[p][i] * BLOCK + 2));
    }
  }
  // The page tables and links.
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::vector<int>& blocks = l.pageBlocks[p];
    if (version == 0) {
      if (p < 256) b[BLOCK + p] = static_cast<uint8_t>(blocks[0]);
      for (size_t i = 0; i < blocks.size(); ++i)
        b[linkOffset(*this, blocks[i])] = i + 1 < blocks.size() ? static_cast<uint8_t>(blocks[i + 1]) : 0;
    } else {
      if (p < 254) putLe16(b, BLOCK + 2 * p, blocks[0]);
      for (size_t i = 0; i < blocks.size(); ++i)
        putLe16(b, linkOffset(*this, blocks[i]), i + 1 < blocks.size() ? blocks[i + 1] : 1);
    }
  }
  if (version == 4) {
    putLe16(b, BLOCK + 510, l.firstAllocation);
    for (int a = 0; a < l.allocationCount; ++a)
      putLe16(b, static_cast<size_t>(l.firstAllocation + a) * BLOCK + 510,
              a + 1 < l.allocationCount ? l.firstAllocation + a + 1 : 0xFFFF);
  }
  return b;
}
