// The text and its properties: characters, fields and marks, character
// and paragraph runs, running heads, footnotes and division marks.
#include "dwd_documents.h"
#include "dwd_harness.h"
#include "framework/reader/records.h"
#include "tests/support/records.h"

namespace {

class DwdTextTest : public DwdTest {};

TEST_F(DwdTextTest, SpecialCharactersBecomeRecords) {
  DwdText t;
  t.para(
      "a\tb\x0B"
      "c\x0E"
      "d\x01\x02\x03\x07\x0D"
      "e");
  DwdResult r = convertWhole(t.file.build());
  EXPECT_EQ(linesWith(r, "REC_LINE_BREAK").size(), 1u);
  EXPECT_EQ(linesWith(r, "REC_COLUMN_BREAK").size(), 1u);
  std::vector<std::string> fields = linesWith(r, "REC_FIELD");
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_NE(fields[0].find("kind=1"), std::string::npos) << fields[0];
  EXPECT_NE(fields[1].find("kind=4"), std::string::npos) << fields[1];
  EXPECT_NE(fields[2].find("kind=5"), std::string::npos) << fields[2];
  EXPECT_NE(r.text.find("a\tb"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("e\n"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find('\x07'), std::string::npos);
}

TEST_F(DwdTextTest, CharacterRunsGiveTheirProperties) {
  struct Case {
    const char* word;
    DwdChp chp;
    uint32_t attributes;
    int16_t font, size;
    int32_t color;
  };
  DwdChp big, sup, sub, lines, caps, both, gray;
  big.halfPoints = 48;
  big.font = 24;
  sup.position = 3;
  sub.position = 200;
  lines.underline = lines.strike = lines.doubleUnderline = lines.hidden = true;
  caps.caps = true;
  both.caps = both.smallCaps = true;
  gray.color = 5;
  gray.bold = gray.italic = true;
  Case cases[] = {
      {"Big", big, 0, 24, 480, 0},
      {"Sup", sup, ATTR_SUPERSCRIPT, 0, 240, 0},
      {"Sub", sub, ATTR_SUBSCRIPT, 0, 240, 0},
      {"Lines", lines, ATTR_UNDERLINE | ATTR_STRIKETHROUGH | ATTR_DOUBLE_UNDERLINE | ATTR_HIDDEN, 0, 240, 0},
      {"Caps", caps, ATTR_CAPS, 0, 240, 0},
      {"Both", both, ATTR_SMALL_CAPS, 0, 240, 0},
      {"Gray", gray, ATTR_BOLD | ATTR_ITALIC, 0, 240, 0x7F7F7F}};
  DwdText t;
  std::vector<std::pair<std::string, DwdChp>> runs;
  for (const Case& c : cases) runs.push_back({std::string(c.word) + " ", c.chp});
  // An FPROP of two bytes: the size is 12 points.
  t.para(runs);
  t.file.text.insert(t.file.text.size() - 2, "Short");
  t.file.chars.back().end += 5;
  t.file.chars.insert(t.file.chars.end() - 1, {t.file.chars.back().end - 2, Bytes{0, 0x01}});
  t.file.paras.back().end += 5;
  DwdResult r = convertWhole(t.file.build());
  for (const Case& c : cases) {
    CharProps p = inForceAt<CharProps>(r.records, c.word, REC_CHAR_PROPS);
    EXPECT_EQ(p.attributes, c.attributes) << c.word;
    EXPECT_EQ(p.font, c.font) << c.word;
    EXPECT_EQ(p.size, c.size) << c.word;
    EXPECT_EQ(p.color, c.color) << c.word;
  }
  CharProps s = inForceAt<CharProps>(r.records, "Short", REC_CHAR_PROPS);
  EXPECT_EQ(s.size, 240);
  EXPECT_EQ(s.attributes, ATTR_BOLD);
}

TEST_F(DwdTextTest, ParagraphRunsGiveTheirProperties) {
  DwdText t;
  DwdPap a;
  a.align = 3;
  a.left = 720;
  a.first = -360;
  a.right = 144;
  a.before = 120;
  a.after = 240;
  a.spacing = 360;
  a.tabs = {{2880, 0x02}, {720, 0x0B}};
  DwdPap b;
  b.spacing = -80;
  b.flags = 0xE0;
  b.sides = 0x0F;
  b.borderValue = 7;
  DwdPap c;
  c.spacing = 120;
  c.flags = 0x20;
  c.sides = 0x01;
  t.para("Justified", a);
  t.para("Boxed", b);
  t.para("Tight", c);
  t.para("Plain");
  t.file.paras.back().none = true;
  DwdResult r = convertWhole(t.file.build());
  ParaProps pa = inForceAt<ParaProps>(r.records, "Justified", REC_PARA_PROPS);
  EXPECT_EQ(pa.alignment, ALIGN_JUSTIFY);
  EXPECT_EQ(pa.leftIndent, 720);
  EXPECT_EQ(pa.firstIndent, 360);
  EXPECT_EQ(pa.rightIndent, 144);
  EXPECT_EQ(pa.spaceBefore, 120);
  EXPECT_EQ(pa.spaceAfter, 240);
  EXPECT_EQ(pa.lineSpacing, 1500);
  ASSERT_EQ(pa.tabCount, 2);
  EXPECT_EQ(pa.tabs[0].position, 720);
  EXPECT_EQ(pa.tabs[0].kind, TAB_DECIMAL);
  EXPECT_EQ(pa.tabs[0].leader, '.');
  EXPECT_EQ(pa.tabs[1].position, 2880);
  EXPECT_EQ(pa.tabs[1].kind, TAB_RIGHT);
  ParaProps pb = inForceAt<ParaProps>(r.records, "Boxed", REC_PARA_PROPS);
  EXPECT_EQ(pb.lineSpacing, 1000);
  for (uint8_t k : pb.borders.kinds) EXPECT_EQ(k, 5);
  EXPECT_EQ(pb.borders.shading, 7);
  ParaProps pc = inForceAt<ParaProps>(r.records, "Tight", REC_PARA_PROPS);
  EXPECT_EQ(pc.lineSpacing, 1000);
  EXPECT_EQ(pc.borders.kinds[1], 1);  // left
  EXPECT_EQ(pc.borders.kinds[0], 0);
  ParaProps pd = inForceAt<ParaProps>(r.records, "Plain", REC_PARA_PROPS);
  EXPECT_EQ(pd.alignment, ALIGN_LEFT);
  EXPECT_EQ(pd.tabCount, 0);
}

TEST_F(DwdTextTest, RunningHeadsAreReadInPlace) {
  for (const DwdSample& s : dwdSamples()) {
    if (s.name != "heads.doc") continue;
    DwdResult r = convertWhole(s.bytes);
    EXPECT_EQ(r.text,
              "The body begins here.\nAnd it goes on for a second paragraph.\n[header]\nRunning Header Words\n"
              "[footer]\nPage \n");
    std::vector<std::string> pages = linesWith(r, "REC_HF_PAGES");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("1"), std::string::npos) << pages[0];
    EXPECT_EQ(linesWith(r, "REC_FIELD").size(), 1u);
    EXPECT_TRUE(recordsNest(r.records));
  }
}

TEST_F(DwdTextTest, RunningHeadPagesFollowTheFlags) {
  struct Case {
    uint8_t flags;
    const char* group;
    int pages;
  } cases[] = {{0x0F, "GROUP_FOOTER", 1},
               {0x04, "GROUP_HEADER", 2},
               {0x02, "GROUP_HEADER", 3},
               {0x09, "GROUP_FOOTER", 6},
               {0x01, "GROUP_FOOTER", 1}};
  for (const Case& c : cases) {
    DwdText t;
    DwdPap head;
    head.flags = c.flags;
    t.para("Head", head);
    t.para("Body");
    DwdResult r = convertWhole(t.file.build());
    EXPECT_EQ(linesWith(r, std::string("REC_GROUP_BEGIN ") + c.group).size(), 1u) << int(c.flags);
    std::vector<std::string> pages = linesWith(r, "REC_HF_PAGES");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find(std::to_string(c.pages)), std::string::npos) << pages[0];
  }
}

TEST_F(DwdTextTest, FootnotesComeAtTheirReferences) {
  for (const DwdSample& s : dwdSamples()) {
    if (s.name != "notes.doc") continue;
    DwdResult r = convertWhole(s.bytes);
    EXPECT_EQ(r.text,
              "Water boils at a hundred degrees at sea level.\nIce melts at zero.\n[endnote]\n Celsius, that is.\n"
              "[endnote]\n Also Celsius.\n");
    EXPECT_TRUE(linesInOrder(r.lines, {"REC_TEXT \"Water boils at a hundred degrees\"", "REC_GROUP_BEGIN GROUP_ENDNOTE",
                                       "REC_TEXT \" Celsius, that is.\\r\"", "REC_GROUP_END GROUP_ENDNOTE",
                                       "REC_TEXT \" at sea level.\\r\""}));
  }
}

TEST_F(DwdTextTest, TheDigitsAfterAReferenceAreNotText) {
  DwdText t;
  t.para({{"See", {}}, {"12", {}}, {" there.", {}}});
  uint32_t note = t.at();
  t.para("*Twelve.");
  t.file.notes = {{3, note}};
  DwdResult r = convertWhole(t.file.build());
  EXPECT_EQ(r.text, "See there.\n[endnote]\nTwelve.\n");
}

TEST_F(DwdTextTest, DivisionMarksBreakAsTheirSectionSays) {
  // Break bits 0: the first mark of the section breaks nothing, the second
  // breaks the page; bits 1: a column break.
  struct Case {
    uint8_t kind;
    size_t pageBreaks, columnBreaks;
  } cases[] = {{0, 1, 0}, {2, 2, 0}, {1, 0, 2}};
  for (const Case& c : cases) {
    DwdText t;
    t.file.text = "One\x0CTwo\x0CThree\r\n";
    t.file.chars = {{t.at(), {}, true}};
    t.file.paras = {{t.at(), DwdPap{}.bytes()}};
    t.file.sections = {{t.at(), dwdSep(12240, 15840, 1800, 1800, 1440, 1440, 1, 0, c.kind)}};
    DwdResult r = convertWhole(t.file.build());
    EXPECT_EQ(linesWith(r, "REC_PAGE_BREAK").size(), c.pageBreaks) << int(c.kind);
    EXPECT_EQ(linesWith(r, "REC_COLUMN_BREAK").size(), c.columnBreaks) << int(c.kind);
    EXPECT_NE(r.text.find("Three"), std::string::npos);
  }
}

TEST_F(DwdTextTest, SectionsChangeThePageAndColumns) {
  for (const DwdSample& s : dwdSamples()) {
    if (s.name != "sections.doc") continue;
    DwdResult r = convertWhole(s.bytes);
    // The mark that ends the first section is read under the second's
    // properties: two columns, a page break, and the landscape page.
    std::vector<std::string> setups = linesWith(r, "REC_PAGE_SETUP");
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_NE(setups[0].find("width=12240 height=15840"), std::string::npos) << setups[0];
    EXPECT_NE(setups[1].find("width=15840 height=12240"), std::string::npos) << setups[1];
    EXPECT_EQ(linesWith(r, "REC_TABLE_ROW").size(), 1u);
    EXPECT_EQ(linesWith(r, "REC_PAGE_BREAK").size(), 1u);
    EXPECT_NE(r.text.find("Its last paragraph."), std::string::npos);
  }
}

TEST_F(DwdTextTest, ThreeColumnsShareTheGap) {
  DwdText t;
  t.para("Columns");
  t.file.text += "\x0C";
  t.file.chars.push_back({t.at(), {}, true});
  t.file.paras.push_back({t.at(), DwdPap{}.bytes()});
  t.para("After");
  t.file.sections = {{t.at(), dwdSep(12240, 15840, 1800, 1800, 1440, 1440, 3, 720)}};
  DwdResult r = convertWhole(t.file.build());
  std::vector<const RecFileRecord*> rows = recordsWithCode(r.records, REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 1u);
  TableRowDef row = payloadHeadAs<TableRowDef>(*rows[0]);
  ASSERT_EQ(row.columnCount, 3);
  int16_t want[3][3] = {{8640, 0, 360}, {8640, 360, 360}, {8640, 360, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(row.columns[i].width, want[i][0]) << i;
    EXPECT_EQ(row.columns[i].spaceBefore, want[i][1]) << i;
    EXPECT_EQ(row.columns[i].spaceAfter, want[i][2]) << i;
  }
}

}  // namespace
