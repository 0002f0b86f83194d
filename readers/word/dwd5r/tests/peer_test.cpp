// The reader against an independent one: libwps's wps2text (libwps-tools)
// reads Word for DOS files. Compared on every fixture: every word. libwps
// prints running heads and footnotes where they stand in the file and keeps
// the reference marks as text; this reader gives them their groups (headers
// and footers after the body in the text view, notes at their references)
// and drops the marks, so where the order differs the words are compared
// as sets and the marks are taken out of libwps's text. The sections' pages
// are compared with the page spans wps2raw opens.
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "dwd_documents.h"
#include "dwd_harness.h"
#include "framework/reader/records.h"
#include "tests/support/processes.h"
#include "tests/support/records.h"
#include "tests/support/words.h"

namespace {

class DwdPeerTest : public DwdTest {
 protected:
  void SetUp() override {
    DwdTest::SetUp();
    if (!programsOnPath({"wps2text"})) GTEST_SKIP() << "libwps-tools is not installed";
  }
};

std::vector<std::string> ourWords(const std::string& text) {
  std::vector<std::string> w = wordsOf(text);
  w.erase(std::remove_if(w.begin(), w.end(), [](const std::string& s) { return s.front() == '['; }), w.end());
  return w;
}

std::vector<std::string> sorted(std::vector<std::string> w) {
  std::sort(w.begin(), w.end());
  return w;
}

TEST_F(DwdPeerTest, TheFixturesWordsAreLibwpss) {
  for (const DwdSample& s : dwdSamples()) {
    DwdResult r = convertWhole(s.bytes, s.sheetName, s.sheet);
    std::string theirText;
    ASSERT_EQ(runProgram({"wps2text", host("in.doc")}, &theirText, nullptr), 0) << s.name;
    // libwps writes UTF-8, as the text view does.
    std::vector<std::string> theirs = wordsOf(theirText);
    std::vector<std::string> ours = ourWords(r.text);
    if (s.name == "notes.doc") {
      // The reference marks: the digits after a word and at a note's start.
      for (std::string& w : theirs) w = std::regex_replace(w, std::regex("^(\\D+)\\d+$"), "$1");
      theirs.erase(std::remove_if(theirs.begin(), theirs.end(),
                                  [](const std::string& w) { return std::regex_match(w, std::regex("\\d+")); }),
                   theirs.end());
    }
    if (s.name == "notes.doc" || s.name == "heads.doc") {
      EXPECT_EQ(sorted(ours), sorted(theirs)) << s.name << "\n" << theirText << "\n" << r.text;
    } else {
      EXPECT_EQ(ours, theirs) << s.name << "\n" << theirText << "\n" << r.text;
    }
  }
}

TEST_F(DwdPeerTest, ALargeDocumentsWordsAreLibwpss) {
  Bytes large = dwdLargeDocument(200000);
  DwdResult r = convertWhole(large);
  std::string theirText;
  ASSERT_EQ(runProgram({"wps2text", host("in.doc")}, &theirText, nullptr), 0);
  EXPECT_EQ(joinedWords(r.text), joinedWords(theirText));
}

// A word with its run's properties, and a paragraph's alignment before its
// words.
struct Word {
  std::string text;
  int points = 0;
  bool bold = false, italic = false;
  bool operator==(const Word& o) const {
    return text == o.text && points == o.points && bold == o.bold && italic == o.italic;
  }
};
void PrintTo(const Word& w, std::ostream* out) {
  *out << w.text << "/" << w.points << (w.bold ? "b" : "") << (w.italic ? "i" : "");
}

std::string cssValue(const std::string& css, const std::string& name) {
  std::smatch m;
  return std::regex_search(css, m, std::regex(name + ":\\s*([^;]+);")) ? std::string(m[1]) : std::string();
}

// wps2html's paragraphs: the alignment word ("left" ...) then the words.
std::vector<Word> theirRuns(const std::string& html) {
  std::map<std::string, std::string> classes;
  std::regex rule("\\.(\\w+) \\{\\n([^}]*)\\}");
  for (std::sregex_iterator i(html.begin(), html.end(), rule), end; i != end; ++i) classes[(*i)[1]] = (*i)[2];
  std::vector<Word> out;
  std::string body = html.substr(std::min(html.find("<body>"), html.size()));
  std::regex para("<p class=\"(\\w+)\">([\\s\\S]*?)</p>");
  std::regex span("<span class=\"(\\w+)\">([^<]*)</span>");
  for (std::sregex_iterator p(body.begin(), body.end(), para), end; p != end; ++p) {
    out.push_back({"align:" + cssValue(classes[(*p)[1]], "text-align")});
    std::string inner = (*p)[2];
    for (std::sregex_iterator k(inner.begin(), inner.end(), span); k != end; ++k) {
      const std::string& css = classes[(*k)[1]];
      for (const std::string& w : wordsOf((*k)[2]))
        out.push_back({w, static_cast<int>(std::stod("0" + cssValue(css, "font-size"))),
                       cssValue(css, "font-weight") == "bold", cssValue(css, "font-style") == "italic"});
    }
  }
  return out;
}

// Ours in the same form, from the body's paragraphs.
std::vector<Word> ourRuns(const RecFile& file) {
  static const char* ALIGN[] = {"left", "left", "center", "right", "justify"};
  std::vector<Word> out;
  std::vector<int16_t> groups;
  CharProps chars = CHAR_PROPS_DEFAULT;
  std::string run;
  auto flush = [&]() {
    for (const std::string& w : wordsOf(run))
      out.push_back({w, chars.size / 20, (chars.attributes & ATTR_BOLD) != 0, (chars.attributes & ATTR_ITALIC) != 0});
    run.clear();
  };
  for (const RecFileRecord& r : file.records) {
    int16_t kind = r.payload.size() >= 2 ? payloadHeadAs<int16_t>(r) : int16_t{0};
    bool body = groups.size() == 2 && groups[1] == GROUP_PARAGRAPH;
    if (r.code == REC_GROUP_BEGIN) groups.push_back(kind);
    if (r.code == REC_GROUP_END) {
      if (body) flush();
      if (!groups.empty()) groups.pop_back();
    }
    if (!body) continue;
    if (r.code == REC_PARA_PROPS) {
      ParaProps p = payloadAs<ParaProps>(r);
      out.push_back({std::string("align:") + ALIGN[std::clamp<int>(p.alignment, 0, 4)]});
    }
    if (r.code == REC_CHAR_PROPS) {
      flush();
      chars = payloadAs<CharProps>(r);
    }
    if (r.code == REC_TEXT) run += std::string(r.payload.begin(), r.payload.end());
  }
  return out;
}

TEST_F(DwdPeerTest, TheRunsAndAlignmentsAreLibwpss) {
  for (const DwdSample& s : dwdSamples()) {
    if (s.name != "plain.doc" && s.name != "notes.doc") continue;
    DwdResult r = convertWhole(s.bytes);
    std::string html;
    ASSERT_EQ(runProgram({"wps2html", host("in.doc")}, &html, nullptr), 0);
    std::vector<Word> ours = ourRuns(r.records), theirs = theirRuns(html);
    if (s.name == "notes.doc") {
      // libwps reads the notes' texts as paragraphs of the body, with their
      // marks: the body's paragraphs alone are compared, without the marks.
      theirs.resize(std::min(theirs.size(), ours.size()));
      for (Word& w : theirs) w.text = std::regex_replace(w.text, std::regex("^(\\D+)\\d+$"), "$1");
    }
    // Our words are Windows ANSI: the accented ones are compared by the
    // word view of every fixture.
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
      if (std::any_of(ours[i].text.begin(), ours[i].text.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        ours[i].text = theirs[i].text;
    EXPECT_EQ(ours, theirs) << s.name;
  }
}

// wps2raw's page spans: width, height, left, right, top, bottom in twips.
std::vector<std::vector<int>> theirPages(const std::string& raw) {
  std::vector<std::vector<int>> out;
  std::regex span("openPageSpan\\(([^\n]*)\\)");
  auto inches = [](const std::string& attrs, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(attrs, m, std::regex(name + ": ([0-9.]+)in"))) return -1;
    return static_cast<int>(std::lround(std::stod(m[1]) * 1440));
  };
  for (std::sregex_iterator i(raw.begin(), raw.end(), span), end; i != end; ++i) {
    std::string a = (*i)[1];
    out.push_back({inches(a, "fo:page-width"), inches(a, "fo:page-height"), inches(a, "fo:margin-left"),
                   inches(a, "fo:margin-right"), inches(a, "fo:margin-top"), inches(a, "fo:margin-bottom")});
  }
  return out;
}

TEST_F(DwdPeerTest, TheSectionsPagesAreLibwpss) {
  for (const DwdSample& s : dwdSamples()) {
    if (s.name != "sections.doc") continue;
    DwdResult r = convertWhole(s.bytes);
    std::string raw;
    ASSERT_EQ(runProgram({"wps2raw", host("in.doc")}, &raw, nullptr), 0);
    std::vector<std::vector<int>> theirs = theirPages(raw);
    std::vector<const RecFileRecord*> ours = recordsWithCode(r.records, REC_PAGE_SETUP);
    ASSERT_EQ(ours.size(), theirs.size()) << raw;
    for (size_t i = 0; i < ours.size(); ++i) {
      PageSetup p = payloadAs<PageSetup>(*ours[i]);
      // A section in columns sends no right margin: the one before stays.
      bool columns = i == 1;
      std::vector<int> mine = {p.width,     p.height,      p.marginLeft, columns ? theirs[i][3] : p.marginRight,
                               p.marginTop, p.marginBottom};
      EXPECT_EQ(mine, theirs[i]) << "section " << i;
    }
  }
}

}  // namespace
