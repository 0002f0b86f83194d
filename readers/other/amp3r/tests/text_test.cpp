// The body: paragraphs and their lines, style prefixes, escaped
// characters, attributes, alignment, fields, indents, rulers, spacing,
// fonts, breaks, footnotes and headers written in the text.
#include "sam_harness.h"
#include "tests/support/records.h"

namespace {

// Each test writes a piece of body markup, converts it and compares either the outline of the body
// or the text and properties of a single run. The outline shows structure, such as where
// paragraphs, breaks, fields and notes begin and end; the runs show which font, attributes,
// indents and tabs are in force at a given word. Most bodies go through convertBody, which wraps
// them in a plain document; tests that need tags of their own or an exact file ending build the
// file themselves.
class TextTest : public SamTest {};

// The body's part of the outline: what follows the first layout's header
// and footer.
std::string bodyOutline(const SamConversion& c) {
  // The first "}" after "F{" is taken as the footer's end, which holds while the layout's footer
  // has no group inside it. The result keeps the document's own closing "}", so the expected
  // strings end with it. Without a footer both searches fail and the whole outline comes back.
  size_t footer = c.outline.find("F{");
  size_t start = c.outline.find('}', footer);
  start = c.outline.find(' ', start);
  return start == std::string::npos ? c.outline : c.outline.substr(start + 1);
}

TEST_F(TextTest, LinesOfAParagraphAreJoinedAndAnEmptyLineEndsIt) {
  // The blank between the joined lines is the one that ends the first line in the file; the line
  // end itself adds nothing.
  SamConversion c = convertBody("First line \r\nsecond line\r\n\r\nNext\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(bodyOutline(c), "( 'First line second line|' ) ( 'Next|' ) }");
}

TEST_F(TextTest, EmptyLinesBetweenParagraphsAreEmptyParagraphs) {
  // The first line end closes the line "One", the second is the empty line that ends the
  // paragraph, and the third makes an empty paragraph.
  SamConversion c = convertBody("One\r\n\r\n\r\nTwo\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(bodyOutline(c), "( 'One|' ) ( '|' ) ( 'Two|' ) }");
}

TEST_F(TextTest, EscapedCharacters) {
  struct Case {
    std::string markup;
    std::string text;
  };
  // Three escapes shift a character's code: "*" takes 0x20 off, so "a" gives "A"; "/" adds 0x40,
  // so 0x41 gives 0x81; and "\" adds 0x80, so 0x41 gives 0xC1. Marks that are not known leave
  // nothing in the text.
  const Case cases[] = {
      {"<<", "<"},   {"<;>", ">"}, {"<[>", "["},       {"</A>", "\x81"}, {"<\\A>", "\xC1"},
      {"<*a>", "A"}, {"@@", "@@"}, {"<?unknown>", ""}, {"<+ >", ""},
  };
  for (const Case& k : cases) {
    SamConversion c = convertBody("x" + k.markup + "y\r\n\r\n");
    ASSERT_EQ(c.result, 0) << k.markup;
    EXPECT_EQ(samRunWith(c.records, "x").text, "x" + k.text + "y\r") << k.markup;
  }
  // Only at the start of a paragraph does "@@" stand for one "@"; inside the text, as in the cases
  // above, both stay. It must not be taken for a prefix with an empty name.
  SamConversion c = convertBody("@@x\r\n\r\n");
  EXPECT_EQ(samRunWith(c.records, "x").text, "@x\r");
  EXPECT_EQ(samRunWith(c.records, "x").para.styleId, 0);
}

TEST_F(TextTest, ALineBreak) {
  SamConversion c = convertBody("a<**>b\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(bodyOutline(c), "( 'a' LB 'b|' ) }");
}

TEST_F(TextTest, AttributesGoOnAndOff) {
  // Each mark changes its own attribute only, so italic stays on when bold goes off. The blanks
  // around the two words "plain" tell their runs apart, since the search returns the first run
  // that matches.
  SamConversion c = convertBody("plain <+!>bold<+\">both<-!>italic<-\"> plain<+)>dbl\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(samRunWith(c.records, "plain ").chars.attributes, 0u);
  EXPECT_EQ(samRunWith(c.records, "bold").chars.attributes, ATTR_BOLD);
  EXPECT_EQ(samRunWith(c.records, "both").chars.attributes, ATTR_BOLD | ATTR_ITALIC);
  EXPECT_EQ(samRunWith(c.records, "italic").chars.attributes, ATTR_ITALIC);
  EXPECT_EQ(samRunWith(c.records, " plain").chars.attributes, 0u);
  EXPECT_EQ(samRunWith(c.records, "dbl").chars.attributes, ATTR_DOUBLE_UNDERLINE);
  // The next paragraph starts from "Body Text" again.
  c = convertBody("<+!>bold\r\n\r\nnext\r\n\r\n");
  EXPECT_EQ(samRunWith(c.records, "next").chars.attributes, 0u);
}

TEST_F(TextTest, AlignmentMarkup) {
  struct Case {
    const char* markup;
    int16_t alignment;
  };
  // The letters do not follow the numbers: A gives 3 and B gives 2, the same pairing that a tag's
  // flags 2 and 4 have.
  for (const Case& k : {Case{"<+@>", 1}, Case{"<+A>", 3}, Case{"<+B>", 2}, Case{"<+C>", 4}}) {
    SamConversion c = convertBody(std::string(k.markup) + "text\r\n\r\n");
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(samRunWith(c.records, "text").para.alignment, k.alignment) << k.markup;
  }
}

TEST_F(TextTest, AStylePrefixNamesTheParagraphsTag) {
  SamFile f;
  SamTag longName;
  longName.name = "ABCDEFGHIJKLM";  // 13 characters, the most a name holds
  longName.size = 480;
  f.tags = {SamTag{}, longName};
  // A longer name is cut: the fourteenth character goes, the rest is text.
  f.body = "@ABCDEFGHIJKLMNOP@long\r\n\r\n@ABC<;>D@escaped\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  SamRun run = samRunWith(c.records, "long");
  // Of the sixteen letters thirteen make the name and N is lost. The "@" after P no longer closes
  // anything and stays in the text.
  EXPECT_EQ(run.text, "OP@long\r");
  EXPECT_EQ(run.para.styleId, 1);
  EXPECT_EQ(run.chars.size, 480);
  // "ABC>D" is no tag: "Body Text".
  EXPECT_EQ(samRunWith(c.records, "escaped").para.styleId, 0);
}

TEST_F(TextTest, ColumnBreakInOneColumnIsNothing) {
  SamConversion c = convertBody("a<:c>b\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(bodyOutline(c), "( 'ab|' ) }");
}

TEST_F(TextTest, PageBreaks) {
  SamConversion c = convertBody("before<:p0>\r\n\r\nafter\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  // The paragraph goes on after the break, so its CR comes behind the break even when no text
  // follows.
  EXPECT_EQ(bodyOutline(c), "( 'before' PB '|' ) ( 'after|' ) }");
  c = convertBody("before<:p0>\r\nsame paragraph\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  // A single line end after the mark does not end the paragraph, so the next line joins it after
  // the break.
  EXPECT_EQ(bodyOutline(c), "( 'before' PB 'same paragraph|' ) }");
  c = convertBody("before<:p0>inline\r\n\r\n");
  EXPECT_EQ(bodyOutline(c), "( 'before' PB 'inline|' ) }");
}

TEST_F(TextTest, TheBodyMayEndWithAnEndMark) {
  // The file is spelled out here so that its last bytes are exactly the ones under test.
  SamConversion c = convert(samBytes("[ver]\r\n\t4\r\n[sty]\r\n\r\n[edoc]\r\nOnly\r\n\r\n\x1A"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Only\n" + SAM_EMPTY_HF);
  // or without one, between paragraphs
  c = convert(samBytes("[ver]\r\n\t4\r\n[sty]\r\n\r\n[edoc]\r\nOnly\r\n\r\n"));
  EXPECT_EQ(c.result, 0);
}

TEST_F(TextTest, Fields) {
  struct Case {
    const char* markup;
    const char* token;
  };
  const Case cases[] = {
      {"<:DB>", "#4/1"},     {"<:Di>", "#4/5"},     {"<:Dk>", "#4/3"},        {"<:Dg>", "#4/4"},
      {"<:DZ>", "#4/0"},     {"<:P11,1,>", "#1/1"}, {"<:PI1,1,>", "#1/2"},    {"<:Pa1,1,>", "#1/5"},
      {"<:PA1,1,>", "#1/4"}, {"<:b>", "#5/3"},      {"<:d12*!0000>", "#6/0"}, {"<:d12xy0000>", "#0/0"},
  };
  // The words on both sides show that a field takes none of the blanks around it and does not
  // split the paragraph. Even the date format that is not known, "xy", leaves a field, with kind
  // and option 0.
  for (const Case& k : cases) {
    SamConversion c = convertBody(std::string("on ") + k.markup + " off\r\n\r\n");
    ASSERT_EQ(c.result, 0) << k.markup;
    EXPECT_EQ(bodyOutline(c), std::string("( 'on ' ") + k.token + " ' off|' ) }") << k.markup;
  }
  // A page number's option, two numbers each with a character after it,
  // then text up to its ">", which goes out ahead of it.
  SamConversion c = convertBody("<:P11,1,Page >\r\n\r\n");
  EXPECT_EQ(bodyOutline(c), "( 'Page ' #1/1 '|' ) }");
}

TEST_F(TextTest, IndentsAndRulerMarkup) {
  // The ruler's second number is its count of tabs, here 3, followed by a kind and a position for
  // each.
  SamConversion c = convertBody("<:I720,0,360,200><:R1,3,1,500,1,1000,3,2000>text\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  ParaProps p = samRunWith(c.records, "text").para;
  // The base of 720 is added to both: 720 + 0 for the first line and 720 + 360 for the others. The
  // tab at 500 lies left of that base.
  EXPECT_EQ(p.firstIndent, 720);
  EXPECT_EQ(p.leftIndent, 1080);
  EXPECT_EQ(p.rightIndent, 200);
  // Tabs at or left of the base indent are dropped.
  ASSERT_EQ(p.tabCount, 2);
  EXPECT_EQ(p.tabs[0].position, 1000);
  EXPECT_EQ(p.tabs[1].position, 2000);
  EXPECT_EQ(p.tabs[1].kind, TAB_RIGHT);
}

TEST_F(TextTest, ARulerKeepsItsFirstTwentyTwoTabs) {
  std::string ruler = "<:R1,30";
  for (int i = 1; i <= 30; ++i) ruler += ",1," + std::to_string(i * 100);
  SamConversion c = convertBody(ruler + ">text\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  ParaProps p = samRunWith(c.records, "text").para;
  ASSERT_EQ(p.tabCount, 22);
  // The last one kept is the twenty-second of the file, so the tabs beyond the limit are dropped
  // and do not push out earlier ones.
  EXPECT_EQ(p.tabs[21].position, 2200);
}

TEST_F(TextTest, LineSpacingMarkup) {
  struct Case {
    const char* markup;
    int16_t spacing;
  };
  // Negative numbers name fixed spacings, while positive ones are measured against the style's
  // size of 240, so 480 gives 2000 and 360 gives 1500. Text that is no number falls back to single
  // spacing.
  for (const Case& k : {Case{"<:S+-1>", 1000}, Case{"<:S+-2>", 1500}, Case{"<:S+-3>", 2000}, Case{"<:S+480>", 2000},
                        Case{"<:S+360>", 1500}, Case{"<:Sx>", 1000}}) {
    SamConversion c = convertBody(std::string(k.markup) + "text\r\n\r\n");
    ASSERT_EQ(c.result, 0) << k.markup;
    EXPECT_EQ(samRunWith(c.records, "text").para.lineSpacing, k.spacing) << k.markup;
  }
}

TEST_F(TextTest, FontMarkup) {
  SamConversion c = convertBody("a<:f360,1Arial,255,128,0>big<:f>back<:f,1,0,0,255>blue\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  CharProps big = samRunWith(c.records, "big").chars;
  EXPECT_EQ(big.size, 360);
  // The three numbers are red, green and blue: 255, 128 and 0 are 0xFF, 0x80 and 0x00.
  EXPECT_EQ(big.color, 0xFF8000);
  EXPECT_EQ(big.font, 1);
  // The mark without values goes back to the style's size, font and colour together.
  CharProps back = samRunWith(c.records, "back").chars;
  EXPECT_EQ(back.size, 240);
  EXPECT_EQ(back.font, 0);
  EXPECT_EQ(back.color, 0);
  // "," stands for the style's size; no name keeps the style's font.
  CharProps blue = samRunWith(c.records, "blue").chars;
  EXPECT_EQ(blue.size, 240);
  EXPECT_EQ(blue.font, 0);
  EXPECT_EQ(blue.color, 0x0000FF);
  std::vector<const RecFileRecord*> fonts = samRecords(c.records, REC_FONT_DEF);
  ASSERT_EQ(fonts.size(), 2u);
  // The name lies between two leading bytes and one closing byte. The "1" before it in the markup
  // is not part of it.
  EXPECT_EQ(std::string(fonts[1]->payload.begin() + 2, fonts[1]->payload.end() - 1), "Arial");
}

TEST_F(TextTest, AFootnoteIsANestedTextInsideItsParagraph) {
  SamConversion c = convertBody("Said<:F  the <+!>note<-!>\r\nitself>, he.\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  // The marks inside the note have a ">" of their own that must not end it. The blanks after "F"
  // are skipped, the single line end joins the note's two lines, and the outer paragraph goes on
  // after the group.
  EXPECT_EQ(bodyOutline(c), "( 'Said' FN{ ( 'the ' 'note' 'itself|' ) } ', he.|' ) }");
  EXPECT_EQ(samRunWith(c.records, "note").chars.attributes, ATTR_BOLD);
  EXPECT_EQ(samRunWith(c.records, ", he.").chars.attributes, 0u);
}

TEST_F(TextTest, HeadersAndFootersInTheText) {
  // The first character's bits: 4 and 8 all pages, 4 right, neither left;
  // the escape "<*x>" gives x - 32.
  struct Case {
    const char* markup;
    const char* outline;
  };
  // "," is 0x2C and gives 12, both bits; "$" gives 4; the blank gives 0. With no text the pages
  // value changes from 1 to 0, 3 to 5 and 2 to 4, and one empty paragraph is still written.
  const Case cases[] = {
      {"<:H<*,>\r\nTop>", "H{ pages:1/0 ( 'Top|' ) }"},     {"<:H<*,>\r\n>", "H{ pages:0/0 ( '|' ) }"},
      {"<:h<*$>\r\nRight>", "F{ pages:3/0 ( 'Right|' ) }"}, {"<:h<*$>\r\n>", "F{ pages:5/0 ( '|' ) }"},
      {"<:H<* >\r\nLeft>", "H{ pages:2/0 ( 'Left|' ) }"},   {"<:H<* >\r\n>", "H{ pages:4/0 ( '|' ) }"},
  };
  for (const Case& k : cases) {
    SamConversion c = convertBody(std::string("a") + k.markup + "b\r\n\r\n");
    ASSERT_EQ(c.result, 0) << k.markup;
    EXPECT_EQ(bodyOutline(c), std::string("( 'a' ") + k.outline + " 'b|' ) }") << k.markup;
  }
}

TEST_F(TextTest, NulInTextBecomesAnUnderscore) {
  // The length is passed because a string made from the literal alone would stop at the NUL: three
  // characters and two line ends make 7.
  SamConversion c = convert(samDocument(std::string("a\0b\r\n\r\n", 7)));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(samRunWith(c.records, "a").text, "a_b\r");
}

TEST_F(TextTest, TheEndOfTheFileInsideAParagraphIsAnError) {
  // An empty line has to end the last paragraph before the file does. Here the file stops in plain
  // text, and below inside a mark that is not closed.
  EXPECT_EQ(convert(samBytes("[ver]\r\n\t4\r\n[sty]\r\n\r\n[edoc]\r\nunfinished")).result, ERR_DAMAGED);
  EXPECT_EQ(convert(samBytes("[ver]\r\n\t4\r\n[sty]\r\n\r\n[edoc]\r\ntext<+!")).result, ERR_DAMAGED);
}

}  // namespace
