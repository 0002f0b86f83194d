// The reader against an independent one: libwpd's wpd2text, wpd2html and
// wpd2raw (libwpd-tools). The real files go through the module as the shell
// loads it; fixtures of the kinds libwpd reads go through both as well.
#include "wp6_harness.h"

#include <sstream>

#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/words.h"

namespace {

// What both readers are compared on.
struct Reading {
  std::string mainText;  // UTF-8
  int paragraphs = 0;    // of the main text
  std::string bold, italic, underline;  // the text set so, words joined by blanks
  int tables = 0, rows = 0, cells = 0;
  int headers = 0, footers = 0, footnotes = 0, endnotes = 0;
};

// libwpd's reading from wpd2raw's calls: spans carry the attributes of the
// text inserted in them.
Reading fromRaw(const std::string& raw) {
  Reading r;
  std::istringstream in(raw);
  std::string line, span;
  int outside = 0;  // inside headers, footers and notes
  std::string bold, italic, underline;
  for (std::string l; std::getline(in, l);) {
    size_t at = l.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    std::string call = l.substr(at);
    auto starts = [&](const char* p) { return call.rfind(p, 0) == 0; };
    if (starts("openHeader(")) ++r.headers, ++outside;
    else if (starts("openFooter(")) ++r.footers, ++outside;
    else if (starts("openFootnote(")) ++r.footnotes, ++outside;
    else if (starts("openEndnote(")) ++r.endnotes, ++outside;
    else if (starts("closeHeader(") || starts("closeFooter(") || starts("closeFootnote(") || starts("closeEndnote("))
      --outside;
    else if (starts("openTable(")) ++r.tables;
    else if (starts("openTableRow(")) ++r.rows;
    else if (starts("openTableCell(")) ++r.cells;
    else if (starts("openParagraph(") && outside == 0) ++r.paragraphs;
    else if (starts("openSpan(")) span = call;
    else if (starts("insertText(text: ")) {
      std::string text = call.substr(17, call.size() - 18);
      if (span.find("font-weight: bold") != std::string::npos) r.bold += " " + text;
      if (span.find("font-style: italic") != std::string::npos) r.italic += " " + text;
      if (span.find("text-underline-type: single") != std::string::npos) r.underline += " " + text;
    }
  }
  r.bold = joinedWords(r.bold);
  r.italic = joinedWords(r.italic);
  r.underline = joinedWords(r.underline);
  return r;
}

int16_t word(const RecFileRecord& rec) { return payloadHeadAs<int16_t>(rec); }

// Ours, from the records.
Reading fromRecords(const RecFile& file) {
  Reading r;
  std::string text = recFileText(file);
  // The main text comes first; headers, footers and notes follow it.
  for (const char* mark : {"\n[header]\n", "\n[footer]\n", "\n[footnote]\n", "\n[endnote]\n"}) {
    size_t at = ("\n" + text).find(mark);
    if (at != std::string::npos) text = text.substr(0, at);
  }
  r.mainText = text;
  std::vector<int16_t> groups;
  CharProps chars = CHAR_PROPS_DEFAULT;
  std::vector<CharProps> saved;
  for (const RecFileRecord& rec : file.records) {
    switch (rec.code) {
      case REC_GROUP_BEGIN: {
        int16_t kind = word(rec);
        bool outside = false;
        for (int16_t g : groups)
          outside |= g == GROUP_HEADER || g == GROUP_FOOTER || g == GROUP_FOOTNOTE || g == GROUP_ENDNOTE;
        if (kind == GROUP_PARAGRAPH && !outside) ++r.paragraphs;
        if (kind == GROUP_TABLE) ++r.tables;
        if (kind == GROUP_TABLE_ROW) ++r.rows;
        if (kind == GROUP_TABLE_CELL) ++r.cells;
        if (kind == GROUP_HEADER) ++r.headers;
        if (kind == GROUP_FOOTER) ++r.footers;
        if (kind == GROUP_FOOTNOTE) ++r.footnotes;
        if (kind == GROUP_ENDNOTE) ++r.endnotes;
        groups.push_back(kind);
        if (kind != GROUP_PARAGRAPH) saved.push_back(chars);
        break;
      }
      case REC_GROUP_END:
        if (!groups.empty()) {
          if (groups.back() != GROUP_PARAGRAPH && !saved.empty()) {
            chars = saved.back();
            saved.pop_back();
          }
          groups.pop_back();
        }
        break;
      case REC_CHAR_PROPS: chars = payloadHeadAs<CharProps>(rec); break;
      case REC_TEXT: {
        std::string t;
        for (uint8_t c : rec.payload) t += c == '\r' ? ' ' : static_cast<char>(c);
        if (chars.attributes & ATTR_BOLD) r.bold += " " + t;
        if (chars.attributes & ATTR_ITALIC) r.italic += " " + t;
        if (chars.attributes & ATTR_UNDERLINE) r.underline += " " + t;
        break;
      }
      default: break;
    }
  }
  r.bold = joinedWords(r.bold);
  r.italic = joinedWords(r.italic);
  r.underline = joinedWords(r.underline);
  return r;
}

class PeerTest : public Wp6Test {
 protected:
  void SetUp() override {
    Wp6Test::SetUp();
    if (!programsOnPath({"wpd2text", "wpd2html", "wpd2raw"})) GTEST_SKIP() << "libwpd-tools (wpd2text, wpd2html, wpd2raw) is not installed: no peer to compare with";
  }

