// Identification, the document's head, the format units and the page,
// paragraph and character properties they give.
#include "rft_harness.h"

namespace {

// Converts built documents and checks what the head and the format units turn into. The tests
// first cover which files are taken and how a head ends in 0, 1 or ERR_DAMAGED, then follow values
// from a format unit to the page setup and to the paragraph and character properties in force at a
// word. The last ones change the format between text units.
class RftOpenTest : public RftTest {};

TEST_F(RftOpenTest, IdentifiesByTheSecondWord) {
  struct Case {
    Bytes file;
    int16_t verdict;
  };
  // The third file stops in the middle of its type word, so it can't match 0xE103 and must be
  // turned down like the empty one.
  for (const Case& c : {Case{{0x00, 0x10, 0xE1, 0x03}, 1}, Case{{0x00, 0x10, 0xE1, 0x04}, 0},
                        Case{{0x00, 0x05, 0xE1}, 0}, Case{{}, 0}, Case{RftFile().build(), 1}})
    EXPECT_EQ(identify(c.file), c.verdict) << c.file.size() << " bytes";
}

TEST_F(RftOpenTest, ADocumentDefinesTheBuiltInFontsAndEnds) {
  RftFile f;
  f.text(RftText().text("Hello").ret());
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Hello\n");
  auto fonts = recordsWithCode(c.records, REC_FONT_DEF);
  ASSERT_EQ(fonts.size(), 60u);
  // The payload is the two-byte font id, the name and one closing byte; both ends are cut off
  // here.
  auto name = [](const RecFileRecord* r) { return std::string(r->payload.begin() + 2, r->payload.end() - 1); };
  EXPECT_EQ(payloadHeadAs<int16_t>(*fonts.front()), 26);
  EXPECT_EQ(name(fonts.front()), "Typestyle");
  EXPECT_EQ(payloadHeadAs<int16_t>(*fonts.back()), 225);
  EXPECT_EQ(name(fonts.back()), "Scribe 15");
  ASSERT_FALSE(c.records.records.empty());
  EXPECT_EQ(recordOutline(c.records).back(), "GROUP_END:GROUP_DOCUMENT");
}

TEST_F(RftOpenTest, AHeadNotLaidOutAsExpectedEndsWithOne) {
  struct Case {
    const char* what;
    Bytes headFields;
    int16_t result;
  };
  Bytes params = rftField(0xE205, Bytes(27, 0));
  Bytes profile = rftField(0xE901, {1, 2}) + rftField(0xE902);
  // The third case fails on the first field read after the opening one. In the fourth the
  // parameters are right, but 0xEA01 lies above RFT_FIELD_HEAD_LAST, so readHead reads it as if
  // parameters were due and its answer turns to 1.
  for (const Case& c : {Case{"document parameters", params, 0}, Case{"parameters and a profile", params + profile, 0},
                        Case{"another field for the parameters", rftField(0xE206, Bytes(27, 0)), 1},
                        Case{"a field of no head class after them", params + rftField(0xEA01), 1}}) {
    RftFile f;
    f.headFields = c.headFields;
    f.text(RftText().text("x").ret());
    Conversion conv = convert(f);
    EXPECT_EQ(conv.result, c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(conv.text, "x\n") << c.what;
    }
  }
  // The primary format unit in another field.
  Bytes file = RftFile().build();
  // The opening field takes 5 bytes, the parameters 5 + 27 = 32 and the field that opens the
  // format unit 5. Byte 3 of the next field, at 45, is the low byte of its type.
  file[5 + 32 + 5 + 3] = 0x09;  // 0xE201 -> 0xE209
  EXPECT_EQ(convert(file).result, 1);
}

TEST_F(RftOpenTest, AHeadCutByTheEndOfTheFileIsDamaged) {
  RftFile f;
  f.withAlternate = true;
  f.text(RftText().text("x").ret());
  Bytes whole = f.build();
  RftFile bare;
  bare.withAlternate = true;
  Bytes head = bare.build();
  ASSERT_LT(head.size(), whole.size());
  // Past its end the file reads as 0xFF bytes, which no head field is: the
  // answer is the file's state, not a head laid out wrongly.
  for (size_t cut : {size_t(3), size_t(20), head.size() / 2, head.size() - 1}) {
    Conversion c = convert(Bytes(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EQ(c.result, ERR_DAMAGED) << cut;
  }
  // A whole head and no text is an empty document.
  Conversion empty = convert(head);
  // Reading stops exactly at the file's end here, and headRead throws only past it.
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.text, "");
}

TEST_F(RftOpenTest, PageAndParagraphParametersBecomeThePageAndTheIndents) {
  RftFile f;
  f.primary.page = {11904, 16836, 1656, 15420};
  f.primary.para.left = 2160;
  f.primary.para.textRight = 11904 - 1800;
  f.primary.para.lineHeight = 360;
  f.primary.para.spacing = 4;
  f.text(RftText().text("body").ret());
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto pages = recordsWithCode(c.records, REC_PAGE_SETUP);
  ASSERT_EQ(pages.size(), 1u);
  PageSetup p = payloadHeadAs<PageSetup>(*pages[0]);
  EXPECT_EQ(p.width, 11904);
  EXPECT_EQ(p.height, 16836);
  EXPECT_EQ(p.marginTop, 1656 - 360);  // the first line's top
  EXPECT_EQ(p.marginBottom, 16836 - 15420);
  EXPECT_EQ(p.marginLeft, 1440);
  EXPECT_EQ(p.marginRight, 1440);
  ParaProps para = inForceAt<ParaProps>(c.records, "body", REC_PARA_PROPS);
  // The page margins stay at 1440 and the rest becomes indents: 2160 - 1440 = 720 on the left, and
  // on the right 1800 - 1440 = 360.
  EXPECT_EQ(para.leftIndent, 720);
  EXPECT_EQ(para.firstIndent, 720);
  EXPECT_EQ(para.rightIndent, 360);
  EXPECT_EQ(para.lineHeight, 360);
  // In 1/1000 line: a spacing of 4 means two lines.
  EXPECT_EQ(para.lineSpacing, 2000);
}

TEST_F(RftOpenTest, ALineHeightOfZeroAndANarrowMarginTakeTheirLeast) {
  RftFile f;
  // A margin under 1440 counts as 1440, so 720 on the left and 100 on the right give indents of 0,
  // not negative ones.
  f.primary.para.lineHeight = 0;
  f.primary.para.left = 720;
  f.primary.para.textRight = 12240 - 100;
  f.text(RftText().text("body").ret());
  Conversion c = convert(f);
  ParaProps para = inForceAt<ParaProps>(c.records, "body", REC_PARA_PROPS);
  EXPECT_EQ(para.leftIndent, 0);
  EXPECT_EQ(para.rightIndent, 0);
  EXPECT_EQ(para.lineHeight, 240);
}

TEST_F(RftOpenTest, AlignmentCodesAndCharacterWidths) {
  struct Case {
    uint8_t align;
    int16_t charWidth;
    int16_t alignment;
    int16_t size;
  };
  // Codes 2 and 3 change places on the way to the paragraph properties, and the unknown code 9
  // falls back to 1. The character size is 5/3 of the width: 120 gives 200.
  for (const Case& k :
       {Case{1, 144, 1, 240}, Case{2, 120, 3, 200}, Case{3, 144, 2, 240}, Case{4, 96, 4, 160}, Case{9, 144, 1, 240}}) {
    RftFile f;
    f.primary.para.align = k.align;
    f.primary.para.charWidth = k.charWidth;
    f.primary.para.fontId = 85;
    f.text(RftText().text("word").ret());
    Conversion c = convert(f);
    EXPECT_EQ(inForceAt<ParaProps>(c.records, "word", REC_PARA_PROPS).alignment, k.alignment) << int(k.align);
    CharProps chars = inForceAt<CharProps>(c.records, "word", REC_CHAR_PROPS);
    EXPECT_EQ(chars.size, k.size) << k.charWidth;
    EXPECT_EQ(chars.font, 85);
  }
}

TEST_F(RftOpenTest, TabParametersGiveTheParagraphsStops) {
  struct Case {
    const char* what;
    uint8_t unitFlag;
    int16_t charWidth;
    std::vector<RftTab> tabs;
    std::vector<TabStop> stops;
  };
  // With unit flag 0 a position is a column counted from 1: column 11 at a width of 144 gives (11
  // - 1) * 144 = 1440. With flag 1 it is taken as it stands. A stop that is not decimal keeps the
  // align character of the last decimal one before it, and 0 if there was none.
  const std::vector<Case> cases = {
      {"in characters", 0, 144, {{3, 11}}, {{1440, TAB_CENTER, 0, 0}}},
      {"a decimal character stays", 1, 144, {{1, 10}, {0, 20}}, {{10, TAB_DECIMAL, '.', 0}, {20, TAB_LEFT, '.', 0}}},
      {"every kind",
       1,
       144,
       {{4, 100}, {2, 200}, {5, 300}, {0, 400}},
       {{100, TAB_RIGHT, 0, 0}, {200, TAB_DECIMAL, ',', 0}, {300, TAB_DECIMAL, ':', 0}, {400, TAB_LEFT, ':', 0}}},
  };
  for (const Case& k : cases) {
    RftFile f;
    f.primary.tabUnitFlag = k.unitFlag;
    f.primary.para.charWidth = k.charWidth;
    f.primary.tabs = k.tabs;
    f.text(RftText().text("t").ret());
    Conversion c = convert(f);
    ParaProps para = inForceAt<ParaProps>(c.records, "t", REC_PARA_PROPS);
    // The loop below indexes by the expected stops, so a wrong count has to end the test first.
    ASSERT_EQ(para.tabCount, static_cast<int16_t>(k.stops.size())) << k.what;
    for (size_t i = 0; i < k.stops.size(); ++i) {
      EXPECT_EQ(para.tabs[i].position, k.stops[i].position) << k.what << " " << i;
      EXPECT_EQ(para.tabs[i].kind, k.stops[i].kind) << k.what << " " << i;
      EXPECT_EQ(para.tabs[i].alignChar, k.stops[i].alignChar) << k.what << " " << i;
    }
  }
}

TEST_F(RftOpenTest, TheAlternateFormatUnitComesInAndGoesOut) {
  for (bool samePage : {true, false}) {
    RftFile f;
    f.withAlternate = true;
    f.alternate.para.left = 2880;
    if (!samePage) f.alternate.page.width = 11904;
    f.text(RftText().text("first").ret())
        .field(0xE302)
        .text(RftText().text("second").ret())
        .field(0xE301)
        .text(RftText().text("third").ret());
    Conversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.text, "first\nsecond\nthird\n");
    EXPECT_EQ(inForceAt<ParaProps>(c.records, "first", REC_PARA_PROPS).leftIndent, 0);
    // 2880 - 1440; the third text then shows that the primary unit comes back unchanged.
    EXPECT_EQ(inForceAt<ParaProps>(c.records, "second", REC_PARA_PROPS).leftIndent, 1440);
    EXPECT_EQ(inForceAt<ParaProps>(c.records, "third", REC_PARA_PROPS).leftIndent, 0);
    // The page setup goes out again only when it changed.
    EXPECT_EQ(recordsWithCode(c.records, REC_PAGE_SETUP).size(), samePage ? 1u : 3u) << samePage;
  }
}

TEST_F(RftOpenTest, APageFieldBringsItsOwnFormat) {
  RftFile f;
  RftFormatUnit wide;
  wide.para.left = 4320;
  // The field carries a whole format unit's payload, whose left margin of 4320 gives an indent of
  // 4320 - 1440 = 2880 from there on.
  f.text(RftText().text("before").ret()).field(0xE204, wide.payload()).text(RftText().text("after").ret());
  Conversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "before", REC_PARA_PROPS).leftIndent, 0);
  EXPECT_EQ(inForceAt<ParaProps>(c.records, "after", REC_PARA_PROPS).leftIndent, 2880);
}

}  // namespace
