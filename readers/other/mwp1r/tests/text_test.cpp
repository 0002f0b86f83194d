// Text streams: pieces, paragraphs and their ends, rulers as paragraph
// properties, formats as character properties, character styles, and the
// block chains that carry a stream.
#include "mwp_harness.h"

namespace {

// Fixture for tests that look at the main text alone.
class MwpTextTest : public MwpTest {
 protected:
  // The file is taken by value, so the main text goes into a copy and the caller's formats and
  // rulers stay as they were. Without one, the harness's default file is used.
  MwpConversion body(const MwpText& text, MwpFile f = {}) { return convert(f.mainText(text)); }
};

TEST_F(MwpTextTest, AParagraphSpanningTwoPiecesStaysOne) {
  // The piece break splits the stored text in the middle of a paragraph; only a return may end
  // one, so no paragraph mark may appear at the join.
  MwpConversion c = body(MwpText("first half, ").pieceBreak().text("second half\rnext\r"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "first half, second half\nnext\n");
  EXPECT_EQ(mwpShape(c.records).find("( 'first half, second half\r' ) ( 'next\r' )") != std::string::npos, true)
      << mwpShape(c.records);
}

// The main text gains a return that the source lacks. Header text is not completed this way.
TEST_F(MwpTextTest, TheLastParagraphOfTheMainTextGetsItsReturn) {
  MwpConversion c = body(MwpText("no return at the end"));
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(mwpShape(c.records).find("( 'no return at the end\r' )"), std::string::npos);
}

TEST_F(MwpTextTest, BreaksEndTheParagraphWithoutAReturn) {
  struct Case {
    std::string text;
    std::string shape;
  };
  // 0x0B and 0x0C close the paragraph and put their break record between the two, while newline
  // and 0x07 both become 103 and stay inside the paragraph.
  const Case cases[] = {
      {"one\x0Btwo\r", "( 'one' ) 1201 ( 'two\r' )"},
      {"one\x0Ctwo\r", "( 'one' ) 102 ( 'two\r' )"},
      {"one\ntwo\x07three\r", "( 'one' 103 'two' 103 'three\r' )"},
  };
  for (const Case& k : cases) {
    MwpConversion c = body(MwpText(k.text));
    ASSERT_EQ(c.result, 0);
    EXPECT_NE(mwpShape(c.records).find(k.shape), std::string::npos) << mwpShape(c.records);
  }
}

TEST_F(MwpTextTest, CharactersGoOutAsWindowsAnsi) {
  // Control characters other than the ones with a meaning pass through;
  // 31, the discretionary hyphen, shows as a hyphen.
  MwpConversion c = body(MwpText("caf\x8E \xA5 \xD2quoted\xD3 soft\x1Fhyphen \x01\x08\x0F\x1E\ttab\r"));
  ASSERT_EQ(c.result, 0);
  auto texts = mwpRecords(c.records, REC_TEXT);
  std::string all;
  // The raw payloads are joined and compared, so the check covers the exact bytes and does not
  // depend on how the text is split into records.
  for (const RecFileRecord& r : texts) all.append(r.payload.begin(), r.payload.end());
  EXPECT_EQ(all, "caf\xE9 \x95 \x93quoted\x94 soft-hyphen \x01\x08\x0F\x1E\ttab\r");
}

TEST_F(MwpTextTest, RulersBecomeParagraphProperties) {
  struct Case {
    const char* what;
    MwpRulerDef ruler;
    // Expected values: indents and spaces in twips, line spacing in thousandths of a line, so 1000
    // is single.
    int16_t align, first, left, right, lineHeight, lineSpacing, before, after;
  };
  // Alignments 0 to 3 become 1 to 4. Spacing counts lines beyond the first, so 0.5 gives 1500. The
  // hanging case expects the first indent as its distance from the margin, 36 - 36 = 0, not as
  // -720. Spaces in points lose their fraction, 12.5 giving 12 * 20 = 240; with unit 255 they
  // count lines of 240 twips, so 0.5 gives 120.
  const Case cases[] = {
      {"defaults", {}, 1, 0, 0, 0, 0, 1000, 0, 0},
      {"hanging first line", {.left = 36, .first = -36}, 1, 0, 720, 0, 0, 1000, 0, 0},
      {"centred, right indent", {.right = 18, .align = 1}, 2, 0, 0, 360, 0, 1000, 0, 0},
      {"right", {.align = 2}, 3, 0, 0, 0, 0, 1000, 0, 0},
      {"justified", {.align = 3}, 4, 0, 0, 0, 0, 1000, 0, 0},
      {"one line more", {.spacing = 1.0}, 1, 0, 0, 0, 0, 2000, 0, 0},
      {"half a line more", {.spacing = 0.5}, 1, 0, 0, 0, 0, 1500, 0, 0},
      {"10 points", {.spacing = 10, .spacingUnit = 0}, 1, 0, 0, 0, 220, 1000, 0, 0},
      {"spaces in points", {.before = 6, .after = 12.5}, 1, 0, 0, 0, 0, 1000, 120, 240},
      {"spaces in lines",
       {.before = 1, .beforeUnit = 255, .after = 0.5, .afterUnit = 255},
       1,
       0,
       0,
       0,
       0,
       1000,
       240,
       120},
  };
  for (const Case& k : cases) {
    MwpFile f;
    // The case's ruler is the file's only one, so the paragraph can take its properties from no
    // other.
    f.rulers = {k.ruler};
    MwpConversion c = body(MwpText("text\r"), f);
    ASSERT_EQ(c.result, 0) << k.what;
    ParaProps p = mwpPropsAt(c.records, "text").para;
    EXPECT_EQ(p.alignment, k.align) << k.what;
    EXPECT_EQ(p.firstIndent, k.first) << k.what;
    EXPECT_EQ(p.leftIndent, k.left) << k.what;
    EXPECT_EQ(p.rightIndent, k.right) << k.what;
    EXPECT_EQ(p.lineHeight, k.lineHeight) << k.what;
    EXPECT_EQ(p.lineSpacing, k.lineSpacing) << k.what;
    EXPECT_EQ(p.spaceBefore, k.before) << k.what;
    EXPECT_EQ(p.spaceAfter, k.after) << k.what;
  }
}

TEST_F(MwpTextTest, TabSlotsThenDefaultStopsToTheRightMargin) {
  MwpFile f;
  // Text width 612 - 72 - 72 = 468 points = 9360 twips.
  f.rulers = {
      {.left = 36, .first = -36, .tabs = {{0, 90}, {1, 144}, {2, 180}, {3, 216, '.'}, {3, 252, ','}, {7, 270}}}};
  MwpConversion c = body(MwpText("text\r"), f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = mwpPropsAt(c.records, "text").para;
  std::vector<std::pair<int16_t, int16_t>> got;
  // Only the first tabCount slots are compared, in order, so a missing, extra or misplaced stop
  // fails the test.
  for (int i = 0; i < p.tabCount; ++i) got.push_back({p.tabs[i].position, p.tabs[i].kind});
  // The hanging indent's stop at the left indent, the slots (a decimal tab
  // wants a full stop; kinds the program does not make are left tabs),
  // then every half inch from the last slot to the margin.
  std::vector<std::pair<int16_t, int16_t>> want = {{720, 1},  {1800, 1}, {2880, 2}, {3600, 3},
                                                   {4320, 4}, {5040, 1}, {5400, 1}};
  // Default stops lie on multiples of 720 from the margin, not at 720 steps from the last slot:
  // after 5400 comes 5760, not 6120. The last is 8640, as 9360 is the right margin itself and gets
  // none.
  for (int v = 5760; v < 9360; v += 720) want.push_back({int16_t(v), 1});
  EXPECT_EQ(got, want);
}

TEST_F(MwpTextTest, FormatsBecomeCharacterProperties) {
  struct Case {
    const char* what;
    MwpFormatDef format;
    // The format's size is in quarter points and the result in twips: 36 is 9 points, or 180.
    int16_t font, size;
    uint32_t attributes;
    int32_t color;
  };
  // The styles 0x3E7F and 0xC180 share no bit and together fill all 16, so each style bit is
  // checked as either mapped or ignored. Size 0 falls back to 180 twips, and an unknown font
  // number gives font 0 rather than an error.
  const Case cases[] = {
      {"Times 12", {}, 21, 240, 0, 0x000000},
      {"Helvetica 9 bold", {.font = 21, .size = 36, .style = 1}, 22, 180, ATTR_BOLD, 0},
      {"a font not in the table", {.font = 1234}, 0, 240, 0, 0},
      {"no size", {.size = 0}, 21, 180, 0, 0},
      {"every mapped bit",
       {.style = 0x3E7F},
       21,
       240,
       ATTR_BOLD | ATTR_ITALIC | ATTR_UNDERLINE | ATTR_OUTLINE | ATTR_SHADOW | ATTR_SUPERSCRIPT | ATTR_SUBSCRIPT |
           ATTR_STRIKETHROUGH | ATTR_CAPS | ATTR_SMALL_CAPS | ATTR_WORD_UNDERLINE | ATTR_DOUBLE_UNDERLINE,
       0},
      {"unmapped bits", {.style = 0xC180}, 21, 240, 0, 0},
      {"palette red", {.color = 27}, 21, 240, 0, 0xAA0000},
      {"the last palette colour", {.color = 80}, 21, 240, 0, 0xFFCCFF},
  };
  for (const Case& k : cases) {
    MwpFile f;
    f.formats = {k.format};
    MwpConversion c = body(MwpText("text\r"), f);
    ASSERT_EQ(c.result, 0) << k.what;
    CharProps p = mwpPropsAt(c.records, "text").chars;
    EXPECT_EQ(p.font, k.font) << k.what;
    EXPECT_EQ(p.size, k.size) << k.what;
    EXPECT_EQ(p.attributes, k.attributes) << k.what;
    EXPECT_EQ(p.color, k.color) << k.what;
  }
  // A colour past the palette leaves the colour alone.
  MwpFile f;
  // Colour 80 is the last the palette has, so 81 is the first one past it. The second run must
  // keep the red of the run before it, not turn black.
  f.formats = {{.color = 27}, {.color = 81}};
  MwpConversion c = body(MwpText().text("red ").format(1).text("still red\r"), f);
  EXPECT_EQ(mwpPropsAt(c.records, "still").chars.color, 0xAA0000);
}

TEST_F(MwpTextTest, FormatRunsChangeTheCharactersTheyCover) {
  MwpFile f;
  f.formats = {{}, {.style = 1}, {.style = 2}};
  // Format 2 is replaced before it covers a character. If that empty run were applied or counted,
  // the text after it would come out italic or with its runs out of step.
  MwpConversion c = body(MwpText("plain ").format(1).text("bold").format(2).format(0).text(" plain again\r"), f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(mwpPropsAt(c.records, "bold").chars.attributes, ATTR_BOLD);
  // A run of no characters is passed over.
  EXPECT_EQ(mwpPropsAt(c.records, "plain again").chars.attributes, 0u);
}

TEST_F(MwpTextTest, ACharacterStyleIsClosedAtEachParagraphEndAndReopened) {
  MwpFile f;
  f.charStyles = {{"Quote", 0, {.style = 2}}};
  // Format 1 refers to the character style by its index in charStyles; formats 0 and 1 differ in
  // this and in the style bit.
  f.formats = {{}, {.style = 2, .charStyle = 0}};
  // The styled run covers two whole paragraphs, returns included, so it has to be closed and
  // reopened in the middle of the run.
  MwpConversion c = body(MwpText("a ").format(1).text("quoted\racross\r").format(0).text("done\r"), f);
  ASSERT_EQ(c.result, 0);
  std::string shape = mwpShape(c.records);
  // Style id 0 + the paragraph styles' count (none): on, off at the end,
  // on again at the next paragraph's first character, off for good.
  EXPECT_NE(shape.find("( 'a ' 201 'quoted\r' 202 ) ( 201 'across\r' 202 ) ( 'done\r' )"), std::string::npos) << shape;
}

TEST_F(MwpTextTest, EveryWayOfChainingBlocksGivesTheSameText) {
  MwpText t;
  // About 4900 bytes of text in all, enough to need several blocks.
  for (int i = 0; i < 120; ++i) t.text("line " + std::to_string(i) + " of several blocks of text tables\r");
  MwpFile linked, zero, runs;
  zero.zeroLinks = true;
  runs.useRuns = true;
  for (MwpFile* f : {&linked, &zero, &runs}) {
    // Extra formats, which no text uses, lengthen the format table so that it has to be chained as
    // well as the text.
    for (int i = 0; i < 30; ++i) f->formats.push_back({.size = int16_t(40 + i)});
    f->mainText(t);
  }
  MwpConversion a = convert(linked), b = convert(zero), r = convert(runs);
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(r.result, 0);
  // The first line with its newline is exactly 40 characters. Checking it against a literal keeps
  // three equally wrong or empty texts from passing the comparisons below.
  EXPECT_EQ(a.text.substr(0, 40), "line 0 of several blocks of text tables\n");
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.text, r.text);
}

}  // namespace
