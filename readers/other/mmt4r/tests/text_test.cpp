// The text and its control codes: characters, attributes, tabs, indents,
// centring, breaks.
#include "mm_harness.h"

namespace {

class MmTextTest : public MmTest {
 protected:
  // One page under a plain format line with tab stops at 10 and 20.
  MmConversion one(const MmText& body) const {
    MmFile f;
    f.page(MmText().formatLine(ruler('1', 60, {10, 20})).codes(body.bytes()));
    MmConversion c = convert(f);
    EXPECT_EQ(c.result, 0);
    return c;
  }
};

constexpr int16_t CW = 144;  // pica

TEST_F(MmTextTest, CharactersAndCodesOfTheText) {
  struct Case {
    const char* what;
    MmText text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"two characters and a return", MmText().codes({0x48, 0x69, 174}), "Hi\n"},
      {"two paragraphs", MmText().text("one").ret().text("two").ret(), "one\ntwo\n"},
      {"code page 850", MmText().codes({0x82, 0x9C, 237, 174}), "\u00e9\u00a3\u00ca\n"},
      {"brackets alternate", MmText().code(19).text("x").code(19).ret(), "[x]\n"},
      {"codes of no meaning here", MmText().text("a").codes({27, 95, 127, 195, 213, 235, 239, 247, 0}).text("b").ret(),
       "ab\n"},
      {"a tab beyond the last stop is a blank",
       MmText().text("a").code(175).text("b").code(175).text("c").code(175).text("d").ret(), "a\tb\tc d\n"},
      {"an escape skipping one byte", MmText().text("a").codes({255, 0x10, 'z'}).text("b").ret(), "ab\n"},
      {"an escape skipping to the next", MmText().text("a").codes({255, 0x23, 'x', 'y', 255, 'z'}).text("b").ret(),
       "ab\n"},
      {"a paragraph the text ends in", MmText().text("open"), "open\n"},
  };
  for (const Case& k : cases) EXPECT_EQ(one(k.text).text, k.expected) << k.what;
}

TEST_F(MmTextTest, AttributesAndSizes) {
  struct Case {
    const char* what;
    MmText text;
    std::vector<std::pair<std::string, uint32_t>> attributes;
  };
  const std::vector<Case> cases = {
      {"bold toggles", MmText().codes({178, 'x', 178, 'y', 174}), {{"x", ATTR_BOLD}, {"y", 0}}},
      {"underline by escape", MmText().codes({255, 0x01, 'u', 255, 0x03, 'n', 174}), {{"u", ATTR_UNDERLINE}, {"n", 0}}},
      {"strike, shadow, double underline",
       MmText().codes({197, 's', 197, 199, 'h', 199, 23, 'd', 23, 174}),
       {{"s", ATTR_STRIKETHROUGH}, {"h", ATTR_SHADOW}, {"d", ATTR_DOUBLE_UNDERLINE}}},
      {"scripts end each other",
       MmText().codes({24, 'p', 25, 'q', 25, 'r', 24, 't', 174}),
       {{"p", ATTR_SUPERSCRIPT}, {"q", 0}, {"r", ATTR_SUBSCRIPT}, {"t", 0}}},
  };
  for (const Case& k : cases) {
    MmConversion c = one(k.text);
    for (const auto& [piece, bits] : k.attributes)
      EXPECT_EQ(inForceAt<CharProps>(c.records, piece, REC_CHAR_PROPS).attributes, bits) << k.what << ": " << piece;
  }
  MmConversion sizes = one(MmText().codes({158, '2', 'b', 158, 'A', 's', 158, '7', 'n', 174}));
  EXPECT_EQ(inForceAt<CharProps>(sizes.records, "b", REC_CHAR_PROPS).size, 360);
  EXPECT_EQ(inForceAt<CharProps>(sizes.records, "s", REC_CHAR_PROPS).size, 240);
  EXPECT_EQ(inForceAt<CharProps>(sizes.records, "n", REC_CHAR_PROPS).size, 180);
}

