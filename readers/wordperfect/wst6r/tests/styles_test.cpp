// The style library: records, definitions, the built-in names, and styles
// applied in the text with the changes made under them.
#include "framework/reader/emit_codes.h"
#include "ws_harness.h"

namespace {

using Wst6StyleTest = WsTest;

WsFile withStyles(std::vector<WsStyleRecord> records) {
  WsFile f;
  f.withLibrary = true;
  f.library.records = std::move(records);
  return f;
}

TEST_F(Wst6StyleTest, RecordsWithoutAStyleStillCountInTheIds) {
  WsStyleDef bold;
  bold.font = 3;
  bold.on = 0x40;
  WsFile f = withStyles({{"First", true, bold}, {"Empty", false, {}}, {"Third", true, bold}});
  f.text.line("x");
  WsConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<WsStyle> styles = wsStyles(c.records);
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].def.id, 512);
  EXPECT_STREQ(styles[0].def.name, "First");
  EXPECT_EQ(styles[1].def.id, 514);
}

TEST_F(Wst6StyleTest, TheSecondRunFollowsTheFirstOrAGapFurtherOn) {
  for (bool gap : {false, true}) {
    WsStyleDef d;
    d.font = 5;
    WsFile f = withStyles({{"One", true, d}, {"Two", true, d}, {"Three", true, d}});
    f.library.firstRun = 1;
    f.library.gapBeforeSecond = gap;
    f.text.line("x");
    std::vector<WsStyle> styles = wsStyles(convert(f).records);
    ASSERT_EQ(styles.size(), 3u) << gap;
    EXPECT_STREQ(styles[1].def.name, "Two") << gap;
    EXPECT_EQ(styles[2].def.id, 514) << gap;
  }
}

TEST_F(Wst6StyleTest, ACharacterStyleWithFontAndBold) {
  WsStyleDef d;
  d.font = 31;
  d.size = 300;
  d.on = 0x40;
  WsFile f = withStyles({{"Strong", true, d}});
  f.text.style(512).text("styled").hardReturn();
  WsConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<WsStyle> styles = wsStyles(c.records);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].def.kind, STYLE_KIND_CHAR);
  EXPECT_EQ(styles[0].def.flags, STYLEDEF_CHANGES_ONLY);
  // It adds to what is there: its changes, not whole properties.
  EXPECT_EQ(styles[0].change(EMIT_FONT), 31);
  EXPECT_EQ(styles[0].change(EMIT_SIZE), 300);
  EXPECT_EQ(styles[0].change(EMIT_ATTR_ON), ATTR_BOLD);
  EXPECT_FALSE(styles[0].change(EMIT_ATTR_OFF).has_value());
  EXPECT_FALSE(styles[0].change(EMIT_COLOR).has_value());
  EXPECT_FALSE(styles[0].change(EMIT_LEFT_INDENT).has_value());
  EXPECT_NE(c.outline.find("( cs+512 'styled|' )"), std::string::npos) << c.outline;
  WsRun run = wsRunWith(c.records, "styled");
  EXPECT_EQ(run.chars.font, 31);
  EXPECT_TRUE(run.chars.attributes & ATTR_BOLD);
}

TEST_F(Wst6StyleTest, AParagraphStyleWithEveryValueIsComplete) {
  WsStyleDef d;
  d.font = 5;
  d.size = 280;
  d.left = 1800;   // 1440 twips
  d.right = 9000;  // position 7200 twips: right indent 12240 - 1440 - 7200
  d.first = -1;    // the left indent
  d.leftTabs = 2;
  d.decimalTabs = 1;
  d.leftTabWords = {900, 1800};
  d.decimalTabWords = {2700};
  d.align = 0xFE;
  d.lineHeight = 300;
  d.spacing = 2;
  d.on = 0x40 | 0x80;
  d.off = 0x01 | 0x08 | 0x10 | 0x20;
  d.colour = 10;
  WsFile f = withStyles({{"Full", true, d}});
  f.text.style(512).text("para").hardReturn();
  WsConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<WsStyle> styles = wsStyles(c.records);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].def.kind, STYLE_KIND_PARA);
  EXPECT_EQ(styles[0].def.flags, 0);
  ASSERT_TRUE(styles[0].para.has_value());
  const ParaProps& p = *styles[0].para;
  EXPECT_EQ(p.leftIndent, 1440);
  EXPECT_EQ(p.firstIndent, 1440);
  EXPECT_EQ(p.rightIndent, 12240 - 1440 - 7200);
  EXPECT_EQ(p.alignment, 2);
  EXPECT_EQ(p.lineHeight, 300);
  EXPECT_EQ(p.lineSpacing, 2000);
  ASSERT_EQ(p.tabCount, 3);
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(p.tabs[1].position, 1440);
  EXPECT_EQ(p.tabs[2].position, 2160);
  EXPECT_EQ(p.tabs[2].kind, TAB_DECIMAL);
  ASSERT_TRUE(styles[0].chars.has_value());
  EXPECT_EQ(styles[0].chars->attributes, ATTR_BOLD | ATTR_ITALIC);
  EXPECT_EQ(styles[0].chars->color, 0x66FF00);
  EXPECT_NE(c.outline.find("( 'para|' )"), std::string::npos);
  WsRun run = wsRunWith(c.records, "para");
  EXPECT_EQ(run.para.stylePresent, 1);
  EXPECT_EQ(run.para.styleId, 512);
  EXPECT_EQ(run.para.alignment, 2);
}

