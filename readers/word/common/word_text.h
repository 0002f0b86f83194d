// Reading a story's characters. A non-complex document holds its text in
// one run from its first text byte; a complex (fast-saved) one in pieces,
// each at a file offset of its own, read through the piece table. A story
// reads through a buffer of its own, a piece at a time.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

#include "readers/word/common/word_pieces.h"
#include "readers/word/common/word_source.h"

// Large enough that a run of plain text goes out in few calls.
inline constexpr int WORD_TEXT_BUFFER = 32768;

// Where a story's reading stands.
struct WordTextCursor {
  int32_t piece = 0;       // the piece being read (complex)
  int32_t lastPiece = -1;  // the story's last piece
  int32_t pieceLength = 0;
  int32_t pieceOffset = 0;  // characters read in the piece
  uint8_t buffer[WORD_TEXT_BUFFER] = {};
  int32_t fill = 0;
  int32_t readPos = 0;
};

// What reading needs of the document.
struct WordText {
  const WordSource* source = nullptr;
  int32_t fcMin = 0;                       // the first text byte (non-complex)
  const WordPieceTable* pieces = nullptr;  // null: not complex
};

// The piece that holds pos; the first or last one when pos lies before or
// past them all.
int32_t wordPieceAt(const WordPieceTable& pieces, int32_t pos);
// The file offset of pos; in a complex document a position in no piece is
// a structure error (ERR_POS_NOT_IN_PIECE, thrown).
int32_t wordFcOf(const WordText& text, int32_t pos);

// The text lengths of a document's stories, as its FIB gives them: a
// negative one, or a sum past the 32-bit positions, is damage
// (ERR_DAMAGED, thrown).
void wordCheckStoryLengths(std::span<const int32_t> lengths);

// A story after the main one (notes, headers) in a complex document: its
// cursor, its first and last position, whether the document has it, and
// whether it holds no character.
struct WordSubStory {
  WordTextCursor* text;
  int32_t first, last;
  bool present;
  bool empty = false;
};
// Each story's first and last piece: a present sub-story's hold its first
// and last positions; the main story's run from the first piece to the one
// before the first sub-story's that is present and not empty.
void wordStoryPieces(const WordPieceTable& pieces, WordTextCursor* main, std::initializer_list<WordSubStory> subs);

// Puts the cursor at pos: in a complex document its piece is entered and
// read up to pos; otherwise the next read fills the buffer at pos.
void wordPositionText(const WordText& text, WordTextCursor* c, int32_t pos);
// The character at pos (the one after the last read), 0 to 255, or
// CH_END_OF_DATA at the end of the data or past the story's last piece.
// With lastPieceFollows (the main text of a document with notes or
// headers) the read goes on past the story's last piece in the document's
// last one, where the main text's final paragraph mark is kept.
int wordNextChar(const WordText& text, WordTextCursor* c, int32_t pos, bool lastPieceFollows);
// The bytes read ahead into the buffer and not yet taken: their count, and
// where they start in *at.
int32_t wordBufferedText(const WordTextCursor& c, const uint8_t** at);
// Takes n of them, as n calls of wordNextChar would.
void wordTakeBufferedText(const WordText& text, WordTextCursor* c, int32_t n);

// How many of the first room bytes at at are plain text: tabs and bytes
// from a space up, those of the upper half only where upper; and whether
// any of them is in the upper half.
int32_t wordTextLength(const uint8_t* at, int64_t room, bool upper, bool* upperSeen);
// Emits and takes the plain text the buffer holds ahead, at most room
// characters: the lower half as it stands, the upper half through
// upperTable (256 bytes that leave the lower half as it stands; null: the
// run stops at the upper half). Returns how many.
int32_t wordEmitTextRun(const WordText& text, WordTextCursor* c, int64_t room, const uint8_t* upperTable);