  void compare(const std::string& hostFile, const RecFile& ours, const std::string& what) {
    std::string text, raw;
    ASSERT_EQ(runProgram({"wpd2text", hostFile}, &text), 0) << what;
    ASSERT_EQ(runProgram({"wpd2raw", hostFile}, &raw), 0) << what;
    Reading peer = fromRaw(raw);
    Reading mine = fromRecords(ours);
    // wpd2html writes one <p> per paragraph of the main text.
    std::string html;
    ASSERT_EQ(runProgram({"wpd2html", hostFile}, &html), 0) << what;
    int htmlParagraphs = 0;
    for (size_t at = html.find("<p"); at != std::string::npos; at = html.find("<p", at + 2))
      if (at + 2 < html.size() && (html[at + 2] == ' ' || html[at + 2] == '>')) ++htmlParagraphs;
    EXPECT_EQ(mine.paragraphs, htmlParagraphs) << what;
    // The text, word for word.
    EXPECT_EQ(wordsOf(mine.mainText), wordsOf(text)) << what;
    EXPECT_EQ(mine.paragraphs, peer.paragraphs) << what;
    EXPECT_EQ(mine.bold, peer.bold) << what;
    EXPECT_EQ(mine.italic, peer.italic) << what;
    EXPECT_EQ(mine.underline, peer.underline) << what;
    EXPECT_EQ(mine.tables, peer.tables) << what;
    EXPECT_EQ(mine.rows, peer.rows) << what;
    EXPECT_EQ(mine.cells, peer.cells) << what;
    EXPECT_EQ(mine.headers, peer.headers) << what;
    EXPECT_EQ(mine.footers, peer.footers) << what;
    EXPECT_EQ(mine.footnotes, peer.footnotes) << what;
    EXPECT_EQ(mine.endnotes, peer.endnotes) << what;
  }
};

// The module as the shell loads it: WPF6R.DLL from the program directory.
class Module {
 public:
  Module() {
    std::string dos;
    if (!kern::dosPathOf(KV_BIN_DIR, &dos)) return;
    handle_ = kern::loadModule(dos.c_str(), "WPF6R.DLL");
    if (handle_ < kern::MODULE_MIN_VALID) return;
    convert_ = reinterpret_cast<ConverterEntryProc>(kern::getProcAddress(handle_, "QX2RDR"));
    valid_ = reinterpret_cast<ReaderValidProc>(kern::getProcAddress(handle_, "QX2VALID"));
  }
  ~Module() {
    if (handle_ >= kern::MODULE_MIN_VALID) kern::freeModule(handle_);
  }
  bool loaded() const { return convert_ != nullptr && valid_ != nullptr; }
  ConverterEntryProc convert_ = nullptr;
  ReaderValidProc valid_ = nullptr;

