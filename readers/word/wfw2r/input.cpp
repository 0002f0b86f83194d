// The file: every byte of the document is read through its FileObject, and
// a failing seek or read ends the command with the file's error. The
// tables the FIB names, the piece table, and the text of each story.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

int32_t readFile(SizedHandle file, uint32_t offset, void* buf, int32_t count) {
  if (ResultCode r = fileSeek(file, static_cast<int32_t>(offset), FILE_SEEK_START)) rdrThrow(r);
  int32_t got = fileReadLong(file, buf, count);
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  return got;
}

}  // namespace

// Reads that fit a window come from one that holds them, or from the one
// used longest ago, read again from the offset on; larger ones (whole
// tables) from the file.
int32_t wfw2FileRead(void* context, uint32_t offset, void* buf, int32_t count) {
  auto* s = static_cast<Wfw2State*>(context);
  if (count > WFW2_WINDOW_SIZE) return readFile(s->file, offset, buf, count);
  Wfw2Window* w = nullptr;
  for (Wfw2Window& candidate : s->windows)
    if (candidate.size > 0 && offset >= candidate.start &&
        offset - candidate.start < static_cast<uint32_t>(candidate.size) &&
        (offset - candidate.start + static_cast<uint32_t>(count) <= static_cast<uint32_t>(candidate.size) ||
         candidate.start + static_cast<uint32_t>(candidate.size) >= s->source.size))
      w = &candidate;
  if (w == nullptr) {
    w = s->windows[0].used <= s->windows[1].used ? &s->windows[0] : &s->windows[1];
    w->start = offset;
    w->size = readFile(s->file, offset, w->bytes, WFW2_WINDOW_SIZE);
  }
  w->used = ++s->windowClock;
  int32_t from = static_cast<int32_t>(offset - w->start);
  int32_t n = std::min(count, w->size - from);
  std::memcpy(buf, w->bytes + from, static_cast<size_t>(n));
  return n;
}

// The FIB names a table by its 32-bit offset and its 16-bit length.
std::vector<uint8_t> wfw2LoadTable(int fibOffset) {
  uint16_t lcb = le16(wfw2.fib + fibOffset + FIB_TABLE_LENGTH);
  if (lcb == 0) return {};
  return wordLoadTable(wfw2.source, le32(wfw2.fib + fibOffset), lcb);
}

WordPlc wfw2LoadPlc(int fibOffset, int entrySize) {
  return wordParsePlc(wfw2LoadTable(fibOffset), entrySize, WordOrder::Little);
}

namespace {

WordSubStory subStory(Wfw2Cursor* c) {
  bool used = c->present && (c->kind != STORY_HEADER || wfw2.ccpHdd != 0);
  return {&c->text, c->base, c->storyLast, used};
}

}  // namespace

int32_t wfw2FcFromPos(int32_t pos) { return wordFcOf(wfw2.text, pos); }

void wfw2LoadPieceTable() {
  std::vector<uint8_t> clx = wfw2LoadTable(FIB_CLX);
  if (!wordParseClx(clx, WordOrder::Little, &wfw2.pieces, WORD_CLX_LENGTH_SHORT)) rdrThrow(ERR_DAMAGED);
  Wfw2Cursor& main = wfw2.cursors[STORY_MAIN];
  wordStoryPieces(wfw2.pieces, &main.text,
                  {subStory(&wfw2.cursors[STORY_FOOTNOTE]), subStory(&wfw2.cursors[STORY_HEADER])});
  wfw2PositionCursor(&main, main.pos);
}

void wfw2PositionCursor(Wfw2Cursor* c, int32_t pos) {
  c->pos = pos;
  c->pushback = -1;
  wordPositionText(wfw2.text, &c->text, pos);
}

int wfw2NextChar(int32_t pos, Wfw2Cursor* c) {
  if (c->pushback >= 0) {
    int ch = c->pushback;
    c->pushback = -1;
    return ch;
  }
  // The main text's final paragraph mark lies in the document's last
  // piece, after the notes and headers.
  bool finalPiece = c->kind == STORY_MAIN && (wfw2.ccpFtn != 0 || wfw2.ccpHdd != 0);
  return wordNextChar(wfw2.text, &c->text, pos, finalPiece);
}
