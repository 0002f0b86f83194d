// The formatting groups: page, margins, paragraph, character, field, style
// and tab groups, as the paragraph, character and page records show them.
#include "wp6_harness.h"

namespace {

class GroupsTest : public Wp6Test {};

// Takes the last page setup record, so the checks see the page as all its groups have left it.
// ASSERT would need a void function, so the empty case falls back to a default PageSetup instead
// of calling back() on an empty vector.
PageSetup lastPageSetup(const RecFile& f) {
  auto pages = recordsOf(f, REC_PAGE_SETUP);
  EXPECT_FALSE(pages.empty());
  return pages.empty() ? PageSetup{} : payloadHeadAs<PageSetup>(*pages.back());
}

TEST_F(GroupsTest, TopMarginChangesOnlyTheTopMargin) {
  Wp6File f;
  // The document counts 1200 units to the inch and the records 1440, so a length grows by 6/5: 720
  // becomes 864. The bottom margin and the width stay at their defaults, one inch and 8.5 inches.
  f.doc.group(0xD1, 0, words({720})).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  PageSetup p = lastPageSetup(c.records);
  EXPECT_EQ(p.marginTop, 864);
  EXPECT_EQ(p.marginBottom, 1440);
  EXPECT_EQ(p.width, 12240);
}

TEST_F(GroupsTest, BottomMarginAndPageSize) {
  Wp6File f;
  // Height goes in before width; swapping the two would turn the page on its side. 14031 * 6/5 is
  // 16837.2 and 9921 * 6/5 is 11905.2, and the records drop the fraction.
  Bytes size = {0, 0, 0};
  putWord(&size, 14031);  // height, units
  putWord(&size, 9921);   // width
  f.doc.group(0xD1, 1, words({600})).group(0xD1, 17, size).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  PageSetup p = lastPageSetup(c.records);
  EXPECT_EQ(p.marginBottom, 720);
  EXPECT_EQ(p.height, 16837);
  EXPECT_EQ(p.width, 11905);
}

TEST_F(GroupsTest, RightAdjustmentGivesTheRightIndent) {
  Wp6File f;
  f.doc.group(0xD3, 13, words({600})).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "x").rightIndent, 720);
}

TEST_F(GroupsTest, LeftMarginMovesLeftAndFirstIndent) {
  Wp6File f;
  // A left margin is measured from the page edge: 1800 is 2160 in record units, and the 720 beyond
  // the default margin of 1440 becomes indent. The paragraph already ended must not move.
  f.doc.text("before").hardReturn().group(0xD2, 0, words({1800})).text("after").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "before").leftIndent, 0);
  ParaProps p = paraPropsAt(c.records, "after");
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.firstIndent, 720);
}

TEST_F(GroupsTest, FirstLineOffsetAndLeftAdjustment) {
  Wp6File f;
  // The first indent is absolute, not relative to the left one: 600 gives a left indent of 720,
  // 300 gives an offset of 360, and their sum is 1080.
  f.doc.group(0xD3, 12, words({600})).group(0xD3, 11, words({300})).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "x");
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.firstIndent, 1080);
}

TEST_F(GroupsTest, LineSpacingInThousandths) {
  Wp6File f;
  // The spacing is a fixed-point number with the 256ths before the whole lines: 1 + 128/256 is
  // 1.5, hence 1500.
  f.doc.group(0xD3, 1, {0, 128, 1}).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "x").lineSpacing, 1500);
}

TEST_F(GroupsTest, LineHeight) {
  Wp6File f;
  f.doc.group(0xD3, 0, words({300})).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "x").lineHeight, 360);
}

TEST_F(GroupsTest, SpaceAfterScalesWithTheFontSize) {
  // Spacing of exactly one line adds nothing. Above that the whole spacing counts, not just the
  // excess: 2 * 240 is 480 and 1.5 * 240 is 360, with 240 being the default font size.
  const struct {
    uint8_t part, whole;
    int16_t expected;
  } cases[] = {{0, 1, 0}, {0, 2, 480}, {128, 1, 360}};
  for (const auto& k : cases) {
    Wp6File f;
    f.doc.group(0xD3, 10, {0, k.part, k.whole}).text("x").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(paraPropsAt(c.records, "x").spaceAfter, k.expected) << int(k.part) << "/" << int(k.whole);
  }
}

TEST_F(GroupsTest, JustificationCodes) {
  // Code 9 stands for a value outside the known ones and falls back to the same alignment as code
  // 0.
  const struct {
    uint8_t code;
    int16_t align;
  } cases[] = {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {9, 1}};
  for (const auto& k : cases) {
    Wp6File f;
    f.doc.group(0xD3, 5, {k.code}).text("x").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(paraPropsAt(c.records, "x").alignment, k.align) << int(k.code);
  }
}

