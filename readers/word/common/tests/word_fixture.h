// What the Word readers' fixture builders share: little-endian bytes, PLCs,
// and the formatted disk pages over runs of text, each run with its
// property exception.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using WordBytes = std::vector<uint8_t>;

// Sprm bytes in a readable form: sprm(5, {1}) is {5, 1}.
WordBytes sprm(uint8_t opcode, WordBytes operand = {});
WordBytes sprm16(uint8_t opcode, int16_t value);
WordBytes operator+(WordBytes a, const WordBytes& b);

void wordPut16(WordBytes* b, uint32_t v);
void wordPut32(WordBytes* b, uint32_t v);
// Zeros up to the next multiple of `to`.
void wordAlign(WordBytes* b, size_t to);
// The positions (32-bit), then the entries.
WordBytes wordPlcBytes(const std::vector<int32_t>& positions, const std::vector<WordBytes>& entries);

// A field mark of a story's field table.
struct WordFixtureField {
  int32_t pos;  // relative to the story
  uint8_t mark, type;
};
// The field table of a story of this length.
WordBytes wordFieldPlc(const std::vector<WordFixtureField>& fields, int32_t storyLength);

// A run of file offsets [first, lim) with its exception, count byte
// included; an empty exception is none.
struct WordFixtureRun {
  int32_t first, lim;
  WordBytes exception;
};

// Pages and, for the bin table, each page's first offset and then the
// last page's end.
struct WordFixturePages {
  std::vector<WordBytes> pages;
  std::vector<int32_t> firsts;
};

// The runs sorted, and the gaps between them and up to first and lim
// filled with runs without an exception.
std::vector<WordFixtureRun> wordContiguousRuns(std::vector<WordFixtureRun> runs, int32_t first, int32_t lim);
// A piece of a complex document's text: positions [first, lim), with its PRM.
struct WordFixturePiece {
  int32_t first, lim;
  uint16_t prm = 0;
  uint16_t flags = 0;
};

// A document's text in its file: whole from where it is put, or without
// pieces, or with its pieces stored last first, so that a reader that does
// not follow them reads the text out of order.
class WordFixtureText {
 public:
  WordFixtureText(const std::string& text, const std::vector<WordFixturePiece>& pieces, WordBytes* file);
  // The file offsets the text takes.
  int32_t first() const { return first_; }
  int32_t end() const { return end_; }
  int32_t fcOf(int32_t cp) const;
  int32_t pieceFc(size_t k) const { return pieceFc_.at(k); }
  // A run of positions as runs of file offsets, one per piece it crosses.
  void addRuns(int32_t first, int32_t lim, const WordBytes& exception, std::vector<WordFixtureRun>* out) const;

 private:
  std::vector<WordFixturePiece> pieces_;
  std::vector<int32_t> pieceFc_;
  int32_t first_ = 0, end_ = 0;
};

// The formatted disk pages of runs over the text (the gaps filled), put
// into the file from its next page on; the bin table of their page numbers.
WordBytes wordWritePages(WordBytes* file, const WordFixtureText& text, const std::vector<WordFixtureRun>& runs,
                         int entrySize);

// A CLX: the grpprl entries, then the piece table, whose length takes
// lengthSize bytes.
WordBytes wordClxBytes(const std::vector<WordBytes>& grpprls, const std::vector<WordFixturePiece>& pieces,
                       const WordFixtureText& text, int lengthSize);

// Formatted disk pages over sorted, contiguous runs: each page's offsets,
// entrySize bytes per run (the offset byte first), the exceptions at even
// offsets from the page's end down, the run count in the last byte.
// Throws std::runtime_error for an exception larger than a page.
WordFixturePages wordPackPages(const std::vector<WordFixtureRun>& runs, int entrySize);
