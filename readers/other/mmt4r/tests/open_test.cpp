// Identification, the header's page values and the page tables of both
// versions.
#include "mm_harness.h"

namespace {

class MmOpenTest : public MmTest {};

// Version 0 builds a 3.2 file and version 4 a 4.0 file; header values not set here keep the
// fixture's defaults.
MmFile oneParagraph(uint8_t version) {
  MmFile f;
  f.version = version;
  f.page(MmText().text("Hello").ret());
  return f;
}

TEST_F(MmOpenTest, IdentifiesBothVersions) {
  struct Case {
    const char* what;
    Bytes file;
    int16_t verdict;
  };
  MmFile v40 = oneParagraph(4);
  MmFile unknownMark = v40;
  unknownMark.identity = 'X';
  MmFile noMark = v40;
  noMark.identity = 0;
  Bytes v32 = oneParagraph(0).build();
  Bytes v32Unmarked = v32;
  // Byte 1026, offset 2 of the third 512-byte block. With a blank there the 3.2 file is no longer
  // recognised.
  v32Unmarked[2 * 512 + 2] = 0x20;  // page 1's first text byte
  Bytes notOne = v40.build();
  notOne[510] = 2;
  // A 4.0 file gets 2 when its mark is E or zero, but another mark lowers it to 1, the same
  // verdict as 3.2. The short file ends before byte 510, so the check there has nothing to read.
  for (const Case& c :
       {Case{"4.0 marked E", v40.build(), 2}, Case{"4.0 marked X", unknownMark.build(), 1},
        Case{"4.0 unmarked", noMark.build(), 2}, Case{"3.2", v32, 1}, Case{"3.2 without its page mark", v32Unmarked, 0},
        Case{"byte 510 not 1", notOne, 0}, Case{"a short file", Bytes(100, 1), 0}})
    EXPECT_EQ(identify(c.file), c.verdict) << c.what;
}

TEST_F(MmOpenTest, BothVersionsReadTheirPagesInOrder) {
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    MmFile f;
    f.version = version;
    std::string longLine(600, 'x');  // over a block
    f.page(MmText().text("first page").ret()).page(MmText().text(longLine).ret()).page(MmText().text("third").ret());
    MmConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << int(version);
    EXPECT_EQ(c.text, "first page\n" + longLine + "\nthird\n") << int(version);
  }
}

TEST_F(MmOpenTest, TheHeaderGivesThePage) {
  struct Case {
    const char* what;
    uint8_t pitch, linesPerInch;
    int16_t pageLength, topMargin;
    uint8_t textLines;
    int16_t leftMargin;
    int16_t height, top, bottom, left;  // twips
    int16_t size;
  };
  // A line is 1440 / linesPerInch twips: 240 at six, 180 at eight. The height is pageLength lines,
  // with 0 taken as 66, so 66 * 180 = 11880. The bottom margin is what the top margin and the text
  // leave: 15840 - 1440 - 55 * 240 = 1200, and never below 0, as when 58 text lines overfill a
  // 60-line page. A zero top or left margin falls back to 1440.
  for (const Case& k : {
           Case{"pica, six lines an inch", 4, 6, 66, 6, 54, 10, 15840, 1440, 1440, 1440, 240},
           Case{"pitch 6, eight lines an inch", 6, 8, 0, 8, 54, 10, 11880, 1440, 720, 1090, 180},
           Case{"no pitch, no margins", 0, 6, 66, 0, 54, 0, 15840, 1440, 1440, 1440, 240},
           Case{"too few text lines are 55", 4, 6, 66, 6, 30, 10, 15840, 1440, 1200, 1440, 240},
           Case{"a page shorter than its text", 4, 6, 60, 6, 58, 10, 14400, 1440, 0, 1440, 240},
       }) {
    MmFile f = oneParagraph(4);
    f.pitch = k.pitch;
    f.linesPerInch = k.linesPerInch;
    f.pageLength = k.pageLength;
    f.topMargin = k.topMargin;
    f.textLines = k.textLines;
    f.leftMargin = k.leftMargin;
    MmConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << k.what;
    auto pages = recordsWithCode(c.records, REC_PAGE_SETUP);
    ASSERT_EQ(pages.size(), 1u) << k.what;
    PageSetup p = payloadHeadAs<PageSetup>(*pages[0]);
    EXPECT_EQ(p.width, 12240) << k.what;
    EXPECT_EQ(p.height, k.height) << k.what;
    EXPECT_EQ(p.marginTop, k.top) << k.what;
    EXPECT_EQ(p.marginBottom, k.bottom) << k.what;
    EXPECT_EQ(p.marginLeft, k.left) << k.what;
    // The page keeps no right margin because the paragraphs' right indent, taken from the format
    // line, holds the text off that edge.
    EXPECT_EQ(p.marginRight, 0) << k.what;
    EXPECT_EQ(inForceAt<CharProps>(c.records, "Hello", REC_CHAR_PROPS).size, k.size) << k.what;
  }
}

TEST_F(MmOpenTest, TheOnlyFontIsCourier) {
  MmConversion c = convert(oneParagraph(4));
  auto fonts = recordsWithCode(c.records, REC_FONT_DEF);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(payloadHeadAs<int16_t>(*fonts[0]), 0);
  // The payload is a two-byte font number, the name and one closing byte, so both ends are trimmed
  // before comparing.
  EXPECT_EQ(std::string(fonts[0]->payload.begin() + 2, fonts[0]->payload.end() - 1), "Courier");
}

// Only 254 pages have an entry of their own; the pages after them use the
// entries again from the first.
TEST_F(MmOpenTest, Page255ReadsTheEntryOfPage1) {
  MmFile f;
  for (int p = 1; p <= 254; ++p) f.page(MmText().text("page" + std::to_string(p)).ret());
  // The header claims 300 pages while only 254 were built, which forces the reader past the last
  // entry.
  f.pageCount = 300;
  f.padBlocks = 50;
  MmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string expected;
  for (int p = 1; p <= 254; ++p) expected += "page" + std::to_string(p) + "\n";
  // The remaining 46 pages repeat the start: page 255 gives "page1" again and page 300 gives
  // "page46".
  for (int p = 1; p <= 300 - 254; ++p) expected += "page" + std::to_string(p) + "\n";
  EXPECT_EQ(c.text, expected);
}

TEST_F(MmOpenTest, ProgressGoesByPagesOrBlocks) {
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    MmFile f;
    f.version = version;
    for (int p = 0; p < 4; ++p) f.page(MmText().text("one").ret().text("two").ret());
    MmConversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    ASSERT_FALSE(c.progress.empty());
    EXPECT_TRUE(std::is_sorted(c.progress.begin(), c.progress.end())) << int(version);
    EXPECT_LE(c.progress.back(), 50);
    // With four pages, 4.0 must have reported at least the start of the last one: 3 * 50 / 4 = 37
    // in whole numbers. For 3.2 the test asks only that the value is not negative.
    EXPECT_GE(c.progress.back(), version == 4 ? 37 : 0) << int(version);
  }
}

}  // namespace
