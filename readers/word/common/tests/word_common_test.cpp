// The Word family's shared reading scheme on tables built here, in both
// byte orders: PLCs, formatted disk pages and their cache, piece tables and
// PRMs, story text and paragraph ends through pieces, the record unpacker,
// based-on chains and progress.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/common/word_fkp.h"
#include "readers/word/common/word_headers.h"
#include "readers/word/common/word_para_end.h"
#include "readers/word/common/word_pieces.h"
#include "readers/word/common/word_plc.h"
#include "readers/word/common/word_progress.h"
#include "readers/word/common/word_sprm.h"
#include "readers/word/common/word_styles.h"
#include "readers/word/common/word_tabs.h"
#include "readers/word/common/word_text.h"
#include "readers/word/common/word_unpack.h"

// The library's handler table, which the framework's dispatcher names; the
// tests call the shared code directly.
const RdrHandlers rdrHandlers = {};

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes* b, uint32_t v, WordOrder order) {
  uint8_t q[4];
  if (order == WordOrder::Little)
    putLe32(q, v);
  else
    putBe32(q, v);
  b->insert(b->end(), q, q + 4);
}

Bytes positions(std::initializer_list<uint32_t> values, WordOrder order = WordOrder::Little) {
  Bytes b;
  for (uint32_t v : values) put32(&b, v, order);
  return b;
}

class WordPlcTest : public ::testing::TestWithParam<WordOrder> {};

TEST_P(WordPlcTest, CountsEntriesFromTheLengthAndFindsRanges) {
  Bytes b = positions({0, 10, 20}, GetParam());
  b.insert(b.end(), {1, 2, 3, 4});  // two entries of two bytes
  WordPlc plc = wordParsePlc(b, 2, GetParam());
  ASSERT_EQ(plc.count(), 2);
  EXPECT_EQ(plc.find(0), 0);
  EXPECT_EQ(plc.find(15), 1);
  EXPECT_EQ(plc.find(20), -1);
  EXPECT_EQ(plc.find(-1), -1);
  EXPECT_EQ(plc.entry(1)[0], 3);
}

INSTANTIATE_TEST_SUITE_P(Orders, WordPlcTest, ::testing::Values(WordOrder::Little, WordOrder::Big));

TEST(WordPlc, TablesTooShortForOneEntryHaveNone) {
  for (size_t lcb : {0u, 3u, 4u, 7u, 9u}) {
    Bytes b(lcb, 0);
    EXPECT_TRUE(wordParsePlc(b, 2, WordOrder::Little).empty()) << lcb;
  }
}

TEST(WordPlc, NegativePositionsEndTheTable) {
  Bytes b = positions({0, 10, 0x80000000u});
  b.insert(b.end(), {1, 2});
  EXPECT_EQ(wordParsePlc(b, 1, WordOrder::Little).count(), 1);
  Bytes c = positions({0xFFFFFFFFu, 10, 20});
  c.insert(c.end(), {1, 2});
  EXPECT_TRUE(wordParsePlc(c, 1, WordOrder::Little).empty());
}

TEST(WordPlc, PositionsThatFallEndTheTable) {
  Bytes b = positions({0, 10, 5, 30});
  b.insert(b.end(), {1, 2, 3});
  WordPlc plc = wordParsePlc(b, 1, WordOrder::Little);
  ASSERT_EQ(plc.count(), 1);
  EXPECT_EQ(plc.pos(1), 10);
  EXPECT_EQ(plc.entries.size(), 1u);
}

// A page with runs at 100, 110, 120 (end 130); the first has an exception
// at offset 2 * 200.
Bytes page(int runs, uint8_t offsetByte, uint8_t count, int entrySize = 1) {
  Bytes p(WORD_PAGE_SIZE, 0);
  for (int i = 0; i <= runs && 4 * i + 4 <= WORD_PAGE_SIZE; ++i) putLe32(p.data() + 4 * i, 100 + 10 * i);
  if (4 * (runs + 1) < WORD_PAGE_SIZE) p[4 * (runs + 1)] = offsetByte;
  if (offsetByte) {
    p[2 * offsetByte] = count;
    for (int k = 1; k <= count && 2 * offsetByte + k < WORD_PAGE_SIZE - 1; ++k) p[2 * offsetByte + k] = 0x55;
  }
  p[WORD_PAGE_SIZE - 1] = static_cast<uint8_t>(runs);
  (void)entrySize;
  return p;
}

constexpr WordFkpLayout CHPX = {1, false};
constexpr WordFkpLayout PAPX = {7, true};

