// The reader against an independent one: libmwaw's mwaw2text, mwaw2raw and
// mwaw2html (libmwaw-tools) read the same fixtures. Compared: every word,
// each paragraph's words wherever it stands (a frame or a note stands inside
// its paragraph to libmwaw, after it or inside it to us), the headers and
// footers, the bold and italic words, and the tables cell by cell.
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "framework/reader/ansi_text.h"
#include "mwp_documents.h"
#include "mwp_harness.h"
#include "tests/support/processes.h"

namespace {

// The words of a text, whatever blanks stand between them, and the text
// with one blank between its words.
std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::string squeezed(const std::string& text) {
  std::ostringstream out;
  std::vector<std::string> words = wordsOf(text);
  std::copy(words.begin(), words.end(), std::ostream_iterator<std::string>(out, " "));
  std::string s = out.str();
  return s.empty() ? s : s.substr(0, s.size() - 1);
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A table as both readers show it: each row's cells, a cell as its text and
// the columns it spans. Cells without text are left out (our continuation
// of a cell down several rows is one).
using Table = std::vector<std::vector<std::pair<std::string, int>>>;

struct Reading {
  std::vector<std::string> paragraphs;                    // not in headers or footers
  std::set<std::pair<std::string, std::string>> headers;  // (header or footer, text)
  std::vector<std::string> bold, italic;
  std::vector<Table> tables;
};

// libmwaw's calls, one a line.
Reading fromRaw(const std::string& raw) {
  Reading r;
  std::vector<std::string> open;  // paragraphs being read, innermost last
  std::vector<std::string> zones;
  std::string span;
  std::istringstream in(raw);
  for (std::string line; std::getline(in, line);) {
    std::string call = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    auto is = [&](const char* name) { return call.rfind(name, 0) == 0; };
    if (is("openHeader(") || is("openFooter("))
      zones.push_back(is("openHeader(") ? "header" : "footer");
    else if (is("closeHeader(") || is("closeFooter("))
      zones.pop_back();
    else if (is("openParagraph("))
      open.push_back("");
    else if (is("closeParagraph(") && !open.empty()) {
      std::string text = squeezed(open.back());
      open.pop_back();
      if (text.empty()) continue;
      if (zones.empty())
        r.paragraphs.push_back(text);
      else
        r.headers.insert({zones.back(), text});
    } else if (is("openSpan("))
      span = call;
    else if (is("insertTab(") || is("insertSpace(") || is("insertLineBreak(")) {
      if (!open.empty()) open.back() += " ";
    } else if (is("insertText(text: ")) {
      std::string text = call.substr(17, call.size() - 18);
      if (!open.empty()) open.back() += text;
      for (const std::string& w : wordsOf(text)) {
        if (span.find("font-weight: bold") != std::string::npos) r.bold.push_back(w);
        if (span.find("font-style: italic") != std::string::npos) r.italic.push_back(w);
      }
    }
  }
  return r;
}

std::string stripTags(const std::string& html) {
  std::string out;
  bool inTag = false;
  for (char c : html) {
    if (c == '<')
      inTag = true;
    else if (c == '>')
      inTag = false;
    else if (!inTag)
      out += c;
  }
  return out;
}

// The tables of mwaw2html's page.
std::vector<Table> tablesOfHtml(const std::string& html) {
  std::vector<Table> tables;
  size_t at = 0;
  for (;;) {
    size_t start = html.find("<table", at);
    if (start == std::string::npos) break;
    size_t end = html.find("</table>", start);
    tables.emplace_back();
    for (size_t row = html.find("<tr", start); row != std::string::npos && row < end; row = html.find("<tr", row + 3)) {
      size_t rowEnd = html.find("</tr>", row);
      tables.back().emplace_back();
      for (size_t cell = html.find("<td", row); cell != std::string::npos && cell < rowEnd;
           cell = html.find("<td", cell + 3)) {
        size_t span = html.find("colspan=\"", cell);
        int columns = span < rowEnd ? std::atoi(html.c_str() + span + 9) : 1;
        size_t body = html.find('>', cell) + 1;
        std::string text = squeezed(stripTags(html.substr(body, html.find("</td>", body) - body)));
        if (!text.empty()) tables.back().back().push_back({text, columns});
      }
    }
    at = end;
  }
  return tables;
}

std::string utf8(const uint8_t* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '\r') continue;
    if (p[i] < 0x20) {
      out += ' ';
      continue;
    }
    char32_t u = ansiToUnicode(p[i]);
    appendUtf8(&out, u != 0 ? u : char32_t(0xFFFD));
  }
  return out;
}

