// The document loop and the character, paragraph and page codes.
#include <algorithm>

#include "framework/common/chrset.h"
#include "wpm_harness.h"

using namespace wpmc;

namespace {

// Builds WordPerfect code bytes by hand, sends them through a whole conversion and checks what
// comes out. A test joins text and codes into one body, run() converts it, and the assertions read
// the result, text, records or progress of the returned WpmConversion. Properties are looked up by
// a word of the text, so that word has to stand in the body after the codes under test. Font
// sizes, tab positions and indents go in as points and are expected in twentieths, so 18 becomes
// 360.
class Wpm3Document : public WpmTest {
 protected:
  WpmConversion run(const Bytes& body) const { return convertBody(3, body); }
};

TEST_F(Wpm3Document, TextAndLineEnds) {
  struct Case {
    const char* what;
    Bytes body;
    const char* text;
  };
  // A body with no closing hard return still gets its line end. 0x0B and 0x0D come out as spaces
  // while 0x0A ends the paragraph, and 0xAA and 0x80 leave nothing in the text. Suppression opened
  // with id 5 goes on past the close for id 6; suppress(2, 0) ends it without that id.
  const Case cases[] = {
      {"last byte is text", chars("ends here"), "ends here\n"},
      {"hard return", join({chars("one"), hardReturn(), chars("two"), hardReturn()}), "one\ntwo\n"},
      {"soft return and hyphen", join({chars("soft"), softReturn(), chars("hy"), endOfLine(12), chars("phen")}),
       "soft hy-phen\n"},
      {"control characters",
       join({chars("a"), Bytes{0x0B}, chars("b"), Bytes{0x0D}, chars("c"), Bytes{0x0A}, chars("d")}), "a b c\nd\n"},
      {"single-byte codes", join({chars("x"), Bytes{0x96}, chars("y"), Bytes{0xAA}, chars("z"), Bytes{0x80}}),
       "x-yz\n"},
      {"suppressed between ids",
       join({chars("keep "), suppress(0, 5), chars("gone"), suppress(1, 6), chars("still gone"), suppress(2, 0),
             chars("back")}),
       "keep back\n"},
      {"suppressed until its own id", join({suppress(0, 5), chars("gone"), suppress(1, 5), chars("shown")}), "shown\n"},
  };
  for (const Case& c : cases) {
    WpmConversion r = run(c.body);
    EXPECT_EQ(r.result, 0) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
  }
}

TEST_F(Wpm3Document, TheLastParagraphEndsBeforeTheDocument) {
  WpmConversion r = run(join({chars("text"), softReturn()}));
  std::string shape = wpmShape(r.records);
  // The soft return has become the space after "text", and the paragraph's closing mark must
  // precede }0 although no hard return ended it.
  EXPECT_TRUE(shape.ends_with("'text ' ) }0")) << shape;
}

TEST_F(Wpm3Document, ExtendedCharactersByTheirSet) {
  struct Case {
    uint8_t c, set, k;
    uint8_t expected;
  };
  // For sets 1, 4, 5 and 6 chrTranslate is given k + 1, so k = 23 asks for 24. Sets 5 and 6 go to
  // the tables CHRSET_WP_SET6 and CHRSET_WP_SET7, not to ones of their own number, and set 9 gives
  // an underscore.
  const Case cases[] = {
      {0x8E, 0, 0, static_cast<uint8_t>(chrTranslate(0x8E, CHRSET_MAC_TO_ANSI))},
      {0x41, 8, 0, 'A'},
      {0, 1, 23, static_cast<uint8_t>(chrTranslate(24, CHRSET_WP_SET1))},
      {0, 4, 5, static_cast<uint8_t>(chrTranslate(6, CHRSET_WP_SET4))},
      {0, 5, 5, static_cast<uint8_t>(chrTranslate(6, CHRSET_WP_SET6))},
      {0, 6, 5, static_cast<uint8_t>(chrTranslate(6, CHRSET_WP_SET7))},
      {0, 9, 5, '_'},
  };
  for (const Case& c : cases) {
    WpmConversion r = run(join({chars("<"), extended(c.c, c.set, c.k), chars(">")}));
    std::vector<const RecFileRecord*> texts = recordsWithCode(r.records, REC_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    const RecFileRecord* text = texts[0];
    ASSERT_EQ(text->payload.size(), 3u);
    EXPECT_EQ(text->payload[1], c.expected) << int(c.set);
  }
}

TEST_F(Wpm3Document, AttributesAndUnderlineKinds) {
  // Word underline chosen by the field options code; switching underline off
  // clears the bit it set even after the choice changed.
  Bytes word = group(0xD3, 1, {0, 0});
  Bytes single = group(0xD3, 1, {0, 1});
  // The choice changes between underline on and off, so clearing only the bit of the current
  // choice would leave ATTR_WORD_UNDERLINE on "plain".
  WpmConversion r =
      run(join({attribute(0, true), chars("bold "), attribute(0, false), word, attribute(2, true), chars("under "),
                single, attribute(2, false), chars("plain"), Bytes{0xC3, 1, 0x81, 0xC3}, chars(" same")}));
  EXPECT_EQ(inForceAt<CharProps>(r.records, "bold", REC_CHAR_PROPS).attributes, ATTR_BOLD);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "under", REC_CHAR_PROPS).attributes, ATTR_WORD_UNDERLINE);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "plain", REC_CHAR_PROPS).attributes, 0u);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "same", REC_CHAR_PROPS).attributes, 0u);
}