TEST(WordFkp, ExactLookupsFindOnlyRunStartsAndContainingOnesAnyPlace) {
  Bytes p = page(3, 200, 2);
  WordFkpRun run;
  ASSERT_TRUE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 100, true, &run));
  EXPECT_EQ(run.length, 2);
  EXPECT_EQ(run.exception, p.data() + 401);
  EXPECT_FALSE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 105, true, &run));
  ASSERT_TRUE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 125, false, &run));
  EXPECT_EQ(run.fcFirst, 120);
  EXPECT_EQ(run.exception, nullptr);
  EXPECT_FALSE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 130, false, &run));
}

TEST(WordFkp, ARunCountPastThePageIsCutToWhatFits) {
  Bytes p = page(255, 0, 0);
  WordFkpRun run;
  // 255 runs of 5 bytes each need more than the page: 101 fit.
  EXPECT_TRUE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 100 + 10 * 100, true, &run));
  EXPECT_FALSE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 100 + 10 * 101, true, &run));
  Bytes q = page(255, 0, 0);
  EXPECT_FALSE(wordFkpFindRun(q.data(), PAPX, WordOrder::Little, 100 + 10 * 50, true, &run));
}

TEST(WordFkp, ExceptionsAreCutAtThePagesEnd) {
  Bytes p = page(1, 250, 200);  // 200 bytes from offset 501
  WordFkpRun run;
  ASSERT_TRUE(wordFkpFindRun(p.data(), CHPX, WordOrder::Little, 100, true, &run));
  EXPECT_EQ(run.length, WORD_PAGE_SIZE - 1 - 501);
  Bytes q = page(1, 250, 200);
  ASSERT_TRUE(wordFkpFindRun(q.data(), PAPX, WordOrder::Little, 100, true, &run));
  EXPECT_EQ(run.length, WORD_PAGE_SIZE - 1 - 501);  // 400 bytes of words claimed
  Bytes r = page(1, 255, 9);                        // the count byte is the page's last but one
  ASSERT_TRUE(wordFkpFindRun(r.data(), CHPX, WordOrder::Little, 100, true, &run));
  EXPECT_EQ(run.length, 0);
}

int32_t readFrom(void* context, uint32_t offset, void* buf, int32_t count) {
  auto* data = static_cast<Bytes*>(context);
  if (offset >= data->size()) return 0;
  int32_t n = std::min<int32_t>(count, static_cast<int32_t>(data->size() - offset));
  std::memcpy(buf, data->data() + offset, static_cast<size_t>(n));
  return n;
}

TEST(WordFkp, TheSamePageTwiceIsReadOnce) {
  Bytes file((WORD_PAGES_READ + 3) * WORD_PAGE_SIZE, 0);
  for (int page = 0; page < WORD_PAGES_READ + 3; ++page) file[size_t(page) * WORD_PAGE_SIZE + 7] = uint8_t(page);
  WordSource source{&file, readFrom, static_cast<uint32_t>(file.size())};
  WordPageCache cache;
  EXPECT_EQ(wordLoadPage(source, &cache, 1)[7], 1);
  EXPECT_EQ(wordLoadPage(source, &cache, 1)[7], 1);
  EXPECT_EQ(cache.reads, 1);
  // The pages after it came with it; one past them is read, and one before.
  EXPECT_EQ(wordLoadPage(source, &cache, WORD_PAGES_READ)[7], WORD_PAGES_READ);
  EXPECT_EQ(cache.reads, 1);
  EXPECT_EQ(wordLoadPage(source, &cache, WORD_PAGES_READ + 1)[7], WORD_PAGES_READ + 1);
  EXPECT_EQ(cache.reads, 2);
  EXPECT_EQ(wordLoadPage(source, &cache, 0)[7], 0);
  EXPECT_EQ(cache.reads, 3);
  // A page past the source reads as zeros: no runs.
  EXPECT_EQ(wordLoadPage(source, &cache, WORD_PAGES_READ + 2)[7], WORD_PAGES_READ + 2);
  EXPECT_EQ(wordLoadPage(source, &cache, WORD_PAGES_READ + 3)[7], 0);
  EXPECT_EQ(wordLoadPage(source, &cache, 99)[WORD_PAGE_SIZE - 1], 0);
}