 private:
  kern::ModuleHandle handle_ = 0;
};

const char* const REAL_FILES[] = {"wp6/testWordPerfect_6_61.wpd"};

TEST_F(PeerTest, RealFilesThroughTheModuleReadAsLibwpdReadsThem) {
  Module module;
  ASSERT_TRUE(module.loaded()) << kern::moduleLastError();
  for (const char* name : REAL_FILES) {
    Bytes file = readCorpusBytes(name);
    ASSERT_FALSE(file.empty()) << name;
    writeHost("real.wpd", file);
    EXPECT_EQ(module.valid_("D:\\real.wpd"), 2) << name;
    ConversionBlock block = {};
    block.inputPath = "D:\\real.wpd";
    block.outputPath = "D:\\real.rec";
    ASSERT_EQ(module.convert_(&block), 0) << name;
    RecFile records;
    ASSERT_EQ(recFileRead("D:\\real.rec", &records), 0) << name;
    compare(host("real.wpd"), records, name);
  }
}

TEST_F(PeerTest, TheRealFileKeepsItsTitleAndItsParagraphs) {
  Bytes file = readCorpusBytes("wp6/testWordPerfect_6_61.wpd");
  Conversion c = convert(file);
  ASSERT_EQ(c.result, 0);
  // libwpd reads the title as 18 point bold, centred; the body as 12 point.
  CharProps title = charPropsAt(c.records, "Sluwe Sjaantje sloeg de slome slager\r");
  EXPECT_EQ(title.attributes, ATTR_BOLD);
  EXPECT_EQ(title.size, 360);
  EXPECT_EQ(paraPropsAt(c.records, "Sluwe Sjaantje sloeg de slome slager\r").alignment, 2);
  CharProps body = charPropsAt(c.records, "slager. Sluwe");
  EXPECT_EQ(body.attributes, 0u);
  EXPECT_EQ(body.size, 240);
  // Its page is A4, as libwpd gives it (8.2675 by 11.6925 inches).
  auto pages = recordsOf(c.records, REC_PAGE_SETUP);
  ASSERT_FALSE(pages.empty());
  PageSetup p = payloadHeadAs<PageSetup>(*pages.back());
  EXPECT_NEAR(p.width, 8.2675 * 1440, 2);
  EXPECT_NEAR(p.height, 11.6925 * 1440, 2);
}

TEST_F(PeerTest, FixturesReadAsLibwpdReadsThem) {
  std::vector<std::pair<std::string, Wp6File>> cases;
  {
    Wp6File f;
    f.initialFont(f.fontDescriptor("Times"));
    f.doc.text("plain ").attributeOn(8).text("ital").attributeOff(8).text(" ").attributeOn(14).text("under")
        .attributeOff(14).text(" x").extended(23, 1).text(" ").attributeOn(12).attributeOn(8).text("bold italic")
        .attributeOff(8).attributeOff(12).hardReturn().text("second").softReturn().text("line").hardReturn()
        .hardReturn().text("fourth").group(0xE0, 0x10).text("tab").hardReturn();
    cases.emplace_back("attributes and lines", f);
  }
  {
    Wp6File f;
    f.doc.text("one").hardReturn().attributeOn(12).text("two words").hardReturn().text("still bold")
        .attributeOff(12).text(" not").hardReturn().text("A").extended(7, 4).extended(23, 4).text("B").extended(33, 4)
        .text("C").raw({0x01, 0x1F}).hardReturn();
    cases.emplace_back("bold across paragraphs and characters", f);
  }
  {
    Wp6File f;
    f.doc.text("kept ").ignore(0).text("removed words").ignore(1).text("again").hardReturn().text("last");
    cases.emplace_back("ignored text", f);
  }
  for (auto& [name, f] : cases) {
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0) << name;
    compare(host("in.wpd"), c.records, name);
  }
}

}  // namespace
