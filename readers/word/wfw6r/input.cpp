// The document stream: every byte of the document comes through the
// compound-file layer, and a failing seek or read ends the command with the
// layer's error.
#include <algorithm>

#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw6r/wfw6r.h"

int32_t wfw6StreamRead(void* context, uint32_t offset, void* buf, int32_t count) {
  auto* state = static_cast<Wfw6State*>(context);
  if (int16_t r = oleSeekStream(state->storage, state->slot, static_cast<int32_t>(offset)); r != 0) {
    oleThrowOnError(state->storage, rdrCatchPoint());
    rdrThrow(r < 0 ? r : ERR_IO);
  }
  int32_t got = oleReadStream(state->storage, state->slot, buf, count);
  oleThrowOnError(state->storage, rdrCatchPoint());
  if (got < 0) rdrThrow(ERR_IO);
  state->streamPos = offset + static_cast<uint32_t>(got);
  return got;
}

// The FIB names a table by its offset and length, two 32-bit words.
std::vector<uint8_t> wfw6LoadTable(int fibOffset) {
  uint32_t lcb = le32(wfw6.fib + fibOffset + 4);
  if (lcb == 0) return {};
  return wordLoadTable(wfw6.source, le32(wfw6.fib + fibOffset), lcb);
}

WordPlc wfw6LoadPlc(int fibOffset, int entrySize) {
  return wordParsePlc(wfw6LoadTable(fibOffset), entrySize, WordOrder::Little);
}

int32_t wfw6FcFromPos(int32_t pos) {
  if (!wfw6.complex) return wfw6Add(pos, wfw6.fcMin);
  int32_t i = wfw6.pieces.find(pos);
  if (i < 0) rdrThrow(ERR_POS_NOT_IN_PIECE);
  return wfw6.pieces.fcOf(i, pos);
}

namespace {

// The piece that holds pos, or the last one when pos lies past them all.
int32_t pieceAt(int32_t pos) {
  int32_t i = wfw6.pieces.find(pos);
  if (i >= 0) return i;
  return pos < wfw6.pieces.positions.front() ? 0 : wfw6.pieces.count() - 1;
}

void enterPiece(Wfw6Cursor* c, int32_t piece) {
  c->piece = piece;
  c->pieceLength = wfw6.pieces.length(piece);
  c->pieceOffset = 0;
  int32_t n = std::min<int32_t>(WFW6_TEXT_BUFFER, c->pieceLength);
  c->fill = wordReadAt(wfw6.source, static_cast<uint32_t>(wfw6.pieces.pieces[static_cast<size_t>(piece)].fc),
                       c->buffer, n);
  c->readPos = 0;
}

}  // namespace

void wfw6LoadPieceTable() {
  std::vector<uint8_t> clx = wfw6LoadTable(FIB_CLX);
  if (!wordParseClx(clx, WordOrder::Little, &wfw6.pieces)) rdrThrow(ERR_DAMAGED);
  Wfw6Cursor* subs[] = {&wfw6.cursors[STORY_FOOTNOTE], &wfw6.cursors[STORY_HEADER], &wfw6.cursors[STORY_ENDNOTE]};
  int32_t mainLast = wfw6.pieces.count() - 1;
  bool firstSub = true;
  for (Wfw6Cursor* c : subs) {
    bool used = c->present && (c->kind != STORY_HEADER || wfw6.ccpHdd != 0);
    if (!used) continue;
    c->piece = pieceAt(c->start);
    c->lastPiece = pieceAt(std::max(c->start, c->last));
    if (firstSub) mainLast = std::max(0, c->piece - 1);
    firstSub = false;
  }
  Wfw6Cursor& main = wfw6.cursors[STORY_MAIN];
  main.piece = 0;
  main.lastPiece = mainLast;
  for (Wfw6Cursor& c : wfw6.cursors)
    if (c.present && c.lastPiece >= 0) wfw6PositionCursor(&c, c.pos);
}

// Puts the cursor at pos: its piece entered and read up to pos.
void wfw6PositionCursor(Wfw6Cursor* c, int32_t pos) {
  c->pos = pos;
  if (!wfw6.complex) {
    c->fill = 0;
    c->readPos = 0;
    return;
  }
  if (wfw6.pieces.count() == 0) return;
  enterPiece(c, pieceAt(pos));
  int32_t skip = std::clamp(pos - wfw6.pieces.positions[static_cast<size_t>(c->piece)], 0, c->pieceLength);
  if (skip > 0) {
    c->pieceOffset = skip;
    c->fill = 0;
    c->readPos = 0;
  }
}

int wfw6NextChar(int32_t pos, Wfw6Cursor* c) {
  if (!wfw6.complex) {
    if (c->readPos >= c->fill) {
      c->fill = wordReadAt(wfw6.source, static_cast<uint32_t>(wfw6Add(pos, wfw6.fcMin)), c->buffer, WFW6_TEXT_BUFFER);
      c->readPos = 0;
      if (c->fill <= 0) return -1;
    }
    return c->buffer[c->readPos++];
  }
  if (c->pieceOffset >= c->pieceLength) {
    int32_t next = c->piece + 1;
    if (next > c->lastPiece) {
      // The main text's final paragraph mark lies in the document's last
      // piece, after the notes and headers.
      bool subStories = wfw6.ccpFtn != 0 || wfw6.ccpHdd != 0;
      if (c->kind != STORY_MAIN || !subStories || c->piece >= wfw6.pieces.count() - 1) return -1;
      next = wfw6.pieces.count() - 1;
      c->lastPiece = next;
    }
    enterPiece(c, next);
  }
  if (c->readPos >= c->fill) {
    int32_t fc = wfw6Add(wfw6.pieces.pieces[static_cast<size_t>(c->piece)].fc, c->pieceOffset);
    int32_t n = std::min<int32_t>(WFW6_TEXT_BUFFER, c->pieceLength - c->pieceOffset);
    c->fill = wordReadAt(wfw6.source, static_cast<uint32_t>(fc), c->buffer, n);
    c->readPos = 0;
  }
  if (c->fill <= 0) return -1;
  ++c->pieceOffset;
  return c->buffer[c->readPos++];
}

int32_t wfw6BufferedText(const Wfw6Cursor& c, const uint8_t** at) {
  *at = c.buffer + c.readPos;
  return std::max(c.fill - c.readPos, 0);
}

void wfw6TakeBufferedText(Wfw6Cursor* c, int32_t n) {
  c->readPos += n;
  if (wfw6.complex) c->pieceOffset += n;
}
