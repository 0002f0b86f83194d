// The reader against an independent one: libmwaw's mwaw2text and mwaw2html
// (libmwaw-tools) read the real Word 5 file off a 1995 floppy and the
// fixtures. Compared: every word; each paragraph's alignment and the
// properties of each word's run (size, bold, italic, underline, font).
// Where libmwaw and this reader differ by design (an auto-numbered note's
// stored number, which libmwaw prints beside its own, and the defaults of a
// built-in style the sheet leaves out), the test says so.
#include <algorithm>
#include <map>
#include <regex>

#include "framework/reader/ansi_text.h"
#include "framework/reader/records.h"
#include "mwd_documents.h"
#include "mwd_harness.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/records.h"
#include "tests/support/words.h"

namespace {

// A word with the properties of its run.
struct Word {
  std::string text;
  int points = 0;
  bool bold = false, italic = false, underline = false;
  std::string font;
  bool operator==(const Word& o) const {
    // libmwaw names a font by its family ("Times New Roman" for Times): one
    // name begins the other.
    return text == o.text && points == o.points && bold == o.bold && italic == o.italic && underline == o.underline &&
           (o.font.rfind(font, 0) == 0 || font.rfind(o.font, 0) == 0);
  }
};
void PrintTo(const Word& w, std::ostream* out) {
  *out << w.text << "/" << w.points << (w.bold ? "b" : "") << (w.italic ? "i" : "") << (w.underline ? "u" : "") << "/"
       << w.font;
}

struct Para {
  std::string align;  // left, center, right, justify
  std::vector<Word> words;
};

std::string peer(const char* tool, const std::string& path) {
  std::string out;
  runProgram({tool, path}, &out, nullptr);
  return out;
}

std::string unescape(std::string s) {
  static const std::pair<const char*, const char*> ENTITIES[] = {{"&nbsp;", " "}, {"&apos;", "'"}, {"&quot;", "\""},
                                                                 {"&lt;", "<"},   {"&gt;", ">"},   {"&amp;", "&"}};
  for (auto [entity, text] : ENTITIES)
    for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at))
      s.replace(at, strlen(entity), text);
  return s;
}

std::string property(const std::string& css, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(css, m, std::regex(name + ":\\s*([^;]+);"))) return "";
  return m[1];
}

// mwaw2html's page: its classes, then each paragraph of the body with its spans.
std::vector<Para> fromHtml(const std::string& html) {
  std::map<std::string, std::string> classes;
  std::regex rule("\\.(\\w+) \\{\\n([^}]*)\\}");
  for (std::sregex_iterator i(html.begin(), html.end(), rule), end; i != end; ++i) classes[(*i)[1]] = (*i)[2];
  std::vector<Para> out;
  std::regex para("<p class=\"(\\w+)\">([\\s\\S]*?)</p>");
  std::regex span("<span class=\"(\\w+)\">([^<]*)</span>");
  size_t body = html.find("<body>");
  std::string page = html.substr(body == std::string::npos ? 0 : body);
  for (std::sregex_iterator p(page.begin(), page.end(), para), end; p != end; ++p) {
    Para q;
    q.align = property(classes[(*p)[1]], "text-align");
    std::string inner = (*p)[2];
    for (std::sregex_iterator s(inner.begin(), inner.end(), span); s != end; ++s) {
      const std::string& css = classes[(*s)[1]];
      Word run;
      run.points = static_cast<int>(std::stod("0" + property(css, "font-size")));
      run.bold = property(css, "font-weight") == "bold";
      run.italic = property(css, "font-style") == "italic";
      run.underline = property(css, "text-decoration").find("underline") != std::string::npos;
      run.font = property(css, "font-family");
      run.font.erase(std::remove(run.font.begin(), run.font.end(), '\''), run.font.end());
      for (const std::string& w : wordsOf(unescape((*s)[2]))) {
        run.text = w;
        q.words.push_back(run);
      }
    }
    out.push_back(q);
  }
  return out;
}

std::string alignName(int16_t a) {
  switch (a) {
    case ALIGN_CENTER: return "center";
    case ALIGN_RIGHT: return "right";
    case ALIGN_JUSTIFY: return "justify";
    default: return "left";
  }
}