TEST_F(GroupsTest, TabSetWithADotLeaderFromTheSecondEntryOn) {
  Wp6File f;
  // Positions count from the page edge, so 2400 becomes 2880 less the margin of 1440. The 0x10 bit
  // switches the dot leader on and it stays on: the third entry lacks the bit and still gets a
  // dot.
  f.doc.group(0xD3, 4, tabSetData({{0, 2400}, {0x10 | 1, 3600}, {2, 4800}})).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "x");
  ASSERT_EQ(p.tabCount, 3);
  EXPECT_EQ(p.tabs[0].position, 1440);
  EXPECT_EQ(p.tabs[0].kind, TAB_LEFT);
  EXPECT_EQ(p.tabs[0].leader, 0);
  EXPECT_EQ(p.tabs[1].position, 2880);
  EXPECT_EQ(p.tabs[1].kind, TAB_CENTER);
  EXPECT_EQ(p.tabs[1].leader, '.');
  EXPECT_EQ(p.tabs[2].position, 4320);
  EXPECT_EQ(p.tabs[2].kind, TAB_RIGHT);
  EXPECT_EQ(p.tabs[2].leader, '.');
}

TEST_F(GroupsTest, RepeatedTabStops) {
  Wp6File f;
  // One decimal stop, then three more every half inch after it.
  f.doc.group(0xD3, 4, tabSetData({{3, 1800}, {0x80 | 3, 600}})).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "x");
  // With 0x80 set, the low bits are a repeat count instead of a kind, and the word is a step. 1800
  // gives the stop at 720, then three steps of 720 lead to 1440, 2160 and 2880, all of the first
  // stop's kind.
  ASSERT_EQ(p.tabCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.tabs[i].position, 720 + 720 * i) << i;
    EXPECT_EQ(p.tabs[i].kind, TAB_DECIMAL) << i;
  }
}

TEST_F(GroupsTest, ColumnBreakWithoutColumnsComesOnce) {
  Wp6File f;
  // The first break ends the line and gives the record; the second leaves no trace in either the
  // records or the text.
  f.doc.text("a").group(0xD0, 7).text("b").group(0xD0, 7).text("c").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsOf(c.records, REC_COLUMN_BREAK).size(), 1u);
  EXPECT_EQ(c.text, "a\nbc\n");
}

TEST_F(GroupsTest, SoftReturnIsASpaceAndPageBreakAPageBreak) {
  Wp6File f;
  // The page break adds no character to the text, which is why "two" and "three" touch; only its
  // record shows it.
  f.doc.text("one").softReturn().text("two").group(0xD0, 9).text("three").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "one twothree\n");
  EXPECT_EQ(recordsOf(c.records, REC_PAGE_BREAK).size(), 1u);
}

// Builds the data of a date format group: a zero word, one word per code with 0xFA in its high
// byte, and a closing zero word. Code 4 alone gives 0x0000, 0xFA04, 0x0000.
Bytes dateFormat(std::initializer_list<uint8_t> codes) {
  Bytes b = words({0});
  for (uint8_t code : codes) putWord(&b, static_cast<uint16_t>(0xFA00 | code));
  putWord(&b, 0);
  return b;
}

// Collects the field headers in record order, which the tests rely on when they compare by index.
std::vector<FieldHeader> fields(const RecFile& f) {
  std::vector<FieldHeader> out;
  for (const RecFileRecord* r : recordsOf(f, REC_FIELD)) out.push_back(payloadHeadAs<FieldHeader>(*r));
  return out;
}

TEST_F(GroupsTest, DateWithoutFormatIsOneDateField) {
  Wp6File f;
  // Subfunctions 32 and 33 bracket the stored date. No format group comes before them, so the
  // option stays 0.
  f.doc.text("on ").group(0xD4, 32).text("1 May 1994").group(0xD4, 33).text(" ok").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto list = fields(c.records);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, FIELD_DATE);
  EXPECT_EQ(list[0].option, 0);
  // The date text stored in the document is dropped.
  EXPECT_EQ(c.text, "on  ok\n");
}

