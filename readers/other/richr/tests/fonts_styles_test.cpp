// The font table, the colour table, the style sheet and border kinds.
#include <string>
#include <vector>

#include "rtf_harness.h"

namespace {

using FontsStylesTest = RtfTest;

// A font definition reduced to what the tests compare. Equality lets whole lists be matched at
// once, and the stream operator makes a failed match readable.
struct Font {
  int16_t id;
  std::string name;
  bool operator==(const Font&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Font& f) { return os << f.id << " \"" << f.name << "\""; }

// Collects the font records in file order, repeats included. The name starts after the two-byte
// number and is read up to its terminating zero.
std::vector<Font> fontsOf(const RecFile& file) {
  std::vector<Font> out;
  for (const RecFileRecord* r : recordsOf(file, REC_FONT_DEF))
    out.push_back({payloadHeadAs<int16_t>(*r), std::string(reinterpret_cast<const char*>(r->payload.data() + 2))});
  return out;
}

// Keeps the order of the records, which the test of bases before children depends on.
std::vector<StyleDef> stylesOf(const RecFile& file) {
  std::vector<StyleDef> out;
  for (const RecFileRecord* r : recordsOf(file, REC_STYLE_DEF)) out.push_back(payloadAs<StyleDef>(*r));
  return out;
}

// A font keeps its own number plus one, not its place in the table, so \f3 and \f7 become 4 and 8.
// Both layouts are read: a group for each font, or entries parted by semicolons alone.
TEST_F(FontsStylesTest, FontsAreNumberedFromOne) {
  struct Case {
    const char* table;
    std::vector<Font> fonts;
  };
  const Case cases[] = {
      {"{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}", {{1, "Times New Roman"}, {2, "Arial"}}},
      {"{\\fonttbl\\f3\\fnil Courier;\\f7 Symbol;}", {{4, "Courier"}, {8, "Symbol"}}},
      // Word's panose numbers and alternative names are no part of the name.
      {"{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}}",
       {{1, "Times New Roman"}}},
      // A second ";" before the next \f repeats the font with the longer name.
      {"{\\fonttbl\\f0 A;B;}", {{1, "A"}, {1, "AB"}}},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument("x\\par", k.table));
    ASSERT_EQ(c.result, 0) << k.table;
    std::vector<Font> fonts = fontsOf(c.records);
    fonts.erase(fonts.begin());  // font 0, Times, the reader's own
    EXPECT_EQ(fonts, k.fonts) << k.table;
  }
}

// The lone semicolon at the start is entry 0 and has no colour of its own. Entry 2 is 18, 52, 86,
// which is 0x12, 0x34, 0x56. An index past the end or below zero gives 0 and no error.
TEST_F(FontsStylesTest, ColoursAreTakenByTheirPlaceInTheTable) {
  Conversion c = convert(rtfDocument("{\\cf0 a}{\\cf1 b}{\\cf2 c}{\\cf5 d}{\\cf-1 e}\\par",
                                     "{\\colortbl;\\red255\\green0\\blue0;\\red18\\green52\\blue86{\\*\\x};}"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(charsAt(c.records, "a").color, 0);
  EXPECT_EQ(charsAt(c.records, "b").color, 0xFF0000);
  EXPECT_EQ(charsAt(c.records, "c").color, 0x123456);  // a group inside does not end the table
  EXPECT_EQ(charsAt(c.records, "d").color, 0);
  EXPECT_EQ(charsAt(c.records, "e").color, 0);
}

TEST_F(FontsStylesTest, StylesAreDefinedBasesFirst) {
  Conversion c = convert(
      rtfDocument("x\\par",
                  "{\\stylesheet{\\s0 Normal;}{\\s2\\sbasedon3 Child;}{\\s1\\sbasedon0 heading 1;}{\\s3 Parent;}"
                  "{\\s4\\sbasedon5 Loop a;}{\\s5\\sbasedon4 Loop b;}}"));
  ASSERT_EQ(c.result, 0);
  std::vector<int16_t> order;
  for (const StyleDef& d : stylesOf(c.records)) order.push_back(d.id);
  // Style 2 waits for its base 3, so 3 comes first. Styles 4 and 5 name each other: 4 asks for 5,
  // the loop is cut there, and 5 is written before 4.
  EXPECT_EQ(order, (std::vector<int16_t>{0, 3, 2, 1, 5, 4}));
  // Index 3 is a place in the order above, where style 1 stands.
  StyleDef heading = stylesOf(c.records)[3];
  EXPECT_STREQ(heading.name, "heading 1");
  EXPECT_EQ(heading.basedOn, 0);
  EXPECT_EQ(heading.flags, STYLEDEF_RELATIVE);
  EXPECT_EQ(heading.kind, STYLE_KIND_PARA);
}

// Limits of a style entry: the name's length, repeated numbers, the range of numbers, and the
// kinds of style. The case names serve as the trace when a check fails.
TEST_F(FontsStylesTest, StyleEntries) {
  struct Case {
    const char* what;
    std::string sheet;
    void (*check)(const std::vector<StyleDef>&);
  };
  const Case cases[] = {
      {"a long name is cut to 63 characters", "{\\stylesheet{\\s1 " + std::string(100, 'n') + ";}}",
       [](const std::vector<StyleDef>& s) { EXPECT_EQ(std::string(s.at(0).name), std::string(63, 'n')); }},
      {"a number given twice keeps the first", "{\\stylesheet{\\s1 First;}{\\s1 Second;}}",
       [](const std::vector<StyleDef>& s) {
         // The size is asserted before the entry is read, so a missing style fails the test and
         // does not index an empty list.
         ASSERT_EQ(s.size(), 1u);
         EXPECT_STREQ(s[0].name, "First");
       }},
      {"numbers past 4094 are not kept", "{\\stylesheet{\\s4095 Big;}{\\s-1 Negative;}{\\s4094 Last;}}",
       [](const std::vector<StyleDef>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0].id, 4094);
       }},
      {"a character style", "{\\stylesheet{\\*\\cs10 \\additive Default Paragraph Font;}}",
       [](const std::vector<StyleDef>& s) {
         ASSERT_EQ(s.size(), 1u);
         EXPECT_EQ(s[0].kind, STYLE_KIND_CHAR);
         // A character style carries only the properties it changes, which the flag records.
         EXPECT_EQ(s[0].flags, STYLEDEF_CHANGES_ONLY);
         EXPECT_STREQ(s[0].name, "Default Paragraph Font");
       }},
      {"based on 222 is based on nothing", "{\\stylesheet{\\s1\\sbasedon222 Free;}}",
       [](const std::vector<StyleDef>& s) { EXPECT_EQ(s.at(0).flags, 0); }},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument("x\\par", k.sheet));
    ASSERT_EQ(c.result, 0) << k.what;
    SCOPED_TRACE(k.what);
    k.check(stylesOf(c.records));
  }
}