std::string latin(const uint8_t* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char32_t u = p[i] < 0x20 ? U' ' : ansiToUnicode(p[i]);
    appendUtf8(&out, u != 0 ? u : char32_t(0xFFFD));
  }
  return out;
}

// Ours: the main text's paragraphs, outside headers, footers and notes. A
// run's text may come in several records.
std::vector<Para> fromRecords(const RecFile& file) {
  std::map<int16_t, std::string> fonts;
  std::vector<Para> out;
  std::vector<int16_t> groups;
  CharProps chars = CHAR_PROPS_DEFAULT;
  std::string run;
  auto inBody = [&]() {
    for (int16_t g : groups)
      if (g == GROUP_HEADER || g == GROUP_FOOTER || g == GROUP_FOOTNOTE || g == GROUP_ENDNOTE || g == GROUP_STYLE)
        return false;
    return !groups.empty() && groups.back() == GROUP_PARAGRAPH;
  };
  auto endRun = [&]() {
    Word w;
    w.points = chars.size / 20;
    w.bold = chars.attributes & ATTR_BOLD;
    w.italic = chars.attributes & ATTR_ITALIC;
    w.underline = chars.attributes & ATTR_UNDERLINE_KINDS;
    w.font = fonts[chars.font];
    for (const std::string& t : wordsOf(run)) {
      w.text = t;
      out.back().words.push_back(w);
    }
    run.clear();
  };
  for (const RecFileRecord& r : file.records) {
    int16_t word = r.payload.size() >= 2 ? payloadHeadAs<int16_t>(r) : int16_t{0};
    if (r.code == REC_FONT_DEF) fonts[word] = reinterpret_cast<const char*>(r.payload.data() + 2);
    if (r.code == REC_GROUP_END && inBody()) endRun();
    if (r.code == REC_GROUP_BEGIN) {
      groups.push_back(word);
      if (inBody()) out.emplace_back();
    }
    if (r.code == REC_GROUP_END && !groups.empty()) groups.pop_back();
    if (!inBody()) continue;
    if (r.code == REC_PARA_PROPS) out.back().align = alignName(payloadAs<ParaProps>(r).alignment);
    if (r.code == REC_CHAR_PROPS) {
      endRun();
      chars = payloadAs<CharProps>(r);
    }
    if (r.code == REC_TEXT) run += latin(r.payload.data(), r.payload.size());
  }
  return out;
}

std::string textOf(const Para& p) {
  std::string out;
  for (const Word& w : p.words) out += (out.empty() ? "" : " ") + w.text;
  return out;
}

// libmwaw splits a paragraph where the document's last layout broke the
// page (it makes the soft break a hard one; this reader keeps no layout):
// its paragraphs joined again wherever they continue one of ours.
std::vector<Para> joinedAsOurs(const std::vector<Para>& theirs, const std::vector<Para>& ours) {
  std::vector<Para> out;
  size_t j = 0;
  for (const Para& p : ours) {
    if (j >= theirs.size()) break;
    Para joined = theirs[j++];
    while (j < theirs.size() && joined.words.size() < p.words.size() && joined.align == theirs[j].align &&
           std::equal(joined.words.begin(), joined.words.end(), p.words.begin())) {
      const std::vector<Word>& next = theirs[j++].words;
      joined.words.insert(joined.words.end(), next.begin(), next.end());
    }
    out.push_back(joined);
  }
  out.insert(out.end(), theirs.begin() + static_cast<std::ptrdiff_t>(j), theirs.end());
  return out;
}

// Our text's words, the labelled sections (headers, notes) left out.
std::vector<std::string> bodyWords(const std::string& text) {
  std::string body = text.substr(0, std::min(text.find("\n["), text.size()));
  return wordsOf(body);
}

class MwdPeerTest : public MwdTest {
 protected:
  void SetUp() override {
    MwdTest::SetUp();
    if (!programsOnPath({"mwaw2text", "mwaw2html"})) GTEST_SKIP() << "libmwaw-tools is not installed";
  }
  std::string write(const MwdFile& f, const std::string& name) const {
    writeHost(name, f.build());
    return host(name);
  }
};