TEST_F(GroupsTest, DateFormatRunsBecomeFields) {
  // The expected pairs are kind and option. Neighbouring codes of one sort fold into a single
  // field, as {4, 12, 16} does; a code of another sort starts the next one, so {1, 2, 30} gives
  // two.
  const struct {
    std::initializer_list<uint8_t> codes;
    std::vector<std::pair<int16_t, int16_t>> expected;
  } cases[] = {
      {{4, 12, 16}, {{4, 5}}}, {{1, 2, 30}, {{4, 1}, {5, 0}}},
      {{12, 5}, {{4, 4}}},     {{8, 5, 16}, {{4, 2}}},
      {{9}, {{4, 3}}},         {{23, 40}, {{5, 3}}},
      {{26}, {{5, 1}}},        {{1, 1, 1, 1, 1, 30}, {{4, 1}, {5, 0}}},  // a fifth code of a full run is dropped
  };
  for (const auto& k : cases) {
    Wp6File f;
    f.doc.group(0xD4, 34, dateFormat(k.codes)).group(0xD4, 32).group(0xD4, 33).text("x").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    auto list = fields(c.records);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(list.size(), k.expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].kind, k.expected[i].first) << i;
      EXPECT_EQ(list[i].option, k.expected[i].second) << i;
    }
  }
}

TEST_F(GroupsTest, PageNumberField) {
  Wp6File f;
  // The stored "12" between the brackets is dropped. Neither text holds a space, so the one in
  // "Page end" comes from the conversion.
  f.doc.text("Page").group(0xDA, 4).text("12").group(0xDA, 5).text("end").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto list = fields(c.records);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].kind, FIELD_PAGE_NUMBER);
  EXPECT_EQ(list[0].option, 1);
  EXPECT_EQ(c.text, "Page end\n");
}

TEST_F(GroupsTest, ColourSizeAndFont) {
  Wp6File f;
  int16_t times = f.fontDescriptor("Times");
  int16_t arial = f.fontDescriptor("Arial");
  f.initialFont(times);
  // The font arrives as a packet id, the other two as data. Font sizes have their own scale of
  // 2/5, so 720 becomes 288, and the colour bytes come with the highest first.
  f.doc.text("first ")
      .group(0xD4, 26, {}, {arial})
      .group(0xD4, 27, words({720}))
      .group(0xD4, 24, {0x12, 0x34, 0x56})
      .text("second")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  CharProps a = charPropsAt(c.records, "first");
  CharProps b = charPropsAt(c.records, "second");
  EXPECT_EQ(a.font, 1);
  EXPECT_EQ(a.size, 240);
  EXPECT_EQ(b.font, 2);
  EXPECT_EQ(b.size, 288);
  EXPECT_EQ(b.color, 0x123456);
}

TEST_F(GroupsTest, DeletedGroupChangesNothing) {
  Wp6File f;
  // The last argument is the group's flags, and 0x40 marks it deleted. Without it, code 2 would
  // give alignment 2.
  f.doc.group(0xD3, 5, {2}, {}, 0x40).text("x").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "x").alignment, 1);
}

TEST_F(GroupsTest, CentreLineIsRestoredAtTheParagraphEnd) {
  Wp6File f;
  f.doc.group(0xE0, 0x40).text("title").hardReturn().text("body").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "title").alignment, 2);
  EXPECT_EQ(paraPropsAt(c.records, "body").alignment, 1);
}

TEST_F(GroupsTest, TabPutsOutATab) {
  Wp6File f;
  // allText keeps the raw characters, a tab and a carriage return, where the text of the
  // conversion ends paragraphs with a newline.
  f.doc.text("a").group(0xE0, 0x10).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(allText(c.records), "a\tb\r");
}

TEST_F(GroupsTest, IndentAtTheParagraphStartMovesTheIndents) {
  Wp6File f;
  // The opening paragraph matters: at the very start of the document the same group moves the
  // first line as well.
  f.doc.text("first").hardReturn().group(0xE0, 0x30).text("indented").hardReturn().text("next").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Outside a text run the indent sees the last run's count: the first
  // line keeps its indent and only the left indent moves.
  ParaProps p = paraPropsAt(c.records, "indented");
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.firstIndent, 0);
  // After a carriage return the indents alone do it: no tab is held back.
  EXPECT_EQ(allText(c.records), "first\rindented\rnext\r");
  // The next paragraph falls back to the indents from before.
  EXPECT_EQ(paraPropsAt(c.records, "next").leftIndent, 0);
}

TEST_F(GroupsTest, IndentAtTheDocumentStartSetsTheFirstLineToo) {
  Wp6File f;
  f.doc.group(0xE0, 0x30).text("indented").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "indented");
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.firstIndent, 720);
}

TEST_F(GroupsTest, IndentInsideTextHoldsItsTabUntilTheText) {
  Wp6File f;
  f.doc.text("a").group(0xE0, 0x30).group(0xE0, 0x10).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(allText(c.records), "a\t\tb\r");
}

