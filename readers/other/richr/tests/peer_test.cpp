// The reader against an independent one, unrtf: the real files through the
// module as the shell loads it (by kvread), word for word; and fixtures of
// the kinds both read alike, on their words, their bold, italic and
// underlined text and their table cells.
#include <sstream>
#include <string>
#include <vector>

#include "rtf_harness.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/words.h"

namespace {

std::string latin1ToUtf8(const std::string& in) {
  std::string out;
  for (unsigned char c : in) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// unrtf's text without what it writes of its own before the text: its "###"
// comments, the document's information and the rule under them.
std::string peerText(const std::string& raw) {
  std::istringstream in(raw);
  std::string out, line;
  bool head = true;
  while (std::getline(in, line)) {
    if (line.rfind("###", 0) == 0) continue;
    if (head && !line.empty() && line.find_first_not_of('-') == std::string::npos) {
      head = false;
      out.clear();
      continue;
    }
    out += line + "\n";
  }
  return latin1ToUtf8(out);
}

// Our main text: what kvread --text shows before the first header, footer
// or note.
std::string mainText(const std::string& text) {
  std::string padded = "\n" + text;
  size_t cut = padded.size();
  for (const char* label : {"\n[header]\n", "\n[footer]\n", "\n[footnote]\n", "\n[endnote]\n"})
    cut = std::min(cut, padded.find(label));
  return padded.substr(1, cut == 0 ? 0 : cut - 1);
}

// What both readers are compared on beyond the words.
struct Marked {
  std::string bold, italic, underline;
  std::vector<std::string> cells;
  bool operator==(const Marked&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Marked& m) {
  os << "bold \"" << m.bold << "\" italic \"" << m.italic << "\" underline \"" << m.underline << "\" cells";
  for (const std::string& c : m.cells) os << " [" << c << "]";
  return os;
}

// Cells with text. unrtf opens a cell of its own at a row's end, where the
// row's definition has none.
void addCell(Marked* m, const std::string& text) {
  std::string words = joinedWords(text);
  if (!words.empty()) m->cells.push_back(words);
}

// From unrtf's HTML: the text inside <b>, <i>, <u> and <td>.
Marked fromHtml(const std::string& html) {
  Marked m;
  std::string bold, italic, underline, cell;
  int b = 0, i = 0, u = 0, td = 0;
  size_t body = html.find("<body>");
  for (size_t at = body == std::string::npos ? 0 : body + 6; at < html.size();) {
    if (html[at] == '<') {
      size_t end = html.find('>', at);
      if (end == std::string::npos) break;
      std::string tag = html.substr(at + 1, end - at - 1);
      if (tag == "b") b++;
      if (tag == "/b") b--;
      if (tag == "i") i++;
      if (tag == "/i") i--;
      if (tag == "u") u++;
      if (tag == "/u") u--;
      if (tag == "td") td++, cell.clear();
      if (tag == "/td") td--, addCell(&m, cell);
      if (tag == "br") cell += ' ';
      at = end + 1;
      continue;
    }
    char c = html[at++];
    if (b > 0) bold += c;
    if (i > 0) italic += c;
    if (u > 0) underline += c;
    if (td > 0) cell += c;
    if (b == 0) bold += ' ';
    if (i == 0) italic += ' ';
    if (u == 0) underline += ' ';
  }
  m.bold = joinedWords(bold);
  m.italic = joinedWords(italic);
  m.underline = joinedWords(underline);
  return m;
}

// From our records: the text under the character properties in force, and
// the text of each table cell.
Marked fromRecords(const RecFile& file) {
  Marked m;
  std::string bold, italic, underline, cell;
  CharProps chars = CHAR_PROPS_DEFAULT;
  int cells = 0;
  for (const RecFileRecord& r : file.records) {
    int16_t kind = r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END ? payloadHeadAs<int16_t>(r) : -1;
    if (r.code == REC_CHAR_PROPS) chars = payloadAs<CharProps>(r);
    if (r.code == REC_GROUP_BEGIN && kind == GROUP_TABLE_CELL) cells++, cell.clear();
    if (r.code == REC_GROUP_END && kind == GROUP_TABLE_CELL) cells--, addCell(&m, cell);
    if (r.code == REC_GROUP_END && kind == GROUP_PARAGRAPH) cell += ' ';
    if (r.code != REC_TEXT) continue;
    std::string t;
    for (uint8_t c : r.payload) t += c == '\r' || c == '\t' ? ' ' : char(c);
    bold += (chars.attributes & ATTR_BOLD ? t : " ") + " ";
    italic += (chars.attributes & ATTR_ITALIC ? t : " ") + " ";
    underline += (chars.attributes & ATTR_UNDERLINE ? t : " ") + " ";
    if (cells > 0) cell += t;
  }
  m.bold = joinedWords(bold);
  m.italic = joinedWords(italic);
  m.underline = joinedWords(underline);
  return m;
}

class PeerTest : public RtfTest {
 protected:
  void SetUp() override {
    RtfTest::SetUp();
    if (!programsOnPath({"unrtf"})) GTEST_SKIP() << "unrtf is not installed: no peer to compare with";
  }

  std::string unrtf(const std::string& hostFile, const char* mode) {
    std::string out;
    EXPECT_EQ(runProgram({"unrtf", "--nopict", mode, hostFile}, &out), 0) << hostFile;
    return out;
  }

  // The module itself, as the program loads it, through the developer tool.
  std::string kvread(const std::string& hostFile) {
    std::string out, err;
    EXPECT_EQ(runProgram({std::string(KV_BIN_DIR) + "/kvread", "richr.so", hostFile, "--text"}, &out, &err), 0)
        << hostFile << ": " << err;
    return out;
  }
};

TEST_F(PeerTest, RealFilesThroughTheModuleGiveUnrtfsWords) {
  for (const char* name : {"rtf/testRTF.rtf", "rtf/crlf.rtf"}) {
    writeHost("real.rtf", readCorpusFile(name));
    std::string ours = mainText(kvread(host("real.rtf")));
    std::string peer = peerText(unrtf(host("real.rtf"), "--text"));
    EXPECT_FALSE(wordsOf(ours).empty()) << name;
    EXPECT_EQ(wordsOf(ours), wordsOf(peer)) << name;
  }
}

TEST_F(PeerTest, RealFilesKeepUnrtfsTableCells) {
  writeHost("real.rtf", readCorpusFile("rtf/crlf.rtf"));
  Conversion c = convert(readCorpusFile("rtf/crlf.rtf"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(fromRecords(c.records), fromHtml(unrtf(host("real.rtf"), "--html")));
}

TEST_F(PeerTest, ADocumentOfLaterWordVersionsKeepsItsMixedCaseWordsOutOfTheText) {
  // Word 2007 and later: the math properties before the text, tables with
  // \trftsWidthB and \trwWidthB, all in mixed case.
  std::string rtf = readWholeFile(std::string(KV_SOURCE_DIR) + "/data/word2007.rtf");
  ASSERT_FALSE(rtf.empty());
  writeHost("word2007.rtf", rtf);
  std::string ours = mainText(kvread(host("word2007.rtf")));
  EXPECT_EQ(wordsOf(ours), wordsOf(peerText(unrtf(host("word2007.rtf"), "--text")))) << ours;
  for (const char* junk : {"Pr", "Font34", "BinSub0", "Width", "Lim1"})
    EXPECT_EQ(ours.find(junk), std::string::npos) << junk;
  Conversion c = convert(rtf);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(fromRecords(c.records), fromHtml(unrtf(host("word2007.rtf"), "--html")));
}

TEST_F(PeerTest, FixturesReadAsUnrtfReadsThem) {
  struct Case {
    const char* name;
    std::string rtf;
  };
  const Case cases[] = {
      {"attributes", rtfDocument("\\pard Plain {\\b bold words} and {\\i italic} then {\\ul under}{\\b\\i both}.\\par"
                                 "\\pard\\b whole\\b0  paragraph \\ul half\\ulnone  done\\par")},
      {"paragraphs and breaks", rtfDocument("\\pard one\\par\\pard\\qc two\\line three\\par\\par"
                                            "\\pard\\tx720 tab\\tab stop\\par\n\r\nlast")},
      {"escapes", rtfDocument("\\pard caf\\'e9 na\\'efve \\{braces\\} back\\\\slash\\par")},
      {"destinations", rtfDocument("{\\info{\\title No}}{\\*\\generator No}\\pard A{\\*\\bkmkstart b}B{\\tc toc}C"
                                   "{\\xe index} D{\\unknown kept}\\par")},
      {"plain and groups", rtfDocument("{\\b {\\i deep} shallow}\\plain  plain {\\ul\\b x}\\par")},
      {"hyperlink",
       rtfDocument(
           "\\pard See {\\field{\\*\\fldinst HYPERLINK \"http://x.org/\"}{\\fldrslt {\\ul the site}}} now.\\par")},
      {"styles", rtfDocument("\\pard\\plain\\s1\\b Heading\\par\\pard\\plain body\\par",
                             "{\\stylesheet{\\s0 Normal;}{\\s1\\b heading 1;}}")},
      {"table",
       rtfDocument("\\pard Before\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell {\\b two}\\cell\\row"
                   "\\trowd\\cellx2000\\cellx4000\\pard\\intbl three\\cell four words\\cell\\row")},
  };
  for (const Case& k : cases) {
    writeHost("fixture.rtf", k.rtf);
    std::string ours = mainText(kvread(host("fixture.rtf")));
    EXPECT_EQ(wordsOf(ours), wordsOf(peerText(unrtf(host("fixture.rtf"), "--text")))) << k.name;
    Conversion c = convert(k.rtf);
    ASSERT_EQ(c.result, 0) << k.name;
    EXPECT_EQ(fromRecords(c.records), fromHtml(unrtf(host("fixture.rtf"), "--html"))) << k.name;
  }
}

}  // namespace