TEST_F(MmTextTest, ParagraphsTakeTheFormatLine) {
  MmConversion c = one(MmText().text("body").ret());
  ParaProps p = inForceAt<ParaProps>(c.records, "body", REC_PARA_PROPS);
  EXPECT_EQ(p.alignment, 1);
  EXPECT_EQ(p.leftIndent, 0);
  EXPECT_EQ(p.lineHeight, 240);
  // From the left margin (10) to the page's edge are 75 columns; the line
  // and its two ends take 62.
  EXPECT_EQ(p.rightIndent, (75 - 62) * CW);
  ASSERT_EQ(p.tabCount, 2);
  EXPECT_EQ(p.tabs[0].position, 10 * CW);
  EXPECT_EQ(p.tabs[1].position, 20 * CW);
  for (const auto& [spacing, height] :
       std::vector<std::pair<char, int16_t>>{{'2', 480}, {'3', 720}, {'+', 360}, {'=', 600}, {'x', 240}}) {
    MmFile f;
    f.page(MmText().formatLine(ruler(spacing, 30)).text("s").ret());
    EXPECT_EQ(inForceAt<ParaProps>(convert(f).records, "s", REC_PARA_PROPS).lineHeight, height) << spacing;
  }
}

TEST_F(MmTextTest, IndentTabs) {
  // At the start: the paragraph's left and first indent go to the stop.
  MmConversion start = one(MmText().code(26).text("indented").ret());
  ParaProps p = inForceAt<ParaProps>(start.records, "indented", REC_PARA_PROPS);
  EXPECT_EQ(p.leftIndent, 10 * CW);
  EXPECT_EQ(p.firstIndent, 10 * CW);
  EXPECT_EQ(start.text, "indented\n");
  // Inside: only the left indent moves (a hanging indent), and a tab goes out.
  MmConversion inside = one(MmText().text("ab").code(26).text("hang").ret());
  ParaProps q = inForceAt<ParaProps>(inside.records, "hang", REC_PARA_PROPS);
  EXPECT_EQ(q.leftIndent, 10 * CW);
  EXPECT_EQ(q.firstIndent, 0);
  EXPECT_EQ(inside.text, "ab\thang\n");
}

TEST_F(MmTextTest, ADecimalTabAtAMarkedStop) {
  MmConversion c = one(MmText().text("x").code(254).text("12.5").ret());
  EXPECT_EQ(c.text, "x\t12.5\n");
  ParaProps p = inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS);
  bool decimal = false;
  for (int i = 0; i < p.tabCount; ++i)
    if (p.tabs[i].position == 10 * CW && p.tabs[i].kind == TAB_DECIMAL && p.tabs[i].alignChar == '.') decimal = true;
  EXPECT_TRUE(decimal);
}

TEST_F(MmTextTest, CentringAndBreaks) {
  MmConversion c = one(MmText().code(29).text("title").ret().text("a").code(193).text("b").ret());
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "title", REC_PARA_PROPS).alignment, 2);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "a", REC_PARA_PROPS).alignment, 1);
  std::vector<std::string> s = mmShape(c.records);
  auto at = std::find(s.begin(), s.end(), "PAGE_BREAK");
  ASSERT_NE(at, s.end());
  EXPECT_EQ(*(at - 1), "TEXT:a");
  EXPECT_EQ(*(at + 1), "TEXT:b\r");
}

// The stream records every property change a paragraph makes, in a block
// of at most 64 KB: the properties of each character go to it only when
// they change.
TEST_F(MmTextTest, AParagraphOfTwentyThousandCharacters) {
  std::string words;
  while (words.size() < 20000) words += "long paragraph ";
  // Over many text blocks of either version.
  for (uint8_t version : {uint8_t(4), uint8_t(0)}) {
    SCOPED_TRACE(int(version));
    MmFile f;
    f.version = version;
    f.page(
        MmText().formatLine(ruler('1', 60, {10, 20})).text(words).code(178).text("bold").code(178).text(" end").ret());
    MmConversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.text, words + "bold end\n");
    EXPECT_EQ(inForceAt<CharProps>(c.records, "bold", REC_CHAR_PROPS).attributes, ATTR_BOLD);
    EXPECT_EQ(inForceAt<CharProps>(c.records, " end", REC_CHAR_PROPS).attributes, 0u);
  }
}

TEST_F(MmTextTest, CharactersAfterADecimalTabsCharacterMoveTheColumn) {
  // From the stop at 10: "12" and "." stay at it, the ten after move to 20,
  // past the last stop, where a tab is a blank.
  MmConversion c = one(MmText().text("x").code(254).text("12.5678901234").code(175).text("y").ret());
  EXPECT_EQ(c.text, "x\t12.5678901234 y\n");
}

}  // namespace
