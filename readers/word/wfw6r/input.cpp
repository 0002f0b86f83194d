// The document stream: every byte of the document comes through the
// compound-file layer, and a failing seek or read ends the command with the
// layer's error.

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

WordText wfw6Text() { return {&wfw6.source, wfw6.fcMin, wfw6.complex ? &wfw6.pieces : nullptr}; }

namespace {

WordSubStory subStory(Wfw6Cursor* c) {
  bool used = c->present && (c->kind != STORY_HEADER || wfw6.ccpHdd != 0);
  return {&c->text, c->start, c->last, used};
}

}  // namespace

int32_t wfw6FcFromPos(int32_t pos) { return wordFcOf(wfw6Text(), pos); }

void wfw6LoadPieceTable() {
  std::vector<uint8_t> clx = wfw6LoadTable(FIB_CLX);
  if (!wordParseClx(clx, WordOrder::Little, &wfw6.pieces)) rdrThrow(ERR_DAMAGED);
  wordStoryPieces(wfw6.pieces, &wfw6.cursors[STORY_MAIN].text,
                  {subStory(&wfw6.cursors[STORY_FOOTNOTE]), subStory(&wfw6.cursors[STORY_HEADER]),
                   subStory(&wfw6.cursors[STORY_ENDNOTE])});
  for (Wfw6Cursor& c : wfw6.cursors)
    if (c.present && c.text.lastPiece >= 0) wfw6PositionCursor(&c, c.pos);
}

// Puts the cursor at pos: its piece entered and read up to pos.
void wfw6PositionCursor(Wfw6Cursor* c, int32_t pos) {
  c->pos = pos;
  wordPositionText(wfw6Text(), &c->text, pos);
}

int wfw6NextChar(int32_t pos, Wfw6Cursor* c) {
  // The main text's final paragraph mark lies in the document's last
  // piece, after the notes and headers.
  bool finalPiece = c->kind == STORY_MAIN && (wfw6.ccpFtn != 0 || wfw6.ccpHdd != 0);
  return wordNextChar(wfw6Text(), &c->text, pos, finalPiece);
}