TEST_F(Wpm3Document, RelativeSizesByTheLargestBit) {
  WpmConversion r = run(join({attribute(13, true), attribute(16, true), chars("double "), attribute(13, false),
                              chars("small "), attribute(16, false), chars("plain")}));
  // Only one relative factor applies at a time. Attribute 13 doubles 240 to 480, and attribute 16,
  // on as well, does not shrink that to 384; once 13 is off, 240 x 0.8 = 192.
  EXPECT_EQ(inForceAt<CharProps>(r.records, "double", REC_CHAR_PROPS).size, 480);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "small", REC_CHAR_PROPS).size, 192);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "plain", REC_CHAR_PROPS).size, 240);
}

TEST_F(Wpm3Document, FontSizeAndColor) {
  WpmConversion r = run(join({fontSize(18), color(0x12, 0x34, 0x56), chars("big")}));
  CharProps c = inForceAt<CharProps>(r.records, "big", REC_CHAR_PROPS);
  EXPECT_EQ(c.size, 360);
  EXPECT_EQ(c.color, 0x123456);
}

TEST_F(Wpm3Document, LineSpacingIsCapped) {
  WpmConversion r = run(join({lineSpacing(2), chars("double"), hardReturn(), lineSpacing(40), chars("capped")}));
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "double", REC_PARA_PROPS).lineSpacing, 2000);
  // One line counts 1000, so 40 would be 40,000; the value stops at 32,000.
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "capped", REC_PARA_PROPS).lineSpacing, 640 * 50);
}

TEST_F(Wpm3Document, TabSetRunsAndThePageEdge) {
  // 0xFD repeats the step three times; a stop at the page's width is dropped.
  WpmConversion r = run(join({tabSet(true, {{0xFD, 36}, {0x02, 300}, {0x00, 612}}), chars("tabs")}));
  ParaProps p = inForceAt<ParaProps>(r.records, "tabs", REC_PARA_PROPS);
  ASSERT_EQ(p.tabCount, 4);
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(p.tabs[1].position, 1440);
  EXPECT_EQ(p.tabs[2].position, 2160);
  // The 300 points count from the same origin as the run, 300 x 20 = 6000, and are not added to
  // its last stop at 2160.
  EXPECT_EQ(p.tabs[3].position, 6000);
  EXPECT_EQ(p.tabs[3].kind, TAB_RIGHT);
}

TEST_F(Wpm3Document, ATabRunPastTheRangeOfPositionsAddsNoStop) {
  // Steps of 30,000 points: the second passes what a position holds and
  // must not come back round to a stop left of the page.
  WpmConversion r = run(join({tabSet(true, {{0xFD, 30000}}), chars("tabs")}));
  ParaProps p = inForceAt<ParaProps>(r.records, "tabs", REC_PARA_PROPS);
  // The first step, 30,000 x 20 = 600,000, is already past the page. The second, 60,000 points,
  // would be -5,536 in a signed 16-bit word and pass a check of the right edge alone.
  EXPECT_EQ(p.tabCount, 0);
}

