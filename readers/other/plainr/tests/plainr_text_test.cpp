// The text PLAINR gets out of real text files in each character set,
// against the same files decoded independently by iconv.

#include "framework/reader/recfile_print.h"
#include "plain_fixture.h"
#include "tests/support/host_files.h"

namespace {

// The text of a file in a character set as the record file's text shows
// it: one paragraph a line. Each CR LF, CR or LF ends a line, a line end at
// the very end adds no line, a line of more than 2048 bytes goes on in a new
// paragraph every 2048 bytes, and form feeds (page breaks) are no text. A
// NUL byte comes out as "_". Each line is decoded by iconv.
std::string expectedText(const std::string& bytes, const char* charset) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      pending = false;
    } else {
      line += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(line);
  std::string out;
  for (const std::string& l : lines) {
    for (size_t at = 0; at == 0 || at < l.size(); at += 2048) {
      std::string piece;
      for (char c : l.substr(at, 2048))
        if (c == '\0')
          piece += '_';
        else if (c != '\f')
          piece += c;
      out += iconvConvert(piece, charset, "UTF-8") + "\n";
    }
  }
  return out;
}

std::string withLineEnds(const std::vector<std::string>& lines, const std::string& end) {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

const std::vector<std::string> FRENCH = {
    "Crème brûlée à la façon de Noël",
    "\tL'élève naïf goûte un œuf",  // œ only where the set has it
    "Ça coûte 5 £, «pas cher» ?",      "", "Fin de l'été\fPage deux",
};
const std::vector<std::string> GERMAN_SPANISH = {
    "Äpfel über Öl, Straße",
    "¿Qué año? ¡Señor Muñoz!",
    "\tµ ± ½ ¼ ° ² ª º",
};

}  // namespace

TEST_F(PlainTest, TextInEachCharacterSetMatchesIconv) {
  struct Case {
    const char* name;
    const char* charset;
    int32_t variant;
    std::string utf8;
  };
  auto without = [](std::vector<std::string> lines, const std::string& what, const std::string& by) {
    for (std::string& l : lines)
      for (size_t at; (at = l.find(what)) != std::string::npos;) l.replace(at, what.size(), by);
    return lines;
  };
  // Code page 437 and the Macintosh set lack the oe ligature; the
  // Macintosh set lacks the fractions and superscripts.
  std::vector<std::string> french437 = without(FRENCH, "œ", "oe");
  std::vector<std::string> macLines = without(without(without(GERMAN_SPANISH, "½ ", ""), "¼ ", ""), "² ", "");
  const Case cases[] = {
      {"code page 437, CR LF", "CP437", 2, withLineEnds(french437, "\r\n") + withLineEnds(GERMAN_SPANISH, "\r\n")},
      {"code page 437 as variant 4, LF", "CP437", 4, withLineEnds(french437, "\n")},
      {"Windows ANSI, LF", "CP1252", 3,
       withLineEnds(FRENCH, "\n") + withLineEnds(GERMAN_SPANISH, "\n") + "“Quoted” – dash — € … ™ Š ž\n"},
      {"Macintosh, CR", "MACINTOSH", 1,
       withLineEnds(french437, "\r") + withLineEnds(macLines, "\r") + "“Quoted” – dash — … ™ † ‰"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = iconvConvert(c.utf8, "UTF-8", c.charset);
    Conversion r = convert(bytes, c.variant);
    ASSERT_EQ(r.result, 0);
    std::string expected = expectedText(bytes, c.charset);
    EXPECT_EQ(recFileText(r.records), expected);
  }
}

// An IBM PC text in code page 850 is read with the IBM PC table: the letters
// the two code pages hold at the same places come out right.
TEST_F(PlainTest, CodePage850TextReadsThroughTheIbmPcTable) {
  std::string utf8 = "Déjà vu, garçon, Ärger über Öl\r\n¿Señor? ¡Sí! «ñandú» £ ß µ ±\nçàèìòù\r";
  std::string bytes = iconvConvert(utf8, "UTF-8", "CP850");
  // The fixture holds only letters that sit at the same places in both.
  ASSERT_EQ(iconvConvert(bytes, "CP850", "UTF-8"), iconvConvert(bytes, "CP437", "UTF-8"));
  Conversion r = convert(bytes, 2);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(recFileText(r.records), expectedText(bytes, "CP850"));
}

TEST_F(PlainTest, ARealFileFromTheCorpus) {
  std::string bytes = readCorpusFile("rtf/crlf.rtf");
  ASSERT_FALSE(bytes.empty());
  ASSERT_FALSE(bytes.empty());
  Conversion r = convert(bytes, 3);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(recFileText(r.records), expectedText(bytes, "CP1252"));
}

// About 20 MB of IBM PC text with every kind of line end, tabs, form feeds,
// empty lines, and lines up to 5000 bytes that go on in further paragraphs.
TEST_F(PlainTest, TwentyMegabytesConvertWhole) {
  const std::vector<std::string> words = {"année",    "über",  "Straße", "café",  "\t", "£5", "niño", "ça",
                                          "Ökonomie", "plain", "text",   "¿qué?", "½",  "µs", "Å"};
  const char* ends[] = {"\r\n", "\n", "\r", "\r\n", "\r\n"};
  std::string utf8;
  utf8.reserve(25u << 20);
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  size_t lines = 0;
  // The letters take fewer bytes in code page 437 than in UTF-8.
  while (utf8.size() < (24u << 20)) {
    size_t length = next() % 100 == 0 ? 2048 * (1 + next() % 2) + next() % 10 : next() % 1800;
    std::string line;
    if (next() % 50 == 0) line += '\f';
    while (line.size() < length) {
      line += words[next() % words.size()];
      line += ' ';
    }
    utf8 += line;
    utf8 += ends[next() % 5];
    ++lines;
  }
  std::string bytes = iconvConvert(utf8, "UTF-8", "CP437");
  ASSERT_GE(bytes.size(), 20u << 20);
  Conversion r = convert(bytes, 2);
  ASSERT_EQ(r.result, 0);
  std::string expected = expectedText(bytes, "CP437");
  std::string got = recFileText(r.records);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the text differs";
  // One progress call per paragraph and one for the end, 0 to 50, monotone.
  ASSERT_GE(r.percents.size(), lines);
  EXPECT_EQ(r.percents.front(), 0);
  EXPECT_EQ(r.percents.back(), 50);
  bool monotone = true;
  for (size_t i = 1; i < r.percents.size(); ++i) monotone = monotone && r.percents[i - 1] <= r.percents[i];
  EXPECT_TRUE(monotone);
}
