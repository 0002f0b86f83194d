// The reader against independent ones: catdoc, antiword and wv (wvText,
// wvHtml) on the real files and on documents built here. Text is compared
// word for word; structure (sections, paragraphs, their style names,
// tables, notes) against wvHtml's.
#include <algorithm>
#include <regex>
#include <sstream>

#include "framework/reader/recfile_print.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "w6_harness.h"

namespace {

// Each test converts a document with the reader, hands the same document to an outside program and
// compares the two after reducing both to words, counts or style names. The outside programs work
// on files, either the corpus files themselves or built documents first written to the test's
// directory. A test is skipped when a program it needs is not installed. The real files are
// compared by words and by numbers of sections and paragraphs, and the built table document also
// by style names and table parts.
constexpr const char* REAL_FILES[] = {"word6/Word6.doc", "word6/Word6_sections.doc", "word6/Word95.doc"};

// Splitting at white space makes line wrapping and spacing irrelevant to the comparison. A word is
// dropped only if it both starts with [ and ends with ], and this applies to the peer's text as
// well.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;)
    if (w.front() != '[' || w.back() != ']') words.push_back(w);  // our "[footnote]" lines
  return words;
}

// Counts matches that do not overlap. The text searched for must not be empty, because the search
// moves on by its length.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class W6PeerTest : public W6Test {
 protected:
  // Only the program's output is returned, so a run that fails shows up as a difference in the
  // text.
  std::string peer(std::vector<std::string> argv) const {
    std::string out;
    runProgram(argv, &out, nullptr);
    return out;
  }
  // The page always goes to wv.html in the test's directory and is read back from there, so each
  // call replaces the page before it.
  std::string wvHtml(const std::string& path) const {
    runProgram({"wvHtml", "--targetdir=" + host(""), path, "wv.html"}, nullptr, nullptr);
    return readWholeFile(host("wv.html"));
  }
  // The style name of each main-text paragraph, in order.
  static std::vector<std::string> paragraphStyles(const W6Result& r) {
    std::map<std::string, std::string> names;
    std::regex def("REC_STYLE_DEF id=(\\d+) .* name=\"(.*)\"");
    std::regex para("REC_PARA_PROPS present=1 style=(\\d+) ");
    std::vector<std::string> out;
    // The number of footnote and header groups now open. Their begin lines add one and their end
    // lines take one away, so paragraphs count only while it is 0.
    int outside = 0;
    for (const std::string& l : r.lines) {
      std::smatch m;
      // The lines are read once, so a style must be defined before a paragraph uses it; otherwise
      // its name comes out empty.
      if (std::regex_search(l, m, def)) names[m[1]] = m[2];
      if (l.find("GROUP_FOOTNOTE") != std::string::npos || l.find("GROUP_HEADER") != std::string::npos)
        outside += l.rfind("REC_GROUP_BEGIN", 0) == 0 ? 1 : -1;
      if (outside == 0 && std::regex_search(l, m, para)) out.push_back(names[m[1]]);
    }
    return out;
  }
  // wvHtml puts a paragraph's style name in the name attribute of a div, so the divs in page order
  // give the list to compare.
  static std::vector<std::string> wvParagraphStyles(const std::string& html) {
    std::vector<std::string> out;
    std::regex div("<div name=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), div); it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1]);
    return out;
  }
  // A document with a heading style, a note, a two-cell row and a header.
  W6File built() const {
    W6File f;
    std::string body = "Body text with a note";
    // The literals are split after \x07 because C and A are hex digits, and the escape would
    // otherwise swallow the first letter of the next word.
    f.text = "Heading line\r" + body +
             "\x02 and more words after it\rCell one\x07"
             "Cell two\x07\x07"
             "After the table\r";
    // The heading takes 13 characters and the body 21, which puts the reference mark at 34.
    int32_t note = static_cast<int32_t>(13 + body.size());
    W6Style& h = f.style(11);
    h.name = "Heading 1";
    h.basedOn = 0;
    h.papx = sprm16(21, 240);
    // This makes the heading bold, which the test later looks for as a b element in wvHtml's page.
    h.chpx = sprm(85, {1});
    // Each cell is eight letters and its mark, so with b at 60 the cells end at 69 and 78, and the
    // row's own mark ends at 79.
    int32_t b = static_cast<int32_t>(f.text.find("Cell one")), c1 = b + 9, c2 = c1 + 9, c3 = c2 + 1;
    // The row's definition: a size, a count of two cells, then the edges 0, 2000 and 4000 as
    // 16-bit values. The 20 zero bytes added next bring it to 29, which is why the size is filled
    // in last.
    W6Bytes row = {0, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F};
    row.insert(row.end(), 20, 0);
    row[0] = static_cast<uint8_t>(row.size());
    int32_t fs = static_cast<int32_t>(f.text.size());
    f.footnotes = "\x02 The note text\r\r";
    // The runs must cover the text without gaps, and the note's paragraphs carry on from fs, the
    // end of the main text. Only the row's mark, c2 to c3, carries sprm 25 and the row definition.
    f.paras = {{0, 13, 11, {}},
               {13, b, 0, {}},
               {b, c1, 0, sprm(24, {1})},
               {c1, c2, 0, sprm(24, {1})},
               {c2, c3, 0, sprm(24, {1}) + sprm(25, {1}) + sprm(190, row)},
               {c3, fs, 0, {}},
               {fs, fs + 16, 0, {}},
               {fs + 16, fs + 17, 0, {}}};
    // Both the reference in the text and the mark that opens the note need sprm 117, which makes
    // them special characters.
    f.chars = {{note, note + 1, sprm(117, {1})}, {fs, fs + 1, sprm(117, {1})}};
    f.footnoteRefs = {note};
    // The note with its mark and paragraph end takes 16 characters, and the final paragraph end
    // makes 17.
    f.footnoteStarts = {0, 16, 17};
    return f;
  }
};

