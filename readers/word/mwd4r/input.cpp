// The file: every byte of the document is read through its FileObject, and
// a failing seek or read ends the command with the file's result code.
// Positions become file offsets directly or through the piece table.

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

constexpr uint8_t CLX_NONE = 0;  // a CLX that starts so holds no piece table

WordText text() { return {&mwd4.source, mwd4.fcMin, mwd4.complex ? &mwd4.pieces : nullptr}; }

// A story after the main text; one without characters does not end it.
WordSubStory subStory(Mwd4Cursor* c, int32_t length) { return {&c->text, c->start, c->last, c->present, length <= 0}; }

}  // namespace

int32_t mwd4FileRead(void* /*context*/, uint32_t offset, void* buf, int32_t count) {
  if (ResultCode r = fileSeek(mwd4.file, static_cast<int32_t>(offset), FILE_SEEK_START)) rdrThrow(r);
  int32_t got = fileReadLong(mwd4.file, buf, count);
  if (got == ERR_EOF) return 0;
  if (got < 0) rdrThrow(static_cast<ResultCode>(got));
  return got;
}

// The FIB names a table by a 32-bit offset and a 16-bit length.
std::vector<uint8_t> mwd4LoadTable(int fibOffset) {
  uint16_t lcb = le16(mwd4.fib + fibOffset + 4);
  if (lcb == 0) return {};
  return wordLoadTable(mwd4.source, le32(mwd4.fib + fibOffset), lcb);
}

WordPlc mwd4LoadPlc(int fibOffset, int entrySize) {
  return wordParsePlc(mwd4LoadTable(fibOffset), entrySize, WordOrder::Big);
}

void mwd4LoadPieceTable() {
  std::vector<uint8_t> clx = mwd4LoadTable(MFIB_CLX);
  if (clx.empty() || clx[0] == CLX_NONE) rdrThrow(ERR_PIECE_TABLE);
  if (!wordParseClx(clx, WordOrder::Big, &mwd4.pieces, WORD_CLX_LENGTH_SHORT)) rdrThrow(ERR_PIECE_TABLE);
  wordStoryPieces(
      mwd4.pieces, &mwd4.cursors[STORY_MAIN].text,
      {subStory(&mwd4.cursors[STORY_FOOTNOTE], mwd4.ccpFtn), subStory(&mwd4.cursors[STORY_HEADER], mwd4.ccpHdd)});
}

int32_t mwd4PosToFc(int32_t pos) {
  int32_t fc = 0;
  if (!mwd4.complex) {
    fc = wordAdd(pos, mwd4.fcMin);
  } else {
    int32_t i = mwd4.pieces.find(pos);
    if (i >= 0) fc = mwd4.pieces.fcOf(i, pos);
  }
  if (fc == 0) rdrThrow(ERR_TEXT_OFFSET);
  return fc;
}

void mwd4PositionCursor(Mwd4Cursor* c, int32_t pos) {
  c->pos = pos;
  c->runFirst = c->runLim = 0;
  c->runPiece = -1;
  wordPositionText(text(), &c->text, pos);
}

int mwd4NextChar(int32_t pos, Mwd4Cursor* c) {
  // The main text's final paragraph mark lies in the document's last piece,
  // after the notes and headers.
  bool otherStories = mwd4.ccpFtn != 0 || mwd4.ccpHdd != 0;
  return wordNextChar(text(), &c->text, pos, c->kind == STORY_MAIN && otherStories);
}
