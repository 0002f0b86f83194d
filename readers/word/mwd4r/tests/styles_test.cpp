// The style sheet: names, bases, the built-in names and defaults, the
// order of emission and the blocks paragraphs take.
#include "framework/reader/records.h"
#include "mwd_harness.h"
#include "tests/support/records.h"

namespace {

class MwdStylesTest : public MwdTest {
 protected:
  MwdResult withStyles(const std::vector<MwdStyle>& styles, std::vector<MwdPara> paras = {}) const {
    MwdFile f;
    for (const MwdStyle& s : styles) f.style(s.code) = s;
    f.text = "one\rtwo\r";
    f.paras = paras;
    return convertWhole(f);
  }
};

MwdStyle named(uint8_t code, const std::string& name, uint8_t base = 222) {
  MwdStyle s;
  s.code = code;
  s.name = name;
  s.basedOn = base;
  return s;
}

// The name a style's definition gives, or "(none)".
std::string nameOf(const MwdResult& r, int id) {
  std::vector<std::string> defs = linesWith(r, "REC_STYLE_DEF id=" + std::to_string(id) + " ");
  if (defs.empty()) return "(none)";
  size_t at = defs[0].find("name=\"") + 6;
  return defs[0].substr(at, defs[0].size() - at - 1);
}

// The style's group: its definition and its property changes.
std::string groupOf(const MwdResult& r, int id) {
  std::string out;
  for (const std::string& l : styleGroup(r, id)) out += l + "\n";
  return out;
}

TEST_F(MwdStylesTest, AnUnnamedBuiltInStyleTakesItsNameAndDefaults) {
  MwdResult r = withStyles({named(255, "", 0)}, {{0, 4, 255, {}}, {4, 8, 0, {}}});
  std::string g = groupOf(r, 255);
  EXPECT_NE(g.find("REC_STYLE_DEF id=255 kind=2 based=0 flags=0x4000 name=\"Heading 1\""), std::string::npos) << g;
  for (const char* change : {"EMIT_FONT 4", "EMIT_SPACE_BEFORE 12", "EMIT_ATTR_ON 1\n", "EMIT_ATTR_ON 4\n"})
    EXPECT_NE(g.find(change), std::string::npos) << change << "\n" << g;
  CharProps c = inForceAt<CharProps>(r.records, "one", REC_CHAR_PROPS);
  EXPECT_EQ(c.font, 4);
  EXPECT_EQ(c.size, 240);
  EXPECT_EQ(c.attributes, ATTR_BOLD | ATTR_UNDERLINE);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "one", REC_PARA_PROPS).spaceBefore, 12);
}

struct BuiltIn {
  uint8_t code;
  const char* name;
  std::vector<std::string> changes;
};

TEST_F(MwdStylesTest, BuiltInDefaultsByCode) {
  const BuiltIn CASES[] = {
      {233, "Toc 1", {"EMIT_RIGHT_INDENT 720", "EMIT_TAB_SET 8280/1/0/46", "EMIT_TAB_SET 8640/3/0/0"}},
      {230, "Toc 4", {"EMIT_LEFT_INDENT 2160"}},
      {238, "Index 3", {"EMIT_LEFT_INDENT 720"}},
      {244, "Header", {"EMIT_TAB_SET 4320/2/0/0", "EMIT_TAB_SET 8640/3/0/0"}},
      {245, "Footnote reference", {"EMIT_SIZE 180", "EMIT_ATTR_ON 256"}},
      {246, "Footnote text", {"EMIT_SIZE 200"}},
      {249, "Heading 7", {"EMIT_LEFT_INDENT 720", "EMIT_ATTR_ON 2\n"}},
      {252, "Heading 4", {"EMIT_LEFT_INDENT 360", "EMIT_ATTR_ON 4\n"}},
      {254, "Heading 2", {"EMIT_SPACE_BEFORE 6", "EMIT_FONT 4"}},
      {224, "PostScript", {"EMIT_ATTR_ON 1\n", "EMIT_ATTR_ON 4096", "EMIT_SIZE 200"}},
  };
  for (const BuiltIn& c : CASES) {
    MwdResult r = withStyles({named(c.code, "")});
    EXPECT_EQ(nameOf(r, c.code), c.name);
    std::string g = groupOf(r, c.code);
    for (const std::string& change : c.changes) EXPECT_NE(g.find(change), std::string::npos) << change << "\n" << g;
  }
}

TEST_F(MwdStylesTest, AStyleWithoutANameEntryIsNoStyle) {
  MwdStyle missing = named(5, "Gone");
  missing.exists = false;
  MwdResult r = withStyles({missing}, {{0, 4, 5, {}}, {4, 8, 0, {}}});
  EXPECT_TRUE(styleGroup(r, 5).empty());
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "one", REC_PARA_PROPS).styleId, 0);
}