TEST_F(W6PeerTest, TheRealFilesWordsAreCatdocs) {
  if (!programsOnPath({"catdoc"})) GTEST_SKIP() << "catdoc is not installed";
  for (const char* rel : REAL_FILES) {
    std::string path = std::string(KV_CORPUS_DIR) + "/" + rel;
    W6Result r = convertBytes(readCorpusBytes(rel));
    ASSERT_EQ(r.result, 0) << rel;
    EXPECT_EQ(wordsOf(r.text), wordsOf(peer({"catdoc", "-w", path}))) << rel;
  }
}

TEST_F(W6PeerTest, TheRealFilesWordsAreWvTexts) {
  if (!programsOnPath({"wvText", "elinks"})) GTEST_SKIP() << "wv or elinks is not installed";
  for (const char* rel : REAL_FILES) {
    std::string path = std::string(KV_CORPUS_DIR) + "/" + rel;
    runProgram({"wvText", path, host("wv.txt")}, nullptr, nullptr);
    // wvText marks superscript text with a caret.
    std::string text = readWholeFile(host("wv.txt"));
    // This would also remove a caret that belongs to the document, and the words would then
    // differ.
    text.erase(std::remove(text.begin(), text.end(), '^'), text.end());
    EXPECT_EQ(wordsOf(convertBytes(readCorpusBytes(rel)).text), wordsOf(text)) << rel;
  }
}

TEST_F(W6PeerTest, TheRealFilesSectionsAndParagraphsAreWvHtmls) {
  if (!programsOnPath({"wvHtml"})) GTEST_SKIP() << "wv is not installed";
  for (const char* rel : REAL_FILES) {
    std::string html = wvHtml(std::string(KV_CORPUS_DIR) + "/" + rel);
    W6Result r = convertBytes(readCorpusBytes(rel));
    EXPECT_EQ(static_cast<int>(linesWith(r, "REC_PAGE_SETUP").size()), count(html, "<!--Section Begins-->")) << rel;
    // Only the number of paragraphs is compared for the real files; the names are compared on the
    // built document.
    EXPECT_EQ(paragraphStyles(r).size(), wvParagraphStyles(html).size()) << rel;
  }
}

TEST_F(W6PeerTest, ABuiltDocumentReadsAsWvReadsIt) {
  if (!programsOnPath({"wvHtml", "catdoc"})) GTEST_SKIP() << "wv or catdoc is not installed";
  W6File f = built();
  f.write(host("built.doc"));
  W6Result r = convert(f);
  ASSERT_EQ(r.result, 0);
  std::string html = wvHtml(host("built.doc"));
  // Style names paragraph by paragraph, the cells' paragraphs included.
  EXPECT_EQ(paragraphStyles(r), wvParagraphStyles(html));
  EXPECT_EQ(paragraphStyles(r).front(), "Heading 1");
  auto groups = [&](const std::string& kind) {
    return std::count(r.lines.begin(), r.lines.end(), "REC_GROUP_BEGIN " + kind);
  };
  EXPECT_EQ(count(html, "<table"), groups("GROUP_TABLE"));
  EXPECT_EQ(count(html, "<tr>"), groups("GROUP_TABLE_ROW"));
  EXPECT_EQ(count(html, "<td"), groups("GROUP_TABLE_CELL"));
  EXPECT_NE(html.find("<b>Heading line</b>"), std::string::npos);
  // catdoc puts the note after the text, as the text view does.
  EXPECT_EQ(wordsOf(r.text), wordsOf(peer({"catdoc", "-w", host("built.doc")})));
}

TEST_F(W6PeerTest, ALongerBuiltDocumentReadsAsAntiwordReadsIt) {
  if (!programsOnPath({"antiword"})) GTEST_SKIP() << "antiword is not installed";
  W6File f;
  // The two bytes above 0x7F must come out as the same UTF-8 letters that antiword writes.
  for (int i = 0; i < 80; ++i) f.text += "Paragraph " + std::to_string(i) + " holds caf\xE9 and na\xEFve words.\r";
  f.write(host("long.doc"));
  W6Result r = convert(f);
  ASSERT_EQ(r.result, 0);
  std::string out = peer({"antiword", "-m", "UTF-8.txt", host("long.doc")});
  // antiword refuses very short documents with this message, so such a refusal is reported as
  // itself and not as differing words.
  ASSERT_EQ(out.find("too small"), std::string::npos) << out;
  EXPECT_EQ(wordsOf(r.text), wordsOf(out));
}

}  // namespace