// The lookups through a bin table find, in whatever order they come, what
// a search of the page finds: page 1 rises, page 2 has run starts that fall
// (200, 300, 250, 400), where only the search is sound.
TEST(WordFkp, LookupsInAnyOrderFindWhatTheSearchFinds) {
  Bytes file(3 * WORD_PAGE_SIZE, 0);
  Bytes rising = page(3, 0, 0);
  std::copy(rising.begin(), rising.end(), file.begin() + WORD_PAGE_SIZE);
  uint8_t* falling = file.data() + 2 * WORD_PAGE_SIZE;
  for (int i = 0; i < 4; ++i) putLe32(falling + 4 * i, uint32_t(std::array{200, 300, 250, 400}[size_t(i)]));
  falling[WORD_PAGE_SIZE - 1] = 3;
  WordSource source{&file, readFrom, static_cast<uint32_t>(file.size())};
  Bytes b = positions({100, 130, 200, 400});
  b.insert(b.end(), {1, 0, 0, 0, 2, 0});
  WordPlc bin = wordParsePlc(b, 2, WordOrder::Little);
  WordPageCache cache;
  WordBinTable table{source, bin, &cache, CHPX, WordOrder::Little};
  for (int32_t fc : {100, 101, 110, 119, 120, 129, 105, 99, 130, 150, 200, 260, 299, 300, 399, 260, 210, 125, 100}) {
    WordFkpRun found, searched;
    int32_t pageNumber = fc < 130 ? 1 : 2;
    const uint8_t* p = file.data() + pageNumber * WORD_PAGE_SIZE;
    bool expected = fc >= 100 && fc < 400 && (fc < 130 || fc >= 200) &&
                    wordFkpFindRun(p, CHPX, WordOrder::Little, fc, false, &searched);
    ASSERT_EQ(wordFindRun(table, fc, &found), expected) << fc;
    if (!expected) continue;
    EXPECT_EQ(found.fcFirst, searched.fcFirst) << fc;
    EXPECT_EQ(found.fcLim, searched.fcLim) << fc;
  }
  EXPECT_EQ(cache.reads, 2);  // page 1 with those after it, then page 0 (no runs) with them all
}

TEST(WordFkp, BinTablesGivePageNumbersInEitherOrder) {
  Bytes b = positions({0, 512, 1024}, WordOrder::Big);
  b.insert(b.end(), {0, 4, 0, 5});
  WordPlc bin = wordParsePlc(b, 2, WordOrder::Big);
  EXPECT_EQ(wordBinPage(bin, 600, WordOrder::Big), 5);
  EXPECT_EQ(wordBinPage(bin, 2000, WordOrder::Big), -1);
}

Bytes clx(const std::vector<Bytes>& grpprls, std::initializer_list<uint32_t> cps, uint32_t lengthOverride = 0) {
  Bytes c;
  for (const Bytes& g : grpprls) {
    c.push_back(1);
    c.push_back(static_cast<uint8_t>(g.size()));
    c.push_back(0);
    c.insert(c.end(), g.begin(), g.end());
  }
  size_t n = cps.size() - 1;
  c.push_back(2);
  put32(&c, lengthOverride ? lengthOverride : static_cast<uint32_t>(4 + 12 * n), WordOrder::Little);
  for (uint32_t cp : cps) put32(&c, cp, WordOrder::Little);
  for (size_t i = 0; i < n; ++i) {
    c.insert(c.end(), {0, 0});
    put32(&c, static_cast<uint32_t>(1000 + 100 * i), WordOrder::Little);
    c.insert(c.end(), {static_cast<uint8_t>(2 * i + 1), 0});  // PRM: grpprl i
  }
  return c;
}

TEST(WordPieces, GrpprlsThenPiecesAndPrms) {
  WordPieceTable t;
  ASSERT_TRUE(wordParseClx(clx({{5, 1}, {85, 1, 86, 1}}, {0, 10, 30}), WordOrder::Little, &t));
  ASSERT_EQ(t.count(), 2);
  EXPECT_EQ(t.find(15), 1);
  EXPECT_EQ(t.fcOf(1, 15), 1105);
  EXPECT_EQ(t.find(30), -1);
  uint8_t single[2];
  WordSpan g = wordPrmSprms(t, t.pieces[1].prm, single);
  ASSERT_EQ(g.length, 4);
  EXPECT_EQ(g.bytes[0], 85);
  // A single sprm: opcode 85 with operand 1.
  g = wordPrmSprms(t, static_cast<uint16_t>(85 << 1 | 1 << 8), single);
  ASSERT_EQ(g.length, 2);
  EXPECT_EQ(single[0], 85);
  EXPECT_EQ(single[1], 1);
  // An index past the grpprls is nothing.
  EXPECT_EQ(wordPrmSprms(t, 2 * 40 + 1, single).length, 0);
  // Copies keep their own bytes.
  WordPieceTable copy = t;
  t = WordPieceTable{};
  EXPECT_EQ(wordPrmSprms(copy, copy.pieces[1].prm, single).bytes[0], 85);
}

