// The reader against independent ones: antiword's text and its DocBook
// (paragraphs, bold and italic runs, tables) and catdoc's text, on the real
// file and on documents built here. Neither reads a fast-saved Word for
// Windows 2 document (antiword refuses it, catdoc reads the file's bytes in
// their order), and catdoc begins a Word for Windows 2 text at its 257th
// character: the comparisons say so where they meet it.
#include <algorithm>
#include <regex>

#include "platform/bytes/bytes.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/records.h"
#include "tests/support/words.h"
#include "w2_harness.h"

namespace {

constexpr const char* REAL_FILE = "word2/word2.doc";
constexpr size_t CATDOC_SKIPS = 256;  // characters of the text catdoc does not show
constexpr int32_t TEXT_AT = 384;      // a Word for Windows 2 text's file offset

// What antiword shows of a document's body, and the same of ours.
struct Shape {
  int paragraphs = 0;  // a table counts as one, as antiword's DocBook has it
  int tables = 0, rows = 0, cells = 0;
  std::vector<std::string> bold, italic;
};

std::string unescaped(std::string s) {
  for (auto [entity, ch] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
      s.replace(at, std::string(entity).size(), ch);
  return joinedWords(s);
}

std::vector<std::string> matches(const std::string& text, const std::regex& re) {
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(unescaped((*it)[1]));
  return out;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

Shape antiwordShape(const std::string& xml) {
  Shape s;
  s.paragraphs = count(xml, "<para>");
  s.tables = count(xml, "<informaltable");
  s.rows = count(xml, "<row>");
  s.cells = count(xml, "<entry>");
  s.bold = matches(xml, std::regex("<emphasis role='bold'>([^<]*)</emphasis>"));
  s.italic = matches(xml, std::regex("<emphasis>([^<]*)</emphasis>"));
  return s;
}

// Our main story: its paragraphs, its tables, and its runs of bold and of
// italic text, each run ending where the attribute or the paragraph does.
Shape ourShape(const RecFile& file) {
  Shape s;
  int outside = 0, tableDepth = 0;
  uint32_t attributes = 0;
  std::string bold, italic;
  auto flush = [&](std::string* run, std::vector<std::string>* runs) {
    if (!joinedWords(*run).empty()) runs->push_back(joinedWords(*run));
    run->clear();
  };
  for (const RecFileRecord& r : file.records) {
    int16_t kind = r.payload.size() >= 2 ? payloadHeadAs<int16_t>(r) : -1;
    bool story = kind == GROUP_HEADER || kind == GROUP_FOOTER || kind == GROUP_FOOTNOTE || kind == GROUP_ENDNOTE ||
                 kind == GROUP_STYLE;
    if (r.code == REC_GROUP_BEGIN && story) ++outside;
    if (r.code == REC_GROUP_END && story) --outside;
    if (outside > 0) continue;
    if (r.code == REC_GROUP_BEGIN) {
      if (kind == GROUP_TABLE) ++s.tables, ++tableDepth, ++s.paragraphs;
      if (kind == GROUP_TABLE_ROW) ++s.rows;
      if (kind == GROUP_TABLE_CELL) ++s.cells;
      if (kind == GROUP_PARAGRAPH && tableDepth == 0) ++s.paragraphs;
    }
    if (r.code == REC_GROUP_END && kind == GROUP_TABLE) --tableDepth;
    if (r.code == REC_GROUP_END && kind == GROUP_PARAGRAPH) {
      flush(&bold, &s.bold);
      flush(&italic, &s.italic);
    }
    if (r.code == REC_CHAR_PROPS) attributes = payloadAs<CharProps>(r).attributes;
    if (r.code != REC_TEXT) continue;
    std::string text(r.payload.begin(), r.payload.end());
    for (auto [bit, run, runs] : {std::tuple{ATTR_BOLD, &bold, &s.bold}, std::tuple{ATTR_ITALIC, &italic, &s.italic}}) {
      if (attributes & bit)
        *run += text;
      else
        flush(run, runs);
    }
  }
  return s;
}

// Our text view's lines of the main story: before its first section label.
std::string mainText(const std::string& text) {
  size_t at = 0;
  for (const char* label : {"[header]\n", "[footer]\n", "[footnote]\n", "[endnote]\n"}) {
    size_t found = text.find(std::string("\n") + label);
    if (found != std::string::npos && (at == 0 || found < at)) at = found + 1;
  }
  return at == 0 ? text : text.substr(0, at);
}

// Our words without the section labels of the text view.
std::vector<std::string> withoutLabels(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& w : wordsOf(text))
    if (w.front() != '[' || w.back() != ']') out.push_back(w);
  return out;
}

class W2PeerTest : public W2Test {
 protected:
  std::string peer(const std::vector<std::string>& argv) const {
    std::string out;
    runProgram(argv, &out, nullptr);
    return out;
  }
  std::string antiwordText(const std::string& path) const {
    return peer({"antiword", "-w", "0", "-m", "UTF-8.txt", path});
  }
  std::string antiwordXml(const std::string& path) const { return peer({"antiword", "-x", "db", path}); }
  std::string saved(const W2File& f, const std::string& name) const {
    writeHost(name, f.bytes());
    return host(name);
  }
  // Bold, italic and plain words, a table of two cells (marks as Word
  // writes them: a carriage return and the cell mark), and a header, behind
  // a blank first line as long as what catdoc passes over.
  static W2File built() {
    W2File f;
    f.text = std::string(CATDOC_SKIPS - 2, ' ') + "\r\n";
    int32_t lead = static_cast<int32_t>(f.text.size());
    f.text += "Plain and bold and italic words here\r\n";
    int32_t t = static_cast<int32_t>(f.text.size());
    f.text += "One\r\x07Two\r\x07\r\x07";
    std::vector<int32_t> starts;
    for (int i = 0; i < 30; ++i) {
      starts.push_back(static_cast<int32_t>(f.text.size()));
      f.text += (i == 0 ? "After the table " : "Filler ") + std::to_string(i) + " for the peers.\r\n";
    }
    W2Bytes row = {0, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F};
    row.insert(row.end(), 20, 0);
    putLe16(row.data(), static_cast<uint16_t>(row.size()));
    int32_t end = static_cast<int32_t>(f.text.size());
    f.headers = "Running head\r\n";
    f.headerStarts = {0, 14};
    f.sections = {{end, sprm(128, {0x02}), true}};
    f.paras = {{0, lead, 0, {}},
               {lead, t, 0, {}},
               {t, t + 5, 0, sprm(24, {1})},
               {t + 5, t + 10, 0, sprm(24, {1})},
               {t + 10, t + 12, 0, sprm(24, {1}) + sprm(25, {1}) + sprm(154, row)}};
    starts.push_back(end);
    starts.push_back(end + 14);
    for (size_t i = 0; i + 1 < starts.size(); ++i) f.paras.push_back({starts[i], starts[i + 1], 0, {}});
    f.chars = {{lead + 10, lead + 14, chpImage(CHP_BOLD)}, {lead + 19, lead + 25, chpImage(CHP_ITALIC)}};
    return f;
  }
};

TEST_F(W2PeerTest, TheRealFilesWordsAreAntiwords) {
  if (!programsOnPath({"antiword"})) GTEST_SKIP() << "antiword is not installed";
  W2Result r = convertBytesWhole(readCorpusBytes(REAL_FILE));
  // antiword shows no headers and footers.
  EXPECT_EQ(wordsOf(mainText(r.text)), wordsOf(antiwordText(std::string(KV_CORPUS_DIR) + "/" + REAL_FILE)));
}

TEST_F(W2PeerTest, TheRealFilesParagraphsAndBoldRunsAreAntiwords) {
  if (!programsOnPath({"antiword"})) GTEST_SKIP() << "antiword is not installed";
  Shape theirs = antiwordShape(antiwordXml(std::string(KV_CORPUS_DIR) + "/" + REAL_FILE));
  Shape ours = ourShape(convertBytesWhole(readCorpusBytes(REAL_FILE)).records);
  EXPECT_EQ(ours.paragraphs, theirs.paragraphs);
  EXPECT_EQ(ours.bold, theirs.bold);
  EXPECT_EQ(ours.italic, theirs.italic);
  EXPECT_EQ(ours.tables, theirs.tables);
  EXPECT_EQ(theirs.bold.size(), 7u);
}

TEST_F(W2PeerTest, TheRealFilesWordsAreCatdocsPastWhatCatdocSkips) {
  if (!programsOnPath({"catdoc"})) GTEST_SKIP() << "catdoc is not installed";
  W2Bytes file = readCorpusBytes(REAL_FILE);
  std::vector<std::string> ours = withoutLabels(convertBytesWhole(file).text);
  std::vector<std::string> theirs = wordsOf(peer({"catdoc", "-w", std::string(KV_CORPUS_DIR) + "/" + REAL_FILE}));
  // The words of the characters catdoc passes over, which end with a paragraph here.
  std::string skipped(file.begin() + TEXT_AT, file.begin() + TEXT_AT + CATDOC_SKIPS);
  size_t skippedWords = wordsOf(skipped).size();
  ASSERT_EQ(ours.size(), skippedWords + theirs.size());
  EXPECT_EQ(std::vector<std::string>(ours.begin() + static_cast<long>(skippedWords), ours.end()), theirs);
}

TEST_F(W2PeerTest, ABuiltDocumentReadsAsAntiwordReadsIt) {
  if (!programsOnPath({"antiword"})) GTEST_SKIP() << "antiword is not installed";
  W2File f = built();
  std::string path = saved(f, "built.doc");
  W2Result r = convertWhole(f);
  Shape theirs = antiwordShape(antiwordXml(path));
  Shape ours = ourShape(r.records);
  EXPECT_EQ(ours.paragraphs, theirs.paragraphs);
  EXPECT_EQ(ours.bold, (std::vector<std::string>{"bold"}));
  EXPECT_EQ(ours.bold, theirs.bold);
  EXPECT_EQ(ours.italic, theirs.italic);
  EXPECT_EQ(ours.tables, 1);
  EXPECT_EQ(ours.tables, theirs.tables);
  EXPECT_EQ(ours.rows, theirs.rows);
  EXPECT_EQ(ours.cells, theirs.cells);
  // antiword's text draws a table's cells between bars.
  std::string text = antiwordText(path);
  std::replace(text.begin(), text.end(), '|', ' ');
  EXPECT_EQ(wordsOf(mainText(r.text)), wordsOf(text));
}

TEST_F(W2PeerTest, ABuiltDocumentsWordsAreCatdocs) {
  if (!programsOnPath({"catdoc"})) GTEST_SKIP() << "catdoc is not installed";
  W2File f = built();
  // The header comes after the text in both.
  EXPECT_EQ(withoutLabels(convertWhole(f).text), wordsOf(peer({"catdoc", "-w", saved(f, "built.doc")})));
}

}  // namespace