const char REAL_FILE[] = "wordmac-from-hfs/CHAPTER.14";

TEST_F(MwdPeerTest, TheRealFilesWordsAreLibmwawsWords) {
  std::string path = std::string(KV_CORPUS_DIR) + "/" + REAL_FILE;
  MwdResult r = convertBytes(readCorpusBytes(REAL_FILE));
  ASSERT_EQ(r.result, 0);
  std::vector<std::string> theirs = wordsOf(peer("mwaw2text", path));
  // libmwaw puts the header first: "MD/14 -" and the page number field.
  ASSERT_GE(theirs.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(theirs.begin(), theirs.begin() + 2), (std::vector<std::string>{"MD/14", "-"}));
  EXPECT_EQ(bodyWords(r.text), std::vector<std::string>(theirs.begin() + 2, theirs.end()));
  EXPECT_NE(r.text.find("[header]\nMD/14 - \n"), std::string::npos);
}

TEST_F(MwdPeerTest, TheRealFilesParagraphsAndRunsAreLibmwaws) {
  std::string path = std::string(KV_CORPUS_DIR) + "/" + REAL_FILE;
  MwdResult r = convertBytes(readCorpusBytes(REAL_FILE));
  ASSERT_EQ(r.result, 0);
  std::vector<Para> ours = fromRecords(r.records);
  std::vector<Para> theirs = joinedAsOurs(fromHtml(peer("mwaw2html", path)), ours);
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].align, theirs[i].align) << "paragraph " << i;
    EXPECT_EQ(ours[i].words, theirs[i].words) << "paragraph " << i;
  }
}

TEST_F(MwdPeerTest, TheFixturesWordsAreLibmwaws) {
  for (const MwdSample& s : mwdSamples()) {
    std::string path = write(s.file, s.name);
    MwdResult r = convertWhole(s.file);
    std::vector<std::string> theirs = wordsOf(peer("mwaw2text", path));
    std::vector<std::string> ours = wordsOf(r.text);
    ours.erase(std::remove_if(ours.begin(), ours.end(), [](const std::string& w) { return w.front() == '['; }),
               ours.end());
    if (s.name == "notes.wd5") {
      // libmwaw prints its own mark ("[1]") and then the stored number as
      // text; the number belongs to the note group this reader makes, which
      // numbers itself.
      for (std::string& w : theirs) w = std::regex_replace(w, std::regex("\\[\\d+\\]\\d*|^\\d$"), "");
      theirs.erase(std::remove(theirs.begin(), theirs.end(), ""), theirs.end());
    }
    std::vector<std::string> a = ours, b = theirs;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (s.name == "headers_footers.wd5") {
      // libmwaw shows no footer of this file; every other word is the same.
      for (const char* w : {"Footer", "words"}) a.erase(std::find(a.begin(), a.end(), w));
    }
    EXPECT_EQ(a, b) << s.name;
  }
}

TEST_F(MwdPeerTest, TheFixturesRunsAreLibmwaws) {
  for (const char* name : {"text_styles.wd5", "word4.wd4", "complex.wd5", "tables.wd5"}) {
    const MwdFile* file = nullptr;
    std::vector<MwdSample> samples = mwdSamples();
    for (const MwdSample& s : samples)
      if (s.name == name) file = &s.file;
    ASSERT_NE(file, nullptr);
    std::vector<Para> ours = fromRecords(convertWhole(*file).records);
    std::vector<Para> theirs = fromHtml(peer("mwaw2html", write(*file, name)));
    if (std::string(name) != "tables.wd5") {
      ASSERT_EQ(ours.size(), theirs.size()) << name;
    }
    for (size_t i = 0, j = 0; i < ours.size() && j < theirs.size(); ++i, ++j) {
      // The built-in Heading 1 of the fixtures has no exceptions in the
      // sheet: this reader gives it Word's defaults (a bold, underlined
      // Geneva), libmwaw the base style's.
      if (textOf(ours[i]) == "A Title in Heading 1") continue;
      EXPECT_EQ(ours[i].align, theirs[j].align) << name << " paragraph " << i;
      EXPECT_EQ(ours[i].words, theirs[j].words) << name << " paragraph " << i;
    }
  }
}

}  // namespace
