// The two kinds of chain a MacWrite II file keeps its data in. The first
// links 256-byte blocks: 254 data bytes and the number of the next block,
// where -n names block n as the start of a run of consecutive blocks (its
// first word counts them; the blocks inside the run are all data, the last
// one links on). The second is a zone's text: the blocks its text block list
// names, each with the number of bytes it uses.
#include <algorithm>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwr2r/mwr2r.h"

namespace {

// A chain that passes through more blocks than the file holds goes round in
// a circle.
int32_t fileBlocks() { return mwr2.fileSize / MWR2_BLOCK_SIZE + 1; }

void readBlock(Mwr2Chain* c) {
  if (++c->blocksRead > fileBlocks()) rdrThrow(ERR_DAMAGED);
  // Blocks are whole: one that the file does not hold names damage.
  if (c->position < MWR2_TABLES_OFFSET) rdrThrow(ERR_DAMAGED);
  mwr2ReadAt(c->position, c->buffer, MWR2_BLOCK_SIZE);
  c->position += MWR2_BLOCK_SIZE;
  c->index = 0;
  c->last = MWR2_LAST_LINKED;
  if (c->nextStartsRun) {
    c->nextStartsRun = false;
    c->index = MWR2_RUN_DATA_START;
    c->blocksLeft = static_cast<int16_t>(be16(c->buffer)) - 1;
    c->inRun = c->blocksLeft > 0;
    if (c->inRun) c->last = MWR2_LAST_IN_RUN;
  } else if (c->inRun) {
    --c->blocksLeft;
    if (c->blocksLeft > 0)
      c->last = MWR2_LAST_IN_RUN;
    else
      c->inRun = false;
  }
}

uint8_t chainByte(void* data) { return mwr2NextByte(static_cast<Mwr2Chain*>(data)); }

}  // namespace

void mwr2ReadAt(int64_t offset, uint8_t* buffer, int32_t count) {
  if (offset < 0 || offset + count > mwr2.fileSize) rdrThrow(ERR_DAMAGED);
  mwr2.readBudget -= count;
  if (mwr2.readBudget < 0) rdrThrow(ERR_DAMAGED);
  if (fileSeek(mwr2.file, static_cast<int32_t>(offset), FILE_SEEK_START) != 0) rdrThrow(fileLastError(mwr2.file));
  int32_t got = fileReadLong(mwr2.file, buffer, count);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  if (got != count) rdrThrow(ERR_EOF);
}

void mwr2ChainStart(int64_t offset, Mwr2Chain* chain) {
  *chain = Mwr2Chain{};
  chain->position = offset;
}

uint8_t mwr2NextByte(Mwr2Chain* c) {
  if (!c->started) {
    c->started = true;
    readBlock(c);
  }
  if (c->index > c->last) {
    if (!(c->inRun && c->blocksLeft > 0)) {
      int16_t link = static_cast<int16_t>(be16(c->buffer + MWR2_LINK_AT));
      if (link < 0) {
        link = static_cast<int16_t>(-link);
        c->nextStartsRun = true;
      }
      // Block 0 names nothing: the chain has ended before its data did.
      if (link <= 0) rdrThrow(ERR_DAMAGED);
      c->position = mwr2BlockOffset(link);
    }
    readBlock(c);
  }
  return c->buffer[c->index++];
}

Mwr2ByteSource mwr2ChainSource(Mwr2Chain* chain) { return {chainByte, chain}; }

int32_t mwr2ReadLength(Mwr2ByteSource* source) {
  int32_t length = mwr2ReadLongBE(source);
  if (length < 0 || length > mwr2.fileSize) rdrThrow(ERR_DAMAGED);
  return length;
}

void mwr2Skip(Mwr2ByteSource* source, int64_t count) {
  for (; count > 0; --count) source->next(source->data);
}

int16_t mwr2NextTextByte(Mwr2Zone* z) {
  while (z->textPos >= z->textEnd) {
    if (z->blockIndex >= z->blocks.size()) return -1;
    const Mwr2TextBlock& b = z->blocks[z->blockIndex++];
    int64_t at = mwr2BlockOffset(b.block);
    // No block holds more than its own bytes; one that is not in the file
    // is damage, as a text cut short would be.
    int32_t used = std::clamp<int32_t>(b.used, 0, MWR2_BLOCK_SIZE);
    if (at < MWR2_TABLES_OFFSET) rdrThrow(ERR_DAMAGED);
    mwr2ReadAt(at, z->text, used);
    z->textPos = 0;
    z->textEnd = used;
  }
  return z->text[z->textPos++];
}
