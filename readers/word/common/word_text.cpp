#include "readers/word/common/word_text.h"

#include <algorithm>

namespace {

// A file offset from a position and a base, kept inside 32 bits: a sum past
// them lies in no source.
uint32_t offsetOf(int64_t base, int64_t pos) {
  int64_t s = base + pos;
  return s < 0 || s > INT32_MAX ? UINT32_MAX : static_cast<uint32_t>(s);
}

void enterPiece(const WordText& text, WordTextCursor* c, int32_t piece) {
  c->piece = piece;
  c->pieceLength = text.pieces->length(piece);
  c->pieceOffset = 0;
  int32_t n = std::min<int32_t>(WORD_TEXT_BUFFER, c->pieceLength);
  c->fill = wordReadAt(*text.source, static_cast<uint32_t>(text.pieces->pieces[static_cast<size_t>(piece)].fc),
                       c->buffer, n);
  c->readPos = 0;
}

}  // namespace

int32_t wordPieceAt(const WordPieceTable& pieces, int32_t pos) {
  int32_t i = pieces.find(pos);
  if (i >= 0) return i;
  return pos < pieces.positions.front() ? 0 : pieces.count() - 1;
}

void wordPositionText(const WordText& text, WordTextCursor* c, int32_t pos) {
  if (text.pieces == nullptr) {
    c->fill = 0;
    c->readPos = 0;
    return;
  }
  const WordPieceTable& t = *text.pieces;
  if (t.count() == 0) return;
  enterPiece(text, c, wordPieceAt(t, pos));
  int32_t skip = std::clamp(pos - t.positions[static_cast<size_t>(c->piece)], 0, c->pieceLength);
  if (skip > 0) {
    c->pieceOffset = skip;
    c->fill = 0;
    c->readPos = 0;
  }
}

int wordNextChar(const WordText& text, WordTextCursor* c, int32_t pos, bool lastPieceFollows) {
  if (text.pieces == nullptr) {
    if (c->readPos >= c->fill) {
      c->fill = wordReadAt(*text.source, offsetOf(text.fcMin, pos), c->buffer, WORD_TEXT_BUFFER);
      c->readPos = 0;
      if (c->fill <= 0) return -1;
    }
    return c->buffer[c->readPos++];
  }
  const WordPieceTable& t = *text.pieces;
  if (c->pieceOffset >= c->pieceLength) {
    int32_t next = c->piece + 1;
    if (next > c->lastPiece) {
      if (!lastPieceFollows || c->piece >= t.count() - 1) return -1;
      next = t.count() - 1;
      c->lastPiece = next;
    }
    enterPiece(text, c, next);
  }
  if (c->readPos >= c->fill) {
    uint32_t fc = offsetOf(t.pieces[static_cast<size_t>(c->piece)].fc, c->pieceOffset);
    int32_t n = std::min<int32_t>(WORD_TEXT_BUFFER, c->pieceLength - c->pieceOffset);
    c->fill = wordReadAt(*text.source, fc, c->buffer, n);
    c->readPos = 0;
  }
  if (c->fill <= 0) return -1;
  ++c->pieceOffset;
  return c->buffer[c->readPos++];
}

int32_t wordBufferedText(const WordTextCursor& c, const uint8_t** at) {
  *at = c.buffer + c.readPos;
  return std::max(c.fill - c.readPos, 0);
}

void wordTakeBufferedText(const WordText& text, WordTextCursor* c, int32_t n) {
  c->readPos += n;
  if (text.pieces != nullptr) c->pieceOffset += n;
}
