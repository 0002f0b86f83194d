// The reader against an independent one: libwpd's wpd2text, wpd2html and
// wpd2raw (libwpd-tools). The real files go through the module as the shell
// loads it; fixtures of the kinds libwpd reads the same go through both.
#include <regex>

#include "readers/wordperfect/common/tests/libwpd_peer.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "wp5_harness.h"

namespace {

// Compares what the reader makes of a file with what the libwpd programs make of the same file. A
// conversion leaves its input in the host directory, where the programs read it, and both results
// are reduced to words and counts before they are compared. Two tests run no program and hold the
// records to values noted from libwpd. SetUp() skips them too when the programs are not installed.
class Wp5PeerTest : public Wp5Test {
 protected:
  void SetUp() override {
    Wp5Test::SetUp();
    if (!programsOnPath({"wpd2text", "wpd2html", "wpd2raw"}))
      GTEST_SKIP() << "libwpd-tools (wpd2text, wpd2html, wpd2raw) is not installed: no peer to compare with";
  }
};

const char* const REAL_FILES[] = {"wp5/testWordPerfect_50.doc", "wp5/testWordPerfect_5_1.wp"};

TEST_F(Wp5PeerTest, RealFilesThroughTheModuleReadAsLibwpdReadsThem) {
  // Loaded by its name, so the exported entry points are tested and not just the functions behind
  // them.
  WpReaderModule module("WPF5R.DLL");
  ASSERT_TRUE(module.loaded()) << kern::moduleLastError();
  for (const char* name : REAL_FILES) {
    // The module knows this file as D:\real.wp5, while libwpd is given its host path further down.
    // Both names are used again for the next file, so each round has to replace them.
    writeHost("real.wp5", readCorpusBytes(name));
    // The same verdict that identify() gives for this format.
    EXPECT_EQ(module.valid_("D:\\real.wp5"), 2) << name;
    ConversionBlock block = {};
    block.inputPath = "D:\\real.wp5";
    block.outputPath = "D:\\real.rec";
    ASSERT_EQ(module.convert_(&block), 0) << name;
    // The records are read back from the output file, so the writing is checked along with the
    // reading.
    RecFile records;
    ASSERT_EQ(recFileRead("D:\\real.rec", &records), 0) << name;
    expectReadsAsLibwpd(host("real.wp5"), records, name);
  }
}

TEST_F(Wp5PeerTest, TheTitleOfWordPerfect50IsBoldVeryLargeAndCentred) {
  // libwpd: 18 points bold, centred; the body 12 points, justified.
  Wp5Conversion c = convert(readCorpusBytes("wp5/testWordPerfect_50.doc"));
  ASSERT_EQ(c.result, 0);
  // The return at the end picks out the title: the body repeats the same sentence, but followed by
  // a full stop.
  CharProps title = inForceAt<CharProps>(c.records, "Sluwe Sjaantje sloeg de slome slager\r", REC_CHAR_PROPS);
  EXPECT_EQ(title.attributes, ATTR_BOLD);
  // 360 twips is 18 points.
  EXPECT_EQ(title.size, 360);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "Sluwe Sjaantje sloeg de slome slager\r", REC_PARA_PROPS).alignment,
            ALIGN_CENTER);
  EXPECT_EQ(inForceAt<CharProps>(c.records, "slager. Sluwe", REC_CHAR_PROPS).size, 240);
}

TEST_F(Wp5PeerTest, TheFontOfWordPerfect51IsTheFirstOfItsPoolAtTenPoints) {
  // libwpd: "Arial  (TT)", 10 points, for all the text.
  Wp5Conversion c = convert(readCorpusBytes("wp5/testWordPerfect_5_1.wp"));
  ASSERT_EQ(c.result, 0);
  CharProps body = inForceAt<CharProps>(c.records, "Western Gulf", REC_CHAR_PROPS);
  // Font 0 is the built-in Courier, so the first name of the pool is font 1.
  EXPECT_EQ(body.font, 1);
  EXPECT_EQ(body.size, 200);
  auto fonts = recordsWithCode(c.records, REC_FONT_DEF);
  ASSERT_GE(fonts.size(), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(fonts[1]->payload.data() + 2), "Arial  (TT)");
}

