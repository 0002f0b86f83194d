// PLAINR through its exported entries: lines into paragraphs, line ends,
// long lines, form feeds, the variants' character tables, the fixed format,
// progress, cancelling and failures.
#include <cstring>

#include "framework/common/result.h"
#include "framework/reader/recfile_print.h"
#include "framework/reader/records.h"
#include "plain_fixture.h"
#include "tests/support/records.h"

namespace {

using Paragraphs = std::vector<std::string>;

std::string repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

TEST_F(PlainTest, LinesBecomeParagraphs) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t variant;
    Paragraphs paragraphs;
  };
  const Case cases[] = {
      {"CR LF, CR, LF and none", "a\r\nb\rc\nd", 3, {"a\r", "b\r", "c\r", "d"}},
      {"an empty line", "x\r\n\r\ny\r\n", 3, {"x\r", "\r", "y\r"}},
      {"a final CR LF adds nothing", "end\r\n", 3, {"end\r"}},
      {"LF CR ends two lines", "a\n\rb", 3, {"a\r", "\r", "b"}},
      {"CR CR ends two lines", "a\r\rb", 3, {"a\r", "\r", "b"}},
      {"a lone CR", "\r", 3, {"\r"}},
      {"a form feed inside a line", "ab\fcd\r\n", 3, {"ab\fcd\r"}},
      {"a form feed alone", "a\r\n\f\r\nb", 3, {"a\r", "\f\r", "b"}},
      {"a tab stays a tab", "a\tb", 3, {"a\tb"}},
      {"NUL becomes _", std::string("a\0b", 3), 3, {"a_b"}},
      {"5000 bytes", repeat('x', 5000) + "\r\n", 3, {repeat('x', 2048), repeat('x', 2048), repeat('x', 904) + "\r"}},
      // A full line's own CR LF ends it; no empty line appears after it.
      {"2048 bytes, CR LF", repeat('y', 2048) + "\r\nz", 3, {repeat('y', 2048), "z"}},
      {"2048 bytes, LF LF", repeat('y', 2048) + "\n\nz", 3, {repeat('y', 2048), "\r", "z"}},
      {"2048 bytes at the end", repeat('y', 2048), 3, {repeat('y', 2048)}},
      {"2047 bytes keep their mark", repeat('y', 2047) + "\r\n", 3, {repeat('y', 2047) + "\r"}},
      {"an empty file", "", 3, {}},
      {"only line ends", "\r\n\n", 3, {"\r", "\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion r = convert(c.bytes, c.variant);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(paragraphsOf(r.records), c.paragraphs);
  }
}

TEST_F(PlainTest, TheVariantChoosesTheCharacterTable) {
  struct Case {
    int32_t variant;
    uint8_t in;
    uint8_t out;
  };
  const Case cases[] = {
      {1, 0xCA, 160},                    // Macintosh non-breaking space
      {1, 0x8E, 0xE9},                   // Macintosh e acute
      {1, 0xB0, '_'},                    // infinity has no equivalent
      {2, 0x82, 0xE9},                   // code page 437 e acute
      {2, 0x01, '_'},                    // a control character has no equivalent
      {3, 0xCA, 0xCA},                   // Windows ANSI passes unchanged
      {3, 0x01, 0x01}, {4, 0x82, 0xE9},  // 4 is the IBM PC table again
      {4, 0x9C, 0xA3},                   // pound sign
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.variant) + "/" + std::to_string(c.in));
    Conversion r = convert(std::string(1, char(c.in)), c.variant);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(paragraphsOf(r.records), Paragraphs{std::string(1, char(c.out))});
  }
}

TEST_F(PlainTest, AVariantOutsideTheTableKeepsTheTableInForce) {
  ASSERT_EQ(convert("\x8E", 1).result, 0);
  for (int32_t variant : {0, 5, -1, 0x10001}) {
    SCOPED_TRACE(variant);
    Conversion r = convert("\x8E", variant);
    EXPECT_EQ(paragraphsOf(r.records), Paragraphs{"\xE9"});
  }
  Conversion ansi = convert("\x8E", 3);
  EXPECT_EQ(paragraphsOf(ansi.records), Paragraphs{"\x8E"});
}

