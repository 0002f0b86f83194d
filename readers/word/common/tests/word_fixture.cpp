/*
 * Builds, in memory, the byte structures that the Word readers' tests parse. Small helpers append
 * little-endian values to a growing byte vector, and the larger builders combine them. Order
 * matters, because every offset is taken from the vector's size at the time: the text goes in
 * first, then runs are mapped to file offsets through it, and the pages are appended after it. The
 * piece table and the bin table come back as separate byte strings for the caller to place.
 */
#include "readers/word/common/tests/word_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/bytes/bytes.h"

namespace {

constexpr int PAGE = 512;
// A page keeps its run count in a single byte, so 255 is the most it can record.
constexpr size_t MOST_RUNS = 255;

}  // namespace

WordBytes sprm(uint8_t opcode, WordBytes operand) {
  operand.insert(operand.begin(), opcode);
  return operand;
}

WordBytes sprm16(uint8_t opcode, int16_t value) {
  // The cast to unsigned before the shift gives a negative value its two's complement bytes, low
  // byte first: -2 becomes FE FF.
  return {opcode, static_cast<uint8_t>(value), static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8)};
}

WordBytes operator+(WordBytes a, const WordBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void wordPut16(WordBytes* b, uint32_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void wordPut32(WordBytes* b, uint32_t v) {
  wordPut16(b, v & 0xFFFF);
  wordPut16(b, v >> 16);
}

void wordAlign(WordBytes* b, size_t to) {
  while (b->size() % to) b->push_back(0);
}

WordBytes wordPlcBytes(const std::vector<int32_t>& positions, const std::vector<WordBytes>& entries) {
  WordBytes b;
  for (int32_t p : positions) wordPut32(&b, static_cast<uint32_t>(p));
  for (const WordBytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

WordBytes wordFieldPlc(const std::vector<WordFixtureField>& fields, int32_t storyLength) {
  std::vector<int32_t> positions;
  std::vector<WordBytes> entries;
  for (const WordFixtureField& f : fields) {
    positions.push_back(f.pos);
    entries.push_back({f.mark, f.type});
  }
  // The story's length closes the last range, so there is one more position than there are
  // entries.
  positions.push_back(storyLength);
  return wordPlcBytes(positions, entries);
}

std::vector<WordFixtureRun> wordContiguousRuns(std::vector<WordFixtureRun> runs, int32_t first, int32_t lim) {
  std::sort(runs.begin(), runs.end(),
            [](const WordFixtureRun& a, const WordFixtureRun& b) { return a.first < b.first; });
  std::vector<WordFixtureRun> out;
  int32_t at = first;
  for (const WordFixtureRun& r : runs) {
    // An empty run covers the gap: with first 0, lim 10 and one run [2, 4), the result is [0, 2),
    // [2, 4), [4, 10).
    if (r.first > at) out.push_back({at, r.first, {}});
    out.push_back(r);
    at = std::max(at, r.lim);
  }
  if (at < lim) out.push_back({at, lim, {}});
  return out;
}

WordFixtureText::WordFixtureText(const std::string& text, const std::vector<WordFixturePiece>& pieces, WordBytes* file)
    : pieces_(pieces), pieceFc_(pieces.size()) {
  first_ = static_cast<int32_t>(file->size());
  if (pieces.empty()) {
    file->insert(file->end(), text.begin(), text.end());
  } else {
    for (size_t k = pieces.size(); k-- > 0;) {
      pieceFc_[k] = static_cast<int32_t>(file->size());
      file->insert(file->end(), text.begin() + pieces[k].first, text.begin() + pieces[k].lim);
    }
  }
  end_ = static_cast<int32_t>(file->size());
}

// With pieces [0, 3) and [3, 5) put at file offset 100, the second lies at 100 and the first at
// 102, so position 1 gives 103 and position 3 gives 100. A position in no piece, such as the
// text's end, gives the end of the stored text.
int32_t WordFixtureText::fcOf(int32_t cp) const {
  if (pieces_.empty()) return first_ + cp;
  for (size_t k = 0; k < pieces_.size(); ++k)
    if (cp >= pieces_[k].first && cp < pieces_[k].lim) return pieceFc_[k] + cp - pieces_[k].first;
  return end_;
}

void WordFixtureText::addRuns(int32_t first, int32_t lim, const WordBytes& exception,
                              std::vector<WordFixtureRun>* out) const {
  if (pieces_.empty()) {
    out->push_back({first_ + first, first_ + lim, exception});
    return;
  }
  for (const WordFixturePiece& p : pieces_) {
    int32_t a = std::max(first, p.first), b = std::min(lim, p.lim);
    // The end is counted from the start's offset, since position b may open another piece that is
    // stored elsewhere.
    if (a < b) out->push_back({fcOf(a), fcOf(a) + (b - a), exception});
  }
}

WordBytes wordWritePages(WordBytes* file, const WordFixtureText& text, const std::vector<WordFixtureRun>& runs,
                         int entrySize) {
  // Page numbers are file offsets divided by 512, so each page must begin on a multiple of it.
  wordAlign(file, PAGE);
  WordFixturePages paged = wordPackPages(wordContiguousRuns(runs, text.first(), text.end()), entrySize);
  std::vector<WordBytes> numbers;
  for (const WordBytes& page : paged.pages) {
    WordBytes number;
    wordPut16(&number, static_cast<uint32_t>(file->size() / PAGE));
    numbers.push_back(number);
    file->insert(file->end(), page.begin(), page.end());
  }
  return wordPlcBytes(paged.firsts, numbers);
}

WordBytes wordClxBytes(const std::vector<WordBytes>& grpprls, const std::vector<WordFixturePiece>& pieces,
                       const WordFixtureText& text, int lengthSize) {
  WordBytes clx;
  for (const WordBytes& g : grpprls) {
    clx.push_back(1);
    wordPut16(&clx, static_cast<uint32_t>(g.size()));
    clx.insert(clx.end(), g.begin(), g.end());
  }
  clx.push_back(2);
  // One more 4-byte position than pieces, and 8 bytes for each piece: two pieces take 12 + 16 =
  // 28.
  uint32_t length = static_cast<uint32_t>(4 + 12 * pieces.size());
  if (lengthSize == 2)
    wordPut16(&clx, length);
  else
    wordPut32(&clx, length);
  for (const WordFixturePiece& p : pieces) wordPut32(&clx, static_cast<uint32_t>(p.first));
  // Needs at least one piece; the text must have been built from these same pieces for the offsets
  // below to match.
  wordPut32(&clx, static_cast<uint32_t>(pieces.back().lim));
  for (size_t k = 0; k < pieces.size(); ++k) {
    wordPut16(&clx, pieces[k].flags);
    wordPut32(&clx, static_cast<uint32_t>(text.pieceFc(k)));
    wordPut16(&clx, pieces[k].prm);
  }
  return clx;
}

WordFixturePages wordPackPages(const std::vector<WordFixtureRun>& runs, int entrySize) {
  WordFixturePages out;
  size_t i = 0;
  while (i < runs.size()) {
    WordBytes page(PAGE, 0);
    std::vector<size_t> taken;
    int top = PAGE - 1;
    std::vector<int> offsets;
    size_t j = i;
    for (; j < runs.size() && taken.size() < MOST_RUNS; ++j) {
      int n = static_cast<int>(taken.size()) + 1;
      int size = static_cast<int>(runs[j].exception.size());
      // Rounded down to even because the entry stores half the offset in one byte. In a fresh page
      // a 5-byte exception goes to 506, stored as 253.
      int at = size ? ((top - size) & ~1) : top;
      // The page is full when n + 1 offsets and n entries would reach into the exceptions growing
      // down from the end.
      if (4 * (n + 1) + n * entrySize > at) break;
      taken.push_back(j);
      offsets.push_back(size ? at : 0);
      if (size) {
        std::memcpy(page.data() + at, runs[j].exception.data(), static_cast<size_t>(size));
        top = at;
      }
    }
    // Without this, a run that does not fit an empty page would leave i unchanged and the loop
    // would never end.
    if (taken.empty()) throw std::runtime_error("an exception larger than a page");
    int n = static_cast<int>(taken.size());
    for (int k = 0; k < n; ++k)
      putLe32(page.data() + 4 * k, static_cast<uint32_t>(runs[taken[static_cast<size_t>(k)]].first));
    putLe32(page.data() + 4 * n, static_cast<uint32_t>(runs[taken.back()].lim));
    for (int k = 0; k < n; ++k)
      page[static_cast<size_t>(4 * (n + 1) + k * entrySize)] =
          static_cast<uint8_t>(offsets[static_cast<size_t>(k)] / 2);
    page[PAGE - 1] = static_cast<uint8_t>(n);
    out.pages.push_back(page);
    out.firsts.push_back(runs[i].first);
    i = j;
  }
  if (!runs.empty()) out.firsts.push_back(runs.back().lim);
  return out;
}
