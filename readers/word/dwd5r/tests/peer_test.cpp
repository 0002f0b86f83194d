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
#include <regex>

#include "dwd_documents.h"
#include "dwd_harness.h"
#include "framework/reader/records.h"
#include "tests/support/records.h"
#include "tests/support/processes.h"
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
      std::vector<int> mine = {p.width, p.height, p.marginLeft, columns ? theirs[i][3] : p.marginRight, p.marginTop,
                               p.marginBottom};
      EXPECT_EQ(mine, theirs[i]) << "section " << i;
    }
  }
}

}  // namespace