TEST_F(PlainTest, EveryParagraphHasTheFixedFormat) {
  Conversion r = convert("one\r\ntwo", 3);
  ASSERT_EQ(r.result, 0);
  const std::vector<RecFileRecord>& recs = r.records.records;
  EXPECT_EQ(codesOf(r.records),
            "1:0 1000 300 "
            "1:1 203 200 104 101 100 2:1 "
            "1:1 203 200 104 101 100 2:1 "
            "2:0");
  // Courier is font 0.
  EXPECT_EQ(recs[1].payload, (std::vector<uint8_t>{0, 0, 'C', 'o', 'u', 'r', 'i', 'e', 'r', 0}));
  PageSetup page = payloadAs<PageSetup>(recs[2]);
  EXPECT_EQ(page.width, 12240);
  EXPECT_EQ(page.height, 15840);
  EXPECT_EQ(page.marginTop, 1440);
  EXPECT_EQ(page.marginLeft, 1440);
  EXPECT_EQ(page.marginBottom, 1440);
  EXPECT_EQ(page.marginRight, 1200);
  EXPECT_EQ(page.gutter, 0);
  for (size_t at : {size_t(4), size_t(11)}) {
    for (size_t k : {at, at + 1}) {
      ParaProps para = payloadAs<ParaProps>(recs[k]);
      EXPECT_EQ(para.stylePresent, 0);
      EXPECT_EQ(para.alignment, 1);
      EXPECT_EQ(para.firstIndent, 0);
      EXPECT_EQ(para.leftIndent, 0);
      EXPECT_EQ(para.rightIndent, 0);
      EXPECT_EQ(para.lineHeight, 240);
      EXPECT_EQ(para.lineSpacing, 1000);
      EXPECT_EQ(para.spaceBefore, 0);
      EXPECT_EQ(para.spaceAfter, 0);
      ASSERT_EQ(para.tabCount, 12);
      for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(para.tabs[i].position, 720 * (i + 1));
        EXPECT_EQ(para.tabs[i].kind, TAB_LEFT);
        EXPECT_EQ(para.tabs[i].alignChar, 0);
        EXPECT_EQ(para.tabs[i].leader, 0);
      }
      BorderBlock none{};
      EXPECT_EQ(std::memcmp(&para.borders, &none, sizeof none), 0);
    }
    for (size_t k : {at + 2, at + 3}) {
      CharProps chars = payloadAs<CharProps>(recs[k]);
      EXPECT_EQ(chars.font, 0);
      EXPECT_EQ(chars.size, 200);
      EXPECT_EQ(chars.attributes, 0u);
      EXPECT_EQ(chars.color, 0);
      EXPECT_EQ(chars.backColor, 0x00FFFFFF);
    }
  }
}

TEST_F(PlainTest, AnEmptyFileIsAnEmptyDocument) {
  Conversion r = convert("", 2);
  ASSERT_EQ(r.result, 0);
  // The page setup is sent, but with nothing on a page there is no record
  // of it: a group end writes no pending page setup.
  EXPECT_EQ(codesOf(r.records), "1:0 1000 2:0");
  // And the progress figure has nothing to divide by.
  ASSERT_FALSE(r.percents.empty());
  for (int16_t p : r.percents) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 50);
  }
}

TEST_F(PlainTest, ProgressRunsToFiftyAndNeverBack) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\r\n";
  Conversion r = convert(text, 3);
  ASSERT_EQ(r.result, 0);
  ASSERT_GE(r.percents.size(), 400u);
  EXPECT_EQ(r.percents.front(), 0);
  EXPECT_EQ(r.percents.back(), 50);
  for (size_t i = 1; i < r.percents.size(); ++i) {
    EXPECT_LE(r.percents[i - 1], r.percents[i]) << "at call " << i;
    EXPECT_LE(r.percents[i], 50);
  }
}

TEST_F(PlainTest, WithoutAStatusCallbackNothingStops) {
  Conversion r = convert("a\r\nb\r\n", 3, -1, true);
  ASSERT_EQ(r.result, 0);
  EXPECT_TRUE(r.percents.empty());
  EXPECT_EQ(paragraphsOf(r.records), (Paragraphs{"a\r", "b\r"}));
}

TEST_F(PlainTest, ACallbackThatAnswersStopEndsTheConversion) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line\r\n";
  for (int stopAt : {0, 1, 10}) {
    SCOPED_TRACE(stopAt);
    Conversion r = convert(text, 3, stopAt);
    EXPECT_EQ(r.result, ERR_CANCELLED);
    EXPECT_EQ(int(r.percents.size()), stopAt + 1);
    // The conversion ended with the source and the output closed.
    EXPECT_TRUE(closed("in.txt"));
    EXPECT_TRUE(closed("out.rec"));
    EXPECT_EQ(int(paragraphsOf(r.records).size()), stopAt);
  }
}

TEST_F(PlainTest, AMissingSourceGivesNotFound) {
  Conversion r = convertFile("missing.txt", 3);
  EXPECT_EQ(r.result, ERR_NOT_FOUND);
  // The open failed before the document began; the output is closed.
  EXPECT_TRUE(r.records.records.empty());
  EXPECT_TRUE(closed("out.rec"));
  // The library is left ready for the next file.
  EXPECT_EQ(convert("ok\r\n", 3).result, 0);
}

TEST_F(PlainTest, AnOutputThatCannotBeMadeGivesNotFound) {
  writeHost("in.txt", "text\r\n");
  std::string input = dos("in.txt"), output = dos("no-dir\\out.rec");
  ConversionBlock block{};
  block.inputPath = input.c_str();
  block.outputPath = output.c_str();
  block.sourceVariant = 3;
  EXPECT_EQ(qx2rdr_(&block), ERR_NOT_FOUND);
  EXPECT_TRUE(closed("in.txt"));
}

TEST_F(PlainTest, TheSourceIsLeftAsItWas) {
  std::string text = "keep\r\nme\f\r\n";
  writeHost("in.txt", text);
  ASSERT_EQ(convertFile("in.txt", 2).result, 0);
  EXPECT_EQ(readHost("in.txt"), text);
  EXPECT_TRUE(closed("in.txt"));
}

TEST_F(PlainTest, ValidSaysPossiblyForAnyFileAndReadsNothing) {
  writeHost("in.txt", "x");
  writeHost("binary.bin", std::string("\x00\xFF\x10", 3));
  EXPECT_EQ(qx2valid_(dos("in.txt").c_str()), 1);
  EXPECT_EQ(qx2valid_(dos("binary.bin").c_str()), 1);
  EXPECT_EQ(qx2valid_(dos("missing.txt").c_str()), 1);
  EXPECT_TRUE(closed("in.txt"));
  EXPECT_EQ(qx2valid_(nullptr), 0);
}