TEST_F(MwdStylesTest, ABaseIsEmittedBeforeTheStylesOnIt) {
  MwdStyle child = named(1, "Child", 7);
  child.hasChpx = true;
  child.chpx = chpxBold();
  MwdStyle base = named(7, "Base");
  base.hasChpx = true;
  base.chpx = chpxFont(20, 28);
  MwdResult r = withStyles({child, base});
  EXPECT_TRUE(inOrder(r.lines, {"REC_STYLE_DEF id=7 kind=2 based=222 flags=0x4000 name=\"Base\"",
                                "REC_STYLE_DEF id=1 kind=2 based=7 flags=0x4000 name=\"Child\""}));
  EXPECT_EQ(linesWith(r, "REC_STYLE_DEF id=7 ").size(), 1u);
  // The child differs from its base by its bold alone.
  std::string g = groupOf(r, 1);
  EXPECT_NE(g.find("EMIT_ATTR_ON 1\n"), std::string::npos) << g;
  EXPECT_EQ(g.find("EMIT_FONT"), std::string::npos) << g;
}

TEST_F(MwdStylesTest, AToggleOnABoldBaseTurnsBoldOff) {
  MwdStyle base = named(3, "Bold");
  base.hasChpx = true;
  base.chpx = chpxBold();
  MwdStyle child = named(4, "Plain again", 3);
  child.hasChpx = true;
  child.chpx = chpxBold();
  MwdResult r = withStyles({base, child}, {{0, 4, 4, {}}, {4, 8, 3, {}}});
  EXPECT_EQ(inForceAt<CharProps>(r.records, "one", REC_CHAR_PROPS).attributes & ATTR_BOLD, 0u);
  EXPECT_NE(inForceAt<CharProps>(r.records, "two", REC_CHAR_PROPS).attributes & ATTR_BOLD, 0u);
}

TEST_F(MwdStylesTest, NamesAreCutTo63Characters) {
  MwdResult r = withStyles({named(2, std::string(70, 'n'))});
  EXPECT_EQ(nameOf(r, 2), std::string(63, 'n'));
}

TEST_F(MwdStylesTest, NormalIsEmittedOnceByItsOwnNameFromTheNullStyle) {
  MwdFile f;
  f.style(0).name = "Mine";
  f.style(0).basedOn = 9;  // Normal always starts from the null style
  f.text = "x\r";
  MwdResult r = convertWhole(f);
  std::vector<std::string> defs = linesWith(r, "REC_STYLE_DEF");
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0], "REC_STYLE_DEF id=222 kind=2 based=0 flags=0x0000 name=\"Word222Null\"");
  EXPECT_EQ(defs[1], "REC_STYLE_DEF id=0 kind=2 based=222 flags=0x4000 name=\"Normal\"");
}

TEST_F(MwdStylesTest, StandardStylesShiftTheEntries) {
  MwdFile f;
  f.standardStyles = 3;
  f.style(253).name = "";  // entry 0: Heading 3
  f.style(1).name = "One";
  f.text = "x\r";
  MwdResult r = convertWhole(f);
  EXPECT_EQ(nameOf(r, 253), "Heading 3");
  EXPECT_EQ(nameOf(r, 1), "One");
}

TEST_F(MwdStylesTest, ALoopOfBasesEndsAndEveryGroupNamesADefinedBase) {
  MwdResult r = withStyles({named(5, "A", 6), named(6, "B", 5)});
  std::vector<std::string> defs = linesWith(r, "REC_STYLE_DEF");
  ASSERT_EQ(defs.size(), 4u);
  EXPECT_TRUE(inOrder(defs, {"REC_STYLE_DEF id=6 kind=2 based=222 flags=0x4000 name=\"B\"",
                             "REC_STYLE_DEF id=5 kind=2 based=6 flags=0x4000 name=\"A\""}))
      << ::testing::PrintToString(defs);
}

// A style sheet's paragraph entry counts bytes, not words: the next entry
// (style 9's, a right indent) is not read as more of style 8's.
TEST_F(MwdStylesTest, AStyleSheetParagraphCountsItsLengthInBytes) {
  MwdStyle right = named(8, "Right");
  right.hasPapx = true;
  right.papx = sprm(5, {2});
  MwdStyle indented = named(9, "Indented");
  indented.hasPapx = true;
  indented.papx = sprm16(16, 720);
  MwdResult r = withStyles({right, indented}, {{0, 4, 8, {}}, {4, 8, 9, {}}});
  ParaProps one = inForceAt<ParaProps>(r.records, "one", REC_PARA_PROPS);
  EXPECT_EQ(one.alignment, ALIGN_RIGHT);
  EXPECT_EQ(one.rightIndent, 0);
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "two", REC_PARA_PROPS).rightIndent, 720);
}

}  // namespace
