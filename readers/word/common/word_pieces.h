// The piece table of a complex (fast-saved) document: the text is a list of
// pieces, each a run of character positions stored at a file offset of its
// own, with a property modifier (PRM) applied over the text's exceptions.
// It comes from the CLX, whose leading entries are the grpprls that PRMs
// name by index.
#pragma once
#include <cstdint>
#include <vector>

#include "readers/word/common/word_order.h"

inline constexpr uint8_t WORD_CLX_GRPPRL = 1;         // the lead byte of a grpprl entry
inline constexpr int WORD_PIECE_DESCRIPTOR_SIZE = 8;  // flags word, file offset, PRM
inline constexpr uint16_t WORD_PIECE_NO_PARA_END = 0x0001;

struct WordPiece {
  uint16_t flags = 0;
  int32_t fc = 0;
  uint16_t prm = 0;
};

// A run of bytes inside the CLX copy.
struct WordSpan {
  const uint8_t* bytes = nullptr;
  int32_t length = 0;
};

struct WordPieceTable {
  std::vector<int32_t> positions;  // count() + 1, none below the one before
  std::vector<WordPiece> pieces;
  std::vector<uint8_t> clx;  // the CLX bytes ahead of the piece table
  struct Grpprl {
    uint32_t offset;  // in clx
    int32_t length;
  };
  std::vector<Grpprl> grpprls;  // the grpprl entries in them, in order

  int32_t count() const { return static_cast<int32_t>(pieces.size()); }
  // The piece whose positions hold cp, or -1.
  int32_t find(int32_t cp) const;
  // The file offset of cp in piece i.
  // (An offset past 32 bits wraps: it then lies in no table and no stream.)
  int32_t fcOf(int32_t i, int32_t cp) const {
    return static_cast<int32_t>(static_cast<uint32_t>(cp - positions[static_cast<size_t>(i)]) +
                                static_cast<uint32_t>(pieces[static_cast<size_t>(i)].fc));
  }
  // The bytes of pieces in piece i: positions[i + 1] - positions[i].
  int32_t length(int32_t i) const { return positions[static_cast<size_t>(i) + 1] - positions[static_cast<size_t>(i)]; }
};

// How many bytes the piece table's length takes: 4 in Word 6, 2 in Word for
// Windows 2 and Macintosh Word.
inline constexpr int WORD_CLX_LENGTH_LONG = 4;
inline constexpr int WORD_CLX_LENGTH_SHORT = 2;

// Walks the CLX: grpprl entries {1, 16-bit length n, n bytes}, then the
// piece table {lead byte, length L of lengthSize bytes, positions,
// descriptors} of (L - 4) / 12 pieces. Lengths are bounded by the CLX; a
// position that is negative or falls below its predecessor ends the table.
// False when no piece is found.
bool wordParseClx(const std::vector<uint8_t>& clx, WordOrder order, WordPieceTable* out,
                  int lengthSize = WORD_CLX_LENGTH_LONG);

// A PRM as sprm bytes: bit 0 set names grpprl PRM >> 1 of the CLX (empty
// when there is none); bit 0 clear is one sprm, opcode (PRM >> 1) & 0x7F
// with the operand PRM >> 8, written into single[2].
WordSpan wordPrmSprms(const WordPieceTable& table, uint16_t prm, uint8_t single[2]);
