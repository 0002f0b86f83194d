// Identification, the document loop and its properties, and the frame of
// every convert call: progress, cancelling, the end of the input.
#include <string>

#include "rtf_harness.h"

namespace {

using DocumentTest = RtfTest;

// A verdict of 2 means recognised and 0 means not. The match starts at the first byte and respects
// case, so a leading space or capital letters fail, as do version 2 and a signature cut short.
// Empty input gives an error instead of a verdict.
TEST_F(DocumentTest, OnlyTheExactSignatureIdentifies) {
  struct Case {
    std::string bytes;
    int16_t verdict;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi x}", 2}, {"{\\rtf0{}", 2}, {"{\\RTF1\\ansi", 0}, {" {\\rtf1\\ansi", 0}, {"{\\rtf2\\ansi", 0},
      {"{\\rtf", 0},           {"{", 0},         {"", ERR_EOF},
  };
  for (const Case& c : cases) EXPECT_EQ(identify(c.bytes), c.verdict) << c.bytes;
}

TEST_F(DocumentTest, AOneParagraphDocument) {
  Conversion c = convert("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\f0\\fs24 Hello\\par}");
  ASSERT_EQ(c.result, 0);
  // The font record ahead of DOCUMENT is the reader's own font 0. The document's \f0 therefore
  // arrives as number 1, inside the document.
  EXPECT_EQ(outline(c.records), "FONT_DEF DOCUMENT[ FONT_DEF PAGE_SETUP P[ 'Hello\\r' ] ]");
  auto fonts = recordsOf(c.records, REC_FONT_DEF);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(payloadHeadAs<int16_t>(*fonts[0]), 0);
  EXPECT_EQ(payloadHeadAs<int16_t>(*fonts[1]), 1);
  // The payload is a two-byte number followed by the name. The length 6 takes in the terminating
  // zero, so the test also requires that byte.
  EXPECT_EQ(std::string(fonts[1]->payload.begin() + 2, fonts[1]->payload.end()), std::string("Times", 6));
  CharProps chars = charsAt(c.records, "Hello");
  EXPECT_EQ(chars.font, 1);
  // \fs counts half points and the record tenths of them further, so 24 becomes 240.
  EXPECT_EQ(chars.size, 240);
  // The source gives no paper or margin words, so these are the defaults.
  PageSetup page = payloadAs<PageSetup>(*recordsOf(c.records, REC_PAGE_SETUP).front());
  EXPECT_EQ(page.width, 12240);
  EXPECT_EQ(page.height, 15840);
  EXPECT_EQ(page.marginLeft, 1800);
  EXPECT_EQ(page.marginTop, 1440);
  EXPECT_TRUE(wellFormed(c.records));
}

// A closing brace must bring back the properties from before the group: "normal" loses the bold,
// and "left" loses both the centring and the italic set with it.
TEST_F(DocumentTest, GroupsScopeCharacterAndParagraphProperties) {
  Conversion c = convert(rtfDocument("{\\b bold}normal\\par{\\pard\\qc\\i centred\\par}left\\par"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(charsAt(c.records, "bold").attributes, ATTR_BOLD);
  EXPECT_EQ(charsAt(c.records, "normal").attributes, 0u);
  EXPECT_EQ(charsAt(c.records, "centred").attributes, ATTR_ITALIC);
  EXPECT_EQ(paraAt(c.records, "centred").alignment, 2);
  EXPECT_EQ(paraAt(c.records, "left").alignment, 1);
}

// Each case pairs a body with a check on the paragraph holding the needle. The checks are plain
// function pointers, so the lambdas cannot capture anything.
TEST_F(DocumentTest, ParagraphWordsSetTheParagraphsProperties) {
  struct Case {
    const char* body;
    const char* needle;
    void (*check)(const ParaProps&);
  };
  const Case cases[] = {
      {"\\pard\\li720\\fi-360 x\\par", "x",
       [](const ParaProps& p) {
         EXPECT_EQ(p.leftIndent, 720);
         EXPECT_EQ(p.firstIndent, 360);  // made absolute
       }},
      {"\\pard\\sl360\\slmult1 x\\par", "x",
       [](const ParaProps& p) {
         // With \slmult1 the value counts 240ths of a single line: 360 / 240 = 1.5, held as 1500
         // thousandths. The exact height stays 0, since only one of the two applies.
         EXPECT_EQ(p.lineSpacing, 1500);
         EXPECT_EQ(p.lineHeight, 0);
       }},
      {"\\pard\\ri144\\sb120\\sa240\\qj x\\par", "x",
       [](const ParaProps& p) {
         EXPECT_EQ(p.rightIndent, 144);
         EXPECT_EQ(p.spaceBefore, 120);
         EXPECT_EQ(p.spaceAfter, 240);
         EXPECT_EQ(p.alignment, 4);
       }},
      {"\\pard\\tx3000\\tqc\\tx1000\\tqdec\\tldot\\tx5000 x\\par", "x",
       [](const ParaProps& p) {
         ASSERT_EQ(p.tabCount, 3);
         // Each stop with the kind and leader set before it; the record
         // holds them by position.
         EXPECT_EQ(p.tabs[0].position, 1000);
         EXPECT_EQ(p.tabs[0].kind, TAB_CENTER);
         EXPECT_EQ(p.tabs[1].position, 3000);
         EXPECT_EQ(p.tabs[1].kind, TAB_LEFT);
         EXPECT_EQ(p.tabs[2].kind, TAB_DECIMAL);
         EXPECT_EQ(p.tabs[2].leader, '.');
       }},
      {"\\pard\\brdrt\\brdrs\\brdrb\\brdrdb x\\par", "x",
       [](const ParaProps& p) {
         // The kinds are indexed top, left, bottom, right. Here the top is single and the bottom
         // double, while the left, never named, stays 0.
         EXPECT_EQ(p.borders.kinds[0], 1);
         EXPECT_EQ(p.borders.kinds[2], 2);
         EXPECT_EQ(p.borders.kinds[1], 0);
       }},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(k.body));
    ASSERT_EQ(c.result, 0) << k.body;
    // The checks do not print the body themselves, so the trace is what tells which case failed.
    SCOPED_TRACE(k.body);
    k.check(paraAt(c.records, k.needle));
  }
}

TEST_F(DocumentTest, TwentyFiveTabStopsKeepTwentyFour) {
  std::string tabs;
  // Stops at 100, 200 and so on up to 2500. The one past the limit is dropped, which leaves 2400
  // as the last.
  for (int i = 1; i <= 25; ++i) tabs += "\\tqr\\tx" + std::to_string(i * 100);
  Conversion c = convert(rtfDocument("\\pard" + tabs + " x\\par"));
  ASSERT_EQ(c.result, 0);
  ParaProps p = paraAt(c.records, "x");
  ASSERT_EQ(p.tabCount, 24);
  EXPECT_EQ(p.tabs[23].position, 2400);
  EXPECT_EQ(p.tabs[23].kind, TAB_RIGHT);
}

TEST_F(DocumentTest, CharacterWordsSetTheAttributes) {
  struct Case {
    const char* words;
    uint32_t attributes;
  };
  const Case cases[] = {
      {"\\b\\i\\ul", ATTR_BOLD | ATTR_ITALIC | ATTR_UNDERLINE},
      {"\\b\\b0", 0},
      {"\\uldb\\strike\\scaps\\caps\\v",
       ATTR_DOUBLE_UNDERLINE | ATTR_STRIKETHROUGH | ATTR_SMALL_CAPS | ATTR_CAPS | ATTR_HIDDEN},
      {"\\ul\\uldb\\ulw\\ulnone\\b", ATTR_BOLD},
      {"\\up6\\dn6", ATTR_SUBSCRIPT},
      {"\\super\\nosupersub", 0},
      {"\\expnd10", ATTR_EXPANDED},
      {"\\expnd-4", ATTR_CONDENSED},
      {"\\expnd10\\expnd0", 0},
      {"\\outl\\shad", ATTR_OUTLINE | ATTR_SHADOW},
  };
  for (const Case& k : cases) {
    // The space ends the last control word and is not text. The group keeps the attributes off the
    // paragraph mark.
    Conversion c = convert(rtfDocument(std::string("{") + k.words + " x}\\par"));
    ASSERT_EQ(c.result, 0) << k.words;
    EXPECT_EQ(charsAt(c.records, "x").attributes, k.attributes) << k.words;
  }
}

TEST_F(DocumentTest, FontsSizesAndColours) {
  Conversion c = convert(rtfDocument("{\\f1\\fs20\\cf1\\cb2 x}{\\cf9 y}\\par"));
  ASSERT_EQ(c.result, 0);
  CharProps x = charsAt(c.records, "x");
  // Font numbers move up by one because 0 is the reader's own, so \f1 is 2.
  EXPECT_EQ(x.font, 2);
  EXPECT_EQ(x.size, 200);
  EXPECT_EQ(x.color, 0xFF0000);
  EXPECT_EQ(x.backColor, 0x0000FF);
  EXPECT_EQ(charsAt(c.records, "y").color, 0);  // no such entry
}

// \plain drops bold and size 40, but the font it returns to is the one named by \deff1, not the
// first in the table.
TEST_F(DocumentTest, PlainGoesBackToTheDocumentDefaults) {
  Conversion c = convert(rtfDocument("\\deff1\\b\\fs40 x\\plain y\\par"));
  ASSERT_EQ(c.result, 0);
  CharProps y = charsAt(c.records, "y");
  EXPECT_EQ(y.attributes, 0u);
  EXPECT_EQ(y.size, 240);
  EXPECT_EQ(y.font, 2);  // \deff1
}

// An unknown word marked with \* takes its whole group with it, while without the mark only the
// word is skipped and its text stays. Index and contents entries leave the surrounding text
// joined: "ABCD".
TEST_F(DocumentTest, DestinationsAreDroppedOrRead) {
  struct Case {
    const char* body;
    const char* text;
  };
  const Case cases[] = {
      {"{\\*\\bkmkstart x}{\\*\\unknownword text}kept\\par", "kept\n"},
      {"{\\unknownword text}\\par", "text\n"},
      {"{\\info{\\title The title}{\\author A}}kept\\par", "kept\n"},
      {"A{\\tc entry}B{\\tcn entry}C{\\xe index}D\\par", "ABCD\n"},
      {"{\\*\\shppict{\\pict\\pngblip 89}}{\\nonshppict text}\\par", "text\n"},
      {"escaped \\{braces\\} and \\\\\\par", "escaped {braces} and \\\n"},
      {"caf\\'e9 \\~x\\_y\\par", "caf\xC3\xA9 \xC2\xA0x-y\n"},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(k.body));
    ASSERT_EQ(c.result, 0) << k.body;
    // The text is compared as UTF-8: \'e9 becomes two bytes, \~ a no-break space, and \_ a plain
    // hyphen.
    EXPECT_EQ(c.text, k.text) << k.body;
    EXPECT_TRUE(wellFormed(c.records)) << k.body;
  }
}

// A section break is held back until text follows, so it lands inside the next paragraph, and
// \sbknone after \sect cancels it. A \sbkpage in running text ends the paragraph after the break,
// whereas \page leaves the paragraph open.
TEST_F(DocumentTest, SectionBreaksBecomePageBreaksBeforeTheNextText) {
  struct Case {
    const char* body;
    const char* shape;
  };
  const Case cases[] = {
      {"a\\par\\sect b\\par", "P[ 'a\\r' ] P[ PAGE_BREAK 'b\\r' ]"},
      {"\\sect b\\par", "P[ 'b\\r' ]"},  // nothing before it: no break
      {"a\\par\\sect\\sbknone b\\par", "P[ 'a\\r' ] P[ 'b\\r' ]"},
      {"a\\par\\pard\\pagebb b\\par", "P[ 'a\\r' ] P[ PAGE_BREAK 'b\\r' ]"},
      {"a\\sbkpage b\\par", "P[ 'a' PAGE_BREAK ] P[ 'b\\r' ]"},
      {"a\\page b\\line c\\par", "P[ 'a' PAGE_BREAK 'b' LINE_BREAK 'c\\r' ]"},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(k.body, ""));
    ASSERT_EQ(c.result, 0) << k.body;
    EXPECT_EQ(bodyOutline(c.records), std::string("PAGE_SETUP ") + k.shape) << k.body;
  }
}

TEST_F(DocumentTest, FifteenLevelsAreReadAndSixteenEndTheConversion) {
  // The document's own group is the first level.
  Conversion deep = convert("{\\rtf1" + std::string(14, '{') + "x" + std::string(14, '}') + "}");
  EXPECT_EQ(deep.result, 0);
  EXPECT_EQ(deep.text, "x\n");
  // One level for the document and 15 inside it make 16, one more than is accepted.
  Conversion deeper = convert("{\\rtf1" + std::string(15, '{') + "x" + std::string(15, '}') + "}");
  EXPECT_EQ(deeper.result, ERR_NESTING);
}

// Input that stops early is no error. Whatever is still open, be it paragraph, cell, row, table or
// group, has to be closed in the records, and a final \par must not leave an empty paragraph
// behind.
TEST_F(DocumentTest, TheEndOfTheInputEndsTheDocument) {
  struct Case {
    const char* what;
    std::string rtf;
    const char* shape;
  };
  const Case cases[] = {
      {"text after the last paragraph mark", rtfDocument("a\\par b", ""), "PAGE_SETUP P[ 'a\\r' ] P[ 'b' ]"},
      {"no closing brace", "{\\rtf1 a\\par b", "PAGE_SETUP P[ 'a\\r' ] P[ 'b' ]"},
      {"no closing brace after a paragraph mark", "{\\rtf1 a\\par", "PAGE_SETUP P[ 'a\\r' ]"},
      {"inside a cell", "{\\rtf1\\trowd\\cellx1000\\pard\\intbl a",
       "TABLE[ TABLE_ROW[ ROW_DEF PAGE_SETUP TABLE_CELL[ CELL_DEF P[ 'a' ] ] ] ]"},
      {"inside a group", "{\\rtf1 {\\b a", "PAGE_SETUP P[ 'a' ]"},
  };
  for (const Case& k : cases) {
    Conversion c = convert(k.rtf);
    ASSERT_EQ(c.result, 0) << k.what;
    EXPECT_EQ(bodyOutline(c.records), k.shape) << k.what;
    EXPECT_TRUE(wellFormed(c.records)) << k.what;
  }
}

// The brace matching the first one ends the reading, so the extra closing braces after it cannot
// unbalance the records.
TEST_F(DocumentTest, WhatFollowsTheDocumentIsNotRead) {
  Conversion c = convert(rtfDocument("a\\par", "") + "}}} trailing {\\b junk}");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "a\n");
  EXPECT_TRUE(wellFormed(c.records));
}

TEST_F(DocumentTest, AGroupOfEndnotesKeepsTheLevelsBalanced) {
  // Its "}" closes its own level, not the document's.
  Conversion c = convert(rtfDocument("{\\endnotes}after{\\footnote x}\\par", ""));
  ASSERT_EQ(c.result, 0);
  // After \endnotes the \footnote group is expected as an endnote, placed inside the paragraph
  // that refers to it.
  EXPECT_EQ(bodyOutline(c.records), "PAGE_SETUP P[ 'after' ENDNOTE[ P[ 'x' ] ] '\\r' ]");
}

TEST_F(DocumentTest, EachConvertCallEmitsAboutOneParagraph) {
  std::string body;
  for (int i = 0; i < 20; ++i) body += "line " + std::to_string(i) + "\\par ";
  Conversion c = convert(rtfDocument(body));
  ASSERT_EQ(c.result, 0);
  // Twenty paragraphs need at least twenty calls. The upper bound leaves two more for the start
  // and the end of the document.
  EXPECT_GE(c.converts, 20);
  EXPECT_LE(c.converts, 22);
}

TEST_F(DocumentTest, ProgressRisesOncePerConvertCallAndStops) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "Some text of a paragraph " + std::to_string(i) + ".\\par\n";
  Conversion c = convert(rtfDocument(body));
  ASSERT_EQ(c.result, 0);
  // One progress value per convert call. This holds the reader to reporting each time, even when
  // the value has not risen.
  ASSERT_EQ(c.progress.size(), size_t(c.converts));
  for (size_t i = 1; i < c.progress.size(); ++i) EXPECT_GE(c.progress[i], c.progress[i - 1]);
  EXPECT_LE(c.progress.front(), 1);
  EXPECT_GE(c.progress.back(), 49);  // a reader fills 0 to 50
  EXPECT_LE(c.progress.back(), 50);

  Conversion stopped = convert(rtfDocument(body), 20);
  EXPECT_EQ(stopped.result, ERR_CANCELLED);
  // Fewer calls than the full run shows that the conversion really stopped early and did not
  // merely return the error at the end.
  EXPECT_LT(stopped.converts, c.converts);
}

// The conversion itself refuses such sources with ERR_DAMAGED, also the empty one, for which
// identify gives ERR_EOF. A closing brace ahead of the signature is enough to be refused.
TEST_F(DocumentTest, AnEmptyOrForeignSourceIsNoDocument) {
  for (const char* source : {"", "plain text, no RTF", "}{\\rtf1 x}"}) {
    Conversion c = convert(source);
    EXPECT_EQ(c.result, ERR_DAMAGED) << source;
  }
}

TEST_F(DocumentTest, AStyledParagraphAndACharacterStyle) {
  // The adjacent literals are joined by the language into one style sheet: two paragraph styles,
  // and a character style marked with \*.
  const std::string head = std::string(RTF_HEAD) +
                           "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b\\fs32 Heading;}"
                           "{\\*\\cs5 \\additive\\i Stress;}}";
  Conversion c = convert(rtfDocument("\\pard\\s1 Head\\par\\pard\\s0 a {\\cs5 b} c\\par", head));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(paraAt(c.records, "Head").stylePresent, 1);
  EXPECT_EQ(paraAt(c.records, "Head").styleId, 1);
  auto on = recordsOf(c.records, REC_CHAR_STYLE_ON);
  auto off = recordsOf(c.records, REC_CHAR_STYLE_OFF);
  // Exactly one record each way: \cs5 switches the style on and the end of its group switches it
  // off, with no \cs0 in the source.
  ASSERT_EQ(on.size(), 1u);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(payloadAs<int16_t>(*on[0]), 5);
  EXPECT_EQ(payloadAs<int16_t>(*off[0]), 5);
  // The style's italic comes through the style itself.
  EXPECT_EQ(charsAt(c.records, "b").attributes, ATTR_ITALIC);
  // The italic must not outlive the group that applied the style.
  EXPECT_EQ(charsAt(c.records, " c").attributes, 0u);
}

}  // namespace
