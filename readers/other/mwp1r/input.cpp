// Byte input: the chained 256-byte blocks every stream lives in, and the
// plain runs of characters a text's pieces name. A block holds 252 data
// bytes and a link to the block that follows (0: the next one in the file,
// -r: a run of consecutive blocks starting at block r, whose first four
// bytes count its blocks and whose middle blocks are all data).
#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

// A chain that passes through more blocks than the file holds goes round
// in a circle.
int32_t fileBlocks() { return mwp1.fileSize / MWP1_BLOCK_SIZE + 1; }

void checkFile() {
  if (ResultCode r = fileLastError(mwp1.file)) rdrThrow(r);
}

// Reads up to count bytes at a file offset inside the file: the number
// read. The file is read a window at a time.
int32_t readAt(int64_t offset, uint8_t* buffer, int32_t count) {
  if (offset < 0 || offset >= mwp1.fileSize) rdrThrow(ERR_EOF);
  mwp1SpendBudget(count);
  int32_t got = 0;
  while (got < count && offset < mwp1.fileSize) {
    if (offset < mwp1.windowStart || offset >= mwp1.windowStart + mwp1.windowFill) {
      mwp1.window.resize(MWP1_WINDOW_SIZE);
      if (fileSeek(mwp1.file, static_cast<int32_t>(offset), FILE_SEEK_START) != 0) checkFile();
      int32_t fill = fileReadLong(mwp1.file, mwp1.window.data(), MWP1_WINDOW_SIZE);
      if (fill < 0) rdrThrow(static_cast<ResultCode>(fill));
      if (fill == 0) break;
      mwp1.windowStart = offset;
      mwp1.windowFill = fill;
    }
    int32_t at = static_cast<int32_t>(offset - mwp1.windowStart);
    int32_t n = std::min(count - got, mwp1.windowFill - at);
    std::memcpy(buffer + got, mwp1.window.data() + at, static_cast<size_t>(n));
    got += n;
    offset += n;
  }
  return got;
}

// The next block of the chain into the buffer, by what the block before it
// said; a block cut short by the end of the file reads as zeros past it.
void nextBlock(MwpChain& c) {
  if (++c.blocksRead > fileBlocks()) rdrThrow(ERR_DAMAGED);
  int64_t at = c.nextOffset;
  int32_t got = readAt(at, c.buffer, MWP1_BLOCK_SIZE);
  if (got < MWP1_BLOCK_SIZE) std::memset(c.buffer + got, 0, MWP1_BLOCK_SIZE - got);
  c.nextOffset = at + MWP1_BLOCK_SIZE;
  switch (c.next) {
    case MwpChain::RUN_FIRST: {
      int32_t count = static_cast<int32_t>(be32(c.buffer));
      c.runLeft = std::max(count, MWP1_MIN_RUN_BLOCKS) - 1;
      c.pos = MWP1_RUN_COUNT_SIZE;
      c.end = MWP1_BLOCK_SIZE;
      c.next = c.runLeft > 1 ? MwpChain::RUN_MIDDLE : MwpChain::LINKED;
      return;
    }
    case MwpChain::RUN_MIDDLE:
      --c.runLeft;
      c.pos = 0;
      c.end = MWP1_BLOCK_SIZE;
      c.next = c.runLeft > 1 ? MwpChain::RUN_MIDDLE : MwpChain::LINKED;
      return;
    case MwpChain::LINKED: {
      c.runLeft = 0;
      c.pos = 0;
      c.end = MWP1_BLOCK_DATA;
      int32_t link = static_cast<int32_t>(be32(c.buffer + MWP1_BLOCK_DATA));
      if (link > 0) {
        c.nextOffset = mwp1BlockOffset(link);
      } else if (link < 0) {
        // -r opens a run at block r; the most negative link names no block.
        c.nextOffset = link == INT32_MIN ? -1 : mwp1BlockOffset(-link);
        c.next = MwpChain::RUN_FIRST;
      }
      return;
    }
  }
}

}  // namespace

void mwp1SpendBudget(int64_t bytes) {
  mwp1.readBudget -= bytes;
  if (mwp1.readBudget < 0) rdrThrow(ERR_DAMAGED);
}

void mwp1StreamSeek(int64_t offset, MwpStream* s) {
  s->chain = MwpChain{};
  s->chain.nextOffset = offset;
}

uint8_t mwp1StreamByte(MwpStream* s) {
  MwpChain& c = s->chain;
  if (c.pos >= c.end) nextBlock(c);
  return c.buffer[c.pos++];
}

uint16_t mwp1StreamWord(MwpStream* s) {
  uint8_t b[2];
  mwp1StreamRead(b, 2, s);
  return be16(b);
}

uint32_t mwp1StreamLong(MwpStream* s) {
  uint8_t b[4];
  mwp1StreamRead(b, 4, s);
  return be32(b);
}

void mwp1StreamRead(uint8_t* buffer, int32_t count, MwpStream* s) {
  MwpChain& c = s->chain;
  while (count > 0) {
    if (c.pos >= c.end) nextBlock(c);
    int32_t n = std::min<int32_t>(count, c.end - c.pos);
    std::memcpy(buffer, c.buffer + c.pos, static_cast<size_t>(n));
    c.pos = static_cast<int16_t>(c.pos + n);
    buffer += n;
    count -= n;
  }
}

void mwp1StreamSkip(int64_t count, MwpStream* s) {
  MwpChain& c = s->chain;
  while (count > 0) {
    if (c.pos >= c.end) nextBlock(c);
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, c.end - c.pos));
    c.pos = static_cast<int16_t>(c.pos + n);
    count -= n;
  }
}

int32_t mwp1StreamLength(MwpStream* s) {
  int32_t length = static_cast<int32_t>(mwp1StreamLong(s));
  if (length < 0 || length > mwp1.fileSize) rdrThrow(ERR_DAMAGED);
  return length;
}

bool mwp1FillText(MwpStream* s) {
  if (s->pieceIndex >= s->pieces.size()) return false;
  const MwpPiece& p = s->pieces[s->pieceIndex];
  int32_t left = p.length - s->pieceFetched;
  if (left <= 0) return false;
  int32_t want = std::min<int32_t>(left, MWP1_PIECE_BUFFER);
  int32_t got = readAt(static_cast<int64_t>(p.offset) + s->pieceFetched, s->text, want);
  if (got <= 0) rdrThrow(ERR_EOF);
  s->pieceFetched += got;
  s->textPos = 0;
  s->textEnd = got;
  return true;
}