// Ours, from the records.
Reading fromRecords(const RecFile& file) {
  Reading r;
  struct Group {
    int16_t kind;
    std::string text;
  };
  std::vector<Group> groups;
  std::vector<CharProps> props = {CHAR_PROPS_DEFAULT};
  std::vector<Table*> tables;
  std::map<size_t, int16_t> spans;
  int16_t span = 1;
  for (const RecFileRecord& rec : file.records) {
    int16_t kind = payloadWordAt(rec);
    if (rec.code == REC_GROUP_BEGIN) {
      groups.push_back({kind, ""});
      if (kind != GROUP_PARAGRAPH) props.push_back(props.back());
      if (kind == GROUP_TABLE) {
        r.tables.emplace_back();
        tables.push_back(&r.tables.back());
      }
      if (kind == GROUP_TABLE_ROW && !tables.empty()) tables.back()->emplace_back();
    } else if (rec.code == REC_CELL_DEF) {
      span = payloadAs<CellDef>(rec).span;
    } else if (rec.code == REC_GROUP_END && !groups.empty()) {
      Group g = groups.back();
      groups.pop_back();
      if (kind != GROUP_PARAGRAPH && props.size() > 1) props.pop_back();
      bool inHeader = false;
      std::string zone;
      for (const Group& o : groups)
        if (o.kind == GROUP_HEADER || o.kind == GROUP_FOOTER) zone = o.kind == GROUP_HEADER ? "header" : "footer";
      inHeader = !zone.empty();
      std::string text = squeezed(g.text);
      if (kind == GROUP_PARAGRAPH && !text.empty()) {
        if (inHeader)
          r.headers.insert({zone, text});
        else
          r.paragraphs.push_back(text);
        if (!groups.empty() && groups.back().kind == GROUP_TABLE_CELL)
          groups.back().text += (groups.back().text.empty() ? "" : " ") + text;
      }
      if (kind == GROUP_TABLE_CELL && !text.empty() && !tables.empty() && !tables.back()->empty())
        tables.back()->back().push_back({text, span});
      if (kind == GROUP_TABLE && !tables.empty()) tables.pop_back();
    } else if (rec.code == REC_CHAR_PROPS) {
      props.back() = payloadHeadAs<CharProps>(rec);
    } else if (rec.code == REC_TEXT && !groups.empty()) {
      std::string text = utf8(rec.payload.data(), rec.payload.size());
      groups.back().text += text;
      for (const std::string& w : wordsOf(text)) {
        if (props.back().attributes & ATTR_BOLD) r.bold.push_back(w);
        if (props.back().attributes & ATTR_ITALIC) r.italic.push_back(w);
      }
    } else if (rec.code == REC_LINE_BREAK && !groups.empty()) {
      groups.back().text += " ";
    }
  }
  return r;
}

// Every word of mwaw2text's output but its note marks ("[1]").
std::vector<std::string> peerWords(const std::string& text) {
  std::vector<std::string> out;
  for (std::string w : wordsOf(text)) {
    for (size_t open = w.find('['); open != std::string::npos; open = w.find('[')) {
      size_t close = w.find(']', open);
      if (close == std::string::npos) break;
      w.erase(open, close - open + 1);
    }
    if (!w.empty()) out.push_back(w);
  }
  return out;
}

// Every word of our text but those of headers and footers, which a new
// section may give again.
std::vector<std::string> ourWords(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  bool heading = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "[header]" || line == "[footer]" || line == "[footnote]") {
      heading = line != "[footnote]";
      continue;
    }
    if (heading) continue;
    for (const std::string& w : wordsOf(line)) out.push_back(w);
  }
  return out;
}

// The words of libmwaw's text without those of its headers and footers.
std::vector<std::string> withoutHeaders(std::vector<std::string> words, const Reading& r) {
  for (const auto& [zone, text] : r.headers)
    for (const std::string& w : wordsOf(text)) {
      auto it = std::find(words.begin(), words.end(), w);
      if (it != words.end()) words.erase(it);
    }
  return words;
}

class MwpPeerTest : public MwpTest {
 protected:
  void SetUp() override {
    MwpTest::SetUp();
    if (!programsOnPath({"mwaw2text", "mwaw2raw", "mwaw2html"}))
      GTEST_SKIP() << "libmwaw-tools (mwaw2text, mwaw2raw, mwaw2html) is not installed: no peer to compare with";
  }
};

TEST_F(MwpPeerTest, FixturesReadAsLibmwawReadsThem) {
  for (const MwpSample& s : mwpSamples()) {
    MwpConversion c = convert(s.file);
    ASSERT_EQ(c.result, 0) << s.name;
    std::string text, raw, html;
    ASSERT_EQ(runProgram({"mwaw2text", host("doc.mwp")}, &text), 0) << s.name << ": libmwaw refuses the fixture";
    ASSERT_EQ(runProgram({"mwaw2raw", host("doc.mwp")}, &raw), 0) << s.name;
    ASSERT_EQ(runProgram({"mwaw2html", host("doc.mwp")}, &html), 0) << s.name;
    Reading peer = fromRaw(raw), ours = fromRecords(c.records);
    EXPECT_EQ(sorted(ourWords(c.text)), sorted(withoutHeaders(peerWords(text), peer))) << s.name;
    EXPECT_EQ(sorted(ours.paragraphs), sorted(peer.paragraphs)) << s.name;
    EXPECT_EQ(ours.headers, peer.headers) << s.name;
    EXPECT_EQ(sorted(ours.bold), sorted(peer.bold)) << s.name;
    EXPECT_EQ(sorted(ours.italic), sorted(peer.italic)) << s.name;
    EXPECT_EQ(ours.tables, tablesOfHtml(html)) << s.name;
  }
}

TEST_F(MwpPeerTest, ALargeDocumentReadsTheSame) {
  MwpConversion c = convert(mwpLargeDocument(60000));
  ASSERT_EQ(c.result, 0);
  std::string text;
  ASSERT_EQ(runProgram({"mwaw2text", host("doc.mwp")}, &text), 0);
  EXPECT_EQ(sorted(ourWords(c.text)), sorted(peerWords(text)));
  EXPECT_GT(ourWords(c.text).size(), 10000u);
}

}  // namespace