TEST_F(Wpm3Document, FlushRightAlignsAtTheStartAndTabsLater) {
  Bytes flushRight = {0xC1, 2, 0x30, 0, 0, 0, 0, 0xC1};
  WpmConversion start = run(join({flushRight, chars("right")}));
  EXPECT_EQ(inForceAt<ParaProps>(start.records, "right", REC_PARA_PROPS).alignment, ALIGN_RIGHT);
  WpmConversion later = run(join({chars("left"), flushRight, chars("right")}));
  EXPECT_EQ(later.text, "left\tright\n");
  ParaProps p = inForceAt<ParaProps>(later.records, "left", REC_PARA_PROPS);
  // After text, the code becomes a tab and a right stop at the line's end: 12,240 less two margins
  // of 1440. The stop is looked up at "left" because it belongs to the whole paragraph, text
  // before the code included.
  EXPECT_TRUE(std::any_of(p.tabs, p.tabs + p.tabCount, [](const TabStop& s) {
    return s.position == 9360 && s.kind == TAB_RIGHT && s.leader == '-';
  }));
}

TEST_F(Wpm3Document, MarginsAndIndents) {
  WpmConversion r = run(join({margins(108, 90), chars("margins"), hardReturn(), indent(0, 36), chars("indented"),
                              hardReturn(), chars("after")}));
  // Indents are what exceeds the page margin of 72 points: (108 - 72) x 20 = 720 and (90 - 72) x
  // 20 = 360. The indent code then adds 36 x 20 = 720 on the left.
  ParaProps m = inForceAt<ParaProps>(r.records, "margins", REC_PARA_PROPS);
  EXPECT_EQ(m.leftIndent, 720);
  EXPECT_EQ(m.rightIndent, 360);
  ParaProps i = inForceAt<ParaProps>(r.records, "indented", REC_PARA_PROPS);
  EXPECT_EQ(i.leftIndent, 1440);
  EXPECT_EQ(i.firstIndent, 1440);
  // The next paragraph goes back to the margins.
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "after", REC_PARA_PROPS).leftIndent, 720);
}

TEST_F(Wpm3Document, DateTimeAndPageNumberFields) {
  // The first date code holds two items and yields two fields, a date and a time, which makes four
  // in all.
  WpmConversion r = run(join({date({2, 11}), chars(" "), date({4}), Bytes{0xA1}}));
  std::vector<std::vector<int16_t>> fields = wpmWords(r.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0][0], FIELD_DATE);
  EXPECT_EQ(fields[0][1], 1);
  EXPECT_EQ(fields[1][0], FIELD_TIME);
  EXPECT_EQ(fields[1][1], 1);
  EXPECT_EQ(fields[2][1], 4);
  EXPECT_EQ(fields[3][0], FIELD_PAGE_NUMBER);
  EXPECT_EQ(fields[3][1], 1);
}

TEST_F(Wpm3Document, ANewStartingPageNumber) {
  Bytes options = group(0xD3, 4, {0, 0, 0, 1, 0, 7});
  WpmConversion r = run(join({options, chars("text"), Bytes{0xA1}}));
  std::vector<std::vector<int16_t>> fields = wpmWords(r.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0][0], FIELD_PAGE_RESTART);
  EXPECT_EQ(fields[0][1], 3);
  EXPECT_EQ(fields[0][3], 7);
  // The page number field takes over the 3 given with the restart; without the options code the
  // same 0xA1 byte gives 1.
  EXPECT_EQ(fields[1][1], 3);
}

TEST_F(Wpm3Document, ParagraphBorders) {
  // Flags: no optional blocks, the second word with bit 15 and a line block:
  // n = 1, all four sides, g = 2 (thick).
  Bytes data = {0x00, 0x00, 0x80, 0x10, 0, 1, 0x0F, 2};
  WpmConversion r = run(join({border(1, data), chars("boxed")}));
  ParaProps p = inForceAt<ParaProps>(r.records, "boxed", REC_PARA_PROPS);
  for (int side = 0; side < 4; ++side) EXPECT_EQ(p.borders.kinds[side], 5) << side;
}

TEST_F(Wpm3Document, ProgressStaysWithinTheDocument) {
  WpmDocument d;
  for (int i = 0; i < 200; ++i) d.text(std::string(100, 'w')).add(hardReturn());
  WpmConversion r = convert(d);
  ASSERT_EQ(r.result, 0);
  // front() and back() need at least one entry. In a sorted list, where equal neighbours are
  // allowed, checking the two ends bounds the values between them.
  ASSERT_FALSE(r.progress.empty());
  EXPECT_TRUE(std::is_sorted(r.progress.begin(), r.progress.end()));
  EXPECT_LE(r.progress.back(), 100);
  EXPECT_GE(r.progress.front(), 0);
}

}  // namespace