// One entry with paragraph and character words mixed; they must come out as two separate records.
// \tqr applies only to the stop right after it, and \i0 leaves bold as the sole attribute.
TEST_F(FontsStylesTest, AStylesPropertiesGoWithIt) {
  Conversion c = convert(rtfDocument(
      "x\\par",
      std::string(RTF_HEAD) +
          "{\\stylesheet{\\s1\\qc\\li720\\fi-360\\sb120\\tqr\\tx5000\\tx2000\\f1\\fs28\\b\\i0\\cf1 Centred;}}"));
  ASSERT_EQ(c.result, 0);
  // Inside the style group: the definition, its paragraph and its character records.
  size_t at = 0;
  while (at < c.records.records.size() && c.records.records[at].code != REC_STYLE_DEF) ++at;
  // Covers two failures at once: no style definition found, or fewer than two records after it.
  // Without it the next lines would read past the end.
  ASSERT_LT(at + 2, c.records.records.size());
  ASSERT_EQ(c.records.records[at + 1].code, REC_PARA_PROPS);
  ASSERT_EQ(c.records.records[at + 2].code, REC_CHAR_PROPS);
  ParaProps p = payloadAs<ParaProps>(c.records.records[at + 1]);
  EXPECT_EQ(p.alignment, 2);
  EXPECT_EQ(p.firstIndent, 360);
  EXPECT_EQ(p.spaceBefore, 120);
  ASSERT_EQ(p.tabCount, 2);
  EXPECT_EQ(p.tabs[0].position, 2000);  // sorted
  EXPECT_EQ(p.tabs[1].kind, TAB_RIGHT);
  CharProps ch = payloadAs<CharProps>(c.records.records[at + 2]);
  EXPECT_EQ(ch.font, 2);
  EXPECT_EQ(ch.size, 280);
  EXPECT_EQ(ch.attributes, ATTR_BOLD);
  EXPECT_EQ(ch.color, 0xFF0000);
}

