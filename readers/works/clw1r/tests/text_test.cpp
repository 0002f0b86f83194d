// Text zones: paragraphs, rulers, style runs, chunks, breaks, fields, tabs.
#include "clw_documents.h"
#include "clw_harness.h"

namespace {

using ClwTextTest = ClwTest;

TEST_F(ClwTextTest, ParagraphsOfBothVersionsAreTheSame) {
  ClwConversion v1 = convert(clwStyledText(1));
  ClwFile second = clwStyledText(2);
  second.styles.clear();  // version 1 has no style sheet
  ClwConversion v2 = convert(second);
  ASSERT_EQ(v1.result, 0);
  ASSERT_EQ(v2.result, 0);
  // The last line end is not in the zone's text. It is the empty paragraph that closes each body
  // text.
  EXPECT_EQ(v2.text,
            "A centred title\nPlain words then bold and italic words.\n"
            "An indented paragraph with tabs\tone\ttwo.\n\n");
  EXPECT_EQ(v1.text, v2.text);
  // The text alone would not show a difference in how records are grouped, so the shapes are
  // compared as well.
  EXPECT_EQ(clwShape(v1.records), clwShape(v2.records));
}

TEST_F(ClwTextTest, RulersGiveAlignmentIndentsAndTabs) {
  for (uint8_t version : {1, 2}) {
    ClwConversion c = convert(clwStyledText(version));
    ASSERT_EQ(c.result, 0);
    ParaProps title = inForceAt<ParaProps>(c.records, "centred", REC_PARA_PROPS);
    EXPECT_EQ(title.alignment, ALIGN_CENTER);
    ParaProps indented = inForceAt<ParaProps>(c.records, "indented", REC_PARA_PROPS);
    EXPECT_EQ(indented.alignment, ALIGN_LEFT);
    EXPECT_EQ(indented.leftIndent, 720);
    // The first-line indent is stored relative to the left one: 36 points give 720, and 18 less
    // give 720 - 360 = 360.
    EXPECT_EQ(indented.firstIndent, 360);  // relative -18 points
    EXPECT_EQ(indented.rightIndent, 360);
    ASSERT_GE(indented.tabCount, 2);
    // This stop is not among the ruler's own. clw1EmitParaProps adds it after them, yet it stands
    // first here because 720 comes before 1440.
    EXPECT_EQ(indented.tabs[0].position, 720);  // the left indent, first-line hanging
    EXPECT_EQ(indented.tabs[1].position, 1440);
    EXPECT_EQ(indented.tabs[1].kind, TAB_LEFT);
    EXPECT_EQ(indented.tabs[2].position, 2880);
    EXPECT_EQ(indented.tabs[2].kind, TAB_RIGHT);
  }
}

TEST_F(ClwTextTest, StyleRunsGiveCharacterProperties) {
  ClwConversion c = convert(clwStyledText(2));
  ASSERT_EQ(c.result, 0);
  struct Case {
    const char* word;
    // The zero for "indented" matters as much as the others: it shows that the italic before it is
    // switched off again.
    uint32_t attributes;
  } cases[] = {{"Plain", 0}, {"bold", ATTR_BOLD}, {"italic", ATTR_ITALIC}, {"indented", 0}};
  for (const Case& k : cases) {
    const RecFileRecord* r = recordInForce(c.records, k.word, REC_CHAR_PROPS);
    ASSERT_NE(r, nullptr) << k.word;
    EXPECT_EQ(payloadAs<CharProps>(*r).attributes, k.attributes) << k.word;
  }
}

// A run's position counts characters only, while the reader's counter also counts the four length
// bytes between chunks. An error of one in the offsets would shift every run after the first cut,
// which the later words here would show.
TEST_F(ClwTextTest, RunPositionsCountCharactersAcrossChunks) {
  ClwConversion c = convert(clwChunkedText());
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Chunks of text cut in pieces of ten characters, with a bold word at a cut.\n\n");
  // Characters 20 to 23 are bold: the run at a cut starts the next chunk's
  // first character.
  struct Case {
    const char* text;
    uint32_t attributes;
  } cases[] = {
      {"Chunks of text cut i", 0}, {"n pi", ATTR_BOLD}, {"eces of", 0}, {"word ", ATTR_UNDERLINE}, {"at a cut", 0}};
  for (const Case& k : cases) {
    const RecFileRecord* r = recordInForce(c.records, k.text, REC_CHAR_PROPS);
    ASSERT_NE(r, nullptr) << k.text;
    EXPECT_EQ(payloadAs<CharProps>(*r).attributes, k.attributes) << k.text;
  }
}

TEST_F(ClwTextTest, BreakCharacterIsAPageOrColumnBreak) {
  ClwFile f = clwFieldsAndBreaks();
  ClwConversion page = convert(f);
  ASSERT_EQ(page.result, 0);
  // The break ends its paragraph and the rest goes on in a new one, though the file has a single
  // paragraph there.
  EXPECT_NE(clwShape(page.records).find("'First page ends' 102 ) ( 'here on the next.\r' )"), std::string::npos)
      << clwShape(page.records);
  f.columns = 2;
  ClwConversion column = convert(f);
  EXPECT_NE(clwShape(column.records).find("'First page ends' 1201 )"), std::string::npos);
  // With no columns there is neither kind of break: the character is dropped and the words on both
  // sides meet in one paragraph.
  f.columns = 0;
  ClwConversion none = convert(f);
  EXPECT_NE(none.text.find("First page endshere on the next."), std::string::npos);
}

TEST_F(ClwTextTest, FieldsTakeTheirOptionFromTheDocument) {
  // 9 stands for the values past the end of the list, which must give option 0.
  for (uint8_t format : {0, 1, 2, 3, 4, 9}) {
    ClwFile f = clwFieldsAndBreaks();
    f.fieldFormat = format;
    ClwConversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    auto fields = recordsWithCode(c.records, REC_FIELD);
    ASSERT_EQ(fields.size(), 3u);
    FieldHeader date = payloadHeadAs<FieldHeader>(*fields[0]);
    // Indexed by the document's format, so 0 gives option 4, and both 3 and 4 give option 1. Only
    // the first field follows the format; the second keeps option 2 throughout.
    static const int16_t OPTIONS[] = {4, 3, 2, 1, 1};
    EXPECT_EQ(date.kind, 4);
    EXPECT_EQ(date.option, format < 5 ? OPTIONS[format] : 0) << int(format);
    EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[1]).kind, 5);
    EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[1]).option, 2);
    EXPECT_EQ(payloadHeadAs<FieldHeader>(*fields[2]).kind, 1);
  }
}