// Word for Windows 2 gives the piece table's length in 16 bits.
TEST(WordPieces, ASixteenBitLengthIsReadAsSuch) {
  Bytes c = clx({{5, 1}}, {0, 10, 30});
  // The high half of the 32-bit length goes: after the grpprl entry (5
  // bytes), the lead byte and the low half.
  auto high = c.begin() + 5 + 1 + 2;
  c.erase(high, high + 2);
  WordPieceTable t;
  ASSERT_TRUE(wordParseClx(c, WordOrder::Little, &t, WORD_CLX_LENGTH_SHORT));
  ASSERT_EQ(t.count(), 2);
  EXPECT_EQ(t.fcOf(1, 15), 1105);
  EXPECT_EQ(t.grpprls.size(), 1u);
  // Read as 32 bits, the length takes two bytes of the first position.
  EXPECT_FALSE(wordParseClx(c, WordOrder::Little, &t) && t.count() == 2 && t.fcOf(1, 15) == 1105);
}

TEST(WordPieces, LengthsAreBoundedByTheClx) {
  WordPieceTable t;
  EXPECT_TRUE(wordParseClx(clx({}, {0, 10, 30}, 0x7FFFFFFF), WordOrder::Little, &t));
  EXPECT_EQ(t.count(), 2);
  Bytes cut = clx({}, {0, 10, 30});
  cut.resize(cut.size() - 10);
  EXPECT_TRUE(wordParseClx(cut, WordOrder::Little, &t));
  EXPECT_LE(t.count(), 2);
  EXPECT_FALSE(wordParseClx({1, 0xFF, 0xFF, 1, 2}, WordOrder::Little, &t));
  // A length past the CLX that leaves less than a piece: none, in either width.
  EXPECT_FALSE(wordParseClx({2, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, WordOrder::Little, &t));
  EXPECT_FALSE(wordParseClx({2, 0xA5, 0x2D, 0}, WordOrder::Little, &t, WORD_CLX_LENGTH_SHORT));
  EXPECT_FALSE(wordParseClx({}, WordOrder::Little, &t));
  EXPECT_TRUE(wordParseClx(clx({}, {0, 20, 10, 40}), WordOrder::Little, &t));
  EXPECT_EQ(t.count(), 1);  // the falling position ends the table
  EXPECT_FALSE(wordParseClx(clx({}, {0x80000000u, 10, 30}), WordOrder::Little, &t));  // a negative first one
  EXPECT_TRUE(wordParseClx(clx({}, {0, 0x7FFFFFFF, 0x80000000u}), WordOrder::Little, &t));
  EXPECT_EQ(t.count(), 1);
}

// Word for Windows 2 and Macintosh Word give the piece table a 16-bit length.
TEST(WordPieces, AShortLengthInEitherOrder) {
  for (WordOrder order : {WordOrder::Little, WordOrder::Big}) {
    Bytes c = {1, 0, 0, 2};  // an empty grpprl, then the table's lead byte
    uint8_t length[2];
    if (order == WordOrder::Little)
      putLe16(length, 4 + 12 * 2);
    else
      putBe16(length, 4 + 12 * 2);
    c.insert(c.end(), length, length + 2);
    for (uint32_t cp : {0u, 10u, 30u}) put32(&c, cp, order);
    for (uint32_t fc : {700u, 900u}) {
      c.insert(c.end(), {0, 0});
      put32(&c, fc, order);
      c.insert(c.end(), {0, 0});
    }
    WordPieceTable t;
    ASSERT_TRUE(wordParseClx(c, order, &t, WORD_CLX_LENGTH_SHORT));
    ASSERT_EQ(t.count(), 2);
    EXPECT_EQ(t.fcOf(1, 12), 902);
    ASSERT_EQ(t.grpprls.size(), 1u);
    EXPECT_EQ(t.grpprls[0].length, 0);
  }
}

std::string readStory(const WordText& text, WordTextCursor* c, int32_t from, int32_t to, bool follows) {
  std::string out;
  wordPositionText(text, c, from);
  for (int32_t pos = from; pos < to; ++pos) {
    int ch = wordNextChar(text, c, pos, follows);
    if (ch < 0) break;
    out += static_cast<char>(ch);
  }
  return out;
}

TEST(WordText, ANonComplexTextRunsFromItsFirstByte) {
  std::string body = "Hello, text.";
  std::string stored = "--------" + body;
  Bytes file(stored.begin(), stored.end());
  WordSource source{&file, readFrom, static_cast<uint32_t>(file.size())};
  WordText text{&source, 8, nullptr};
  WordTextCursor c;
  EXPECT_EQ(readStory(text, &c, 0, 40, false), body);  // the data's end ends the story
  EXPECT_EQ(readStory(text, &c, 7, 9, false), "te");
}

// Plain text runs up to the first code that is not a tab, and past the
// upper half only where it is read; within blocks of eight and across them.
TEST(WordText, PlainTextStopsAtCodesAndWhereTheUpperHalfIsNotRead) {
  struct Case {
    std::string bytes;
    int64_t room;
    bool upper;
    int32_t length;
    bool upperSeen;
  } cases[] = {
      {"plain words of text", 19, false, 19, false},
      {"plain words of text", 5, false, 5, false},
      {"abcdefgh\rxyz", 12, false, 8, false},
      {"abcdefg", 7, false, 7, false},
      {std::string("abcdefg\0hijklmnop", 17), 17, false, 7, false},
      {"\x1f ", 2, false, 0, false},
      {"a\tb\t\tcdefghijklmnop\t", 20, false, 20, false},
      {"abcdefghij\x0bk", 12, false, 10, false},
      {"caf\xe9 au lait", 12, false, 3, false},
      {"caf\xe9 au lait", 12, true, 12, true},
      {"abcdefghijklm\xe9", 14, true, 14, true},
      {"", 0, true, 0, false},
      {"abc", -1, true, 0, false},
  };
  for (const Case& t : cases) {
    bool upperSeen = !t.upperSeen;
    const auto* at = reinterpret_cast<const uint8_t*>(t.bytes.data());
    EXPECT_EQ(wordTextLength(at, t.room, t.upper, &upperSeen), t.length) << t.bytes;
    EXPECT_EQ(upperSeen, t.upperSeen) << t.bytes;
  }
}

// Each byte at each place of a run that crosses a block of eight.
TEST(WordText, EveryByteIsTextOrEndsTheRunWhereverItLies) {
  for (bool upper : {false, true}) {
    for (int b = 0; b < 256; ++b) {
      bool text = b == '\t' || (b >= ' ' && (upper || b < 128));
      for (int place = 0; place < 12; ++place) {
        uint8_t bytes[12];
        std::memset(bytes, 'a', sizeof bytes);
        bytes[place] = uint8_t(b);
        bool upperSeen = false;
        int32_t n = wordTextLength(bytes, sizeof bytes, upper, &upperSeen);
        ASSERT_EQ(n, text ? 12 : place) << b << " at " << place;
        ASSERT_EQ(upperSeen, text && b >= 128) << b << " at " << place;
      }
    }
  }
}

// Pieces stored out of order: "bbb" at 20, "aaaa" at 10, the notes' "NN" at
// 30 and the main text's final mark at 40.
TEST(WordText, PiecesAreReadInTheirOrderAndTheLastOneMayFollowTheMainText) {
  Bytes file(64, '.');
  std::memcpy(file.data() + 10, "aaaa", 4);
  std::memcpy(file.data() + 20, "bbb", 3);
  std::memcpy(file.data() + 30, "NN", 2);
  file[40] = '\r';
  WordPieceTable t;
  t.positions = {0, 3, 7, 9, 10};
  t.pieces = {{0, 20, 0}, {0, 10, 0}, {0, 30, 0}, {0, 40, 0}};
  WordSource source{&file, readFrom, static_cast<uint32_t>(file.size())};
  WordText text{&source, 0, &t};
  WordTextCursor main;
  main.lastPiece = 1;
  EXPECT_EQ(readStory(text, &main, 0, 20, false), "bbbaaaa");
  main.lastPiece = 1;
  EXPECT_EQ(readStory(text, &main, 0, 20, true), "bbbaaaa\r");
  WordTextCursor note;
  note.lastPiece = 2;
  EXPECT_EQ(readStory(text, &note, 8, 20, false), "N");  // from inside its piece
  EXPECT_EQ(wordPieceAt(t, 99), 3);
}

// Pieces of ten positions each: the main text, the notes, the headers and
// the main text's final mark.
TEST(WordText, TheMainTextEndsBeforeTheFirstStoryAfterItThatHoldsText) {
  WordPieceTable t;
  t.positions = {0, 10, 20, 30, 40};
  t.pieces = {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 30, 0}};
  WordTextCursor main, notes, headers;
  wordStoryPieces(t, &main, {{&notes, 10, 19, true}, {&headers, 20, 29, true}});
  EXPECT_EQ(main.piece, 0);
  EXPECT_EQ(main.lastPiece, 0);
  EXPECT_EQ(notes.piece, 1);
  EXPECT_EQ(notes.lastPiece, 1);
  EXPECT_EQ(headers.piece, 2);
  EXPECT_EQ(headers.lastPiece, 2);
  // Notes without text do not end it; a story the document lacks is left alone.
  WordTextCursor absent;
  wordStoryPieces(t, &main, {{&notes, 10, 19, true, true}, {&absent, 0, 39, false}, {&headers, 20, 29, true}});
  EXPECT_EQ(main.lastPiece, 1);
  EXPECT_EQ(absent.lastPiece, -1);
  // Without stories after it the main text has every piece.
  wordStoryPieces(t, &main, {{&notes, 10, 19, false}});
  EXPECT_EQ(main.lastPiece, 3);
}