TEST_F(GroupsTest, IndentBeforeAHardReturnPutsOutItsTabFirst) {
  Wp6File f;
  // No text follows to release the held tab, so the hard return has to put it out before it ends
  // the paragraph.
  f.doc.text("a").group(0xE0, 0x30).hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(allText(c.records), "a\t\r");
}

TEST_F(GroupsTest, CentreAndFlushRightSetTheirOwnStops) {
  Wp6File f;
  // Unlike 0x40, which changes the alignment, 0x48 puts out a tab and sets a centre stop for it to
  // reach.
  f.doc.group(0xE0, 0x48).text("middle").hardReturn().group(0xE0, 0x80).text("right").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Searches the whole set, so other stops and their order don't matter.
  auto hasStop = [](const ParaProps& p, int16_t position, int16_t kind) {
    for (int i = 0; i < p.tabCount; ++i)
      if (p.tabs[i].position == position && p.tabs[i].kind == kind) return true;
    return false;
  };
  // Half the page less its left margin; the width between the margins.
  EXPECT_TRUE(hasStop(paraPropsAt(c.records, "middle"), 4680, TAB_CENTER));
  // The page is 12240 wide with margins of 1440, so the centre stop is 6120 - 1440 = 4680 and the
  // right one 12240 - 2880 = 9360.
  EXPECT_TRUE(hasStop(paraPropsAt(c.records, "right"), 9360, TAB_RIGHT));
  EXPECT_EQ(allText(c.records), "\tmiddle\r\tright\r");
}

TEST_F(GroupsTest, DoubleIndentMovesTheRightIndentToo) {
  Wp6File f;
  f.doc.group(0xE0, 0x38).text("both").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "both");
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.rightIndent, 720);
}

TEST_F(GroupsTest, BackTabMovesTheFirstLineToThePreviousStop) {
  Wp6File f;
  // Two indents reach the second stop; the back tab takes the first line
  // back to the one before it.
  f.doc.text("x").hardReturn().group(0xE0, 0x30).group(0xE0, 0x30).group(0xE0, 0x00).text("hang").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraPropsAt(c.records, "hang");
  // The default stops lie 720 apart, so the second is at 1440 and the one before it at 720.
  EXPECT_EQ(p.leftIndent, 1440);
  EXPECT_EQ(p.firstIndent, 720);
}

TEST_F(GroupsTest, ParagraphBorderFromTheBorderAndFillPackets) {
  Wp6File f;
  // Packets refer to each other by id, so the lines must exist before the border that lists them,
  // and the border before the group.
  int16_t thin = f.line(10);   // single
  int16_t thick = f.line(30);  // thick
  int16_t border = f.border({thin, thick, thin, thick}, 0x0F);
  int16_t fill = f.fillPacket(25);
  f.doc.group(0xD3, 15, {}, {border, fill}).text("boxed").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The slots run top, left, bottom, right, which is not the order of the mask bits.
  BorderBlock b = paraPropsAt(c.records, "boxed").borders;
  // Ids fill the slots of bits 1, 2, 4, 8 in order: left, right, top, bottom.
  EXPECT_EQ(b.kinds[1], 1);  // left: thin
  EXPECT_EQ(b.kinds[3], 5);  // right: thick
  EXPECT_EQ(b.kinds[0], 1);  // top: thin
  EXPECT_EQ(b.kinds[2], 5);  // bottom: thick
  EXPECT_EQ(b.shading, 25);
}

TEST_F(GroupsTest, ParagraphBorderFlags86ClearsTheBorder) {
  Wp6File f;
  int16_t border = f.border({f.line(10)}, 0x01);
  // The second group names the same border; only its flags of 0x06 make it clear the sides instead
  // of setting them.
  f.doc.group(0xD3, 15, {}, {border}).text("a").hardReturn().group(0xD3, 15, {}, {border}, 0x06).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraPropsAt(c.records, "a").borders.kinds[1], 1);
  BorderBlock b = paraPropsAt(c.records, "b").borders;
  // The OR is zero only if all four sides are.
  EXPECT_EQ(b.kinds[0] | b.kinds[1] | b.kinds[2] | b.kinds[3], 0);
}