// Fixtures of what libwpd reads as the reader does.
std::vector<std::pair<std::string, Wp5File>> plainFixtures() {
  // The name goes with each file only to tell the cases apart in failure messages.
  std::vector<std::pair<std::string, Wp5File>> cases;
  {
    Wp5File f;
    // clang-format off
    f.doc.text("plain ").attributeOn(8).text("ital").attributeOff(8).text(" ").attributeOn(14).text("under")
        .attributeOff(14).text(" x").extended(0x29, 1).text(" ").attributeOn(12).attributeOn(8).text("bold italic")
        .attributeOff(8).attributeOff(12).hardReturn().text("second").softReturn().text("line").hardReturn()
        .hardReturn().text("fourth").tab().text("tab").raw({0xA0}).text("hard").raw({0xA9}).text("hyphen")
        // clang-format on
        .hardReturn();
    cases.emplace_back("attributes and lines", f);
  }
  {
    // Bold goes on in the second paragraph and off in the middle of the third, so it has to be
    // carried across a hard return.
    Wp5File f;
    // clang-format off
    f.doc.text("one").hardReturn().attributeOn(12).text("two words").hardReturn().text("still bold")
        .attributeOff(12).text(" not").hardReturn().text("A").extended(7, 4).text("B").raw({0x0C}).text("C")
        // clang-format on
        .hardReturn();
    cases.emplace_back("bold across paragraphs, a page break", f);
  }
  {
    // The wide cell spans two of the three columns, so the second row is full with two cells.
    Wp5File f;
    // clang-format off
    f.doc.text("Before").hardReturn().tableDefinition({1200, 2400, 1200}).tableRow().tableCell().text("A1")
        .tableCell().attributeOn(12).text("B1").attributeOff(12).tableCell().text("C1").tableRow().tableCell(2)
        .text("wide").tableCell().text("C2").tableEnd().text("After").hardReturn();
    // clang-format on
    cases.emplace_back("a table", f);
  }
  return cases;
}

TEST_F(Wp5PeerTest, FixturesReadAsLibwpdReadsThem) {
  for (auto& [name, f] : plainFixtures()) {
    Wp5Conversion c = convert(f);
    ASSERT_EQ(c.result, 0) << name;
    // This convert() left its input as in.wp5 and the next one overwrites it, so the peer has to
    // run before the loop goes on.
    expectReadsAsLibwpd(host("in.wp5"), c.records, name);
  }
}

// The text of wpd2raw's calls outside headers, footers and notes, and
// inside them.
struct RawTexts {
  std::string main, zones;
};

// Walks the calls line by line, with depth telling whether a header, footer or note is open.
// Breaks, tabs and new paragraphs become a space, so that words on either side of them stay apart.
RawTexts rawTexts(const std::string& raw) {
  RawTexts t;
  int depth = 0;
  std::istringstream in(raw);
  for (std::string l; std::getline(in, l);) {
    // On a blank line the search finds nothing and gives npos, which substr() would throw on;
    // min() turns it into the line's length and so into an empty call.
    std::string call = l.substr(std::min(l.find_first_not_of(' '), l.size()));
    std::string& into = depth > 0 ? t.zones : t.main;
    // The order of the branches matters: insertText has to be tried before the general "insert".
    // Its prefix is 17 characters long and the closing parenthesis is one more, so
    // "insertText(text: ab)", 20 characters, gives the 2 characters "ab".
    if (std::regex_search(call, std::regex("^open(Header|Footer|Footnote|Endnote)\\(")))
      ++depth;
    else if (std::regex_search(call, std::regex("^close(Header|Footer|Footnote|Endnote)\\(")))
      --depth;
    else if (call.rfind("insertText(text: ", 0) == 0)
      into += call.substr(17, call.size() - 18);
    else if (call.rfind("insert", 0) == 0 || call.rfind("openParagraph", 0) == 0)
      into += " ";
  }
  return t;
}