// Paragraph runs [100, 130) and [130, 160) of the file; pieces at 100 (5
// positions), 200 (a piece flagged as holding no end) and 120 (20).
TEST(WordParaEnd, TheFirstRunThatEndsInsideItsPieceHoldsTheMark) {
  WordPieceTable t;
  t.positions = {0, 5, 9, 29};
  t.pieces = {{0, 100, 0}, {WORD_PIECE_NO_PARA_END, 200, 0}, {0, 120, 0}};
  auto runs = [](int32_t fc, WordFkpRun* run) {
    if (fc < 100 || fc >= 160) return false;
    run->fcFirst = fc < 130 ? 100 : 130;
    run->fcLim = run->fcFirst + 30;
    return true;
  };
  WordParaEnd end = wordFindParaEnd(t, 0, 102, WORD_PIECE_NO_PARA_END, runs);
  ASSERT_TRUE(end.found);
  EXPECT_EQ(end.piece, 2);
  EXPECT_EQ(end.markPos, 9 + 129 - 120);
  EXPECT_EQ(end.papx.fcFirst, 100);
  // Without the flag the second piece is searched, and holds no run.
  EXPECT_EQ(wordFindParaEnd(t, 0, 102, 0x8000, runs).piece, 2);
  EXPECT_FALSE(wordFindParaEnd(t, 0, 102, WORD_PIECE_NO_PARA_END, [](int32_t, WordFkpRun*) { return false; }).found);
}