TEST_F(ClwTextTest, MacintoshCharactersBecomeWindowsAnsi) {
  ClwFile f;
  // In the Macintosh set 0x8E is an e with acute, 0x95 an i with diaeresis, and 0xD2 and 0xD3 the
  // curly double quotes. Windows has them at 0xE9, 0xEF, 0x93 and 0x94.
  f.zones = {clwTextZone("caf\x8E na\x95ve \xD2quoted\xD3\r")};
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string text;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_TEXT)) text.append(r->payload.begin(), r->payload.end());
  EXPECT_EQ(text, "caf\xE9 na\xEFve \x93quoted\x94\r\r");
}

TEST_F(ClwTextTest, ParagraphCountZeroEmitsOnlyTheClosingParagraph) {
  ClwFile f = clwStyledText(2);
  // The text is still in the zone. The count alone keeps it from being read.
  f.zones[0].paragraphs = 0;
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "\n");
}

TEST_F(ClwTextTest, AParagraphCountBeyondTheTextEndsAtTheText) {
  ClwFile f = clwStyledText(2);
  // The count still fits its 16 bits, so it is the end of the text that must stop the reading, not
  // the number of paragraphs.
  f.zones[0].paragraphs = 60000;
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 16), "A centred title\n");
  EXPECT_NE(c.text.find("two.\n"), std::string::npos);
}

}  // namespace
