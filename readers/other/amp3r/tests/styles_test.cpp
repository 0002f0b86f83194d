// Tags as styles: character attributes, colours and fonts, alignment,
// indents, line spacing, paragraph lines, and the tab stops of a tag's own
// ruler with the automatic tab of a hanging indent.
#include "sam_harness.h"
#include "tests/support/records.h"

namespace {

// Each test sets a few fields of a SamTag, puts the tag in a built document, converts that and
// compares the records that come out. Most read the tag's style group through tagProps and
// styleNamed; the last ones also look at the properties in force for a run of text, since a tag
// has to reach both places. In the documents built by convertTag the default tag comes first, so
// the tag under test is the second style.
class StylesTest : public SamTest {};

// Both parts start zeroed, so a style group without a paragraph record reads as alignment 0, no
// borders and no tabs.
struct StyleProps {
  alignas(4) CharProps chars = {};
  alignas(4) ParaProps para = {};
};

// The properties of the style group with the name.
StyleProps styleNamed(const SamConversion& c, const std::string& name) {
  StyleProps p;
  bool in = false, found = false;
  for (const RecFileRecord& r : c.records.records) {
    // The records are a flat list, so a flag marks the stretch from the matching definition to the
    // next group end. Another style's definition clears it as well.
    if (r.code == REC_STYLE_DEF) in = std::string(payloadAs<StyleDef>(r).name) == name;
    if (!in) continue;
    if (r.code == REC_PARA_PROPS) p.para = payloadAs<ParaProps>(r);
    if (r.code == REC_CHAR_PROPS) {
      p.chars = payloadAs<CharProps>(r);
      // Only the character record counts as proof that the style was written; the paragraph record
      // may be missing without a failure here.
      found = true;
    }
    if (r.code == REC_GROUP_END) in = false;
  }
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After a
  // failure the caller still gets the zeroed properties.
  EXPECT_TRUE(found) << "no style " << name;
  return p;
}

// A document with the default "Body Text" and one more tag.
SamConversion convertTag(const SamTest& test, const SamTag& tag) {
  SamFile f;
  // A tag's place in this list is its style number, so the default tag is style 0 and the given
  // one style 1.
  f.tags = {SamTag{}, tag};
  f.body = "@" + tag.name + "@Text\r\n\r\n";
  return test.convert(f);
}

class StylesConvert : public StylesTest {
 protected:
  // Every call builds and converts a new document, so the loops below can change one field at a
  // time without records left from the case before.
  StyleProps tagProps(const SamTag& tag) {
    SamConversion c = convertTag(*this, tag);
    EXPECT_EQ(c.result, 0);
    return styleNamed(c, tag.name);
  }
};

TEST_F(StylesConvert, TagAttributesBecomeCharacterAttributes) {
  struct Case {
    int32_t flags;
    uint32_t attributes;
  };
  const Case cases[] = {
      {0x1, ATTR_BOLD},
      {0x2, ATTR_ITALIC},
      {0x4, ATTR_UNDERLINE},
      {0x8, ATTR_WORD_UNDERLINE},
      {0x40, ATTR_DOUBLE_UNDERLINE},
      {0xC, ATTR_UNDERLINE},  // underline and word underline: underline only
      {0x48, ATTR_WORD_UNDERLINE},
      {0x80, ATTR_STRIKETHROUGH},
      {0x100, ATTR_SUPERSCRIPT},
      {0x200, ATTR_SUBSCRIPT},
      {0x20, ATTR_SMALL_CAPS},
      {0x10, ATTR_CAPS},
      {0x3, ATTR_BOLD | ATTR_ITALIC},
  };
  // The pairs show an order of precedence: 0xC is 0x4 with 0x8 and gives the plain underline,
  // while 0x48 is 0x8 with 0x40 and gives the word underline. Bold and italic, 0x3, simply add up.
  for (const Case& k : cases) {
    SamTag t;
    t.name = "Styled";
    t.attributes = k.flags;
    EXPECT_EQ(tagProps(t).chars.attributes, k.attributes) << std::hex << k.flags;
  }
}

TEST_F(StylesConvert, ColourFontAndSizeComeFromTheTag) {
  SamTag t;
  t.name = "Red";
  t.font = "Arial";
  t.size = 360;
  t.colour = 0x00332211;  // blue 33, green 22, red 11
  StyleProps p = tagProps(t);
  // The tag keeps red in its lowest byte and the record keeps it in the highest of three, so
  // 0x00332211 comes out with its bytes turned round.
  EXPECT_EQ(p.chars.color, 0x112233);
  EXPECT_EQ(p.chars.size, 360);
  EXPECT_EQ(p.chars.font, 1);  // after font 0, "Times New Roman"
}

TEST_F(StylesConvert, AFontIsFoundByTheBeginningOfItsName) {
  SamTag t;
  t.name = "Times";
  t.font = "Times";  // "Times New Roman" begins so
  SamConversion c = convertTag(*this, t);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(styleNamed(c, "Times").chars.font, 0);
  // One font record means the short name was matched to font 0 and no second font was defined.
  EXPECT_EQ(samRecords(c.records, REC_FONT_DEF).size(), 1u);
}

TEST_F(StylesConvert, AlignmentIndentsAndSpaces) {
  struct Case {
    int16_t flags;
    int16_t alignment;
  };
  // The flag bits do not follow the order of the alignment numbers: 2 gives 3 and 4 gives 2.
  for (const Case& k : {Case{1, 1}, Case{2, 3}, Case{4, 2}, Case{8, 4}, Case{0, 0}}) {
    SamTag t;
    t.name = "Aligned";
    t.align = k.flags;
    EXPECT_EQ(tagProps(t).para.alignment, k.alignment) << k.flags;
  }
  SamTag t;
  t.name = "Indented";
  t.base = 720;
  t.first = 360;
  t.other = 1440;
  t.before = 120;
  t.after = 240;
  t.withRuler = true;
  t.rightIndent = 500;
  ParaProps p = tagProps(t).para;
  // Both indents are counted from the base: 720 + 360 for the first line and 720 + 1440 for the
  // others.
  EXPECT_EQ(p.firstIndent, 1080);
  EXPECT_EQ(p.leftIndent, 2160);
  EXPECT_EQ(p.rightIndent, 500);
  EXPECT_EQ(p.spaceBefore, 120);
  EXPECT_EQ(p.spaceAfter, 240);
  t.align = 1 | 0x10;  // the right indent is the base indent
  // The bit 0x10 sets aside the ruler's right indent of 500 in favour of the base's 720.
  EXPECT_EQ(tagProps(t).para.rightIndent, 720);
}

TEST_F(StylesConvert, LineSpacing) {
  struct Case {
    int16_t flags;
    int16_t custom;
    int16_t spacing;
  };
  // Custom spacing goes by its ratio to the tag's size, 240.
  const Case cases[] = {
      {1, 0, 1000},   {2, 0, 1500},   {4, 0, 2000},   {8, 360, 1500}, {8, 300, 1500},
      {8, 299, 1000}, {8, 480, 2000}, {8, 600, 2500}, {8, 660, 3000}, {0, 0, 0},
  };
  // The ratio goes to the nearest half, a quarter going up: 300 / 240 is 1.25 and gives 1500, 299
  // falls just short and gives 1000, and 660 / 240 is 2.75 and gives 3000.
  for (const Case& k : cases) {
    SamTag t;
    t.name = "Spaced";
    t.spacing = k.flags;
    t.custom = k.custom;
    EXPECT_EQ(tagProps(t).para.lineSpacing, k.spacing) << k.flags << " " << k.custom;
  }
}

TEST_F(StylesConvert, LinesAboveAndBelowAreBorders) {
  struct Case {
    int16_t style;
    uint8_t kind;
  };
  for (const Case& k : {Case{1, 1}, Case{2, 7}, Case{4, 6}, Case{7, 5}, Case{9, 2}}) {
    SamTag t;
    t.name = "Lined";
    t.lines = 1 | 2;
    t.above = k.style;
    t.below = 1;
    ParaProps p = tagProps(t).para;
    // Slot 0 holds the line above and slot 2 the line below; slot 1 must stay empty.
    EXPECT_EQ(p.borders.kinds[0], k.kind) << k.style;
    EXPECT_EQ(p.borders.kinds[2], 1);
    EXPECT_EQ(p.borders.kinds[1], 0);
  }
  SamTag t;
  t.name = "Unlined";
  // Neither bit 1 nor bit 2 is set, so the style given for the line above must have no effect.
  t.lines = 8;
  t.above = 3;
  EXPECT_EQ(tagProps(t).para.borders.kinds[0], 0);
}

TEST_F(StylesConvert, AHangingTagWithAnAutomaticTabGetsATabAtItsIndent) {
  SamTag t;
  t.name = "Hanging";
  t.align = 1 | 0x200;
  t.other = 720;
  t.breaks = 0x20;  // its own ruler
  t.withRuler = true;
  t.tabs = {{1, 360}, {0x8000 | 1, 720}, {4, 1440}, {3, 2160}, {0xC000 | 2, 2880}};
  ParaProps p = tagProps(t).para;
  // Of the five ruler tabs those at 360 and 720 go and the automatic one comes in at 720, which
  // leaves 720, 1440, 2160 and 2880.
  ASSERT_EQ(p.tabCount, 4);
  // The automatic tab at 720 takes the leader of the ruler tab there; the
  // ruler tabs at or before 720 go.
  EXPECT_EQ(p.tabs[0].position, 720);
  EXPECT_EQ(p.tabs[0].kind, TAB_LEFT);
  EXPECT_EQ(p.tabs[0].leader, '.');
  EXPECT_EQ(p.tabs[1].position, 1440);
  EXPECT_EQ(p.tabs[1].kind, TAB_DECIMAL);
  EXPECT_EQ(p.tabs[1].alignChar, '.');
  EXPECT_EQ(p.tabs[2].position, 2160);
  EXPECT_EQ(p.tabs[2].kind, TAB_RIGHT);
  EXPECT_EQ(p.tabs[3].kind, TAB_CENTER);
  // The high bits of a tab's type carry the leader, 0x8000 a dot and 0xC000 an underscore; the low
  // bits carry the kind, here 2 for centred.
  EXPECT_EQ(p.tabs[3].leader, '_');
}

TEST_F(StylesConvert, ATagWithoutItsOwnRulerHasNoTabsInItsStyle) {
  SamTag t;
  t.name = "Plain";
  t.withRuler = true;
  // The tab is written to the file, but breaks is not given the 0x20 that marks a tag's own ruler.
  t.tabs = {{1, 720}};
  EXPECT_EQ(tagProps(t).para.tabCount, 0);
}

TEST_F(StylesConvert, ATagEndingAfterItsNumberFormatIsFollowedByTheNextTag) {
  SamFile f;
  SamTag a, b;
  a.name = "First";
  b.name = "Second";
  b.size = 480;
  f.tags = {SamTag{}, a, b};
  f.body = "@Second@Big\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // If the reader took too much or too little for "First", the fields of "Second" would be read
  // from the wrong place and this size would not come out.
  EXPECT_EQ(styleNamed(c, "Second").chars.size, 480);
  EXPECT_EQ(samRunWith(c.records, "Big").para.styleId, 2);
  EXPECT_EQ(samRunWith(c.records, "Big").chars.size, 480);
}

TEST_F(StylesConvert, ATagsRulerGivesTheTabsOfItsParagraphs) {
  SamFile f;
  SamTag t;
  t.name = "Tabbed";
  t.breaks = 0x20;
  t.withRuler = true;
  t.tabs = {{1, 1000}, {2, 3000}};
  f.tags = {SamTag{}, t};
  // The second paragraph has no prefix, so it shows whether the tabs of the first one leak into
  // it.
  f.body = "@Tabbed@a\tb\r\n\r\nplain\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps p = samRunWith(c.records, "a\tb").para;
  ASSERT_EQ(p.tabCount, 2);
  EXPECT_EQ(p.tabs[0].position, 1000);
  EXPECT_EQ(p.tabs[1].kind, TAB_CENTER);
  // The next paragraph is "Body Text" with the page's ruler, which has none.
  EXPECT_EQ(samRunWith(c.records, "plain").para.tabCount, 0);
}

}  // namespace