TEST_F(GroupsTest, LineClassesOfLinePackets) {
  // Count and pattern outrank the width: 10 alone is a single line of kind 1, but two lines give 2
  // and pattern 3 gives 3. Otherwise the width decides, with 3, 6, 20 and 80 each landing in a
  // different class.
  const struct {
    uint16_t width;
    uint8_t count, pattern;
    uint8_t expected;
  } cases[] = {{10, 2, 0, 2}, {10, 1, 3, 3}, {80, 1, 0, 6}, {20, 1, 0, 5}, {6, 1, 0, 1}, {3, 1, 0, 7}, {0, 1, 0, 0}};
  for (const auto& k : cases) {
    Wp6File f;
    // Mask 0x04 is the top side, hence slot 0 below.
    int16_t border = f.border({f.line(k.width, k.count, k.pattern)}, 0x04);
    f.doc.group(0xD3, 15, {}, {border}).text("x").hardReturn();
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(paraPropsAt(c.records, "x").borders.kinds[0], k.expected) << k.width << "/" << int(k.count);
  }
}

TEST_F(GroupsTest, ParagraphStyleChangesStayOutOfTheBaseRecords) {
  Wp6File f;
  Wp6Codes codes;
  codes.group(0xD3, 5, {2});  // centred: a paragraph group
  int16_t heading = f.style("Heading", 2, codes);
  // The right adjustment is made inside the style and must end with it, so "plain" is back at 0.
  f.doc.group(0xDD, 0, {}, {heading})
      .group(0xD3, 13, words({600}))
      .text("styled")
      .group(0xDD, 1, {}, {heading})
      .group(0xDD, 8, {}, {heading})
      .group(0xDD, 9, {}, {heading})
      .text("plain")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps styled = paraPropsAt(c.records, "styled");
  EXPECT_EQ(styled.stylePresent, 1);
  EXPECT_EQ(styled.styleId, heading);
  EXPECT_EQ(styled.alignment, 2);
  EXPECT_EQ(styled.rightIndent, 720);
  ParaProps plain = paraPropsAt(c.records, "plain");
  EXPECT_EQ(plain.stylePresent, 0);
  EXPECT_EQ(plain.rightIndent, 0);
  // No hard return stands between the two texts; the end of the paragraph style supplies the
  // newline.
  EXPECT_EQ(c.text, "styled\nplain\n");
}

TEST_F(GroupsTest, MarginsInsideAParagraphStyleLeaveThePageAlone) {
  Wp6File f;
  Wp6Codes codes;
  codes.group(0xD3, 5, {2});
  int16_t heading = f.style("Heading", 3, codes);
  // Taken as a page margin, 100 would show up as 120 in a page setup record.
  f.doc.group(0xDD, 0, {}, {heading}).group(0xD1, 0, words({100})).text("styled").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  for (const RecFileRecord* r : recordsOf(c.records, REC_PAGE_SETUP))
    EXPECT_EQ(payloadHeadAs<PageSetup>(*r).marginTop, 1440);
}

TEST_F(GroupsTest, CharacterStyleOnAndOff) {
  Wp6File f;
  Wp6Codes codes;
  // The codes hold only an attribute and no paragraph group, so this becomes a character style
  // although it is built with the same second argument as the paragraph style above.
  codes.attributeOn(12);
  int16_t strong = f.style("Strong", 2, codes);
  f.doc.text("a ")
      .group(0xDD, 0, {}, {strong})
      .text("b")
      .group(0xDD, 2, {}, {strong})
      .group(0xDD, 3, {}, {strong})
      .text(" c")
      .hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ASSERT_EQ(recordsOf(c.records, REC_CHAR_STYLE_ON).size(), 1u);
  // Two groups, 2 and 3, close the style, yet only one off record may come out. The size checks
  // also guard the [0] below.
  ASSERT_EQ(recordsOf(c.records, REC_CHAR_STYLE_OFF).size(), 1u);
  EXPECT_EQ(payloadHeadAs<int16_t>(*recordsOf(c.records, REC_CHAR_STYLE_ON)[0]), strong);
  EXPECT_EQ(charPropsAt(c.records, "b").attributes, ATTR_BOLD);
  // The document never switches bold off itself; ending the style takes back what the style had
  // set.
  EXPECT_EQ(charPropsAt(c.records, " c").attributes, 0u);
  EXPECT_EQ(c.text, "a b c\n");
}

TEST_F(GroupsTest, StyleOffSuppressesUntilItsEnd) {
  Wp6File f;
  // No packet has the id 99. Everything between subfunctions 2 and 3 goes, the hard return
  // included, so "a" and "b" share a paragraph.
  f.doc.text("a").group(0xDD, 2, {}, {99}).text("hidden").hardReturn().group(0xDD, 3, {}, {99}).text("b").hardReturn();
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "ab\n");
}

}  // namespace
