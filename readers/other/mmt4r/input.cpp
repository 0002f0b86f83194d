// The file structure as the reader walks it: the page tables of both
// versions, 4.0's allocation blocks, the chains of text blocks of each page,
// and the byte reader over them with its push-back stack and the replay of
// stored header and footer text. A block belongs to one page: a chain that
// comes back to a block read already, or that points outside the file or
// its allocation list, is damage.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mmt4r/mmt4r.h"

namespace {

[[noreturn]] void damaged() { rdrThrow(ERR_DAMAGED); }

int32_t blockOffset(int32_t block) { return block * MMT4_BLOCK_SIZE; }

// The blocks of a page are new ones: each is read once in a pass.
void claimTextBlock(int32_t block) {
  Mmt4State& s = mmt4;
  if (block >= s.fileBlocks) damaged();
  if (s.blockUsed[static_cast<size_t>(block)]) damaged();
  s.blockUsed[static_cast<size_t>(block)] = true;
}

void loadText(int32_t block) {
  mmt4ReadAt(blockOffset(block), mmt4.buffer, MMT4_BLOCK_SIZE);
  mmt4.offset = MMT4_TEXT_START;
}

// The link of a 4.0 text block: the next block of its page.
uint16_t allocationLink(uint16_t block) {
  Mmt4State& s = mmt4;
  int32_t which = block / MMT4_LINKS_PER_ALLOCATION;
  if (which >= static_cast<int32_t>(s.allocations.size())) damaged();
  if (which != s.allocationLoaded) {
    mmt4ReadAt(s.allocations[static_cast<size_t>(which)], s.allocation, MMT4_BLOCK_SIZE);
    s.allocationLoaded = which;
  }
  return le16(s.allocation + 2 * static_cast<size_t>(block % MMT4_LINKS_PER_ALLOCATION));
}

int16_t nextByte40() {
  Mmt4State& s = mmt4;
  if (s.offset == 0 || s.offset >= MMT4_BLOCK_SIZE) {
    while (s.chainNext >= s.chain.size()) {
      ++s.pageIndex;
      s.newPage = true;
      if (s.pageIndex >= s.pageCount) {
        s.ended = true;
        return -1;
      }
      mmt4LoadPageChain(s.pageIndex + 1);
    }
    loadText(s.chain[s.chainNext++]);
  }
  return s.buffer[s.offset++];
}

int16_t nextByte32() {
  Mmt4State& s = mmt4;
  if (s.offset == 0 && s.currentBlock < MMT4_FIRST_TEXT_BLOCK) {
    if (s.pageIndex >= std::min<int32_t>(s.pageCount, MMT4_PAGES_32)) {
      s.ended = true;
      return -1;
    }
    s.newPage = true;
    s.currentBlock = s.pageTable[s.pageIndex];
    ++s.pageIndex;
    // A page without a block ends the text here once.
    if (s.currentBlock < MMT4_FIRST_TEXT_BLOCK) return -1;
  }
  if (s.offset == 0) {
    claimTextBlock(s.currentBlock);
    loadText(s.currentBlock);
  }
  int16_t c = s.buffer[s.offset++];
  if (s.offset >= MMT4_BLOCK_SIZE) {
    s.offset = 0;
    s.currentBlock = s.links[s.currentBlock];
    ++s.blocksRead;
  }
  return c;
}

}  // namespace

void mmt4ReadAt(int32_t offset, uint8_t* buffer, int32_t n) {
  Mmt4State& s = mmt4;
  if (s.window.empty() || offset < s.windowStart || offset - s.windowStart > MMT4_WINDOW_SIZE - n) {
    s.window.resize(MMT4_WINDOW_SIZE);
    s.windowFill = 0;
    if (ResultCode r = fileSeek(s.source, offset, FILE_SEEK_START)) rdrThrow(r);
    int16_t got = fileRead(s.source, s.window.data(), static_cast<int16_t>(MMT4_WINDOW_SIZE));
    if (got < 0) rdrThrow(got);
    s.windowStart = offset;
    s.windowFill = got;
  }
  int32_t at = offset - s.windowStart;
  // An offset at or past the file's end reads nothing, as a read there does.
  if (at >= s.windowFill) rdrThrow(ERR_EOF);
  int32_t have = std::min(n, s.windowFill - at);
  std::memcpy(buffer, s.window.data() + at, static_cast<size_t>(have));
  // A file cut inside a block reads on as zeros, which the text passes over.
  std::memset(buffer + have, 0, static_cast<size_t>(n - have));
}