constexpr WordOpcodeRange RANGES[] = {{2, 3, WordOperand::Fixed, 2},
                                      {4, 4, WordOperand::Counted, 0},
                                      {5, 5, WordOperand::CountedSigned, 0},
                                      {6, 6, WordOperand::Sized, 0},
                                      {7, 7, WordOperand::SizedPlusOne, 0}};
constexpr WordOpcodeTable TABLE = wordOpcodeTable(RANGES);

TEST(WordSprm, OperandsAreMeasuredAgainstTheirRun) {
  const uint8_t counted[] = {3, 0, 0, 0};
  EXPECT_EQ(wordOperandLength(TABLE, 3, counted, 4, WordOrder::Little), 2);
  EXPECT_EQ(wordOperandLength(TABLE, 4, counted, 4, WordOrder::Little), 4);
  EXPECT_EQ(wordOperandLength(TABLE, 4, counted, 3, WordOrder::Little), -1);
  const uint8_t negative[] = {0xF0};
  EXPECT_EQ(wordOperandLength(TABLE, 5, negative, 1, WordOrder::Little), 1);
  const uint8_t sized[] = {0, 4, 9, 9, 9};
  EXPECT_EQ(wordOperandLength(TABLE, 6, sized, 5, WordOrder::Big), 4);
  EXPECT_EQ(wordOperandLength(TABLE, 7, sized, 5, WordOrder::Big), 5);
  EXPECT_EQ(wordOperandLength(TABLE, 7, sized, 4, WordOrder::Big), -1);
  EXPECT_EQ(wordOperandLength(TABLE, 9, sized, 0, WordOrder::Big), 0);  // no case: no operand
  WordOperands o{sized, 3, WordOrder::Big};
  EXPECT_EQ(o.u16(0), 4);
  EXPECT_EQ(o.u16(2), 0);  // past the operand
}

TEST(WordUnpack, FieldsGroupsAndByteOrders) {
  // A byte, a word, a big-endian long, then a group of a word and a byte twice.
  constexpr uint8_t tmpl[] = {255, 254, 249, 2, 246, 254, 255, 247, 0};
  uint8_t src[] = {1, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD, 5, 6, 7, 8, 9, 10};
  uint8_t dst[16] = {};
  EXPECT_EQ(wordUnpackRecord(tmpl, src, sizeof src, dst, sizeof dst), 13u);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(le16(dst + 1), 0x1234);
  EXPECT_EQ(le32(dst + 3), 0xAABBCCDDu);
  EXPECT_EQ(dst[12], 10);
}

