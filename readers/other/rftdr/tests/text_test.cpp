// The bytes of text units and the control sequences: what each gives the
// record stream.
#include "rft_harness.h"

namespace {

class RftTextTest : public RftTest {
 protected:
  Conversion one(const RftText& t) const {
    RftFile f;
    f.primary.tabs = {{0, 720}, {0, 1440}, {0, 2160}};
    f.text(t);
    Conversion c = convert(f);
    EXPECT_EQ(c.result, 0);
    return c;
  }
};

// Ten bytes of paragraph parameters with a left margin (0xD405's 25).
Bytes paraParams(int16_t left) {
  RftParaParams p;
  p.left = left;
  return p.controlParams();
}

TEST_F(RftTextTest, BytesOfTheText) {
  struct Case {
    const char* what;
    RftText text;
    std::string expected;
  };
  std::string words;  // longer than a text unit's buffer holds
  while (words.size() < 3000) words += "Lorem ipsum, dolor-sit amet. ";
  const std::vector<Case> cases = {
      {"letters, blanks and a return", RftText().bytes({0xC1, 0x40, 0x40, 0xC2, 0x06}), "A  B\n"},
      {"words over several buffers of the unit", RftText().text(words).ret(), words + "\n"},
      {"a new line after the blank that ends a run gives none", RftText().bytes({0xC1, 0x40, 0x15, 0xC2, 0x06}),
       "A B\n"},
      {"a centred paragraph drops its leading blanks",
       RftText().control(0xD40F, {1}).bytes({0x40, 0x40, 0xC1, 0x40, 0xC2, 0x06}), "A B\n"},
      {"a new line after a blank gives none", RftText().bytes({0xC1, 0x15, 0x40, 0x15, 0xC2, 0x06}), "A  B\n"},
      {"nothing for 0x00 and 0x0C", RftText().bytes({0xC1, 0x00, 0x0C, 0xC2, 0x06}), "AB\n"},
      {"required and numeric blanks, syllable hyphen",
       RftText().bytes({0xC1, 0x41, 0xC2, 0xE1, 0xC3, 0xCA, 0xC4, 0x06}), "A B C-D\n"},
      {"a tab", RftText().bytes({0xC1, 0x05, 0xC2, 0x06}), "A\tB\n"},
      {"two paragraphs", RftText().bytes({0xC1, 0x06, 0xC2, 0x06}), "A\nB\n"},
      {"a paragraph left open ends with the document", RftText().text("open"), "open\n"},
      {"code page 259 has no characters here",
       RftText().control(0xD101, {0, 0, 0x01, 0x03}).text("AB").control(0xD101, {0x01, 0xF4, 0, 0}).text("C").ret(),
       "__C\n"},
      {"code page 340", RftText().control(0xD101, {0x01, 0x54, 0, 0}).bytes({0x4B, 0xC0, 0xC1, 0x06}), "\u2020{_\n"},
      {"a control of no meaning here is passed over", RftText().text("A").control(0xD40B, {3}).text("B").ret(), "AB\n"},
  };
  for (const Case& k : cases) EXPECT_EQ(one(k.text).text, k.expected) << k.what;
}

TEST_F(RftTextTest, APageEndBreaksThePage) {
  Conversion c = one(RftText().bytes({0xC1, 0x3A, 0xC2, 0x06}));
  EXPECT_EQ(
      recordOutline(c.records, {REC_PARA_BASE_PROPS, REC_PARA_PROPS, REC_CHAR_BASE_PROPS, REC_CHAR_PROPS, REC_FONT_DEF,
                                REC_PAGE_SETUP}),
      (std::vector<std::string>{"GROUP_BEGIN:GROUP_DOCUMENT", "GROUP_BEGIN:GROUP_PARAGRAPH", "TEXT:A", "PAGE_BREAK",
                                "TEXT:B\r", "GROUP_END:GROUP_PARAGRAPH", "GROUP_END:GROUP_DOCUMENT"}));
}

TEST_F(RftTextTest, AttributesOfTheText) {
  struct Case {
    const char* what;
    RftText text;
    std::vector<std::pair<std::string, uint32_t>> pieces;  // text and its attributes
  };
  Bytes hyphenStrike = {0, 0, 0, 0, 0, 0x60};
  Bytes boldStrike = {0, 0, 0, 0, 0, 0x00};
  const std::vector<Case> cases = {
      {"superscript twice",
       RftText().bytes({0x09, 0xC1, 0x09, 0xC2, 0x06}),
       {{"A", ATTR_SUPERSCRIPT}, {"B", ATTR_SUPERSCRIPT}}},
      {"superscript ends a subscript",
       RftText().bytes({0xC3, 0x38, 0xC1, 0x09, 0xC2, 0x06}),
       {{"C", 0}, {"A", ATTR_SUBSCRIPT}, {"B", 0}}},
      {"word underline toggles",
       RftText().bytes({0x23, 0xC1, 0x23, 0xC2, 0x06}),
       {{"A", ATTR_WORD_UNDERLINE}, {"B", 0}}},
      {"struck through with a hyphen",
       RftText().text("x").control(0xD472, hyphenStrike).text("A").control(0xD476).text("B").ret(),
       {{"A", ATTR_STRIKETHROUGH}, {"B", 0}}},
      {"overstruck",
       RftText().text("x").control(0xD472, boldStrike).text("A").control(0xD476).text("B").ret(),
       {{"A", ATTR_STRIKETHROUGH | ATTR_BOLD}, {"B", 0}}},
      {"bold of its own outlasts the overstrike",
       RftText().text("x").control(0xD472, boldStrike).text("A").bold(true).text("B").control(0xD476).text("C").ret(),
       {{"A", ATTR_STRIKETHROUGH | ATTR_BOLD}, {"B", ATTR_STRIKETHROUGH | ATTR_BOLD}, {"C", ATTR_BOLD}}},
      // A paragraph begins with the attributes in force, strike-through not among them.
      {"an overstrike before the paragraph keeps its bold only",
       RftText().control(0xD472, boldStrike).text("A").ret(),
       {{"A", ATTR_BOLD}}},
      {"bold and underline",
       RftText().bold(true).text("A").control(0xD40A).text("B").bold(false).text("C").control(0xD40E).text("D").ret(),
       {{"A", ATTR_BOLD}, {"B", ATTR_BOLD | ATTR_UNDERLINE}, {"C", ATTR_UNDERLINE}, {"D", 0}}},
      {"bold and underline outlast a paragraph change",
       RftText().bold(true).control(0xD40A).text("A").control(0xD405, paraParams(2880)).text("B").ret(),
       {{"A", ATTR_BOLD | ATTR_UNDERLINE}, {"B", ATTR_BOLD | ATTR_UNDERLINE}}},
  };
  for (const Case& k : cases) {
    Conversion c = one(k.text);
    for (const auto& [piece, attributes] : k.pieces)
      EXPECT_EQ(inForceAt<CharProps>(c.records, piece, REC_CHAR_PROPS).attributes, attributes)
          << k.what << ": " << piece;
  }
}

TEST_F(RftTextTest, AFontControlSetsFontAndSize) {
  Conversion c = one(RftText().text("A").control(0xD105, {0, 85, 0, 120}).text("B").ret());
  CharProps a = inForceAt<CharProps>(c.records, "A", REC_CHAR_PROPS);
  CharProps b = inForceAt<CharProps>(c.records, "B", REC_CHAR_PROPS);
  EXPECT_EQ(a.font, 11);
  EXPECT_EQ(a.size, 240);
  EXPECT_EQ(b.font, 85);
  EXPECT_EQ(b.size, 200);
}

TEST_F(RftTextTest, ParagraphControlsEndTheParagraphAndSetTheNext) {
  Conversion c = one(RftText()
                         .text("one")
                         .control(0xD405, paraParams(2880))
                         .text("two")
                         .control(0xD201, rftTabData(1, {{0, 500}, {3, 900}}))
                         .text("three")
                         .control(0xD404)
                         .text("four")
                         .control(0xD40F, {2})
                         .text(" right")
                         .ret());
  EXPECT_EQ(c.text, "one\ntwo\nthree\nfour right\n");
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "one", REC_PARA_PROPS).leftIndent, 0);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "two", REC_PARA_PROPS).leftIndent, 1440);
  ParaProps three = inForceAt<ParaProps>(c.records, "three", REC_PARA_PROPS);
  EXPECT_EQ(three.leftIndent, 1440);
  ASSERT_EQ(three.tabCount, 2);
  EXPECT_EQ(three.tabs[0].position, 500);
  EXPECT_EQ(three.tabs[1].kind, TAB_CENTER);
  // The reset takes the format unit's values again; the paragraph's end
  // record holds the alignment set inside it.
  ParaProps four = inForceAt<ParaProps>(c.records, "four", REC_PARA_PROPS);
  EXPECT_EQ(four.leftIndent, 0);
  EXPECT_EQ(four.tabCount, 3);
  EXPECT_EQ(four.alignment, 3);
}

TEST_F(RftTextTest, AnIndentTabMovesTheParagraphToTheNextStop) {
  Conversion c = one(RftText().byte(0x39).text("hanging").ret().text("x").byte(0x39).text("y").ret());
  EXPECT_EQ(c.text, "\thanging\nx\ty\n");
  // The first on a line goes to the format unit's second stop.
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "hanging", REC_PARA_PROPS).leftIndent, 1440);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "x", REC_PARA_PROPS).leftIndent, 1440);
}

TEST_F(RftTextTest, ATextUnitGoesOnAcrossConvertCalls) {
  RftText t;
  for (int i = 0; i < 300; ++i) t.text("line " + std::to_string(i % 10)).ret();
  Conversion c = one(t);
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "line " + std::to_string(i % 10) + "\n";
  EXPECT_EQ(c.text, expected);
}

}  // namespace
