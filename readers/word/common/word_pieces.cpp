#include "readers/word/common/word_pieces.h"

#include <algorithm>

int32_t WordPieceTable::find(int32_t cp) const {
  if (pieces.empty() || cp < positions.front() || cp >= positions.back()) return -1;
  auto it = std::upper_bound(positions.begin(), positions.end(), cp);
  return static_cast<int32_t>(it - positions.begin()) - 1;
}

bool wordParseClx(const std::vector<uint8_t>& clx, WordOrder order, WordPieceTable* out, int lengthSize) {
  *out = WordPieceTable{};
  WordCursor c(clx.data(), clx.size(), order);
  std::vector<std::pair<size_t, int32_t>> spans;
  while (c.has(1) && *c.here() == WORD_CLX_GRPPRL) {
    c.skip(1);
    uint16_t n = c.u16();
    size_t at = c.pos();
    if (!c.skip(n)) break;
    spans.emplace_back(at, n);
  }
  size_t tableAt = c.pos();
  c.skip(1);
  uint32_t length = lengthSize == WORD_CLX_LENGTH_SHORT ? c.u16() : c.u32();
  // The length is cut to the CLX before it is measured: what is left must
  // hold a piece.
  size_t room = c.remaining();
  if (length > room) length = static_cast<uint32_t>(room);
  if (!c.ok() || length < 4 + 4 + WORD_PIECE_DESCRIPTOR_SIZE) return false;
  size_t n = (length - 4) / (4 + WORD_PIECE_DESCRIPTOR_SIZE);
  if (n == 0) return false;
  WordCursor positions = c.sub(4 * (n + 1));
  WordCursor descriptors = c.sub(WORD_PIECE_DESCRIPTOR_SIZE * n);
  for (size_t i = 0; i <= n; ++i) {
    int32_t p = positions.s32();
    if (p < 0 || (!out->positions.empty() && p < out->positions.back())) break;
    out->positions.push_back(p);
  }
  if (out->positions.size() < 2) {
    *out = WordPieceTable{};
    return false;
  }
  size_t kept = out->positions.size() - 1;
  for (size_t i = 0; i < kept; ++i) {
    WordPiece piece;
    piece.flags = descriptors.u16();
    piece.fc = descriptors.s32();
    piece.prm = descriptors.u16();
    out->pieces.push_back(piece);
  }
  if (out->pieces.empty()) {
    *out = WordPieceTable{};
    return false;
  }
  out->clx.assign(clx.begin(), clx.begin() + static_cast<std::ptrdiff_t>(tableAt));
  for (const auto& [at, len] : spans) out->grpprls.push_back({static_cast<uint32_t>(at), len});
  return true;
}

WordSpan wordPrmSprms(const WordPieceTable& table, uint16_t prm, uint8_t single[2]) {
  if (prm & 1) {
    size_t index = prm >> 1;
    if (index >= table.grpprls.size()) return {};
    const WordPieceTable::Grpprl& g = table.grpprls[index];
    return {table.clx.data() + g.offset, g.length};
  }
  single[0] = static_cast<uint8_t>((prm >> 1) & 0x7F);
  single[1] = static_cast<uint8_t>(prm >> 8);
  return {single, 2};
}