TEST(WordUnpack, NothingIsReadOrWrittenPastEitherRecord) {
  constexpr uint8_t tmpl[] = {200, 253, 0};
  uint8_t src[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  uint8_t dst[6] = {};
  EXPECT_EQ(wordUnpackRecord(tmpl, src, sizeof src, dst, sizeof dst), 4u);
  EXPECT_EQ(dst[4], 0);
  constexpr uint8_t odd[] = {3, 252, 255, 0};  // an unknown type is passed over
  EXPECT_EQ(wordUnpackRecord(odd, src, sizeof src, dst, sizeof dst), 1u);
}

TEST(WordStyles, ChainsRunFromTheRootAndStopWhereTheyWouldRepeat) {
  std::vector<int32_t> base = {-1, 0, 1, 3, 2};  // 3 based on itself; 4 on 2
  auto of = [&](int32_t i) { return base[static_cast<size_t>(i)]; };
  EXPECT_EQ(wordBasedOnChain(4, 5, 4095, of), (std::vector<int32_t>{0, 1, 2, 4}));
  EXPECT_EQ(wordBasedOnChain(3, 5, 4095, of), (std::vector<int32_t>{3}));
  std::vector<int32_t> loop = {1, 0};
  EXPECT_EQ(wordBasedOnChain(0, 2, 4095, [&](int32_t i) { return loop[static_cast<size_t>(i)]; }),
            (std::vector<int32_t>{1, 0}));
  EXPECT_TRUE(wordBasedOnChain(9, 5, 4095, of).empty());
}

TEST(WordProgress, PercentOfAllStories) {
  EXPECT_EQ(wordProgressPercent(0, 0), 0);
  EXPECT_EQ(wordProgressPercent(1, 3), 33);
  EXPECT_EQ(wordProgressPercent(5, 3), 100);
}

}  // namespace

TEST(WordEmit, BorderCodesAsBorderKinds) {
  struct Case {
    int16_t brc, kind;
  } cases[] = {{0x0000, 0}, {0x0001, 0}, {0x0008, 1}, {0x000A, 1}, {0x000B, 6},
               {0x000F, 6}, {0x0010, 5}, {0x0018, 2}, {0x4008, 1}, {-1, 2}};
  for (const Case& c : cases) EXPECT_EQ(wordBorderKind(c.brc), c.kind) << c.brc;
}

TEST(WordEmit, EvenColumnsShareTheTextWidthLessTheGaps) {
  TableColumn two[2] = {};
  wordEvenColumns(2, 12240 - 1800 - 1800, WORD_DEFAULT_COLUMN_GAP, two);
  EXPECT_EQ(two[0].width, 3960);
  EXPECT_EQ(two[1].width, 3960);
  EXPECT_EQ(two[0].spaceBefore, 0);
  EXPECT_EQ(two[0].spaceAfter, 360);
  EXPECT_EQ(two[1].spaceBefore, 360);
  EXPECT_EQ(two[1].spaceAfter, 0);
  // Wide gaps are counted in 32 bits: 20 columns 4000 apart leave less
  // than nothing for each, not a width from a wrapped product.
  TableColumn many[TABLE_MAX_COLUMNS] = {};
  wordEvenColumns(20, 8640, 4000, many);
  EXPECT_EQ(many[0].width, (8640 - 19 * 4000) / 20);
  // More than a table row holds are cut to its 32.
  TableColumn all[TABLE_MAX_COLUMNS] = {};
  wordEvenColumns(65536, 8640, 0, all);
  EXPECT_EQ(all[31].width, 8640 / 32);
}

TEST(WordHeaders, PagesOfEachStoryBySectionFlags) {
  struct Case {
    uint8_t bit, flags;
    bool facing;
    int16_t pages;
  } cases[] = {
      {HF_EVEN_HEADER, HF_EVEN_HEADER | HF_ODD_HEADER, true, HF_LEFT},
      {HF_EVEN_HEADER, HF_EVEN_HEADER | HF_ODD_HEADER, false, HF_NONE},
      {HF_EVEN_HEADER, HF_EVEN_HEADER, true, HF_ALL},
      {HF_ODD_HEADER, HF_EVEN_HEADER | HF_ODD_HEADER, false, HF_RIGHT},
      {HF_ODD_HEADER, HF_ODD_HEADER, false, HF_ALL},
      {HF_EVEN_FOOTER, HF_EVEN_FOOTER | HF_ODD_FOOTER, false, HF_LEFT},
      {HF_ODD_FOOTER, HF_EVEN_FOOTER | HF_ODD_FOOTER, false, HF_RIGHT},
      {HF_ODD_FOOTER, HF_ODD_FOOTER, true, HF_ALL},
      {HF_FIRST_HEADER, HF_FIRST_HEADER, false, HF_FIRST},
      {HF_FIRST_FOOTER, HF_FIRST_FOOTER, true, HF_FIRST},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wordHfPages(c.bit, c.flags, c.facing), c.pages) << int(c.bit) << " " << int(c.flags);
}