TEST_F(Wst6StyleTest, BuiltInNames) {
  WsStyleDef ignored;
  ignored.font = 9;
  ignored.left = 9000;
  WsFile f = withStyles({{"Heading", true, ignored},
                         {"Quotation", true, ignored},
                         {"Hanging indent 2", true, ignored},
                         {"Paragraph indent", true, ignored},
                         {"Heading", true, ignored, true}});
  f.text.line("x");
  std::vector<WsStyle> styles = wsStyles(convert(f).records);
  ASSERT_EQ(styles.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(styles[i].def.kind, STYLE_KIND_PARA) << i;
    EXPECT_EQ(styles[i].def.flags, 0) << i;
    ASSERT_TRUE(styles[i].chars.has_value());
    EXPECT_EQ(styles[i].chars->font, 3) << "the stored definition is not read";
  }
  EXPECT_EQ(styles[0].chars->attributes, ATTR_BOLD | ATTR_WORD_UNDERLINE);
  EXPECT_EQ(styles[1].para->firstIndent, 1440);
  EXPECT_EQ(styles[1].para->leftIndent, 1440);
  EXPECT_EQ(styles[1].para->rightIndent, 1440);
  EXPECT_EQ(styles[2].para->firstIndent, 720);
  EXPECT_EQ(styles[2].para->leftIndent, 1440);
  EXPECT_EQ(styles[3].para->alignment, 2);
  EXPECT_EQ(styles[3].chars->size, 480);
  // Padded with NULs the name is no built-in one: its definition counts.
  EXPECT_EQ(styles[4].def.flags, STYLEDEF_CHANGES_ONLY);
  EXPECT_EQ(styles[4].change(EMIT_FONT), 9);
  EXPECT_EQ(styles[4].change(EMIT_LEFT_INDENT), 7200);
  EXPECT_STREQ(styles[4].def.name, "Heading");
}

TEST_F(Wst6StyleTest, TogglingInABoldStyleSwitchesBoldOff) {
  WsStyleDef d;
  d.font = 3;
  d.on = 0x40;
  WsFile f = withStyles({{"Strong", true, d}});
  f.text.style(512).text("bold ").toggle(0x02).text("plain").hardReturn();
  WsConversion c = convert(f);
  EXPECT_TRUE(wsRunWith(c.records, "bold").chars.attributes & ATTR_BOLD);
  EXPECT_FALSE(wsRunWith(c.records, "plain").chars.attributes & ATTR_BOLD);
}

TEST_F(Wst6StyleTest, ChangesUnderAStyleAreRepeatedEachParagraph) {
  WsStyleDef d;
  d.font = 3;
  d.left = 1800;
  WsFile f = withStyles({{"Indented", true, d}});
  f.text.style(512).toggle(0x19).text("one").hardReturn().dot("OJ C").text("two").hardReturn();
  for (int i = 0; i < 50; ++i) f.text.toggle(0x02).toggle(0x02);
  f.text.line("three").style(512).line("fresh");
  WsConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  WsRun two = wsRunWith(c.records, "two");
  EXPECT_TRUE(two.chars.attributes & ATTR_ITALIC);
  EXPECT_EQ(two.para.alignment, 2);
  EXPECT_EQ(two.para.leftIndent, 1440);
  WsRun three = wsRunWith(c.records, "three");
  EXPECT_TRUE(three.chars.attributes & ATTR_ITALIC);
  EXPECT_FALSE(three.chars.attributes & ATTR_BOLD);
  // A style sequence starts afresh: the changes before it are not repeated.
  WsRun fresh = wsRunWith(c.records, "fresh");
  EXPECT_EQ(fresh.para.leftIndent, 1440);
}

TEST_F(Wst6StyleTest, AStyleIdNotInTheTableChangesNothing) {
  WsStyleDef d;
  d.font = 3;
  d.on = 0x40;
  WsFile f = withStyles({{"Strong", true, d}});
  f.text.style(700).text("x").toggle(0x02).text("y").hardReturn();
  WsConversion c = convert(f);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(wsRunWith(c.records, "x").chars.attributes, 0u);
  EXPECT_EQ(wsRunWith(c.records, "y").chars.attributes, ATTR_BOLD);
}

TEST_F(Wst6StyleTest, ALibraryWithoutItsMarkIsIgnored) {
  WsFile f = withStyles({{"Mine", true, {}}});
  Bytes file = f.build();
  uint32_t at = file[16] | file[17] << 8 | file[18] << 16 | uint32_t(file[19]) << 24;
  file[at + 1] = 0x56;
  EXPECT_TRUE(wsStyles(convert(file).records).empty());
}

}  // namespace
