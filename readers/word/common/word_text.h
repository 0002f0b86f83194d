// Reading a story's characters. A non-complex document holds its text in
// one run from its first text byte; a complex (fast-saved) one in pieces,
// each at a file offset of its own, read through the piece table. A story
// reads through a buffer of its own, a piece at a time.
#pragma once
#include <cstdint>

#include "readers/word/common/word_pieces.h"
#include "readers/word/common/word_source.h"

// Large enough that a run of plain text goes out in few calls.
inline constexpr int WORD_TEXT_BUFFER = 32768;

// Where a story's reading stands.
struct WordTextCursor {
  int32_t piece = 0;        // the piece being read (complex)
  int32_t lastPiece = -1;   // the story's last piece
  int32_t pieceLength = 0;
  int32_t pieceOffset = 0;  // characters read in the piece
  uint8_t buffer[WORD_TEXT_BUFFER] = {};
  int32_t fill = 0;
  int32_t readPos = 0;
};

// What reading needs of the document.
struct WordText {
  const WordSource* source = nullptr;
  int32_t fcMin = 0;                     // the first text byte (non-complex)
  const WordPieceTable* pieces = nullptr;  // null: not complex
};

// The piece that holds pos; the first or last one when pos lies before or
// past them all.
int32_t wordPieceAt(const WordPieceTable& pieces, int32_t pos);
// Puts the cursor at pos: in a complex document its piece is entered and
// read up to pos; otherwise the next read fills the buffer at pos.
void wordPositionText(const WordText& text, WordTextCursor* c, int32_t pos);
// The character at pos (the one after the last read), 0 to 255, or -1 at
// the end of the data or past the story's last piece. With lastPieceFollows
// (the main text of a document with notes or headers) the read goes on past
// the story's last piece in the document's last one, where the main text's
// final paragraph mark is kept.
int wordNextChar(const WordText& text, WordTextCursor* c, int32_t pos, bool lastPieceFollows);
// The bytes read ahead into the buffer and not yet taken: their count, and
// where they start in *at.
int32_t wordBufferedText(const WordTextCursor& c, const uint8_t** at);
// Takes n of them, as n calls of wordNextChar would.
void wordTakeBufferedText(const WordText& text, WordTextCursor* c, int32_t n);