TEST(WordSprm, OperandsAreMeasuredAgainstTheGrpprl) {
  constexpr WordOpcodeRange MEASURED_RANGES[] = {{5, 5, WordOperand::Fixed, 2},
                                                 {6, 6, WordOperand::Counted, 0},
                                                 {7, 7, WordOperand::CountedSigned, 0},
                                                 {8, 8, WordOperand::Sized, 0}};
  constexpr WordOpcodeTable MEASURED = wordOpcodeTable(MEASURED_RANGES);
  const uint8_t bytes[] = {3, 0, 0, 0, 0, 0};
  EXPECT_EQ(wordOperandLength(MEASURED, 4, bytes, 6, WordOrder::Little), 0);   // no case
  EXPECT_EQ(wordOperandLength(MEASURED, 5, bytes, 1, WordOrder::Little), -1);  // runs past
  EXPECT_EQ(wordOperandLength(MEASURED, 6, bytes, 6, WordOrder::Little), 4);
  const uint8_t negative[] = {0xF0, 0};
  EXPECT_EQ(wordOperandLength(MEASURED, 7, negative, 2, WordOrder::Little), 1);
  const uint8_t sized[] = {0, 5, 0, 0, 0};
  EXPECT_EQ(wordOperandLength(MEASURED, 8, sized, 5, WordOrder::Big), 5);
  EXPECT_EQ(wordOperandLength(MEASURED, 8, sized, 5, WordOrder::Little), -1);
  // An operand is read only inside itself.
  WordOperands o{bytes, 2, WordOrder::Little};
  EXPECT_EQ(o.u16(1), 0);
  EXPECT_EQ(o.s32(0), 0);
  EXPECT_EQ(o.u8(-1), 0);
}

TEST(WordTabs, DeletionsThenAdditionsInOrder) {
  int16_t count = 3;
  int16_t positions[4] = {720, 1440, 2160};
  uint8_t descriptors[4] = {0, 1, 2};
  WordTabs<uint8_t> tabs{&count, positions, descriptors, 4};
  auto same = [](uint8_t b) { return b; };
  // Delete 1450 within 20, then add 100 (dots), 2160 (right: replaces its
  // descriptor), 3000 and 2000: the list is full by then, so 2000 goes.
  const uint8_t op[] = {0, 1, 0xAA, 0x05, 20, 0, 4, 100, 0, 0x70, 0x08, 0xB8, 0x0B, 0xD0, 0x07, 0x08, 0x02, 0x00, 0x00};
  wordChangeTabs(op, sizeof op, WordOrder::Little, true, tabs, same);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(std::vector<int16_t>(positions, positions + 4), (std::vector<int16_t>{100, 720, 2160, 3000}));
  EXPECT_EQ(descriptors[0], 0x08);
  EXPECT_EQ(descriptors[2], 0x02);
  // Counts past the operand are cut to it.
  const uint8_t cut[] = {0, 200};
  wordChangeTabs(cut, sizeof cut, WordOrder::Little, false, tabs, same);
  EXPECT_EQ(count, 4);
}

TEST(WordStory, SimpleTextFromItsFirstOffsetToTheEndOfTheData) {
  Bytes file = {'x', 'x', 'a', 'b', 'c'};
  WordSource source{&file, readFrom, static_cast<uint32_t>(file.size())};
  WordText text{&source, 2, nullptr};
  WordTextCursor c;
  EXPECT_EQ(readStory(text, &c, 0, 10, false), "abc");
  EXPECT_EQ(readStory(text, &c, 1, 11, false), "bc");
}

TEST(WordStory, PiecesInTheirOrderAndTheMainTextsFinalPiece) {
  // Positions 0-2 "one" at 10, 3-5 "two" at 0, 6-7 "\r\r" at 20: the main
  // story ends with piece 0, its final mark is in the last piece.
  Bytes file = {'t', 'w', 'o', 0, 0, 0, 0, 0, 0, 0, 'o', 'n', 'e', 0, 0, 0, 0, 0, 0, 0, '\r', '!'};
  WordSource source{&file, readFrom, static_cast<uint32_t>(file.size())};
  WordPieceTable pieces;
  pieces.positions = {0, 3, 6, 8};
  pieces.pieces = {{0, 10, 0}, {0, 0, 0}, {0, 20, 0}};
  WordText text{&source, 0, &pieces};
  WordTextCursor c;
  c.lastPiece = 2;
  EXPECT_EQ(readStory(text, &c, 0, 8, false), "onetwo\r!");
  EXPECT_EQ(readStory(text, &c, 4, 12, false), "wo\r!");
  c.lastPiece = 0;
  EXPECT_EQ(readStory(text, &c, 0, 8, false), "one");
  c.lastPiece = 0;
  EXPECT_EQ(readStory(text, &c, 0, 8, true), "one\r!");
}
