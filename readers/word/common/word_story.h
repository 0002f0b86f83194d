// A story's text read a byte at a time: straight from the file offset of
// position 0 on in a simple document, piece by piece in a complex
// (fast-saved) one, through a buffer read ahead.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "readers/word/common/word_fkp.h"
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
// The file offset of pos; in a complex document a position in no piece is
// a structure error (ERR_POS_NOT_IN_PIECE, thrown).
int32_t wordFcOf(const WordTextSource& text, int32_t pos);

// The end of the paragraph that holds pos in a complex document: from
// pos's piece on, the first piece that may hold a paragraph end and holds
// the end of the paragraph run at its first offset (pos's own in pos's
// piece): that run, the piece, and the paragraph's last position. A
// position in no piece is a structure error (ERR_POS_NOT_IN_PIECE), and so
// is a paragraph that ends in no piece (ERR_PIECE_RANGE); both are thrown.
struct WordPieceParaEnd {
  WordFkpRun run;
  int32_t piece = -1;
  int32_t markPos = -1;
};
WordPieceParaEnd wordPieceParaEnd(const WordPieceTable& pieces, const WordBinTable& papx, int32_t pos);

// A story after the main one (notes, headers) in a complex document: its
// cursor, its first and last position, and whether the document has it.
struct WordSubStory {
  WordTextCursor* text;
  int32_t first, last;
  bool used;
};
// Each story's first and last piece: a sub-story's hold its first and last
// positions; the main story's run from the first piece to the one before
// the first sub-story's.
void wordStoryPieces(const WordPieceTable& pieces, WordTextCursor* main, std::initializer_list<WordSubStory> subs);
// Puts the cursor at pos: in a complex document its piece entered and read
// up to pos.
void wordPositionText(const WordTextSource& text, WordTextCursor* c, int32_t pos);
// The byte at pos, the position after the one read before: 0 to 255, or
// CH_END_OF_DATA past the data or past the story's last piece. With
// finalPiece the story goes on past its last piece into the document's
// last one, where the main text's final paragraph mark lies after the
// other stories.
int wordNextChar(const WordTextSource& text, WordTextCursor* c, int32_t pos, bool finalPiece);

// In a simple document, the bytes read ahead after the last one taken, for
// a reader that takes a run of them at once: how many, at *bytes; and
// taking n of them.
inline int32_t wordBuffered(const WordTextCursor& c, const uint8_t** bytes) {
  *bytes = c.buffer + c.readPos;
  return c.fill - c.readPos;
}
inline void wordTakeBuffered(WordTextCursor* c, int32_t n) { c->readPos += n; }