TEST_F(FontsStylesTest, ManyStylesAreRead) {
  // More styles than one block holds: those that fit are kept, the
  // document is read whole.
  std::string sheet = "{\\stylesheet";
  for (int i = 0; i < 400; ++i) sheet += "{\\s" + std::to_string(i) + "\\sbasedon0 Style " + std::to_string(i) + ";}";
  sheet += "}";
  Conversion c = convert(rtfDocument("\\pard\\s399 last\\par", sheet));
  ASSERT_EQ(c.result, 0);
  // A loose lower bound: how many styles fit depends on the block and the record sizes, so no
  // exact number is expected. The paragraph's text must arrive whether or not style 399 was kept.
  EXPECT_GT(stylesOf(c.records).size(), 200u);
  EXPECT_EQ(c.text, "last\n");
}

// A side word takes its kind from the word after it, and \box sets all sides at once. Line ends
// between the two words are skipped, and a width alone, as in \brdrw10, leaves the kind at 0.
TEST_F(FontsStylesTest, BorderKinds) {
  struct Case {
    const char* words;
    uint8_t top, left;
    int16_t sides;
  };
  const Case cases[] = {
      {"\\brdrt\\brdrsh\\brdrs", 1, 0, 0},  // the shadow is kept by \box only
      {"\\box\\brdrsh\\brdrdb", 2, 2, 12},
      {"\\box\\brdrdash", 3, 3, 0},
      {"\\brdrl\\brdrdot\\brdrt\\brdrhair", 1, 4, 0},
      {"\\brdrt\\brdrth", 5, 0, 0},
      {"\\brdrt\r\n\\brdrs", 1, 0, 0},
      {"\\brdrt\\brdrw10", 0, 0, 0},
  };
  for (const Case& k : cases) {
    Conversion c = convert(rtfDocument(std::string("\\pard") + k.words + " x\\par"));
    ASSERT_EQ(c.result, 0) << k.words;
    BorderBlock b = paraAt(c.records, "x").borders;
    EXPECT_EQ(b.kinds[0], k.top) << k.words;
    EXPECT_EQ(b.kinds[1], k.left) << k.words;
    EXPECT_EQ(b.sides, k.sides) << k.words;
  }
}

// Looking for a kind means reading ahead. If the brace after \brdrb were swallowed, the group
// would stay open; if the text after \brdrt were, it would be missing from the output.
TEST_F(FontsStylesTest, ABorderWordWithoutAKindLeavesTheNextTokenAlone) {
  Conversion c = convert(rtfDocument("{\\pard\\brdrb}kept\\par\\pard\\brdrt text\\par"));
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "kept\ntext\n");
  EXPECT_TRUE(wellFormed(c.records));
}

}  // namespace
