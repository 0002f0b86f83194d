// The style sheet: codes through the bias, Word's standard styles where
// the sheet leaves them empty, based-on chains (also ones that loop), the
// names, and the styles a paragraph takes.
#include "platform/bytes/bytes.h"
#include "tests/support/records.h"
#include "w2_harness.h"

namespace {

class W2StylesTest : public W2Test {
 protected:
  // A paragraph in the style of this code.
  static W2File inStyle(uint8_t code) {
    W2File f;
    f.text = "Styled text\r\n";
    f.paras = {{0, 13, code, {}}};
    f.style(code);
    return f;
  }
  std::vector<std::string> group(const W2File& f, int code) const { return styleGroup(convertWhole(f), code); }
};

// In this fixture an entry's slot is the low byte of code plus bias, so the bias moves entries
// about but must not show in any converted line. With 34, code 12 sits in slot 46 and code 254 in
// slot 32, since 254 + 34 = 288 wraps past 256.
TEST_F(W2StylesTest, TheBiasMapsCodesToEntriesWithoutChangingTheStyles) {
  W2File f = inStyle(254);
  f.style(0).chpx = chpImage(CHP_ITALIC);
  W2Style& user = f.style(12);
  user.name = "Mine";
  user.basedOn = 254;
  W2Result a = convertWhole(f);
  f.bias = 0;
  EXPECT_EQ(convertWhole(f).lines, a.lines);
  f.bias = 34;
  // Code 0 is entry 34 and code 222 entry 0 of each table.
  W2Bytes b = f.bytes();
  uint32_t stsh = le32(b.data() + W2_FIB_STSH);
  EXPECT_EQ(le16(b.data() + stsh), 34);
  // The sheet opens with the bias word, then the name table with its own length word, so entry 0
  // is at byte 4.
  EXPECT_EQ(b[stsh + 2 + 2], 255);  // entry 0 (code 222): absent
  EXPECT_FALSE(styleGroup(a, 12).empty());
  EXPECT_FALSE(styleGroup(a, 254).empty());
}

// The entry for 254 is in the sheet but carries no name and no exceptions, so what is checked here
// comes from the reader's own defaults for Heading 1.
TEST_F(W2StylesTest, Heading1WithoutExceptionsHasWordsDefaults) {
  W2Result r = convertWhole(inStyle(254));
  CharProps c = inForceAt<CharProps>(r.records, "Styled", REC_CHAR_PROPS);
  EXPECT_EQ(c.font, 5);
  EXPECT_EQ(c.size, 240);
  EXPECT_EQ(c.attributes, ATTR_BOLD | ATTR_UNDERLINE);
  ParaProps p = inForceAt<ParaProps>(r.records, "Styled", REC_PARA_PROPS);
  EXPECT_EQ(p.spaceBefore, 240);
  EXPECT_EQ(p.styleId, 254);
  std::vector<std::string> g = styleGroup(r, 254);
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(g[0], "REC_STYLE_DEF id=254 kind=2 based=222 flags=0x4000 name=\"Heading 1\"");
}

// What a standard style must give when its entry in the sheet is empty. Measures are in twips: 720
// is half an inch and a size of 240 is 12 points.
struct StandardCase {
  uint8_t code;
  const char* name;
  int16_t left, right, before;
  std::vector<std::string> tabs;  // position/kind/leader of the style's own stops
  int16_t font, size;
  uint32_t attributes;
};

class W2StandardTest : public W2StylesTest, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(W2StandardTest, HasItsNameAndDefaults) {
  const StandardCase& k = GetParam();
  W2File f = inStyle(k.code);
  W2Result r = convertWhole(f);
  std::vector<std::string> g = styleGroup(r, k.code);
  ASSERT_FALSE(g.empty());
  // The closing quote is part of the search, so "Toc 1" could not be met by a longer name that
  // begins the same way.
  EXPECT_NE(g[0].find(std::string("name=\"") + k.name + "\""), std::string::npos) << g[0];
  ParaProps p = inForceAt<ParaProps>(r.records, "Styled", REC_PARA_PROPS);
  EXPECT_EQ(p.leftIndent, k.left);
  EXPECT_EQ(p.rightIndent, k.right);
  EXPECT_EQ(p.spaceBefore, k.before);
  std::vector<std::string> tabs;
  // The prefix is 30 characters long, hence substr(30). rfind from position 0 finds it only at the
  // start of a line, and what is left is the stop as position/kind/leader.
  for (const std::string& l : g)
    if (l.rfind("REC_STYLE_CHANGE EMIT_TAB_SET ", 0) == 0) tabs.push_back(l.substr(30));
  EXPECT_EQ(tabs, k.tabs);
  CharProps c = inForceAt<CharProps>(r.records, "Styled", REC_CHAR_PROPS);
  EXPECT_EQ(c.font, k.font);
  EXPECT_EQ(c.size, k.size);
  EXPECT_EQ(c.attributes, k.attributes);
}

// The codes run downwards through each family: Heading n is 255 - n, so Heading 9 is 246. Toc 8 is
// seven codes below Toc 1 and indented 7 x 720 = 5040; Index 7 is six below Index 1, at 6 x 360 =
// 2160. Code 5 has no standard name and is called after its number. The code is also the test's
// name, so no code may appear twice.
INSTANTIATE_TEST_SUITE_P(
    Codes, W2StandardTest,
    ::testing::Values(
        StandardCase{232, "Toc 1", 0, 720, 0, {"8280/1/0/46", "8640/3/0/0"}, 5, 240, 0},
        StandardCase{225, "Toc 8", 5040, 720, 0, {"8280/1/0/46", "8640/3/0/0"}, 5, 240, 0},
        StandardCase{239, "Index 1", 0, 0, 0, {}, 5, 240, 0}, StandardCase{233, "Index 7", 2160, 0, 0, {}, 5, 240, 0},
        StandardCase{243, "Header", 0, 0, 0, {"4320/2/0/0", "8640/2/0/0"}, 5, 240, 0},
        StandardCase{242, "Footer", 0, 0, 0, {"4320/2/0/0", "8640/2/0/0"}, 5, 240, 0},
        StandardCase{246, "Heading 9", 720, 0, 0, {}, 3, 200, ATTR_ITALIC},
        StandardCase{249, "Heading 6", 720, 0, 0, {}, 5, 200, ATTR_UNDERLINE},
        StandardCase{250, "Heading 5", 720, 0, 0, {}, 3, 200, ATTR_BOLD},
        StandardCase{251, "Heading 4", 360, 0, 0, {}, 3, 240, ATTR_UNDERLINE},
        StandardCase{252, "Heading 3", 360, 0, 0, {}, 3, 240, ATTR_BOLD},
        StandardCase{253, "Heading 2", 0, 0, 120, {}, 5, 240, ATTR_BOLD},
        StandardCase{255, "Normal Indent", 720, 0, 0, {}, 5, 240, 0},
        StandardCase{245, "Footnote text", 0, 0, 0, {}, 3, 200, 0},
        StandardCase{244, "Footnote reference", 0, 0, 0, {}, 3, 160, ATTR_SUPERSCRIPT},
        StandardCase{224, "Annot Text", 0, 0, 0, {}, 3, 200, 0}, StandardCase{223, "Annot Ref", 0, 0, 0, {}, 3, 160, 0},
        StandardCase{240, "Line Number", 0, 0, 0, {}, 5, 240, 0}, StandardCase{5, "Style 5", 0, 0, 0, {}, 5, 240, 0}),
    [](const auto& p) { return std::to_string(p.param.code); });

// Paragraph and character properties inherit differently. Heading 2 gives 120 twips before and
// bold; a style based on it with no paragraph exception of its own gets 0 before, yet stays bold.
TEST_F(W2StylesTest, AStyleWithoutAParagraphExceptionKeepsNoneOfItsBasesParagraph) {
  W2File f = inStyle(10);
  W2Style& mine = f.style(10);
  mine.name = "Mine";
  mine.basedOn = 253;
  f.style(253);
  W2Result r = convertWhole(f);
  ParaProps p = inForceAt<ParaProps>(r.records, "Styled", REC_PARA_PROPS);
  EXPECT_EQ(p.spaceBefore, 0);
  CharProps c = inForceAt<CharProps>(r.records, "Styled", REC_CHAR_PROPS);
  EXPECT_EQ(c.attributes, ATTR_BOLD);
  // Emitted after its base, on it.
  EXPECT_TRUE(inOrder(r.lines, {"REC_STYLE_DEF id=253 kind=2 based=222 flags=0x4000 name=\"Heading 2\"",
                                "REC_STYLE_DEF id=10 kind=2 based=253 flags=0x4000 name=\"Mine\""}));
}

// With a paragraph exception of its own the style does build on its base: centring comes from
// style 0 and the 1440 indent from style 10. Bold and italic combine in the same way, and the size
// of 28 half-points becomes 280 twips.
TEST_F(W2StylesTest, ExceptionsApplyOverTheBase) {
  W2File f = inStyle(10);
  W2Style& mine = f.style(10);
  mine.name = "Mine";
  mine.basedOn = 0;
  mine.papx = sprm16(17, 1440);
  mine.chpx = chpImage(CHP_ITALIC | (1 << 18), 0, 28);
  f.style(0).chpx = chpImage(CHP_BOLD);
  f.style(0).papx = sprm(5, {1});
  W2Result r = convertWhole(f);
  ParaProps p = inForceAt<ParaProps>(r.records, "Styled", REC_PARA_PROPS);
  EXPECT_EQ(p.leftIndent, 1440);
  EXPECT_EQ(p.alignment, ALIGN_CENTER);
  CharProps c = inForceAt<CharProps>(r.records, "Styled", REC_CHAR_PROPS);
  EXPECT_EQ(c.attributes, ATTR_BOLD | ATTR_ITALIC);
  EXPECT_EQ(c.size, 280);
}

// Styles 10 and 11 are based on each other and 12 on itself. Conversion has to finish and define
// each of them once.
TEST_F(W2StylesTest, BasedOnChainsThatLoopEnd) {
  W2File f = inStyle(10);
  f.style(10).basedOn = 11;
  f.style(10).chpx = chpImage(CHP_BOLD);
  f.style(11).basedOn = 10;
  f.style(11).chpx = chpImage(CHP_ITALIC);
  f.style(12).basedOn = 12;
  W2Result r = convertWhole(f);
  // The space after the number keeps ids such as 100 from matching.
  EXPECT_EQ(linesWith(r, "REC_STYLE_DEF id=10 ").size(), 1u);
  EXPECT_EQ(linesWith(r, "REC_STYLE_DEF id=11 ").size(), 1u);
  EXPECT_EQ(linesWith(r, "REC_STYLE_DEF id=12 ").size(), 1u);
  // Attribute exceptions toggle, so going round the loop a second time would turn bold and italic
  // off again. Both being on shows that each style was applied once.
  EXPECT_EQ(inForceAt<CharProps>(r.records, "Styled", REC_CHAR_PROPS).attributes, ATTR_BOLD | ATTR_ITALIC);
}

TEST_F(W2StylesTest, WithoutNormalTheNullStylesValuesHold) {
  W2File f;
  f.text = "Text\r\n";
  // Removes the style that the W2File constructor puts in, so style 10 is the only entry and the
  // paragraph's code 0 has none.
  f.styles.clear();
  f.style(10);
  W2Result r = convertWhole(f);
  EXPECT_EQ(styleGroup(r, 0)[0], "REC_STYLE_DEF id=0 kind=2 based=222 flags=0x4000 name=\"Normal\"");
  CharProps c = inForceAt<CharProps>(r.records, "Text", REC_CHAR_PROPS);
  EXPECT_EQ(c.font, 5);
  EXPECT_EQ(c.size, 240);
}

TEST_F(W2StylesTest, AParagraphNamingAStyleTheSheetLacksTakesNormal) {
  W2File f = inStyle(0);
  f.style(0).papx = sprm(5, {2});
  // Only the paragraph's code changes; the sheet still has no entry for 77. The paragraph must
  // take style 0 whole, its right alignment as well as its id.
  f.paras[0].istd = 77;
  ParaProps p = inForceAt<ParaProps>(convertWhole(f).records, "Styled", REC_PARA_PROPS);
  EXPECT_EQ(p.styleId, 0);
  EXPECT_EQ(p.alignment, ALIGN_RIGHT);
}

TEST_F(W2StylesTest, TheStyleOpcodeTakesTheNamedStylesParagraph) {
  W2File f = inStyle(0);
  f.style(10).papx = sprm16(17, 1440);
  // Order matters: the opcode brings in style 10 with its indent, and the centring after it goes
  // on top.
  f.paras[0].grpprl = sprm(2, {10}) + sprm(5, {1});
  ParaProps p = inForceAt<ParaProps>(convertWhole(f).records, "Styled", REC_PARA_PROPS);
  EXPECT_EQ(p.leftIndent, 1440);
  EXPECT_EQ(p.alignment, ALIGN_CENTER);
  // A style the sheet lacks changes nothing.
  f.paras[0].grpprl = sprm16(17, 360) + sprm(2, {99});
  // The indent stands before the opcode in the list, so 360 surviving shows that the unknown style
  // did not reset what came earlier.
  EXPECT_EQ(inForceAt<ParaProps>(convertWhole(f).records, "Styled", REC_PARA_PROPS).leftIndent, 360);
}

}  // namespace
