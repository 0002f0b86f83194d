#include "readers/word/common/word_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "readers/word/common/word_chars.h"
#include "readers/word/common/word_positions.h"

namespace {

enum : uint8_t {
  TAB = 9,
  FIRST_TEXT = 32,  // below it only the tab is text
};

// Eight bytes at a time: each byte's top bit answers for the byte. In
// notText no sum carries into the next byte, so each answer is exact.
constexpr uint64_t ONES = 0x0101010101010101;
constexpr uint64_t TOPS = 0x8080808080808080;
constexpr uint64_t LOWS = ~TOPS;

// The top bits of the bytes that are neither a tab nor from a space up.
uint64_t notText(uint64_t x) {
  uint64_t printed = ((x & LOWS) + (0x80 - FIRST_TEXT) * ONES) | x;
  uint64_t t = x ^ (TAB * ONES);
  uint64_t notTab = ((t & LOWS) + LOWS) | t;
  return ~printed & notTab & TOPS;
}

// Which byte in memory order is the first with its top bit set (flags != 0),
// and the mask of the bytes before byte i.
int firstFlagged(uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(flags) / 8;
  return std::countl_zero(flags) / 8;
}
uint64_t bytesBefore(int i) {
  if constexpr (std::endian::native == std::endian::little) return (uint64_t{1} << (8 * i)) - 1;
  return i == 0 ? 0 : ~(~uint64_t{0} >> (8 * i));
}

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
  c->fill =
      wordReadAt(*text.source, static_cast<uint32_t>(text.pieces->pieces[static_cast<size_t>(piece)].fc), c->buffer, n);
  c->readPos = 0;
}

}  // namespace

int32_t wordPieceAt(const WordPieceTable& pieces, int32_t pos) {
  int32_t i = pieces.find(pos);
  if (i >= 0) return i;
  return pos < pieces.positions.front() ? 0 : pieces.count() - 1;
}

int32_t wordFcOf(const WordText& text, int32_t pos) {
  if (text.pieces == nullptr) return wordAdd(pos, text.fcMin);
  int32_t i = text.pieces->find(pos);
  if (i < 0) rdrThrow(ERR_POS_NOT_IN_PIECE);
  return text.pieces->fcOf(i, pos);
}

void wordCheckStoryLengths(std::span<const int32_t> lengths) {
  int64_t sum = 0;
  for (int32_t n : lengths) {
    if (n < 0) rdrThrow(ERR_DAMAGED);
    sum += n;
  }
  if (sum >= INT32_MAX) rdrThrow(ERR_DAMAGED);
}

void wordStoryPieces(const WordPieceTable& pieces, WordTextCursor* main, std::initializer_list<WordSubStory> subs) {
  int32_t mainLast = pieces.count() - 1;
  bool firstSub = true;
  for (const WordSubStory& s : subs) {
    if (!s.present) continue;
    s.text->piece = wordPieceAt(pieces, s.first);
    s.text->lastPiece = wordPieceAt(pieces, std::max(s.first, s.last));
    if (s.empty) continue;
    if (firstSub) mainLast = std::max(0, s.text->piece - 1);
    firstSub = false;
  }
  main->piece = 0;
  main->lastPiece = mainLast;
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
      if (c->fill <= 0) return CH_END_OF_DATA;
    }
    return c->buffer[c->readPos++];
  }
  const WordPieceTable& t = *text.pieces;
  if (c->pieceOffset >= c->pieceLength) {
    int32_t next = c->piece + 1;
    if (next > c->lastPiece) {
      if (!lastPieceFollows || c->piece >= t.count() - 1) return CH_END_OF_DATA;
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
  if (c->fill <= 0) return CH_END_OF_DATA;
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

int32_t wordTextLength(const uint8_t* at, int64_t room, bool upper, bool* upperSeen) {
  uint64_t refused = upper ? 0 : TOPS;
  uint64_t tops = 0;
  int64_t n = 0;
  // Takes a block of k bytes, or the ones before its first that is not text.
  auto block = [&](uint64_t x, int64_t k) {
    // A quick look first: taking 0x20 from each byte sets the top bit of one
    // below it; a borrow between bytes needs such a byte first.
    if ((((x - FIRST_TEXT * ONES) & ~x & TOPS) | (x & refused)) != 0) {
      if (uint64_t stops = notText(x) | (x & refused)) {
        int first = firstFlagged(stops);
        tops |= x & TOPS & bytesBefore(first);
        n += first;
        return false;
      }
    }
    tops |= x & TOPS;
    n += k;
    return true;
  };
  bool open = true;
  while (open && n + int64_t{sizeof(uint64_t)} <= room) {
    uint64_t x;
    std::memcpy(&x, at + n, sizeof x);
    open = block(x, sizeof x);
  }
  if (open && n < room) {
    // The short last block is filled up with spaces, which are text.
    uint64_t x = FIRST_TEXT * ONES;
    int64_t k = room - n;
    std::memcpy(&x, at + n, static_cast<size_t>(k));
    block(x, k);
  }
  *upperSeen = tops != 0;
  return static_cast<int32_t>(n);
}

int32_t wordEmitTextRun(const WordText& text, WordTextCursor* c, int64_t room, const uint8_t* upperTable) {
  const uint8_t* at;
  room = std::min<int64_t>(room, wordBufferedText(*c, &at));
  bool upper = false;
  int32_t n = wordTextLength(at, room, upperTable != nullptr, &upper);
  if (n == 0) return 0;
  if (upper)
    recEmitText(at, n, upperTable);
  else
    recEmitText(at, n);
  wordTakeBufferedText(text, c, n);
  return n;
}