// Our text inside headers, footers and notes: what recFileText shows after
// the main text, without its group marks.
std::string zoneText(const std::string& text) {
  // The zones begin at the first line that opens with a bracket, so no paragraph of the main text
  // may start with one. Without such a line there are no zones and the result is empty.
  size_t at = text.find("\n[");
  std::string zones = at == std::string::npos ? "" : text.substr(at);
  // A space takes the place of each mark, or the last word before it and the first after it would
  // run together.
  return std::regex_replace(zones, std::regex("\\[(header|footer|footnote|endnote)\\]"), " ");
}

TEST_F(Wp5PeerTest, HeadersFootersAndNotesReadAsLibwpdReadsThem) {
  // Holds a header, a footer, two footnotes and an endnote. The first footnote has two paragraphs
  // and the second follows bold text, so counts of paragraphs and of bold would go wrong if note
  // text were taken for main text.
  Wp5File f;
  f.doc.headerFooter(0, 1, Wp5Codes().text("The header").hardReturn())
      .headerFooter(2, 1, Wp5Codes().text("The footer"))
      // clang-format off
      .text("Body with a note").footnote(Wp5Codes().text("First note.").hardReturn().text("More of it."))
      .text(" and an endnote").endnote(Wp5Codes().text("The endnote."), 1).text(" here.").hardReturn()
      .text("A second ").attributeOn(12).text("bold").attributeOff(12).text(" note").footnote(
          Wp5Codes().text("Second note."), 2).hardReturn();
  // clang-format on
  Wp5Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string raw, html;
  // Both programs read the file that convert() has just left behind.
  ASSERT_EQ(runProgram({"wpd2raw", host("in.wp5")}, &raw), 0);
  ASSERT_EQ(runProgram({"wpd2html", host("in.wp5")}, &html), 0);
  LibwpdReading peer = libwpdReadingOfRaw(raw);
  LibwpdReading mine = libwpdReadingOfRecords(c.records);
  RawTexts texts = rawTexts(raw);
  // Words are compared, not characters, because the two sides space their breaks differently.
  EXPECT_EQ(wordsOf(mine.mainText), wordsOf(texts.main));
  EXPECT_EQ(wordsOf(zoneText(c.text)), wordsOf(texts.zones));
  EXPECT_EQ(mine.paragraphs, peer.paragraphs);
  EXPECT_EQ(mine.bold, peer.bold);
  EXPECT_EQ(mine.headers, peer.headers);
  EXPECT_EQ(mine.footers, peer.footers);
  EXPECT_EQ(mine.footnotes, peer.footnotes);
  EXPECT_EQ(mine.endnotes, peer.endnotes);
  // wpd2html: the main text's paragraphs before the notes' rule, then the
  // notes by their marks.
  std::string body = html.substr(0, html.find("<hr>"));
  int paragraphs = 0;
  // The space in "<p " leaves out other tags that begin with p; each search goes on behind the
  // three characters just matched.
  for (size_t at = body.find("<p "); at != std::string::npos; at = body.find("<p ", at + 3)) ++paragraphs;
  EXPECT_EQ(mine.paragraphs, paragraphs);
  int footnotes = 0;
  // Counts the elements whose id starts with dataF, which must be as many as the footnotes in the
  // records.
  for (size_t at = html.find("id=\"dataF"); at != std::string::npos; at = html.find("id=\"dataF", at + 1)) ++footnotes;
  EXPECT_EQ(mine.footnotes, footnotes);
}

}  // namespace
