// A story's text read a byte at a time: straight from the file offset of
// position 0 on in a simple document, piece by piece in a complex
// (fast-saved) one, through a buffer read ahead.
#pragma once
#include <cstdint>

#include "readers/word/common/word_pieces.h"
#include "readers/word/common/word_source.h"

inline constexpr int WORD_TEXT_BUFFER = 512;

// Where the document's text lies.
struct WordTextSource {
  const WordSource* source = nullptr;
  const WordPieceTable* pieces = nullptr;  // null: a simple document
  int32_t fcMin = 0;                       // a simple document's position 0
};

// A story's place in the text: its piece and what is read of it (complex
// documents), the buffer and how far it is read.
struct WordTextCursor {
  int32_t piece = 0;
  int32_t lastPiece = -1;  // the story's last
  int32_t pieceLength = 0;
  int32_t pieceOffset = 0;
  uint8_t buffer[WORD_TEXT_BUFFER] = {};
  int32_t fill = 0;
  int32_t readPos = 0;
};

// The piece that holds pos, or the first or last one when pos lies before
// or past them all.
int32_t wordPieceAt(const WordPieceTable& pieces, int32_t pos);
// Puts the cursor at pos: in a complex document its piece entered and read
// up to pos.
void wordPositionText(const WordTextSource& text, WordTextCursor* c, int32_t pos);
// The byte at pos, the position after the one read before: 0 to 255, or
// CH_END_OF_DATA past the data or past the story's last piece. With
// finalPiece the story goes on past its last piece into the document's
// last one, where the main text's final paragraph mark lies after the
// other stories.
int wordNextChar(const WordTextSource& text, WordTextCursor* c, int32_t pos, bool finalPiece);