void mmt4ReadPageTables() {
  Mmt4State& s = mmt4;
  if (s.v40) {
    mmt4ReadAt(MMT4_BLOCK_SIZE, s.pageTable, MMT4_BLOCK_SIZE);
    mmt4BuildAllocList();
    mmt4LoadPageChain(1);
    return;
  }
  mmt4ReadAt(MMT4_BLOCK_SIZE, s.pageTable, MMT4_PAGES_32);
  mmt4ReadAt(MMT4_BLOCK_SIZE + MMT4_PAGES_32, s.links, MMT4_LINK_TABLE_SIZE);
  s.usedBlocks =
      static_cast<int32_t>(std::count_if(s.links, s.links + MMT4_LINK_TABLE_SIZE, [](uint8_t b) { return b != 0; }));
}

void mmt4BuildAllocList() {
  Mmt4State& s = mmt4;
  s.allocations.clear();
  s.allocationLoaded = -1;
  int32_t block = le16(s.pageTable + MMT4_ALLOCATION_NEXT_AT);
  std::vector<bool> seen(static_cast<size_t>(s.fileBlocks), false);
  uint8_t b[MMT4_BLOCK_SIZE];
  for (;;) {
    // The chain of allocation blocks lies past the page table, in the file,
    // and visits each block once.
    if (block < MMT4_FIRST_TEXT_BLOCK || block >= s.fileBlocks || seen[static_cast<size_t>(block)]) damaged();
    seen[static_cast<size_t>(block)] = true;
    s.allocations.push_back(blockOffset(block));
    mmt4ReadAt(blockOffset(block), b, MMT4_BLOCK_SIZE);
    uint16_t next = le16(b + MMT4_ALLOCATION_NEXT_AT);
    if (next == MMT4_CHAIN_END) return;
    block = next;
  }
}

void mmt4LoadPageChain(int32_t page) {
  Mmt4State& s = mmt4;
  s.chain.clear();
  s.chainNext = 0;
  int32_t entry = (page - 1) % MMT4_ADDRESSABLE_PAGES;
  // Pages past the table's end read its entries again, with their blocks.
  if (entry == 0) std::fill(s.blockUsed.begin(), s.blockUsed.end(), false);
  uint16_t block = le16(s.pageTable + 2 * static_cast<size_t>(entry));
  // The header and the page table are no text: a link to either ends the page.
  while (block >= MMT4_FIRST_TEXT_BLOCK) {
    claimTextBlock(block);
    s.chain.push_back(block);
    block = allocationLink(block);
  }
}

void mmt4ResetReading() {
  Mmt4State& s = mmt4;
  s.pageIndex = 0;
  s.pushCount = 0;
  s.offset = 0;
  s.currentBlock = 0;
  s.blocksRead = 0;
  s.usedBlocks = 0;
  s.ended = false;
  s.newPage = false;
  s.chain.clear();
  s.chainNext = 0;
  s.blockUsed.assign(static_cast<size_t>(s.fileBlocks), false);
}

int32_t mmt4PageIndex() { return mmt4.v40 ? mmt4.pageIndex : std::max(mmt4.pageIndex - 1, 0); }

int16_t mmt4NextByte() {
  Mmt4State& s = mmt4;
  s.newPage = false;
  if (s.replay) {
    if (s.replayPos >= s.replayLength) return -1;
    MemLock lock(s.content);
    const auto* bytes = lock.as<uint8_t>();
    int32_t at = s.replayStart + s.replayPos++;
    if (bytes == nullptr || at >= memSize(s.content)) return -1;
    return bytes[at];
  }
  if (s.pushCount > 0) return s.pushed[--s.pushCount];
  if (s.ended) return -1;
  return s.v40 ? nextByte40() : nextByte32();
}

int32_t mmt4BufferedText(const uint8_t** at) {
  const Mmt4State& s = mmt4;
  if (s.replay || s.pushCount > 0 || s.ended || s.offset == 0) return 0;
  *at = s.buffer + s.offset;
  // The last byte of a 3.2 block moves the reader to the next as it is taken.
  int32_t end = s.v40 ? MMT4_BLOCK_SIZE : MMT4_BLOCK_SIZE - 1;
  return std::max(0, end - s.offset);
}

void mmt4TakeText(int32_t n) {
  mmt4.offset = static_cast<int16_t>(mmt4.offset + n);
  mmt4.newPage = false;
}

void mmt4PushBack(int16_t byte) {
  Mmt4State& s = mmt4;
  if (s.replay) {
    if (s.replayPos > 0) --s.replayPos;
    return;
  }
  // The end of the text is not a byte; nothing pushes back more than a few.
  if (byte < 0 || s.pushCount >= MMT4_PUSHBACK_MAX) return;
  s.pushed[s.pushCount++] = static_cast<uint8_t>(byte);
}

void mmt4Progress() {
  if (rdrProgressCallback() == nullptr) return;
  Mmt4State& s = mmt4;
  double part = s.v40 ? double(s.pageIndex) / double(std::max<int32_t>(s.pageCount, 1))
                      : double(s.blocksRead) / double(std::max<int32_t>(s.usedBlocks, 1));
  rdrReportProgress(static_cast<int16_t>(std::clamp(part * 100.0, 0.0, 100.0)));
}
