#include "readers/word/common/word_story.h"

#include <algorithm>

#include "framework/reader/dispatch.h"
#include "readers/word/common/word_text.h"

namespace {

void enterPiece(const WordTextSource& text, WordTextCursor* c, int32_t piece) {
  c->piece = piece;
  c->pieceLength = text.pieces->length(piece);
  c->pieceOffset = 0;
  int32_t n = std::min<int32_t>(WORD_TEXT_BUFFER, c->pieceLength);
  c->fill = wordReadAt(*text.source, static_cast<uint32_t>(text.pieces->pieces[static_cast<size_t>(piece)].fc),
                       c->buffer, n);
  c->readPos = 0;
}

bool complex(const WordTextSource& text) { return text.pieces != nullptr; }

}  // namespace

int32_t wordPieceAt(const WordPieceTable& pieces, int32_t pos) {
  int32_t i = pieces.find(pos);
  if (i >= 0) return i;
  return pos < pieces.positions.front() ? 0 : pieces.count() - 1;
}

int32_t wordFcOf(const WordTextSource& text, int32_t pos) {
  if (!complex(text)) return wordAdd(pos, text.fcMin);
  int32_t i = text.pieces->find(pos);
  if (i < 0) rdrThrow(ERR_POS_NOT_IN_PIECE);
  return text.pieces->fcOf(i, pos);
}

WordPieceParaEnd wordPieceParaEnd(const WordPieceTable& pieces, const WordBinTable& papx, int32_t pos) {
  int32_t first = pieces.find(pos);
  if (first < 0) rdrThrow(ERR_POS_NOT_IN_PIECE);
  int32_t fc = pieces.fcOf(first, pos);
  for (int32_t k = first; k < pieces.count(); ++k) {
    const WordPiece& piece = pieces.pieces[static_cast<size_t>(k)];
    if (k > first) fc = piece.fc;
    WordPieceParaEnd end;
    if ((piece.flags & WORD_PIECE_NO_PARA_END) == 0 && wordFindRun(papx, fc, &end.run) && end.run.fcLim > fc &&
        end.run.fcLim <= int64_t{piece.fc} + pieces.length(k)) {
      end.piece = k;
      end.markPos = wordAdd(pieces.positions[static_cast<size_t>(k)], int64_t{end.run.fcLim} - 1 - piece.fc);
      return end;
    }
  }
  rdrThrow(ERR_PIECE_RANGE);
}

void wordStoryPieces(const WordPieceTable& pieces, WordTextCursor* main, std::initializer_list<WordSubStory> subs) {
  int32_t mainLast = pieces.count() - 1;
  bool firstSub = true;
  for (const WordSubStory& s : subs) {
    if (!s.used) continue;
    s.text->piece = wordPieceAt(pieces, s.first);
    s.text->lastPiece = wordPieceAt(pieces, std::max(s.first, s.last));
    if (firstSub) mainLast = std::max(0, s.text->piece - 1);
    firstSub = false;
  }
  main->piece = 0;
  main->lastPiece = mainLast;
}

void wordPositionText(const WordTextSource& text, WordTextCursor* c, int32_t pos) {
  if (!complex(text)) {
    c->fill = 0;
    c->readPos = 0;
    return;
  }
  if (text.pieces->count() == 0) return;
  enterPiece(text, c, wordPieceAt(*text.pieces, pos));
  int32_t skip = std::clamp(pos - text.pieces->positions[static_cast<size_t>(c->piece)], 0, c->pieceLength);
  if (skip > 0) {
    c->pieceOffset = skip;
    c->fill = 0;
    c->readPos = 0;
  }
}

int wordNextChar(const WordTextSource& text, WordTextCursor* c, int32_t pos, bool finalPiece) {
  if (!complex(text)) {
    if (c->readPos >= c->fill) {
      c->fill = wordReadAt(*text.source, static_cast<uint32_t>(wordAdd(pos, text.fcMin)), c->buffer, WORD_TEXT_BUFFER);
      c->readPos = 0;
      if (c->fill <= 0) return CH_END_OF_DATA;
    }
    return c->buffer[c->readPos++];
  }
  const WordPieceTable& pieces = *text.pieces;
  if (c->pieceOffset >= c->pieceLength) {
    int32_t next = c->piece + 1;
    if (next > c->lastPiece) {
      if (!finalPiece || c->piece >= pieces.count() - 1) return CH_END_OF_DATA;
      next = pieces.count() - 1;
      c->lastPiece = next;
    }
    enterPiece(text, c, next);
  }
  if (c->readPos >= c->fill) {
    int32_t fc = wordAdd(pieces.pieces[static_cast<size_t>(c->piece)].fc, c->pieceOffset);
    int32_t n = std::min<int32_t>(WORD_TEXT_BUFFER, c->pieceLength - c->pieceOffset);
    c->fill = wordReadAt(*text.source, static_cast<uint32_t>(fc), c->buffer, n);
    c->readPos = 0;
  }
  if (c->fill <= 0) return CH_END_OF_DATA;
  ++c->pieceOffset;
  return c->buffer[c->readPos++];
}
