// Text records, escape codes, character and paragraph formats, document
// records' header and footer texts, pictures.
#include "wksm_harness.h"

namespace {

class WksmText : public WksmTest {};

TEST_F(WksmText, RecordsThatGoOnMakeOneParagraphEndedByTheMark) {
  WksmFile f = file();
  // The first record has flag 0 and so leaves its paragraph open for the second. Byte 0x8E is the
  // Macintosh code for an accented e, which comes out as the UTF-8 pair C3 A9.
  f.main = {wksmText("caf\x8E and ", false), wksmText("more."), wksmText("Next.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "caf\xC3\xA9 and more.\nNext.\n");
  EXPECT_TRUE(recordsNest(c.records));
}

TEST_F(WksmText, FormatChangesSetFontSizeStyleAndColour) {
  WksmFile f = file();
  // Palette number 190 is red in Works 3.0; Works 2.0's colour 3 is.
  f.main = {wksmText("Plain " + wksmFormat(20, 14, 0x45, works3() ? 190 : 3) + "styled" +
                     wksmFormat(3, 12, 0, works3() ? 255 : 1) + " back")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  CharProps plain = inForceAt<CharProps>(c.records, "Plain", REC_CHAR_PROPS);
  // No escape precedes "Plain", so these are the defaults: file font 3, given out as 4 because
  // font numbers are raised by one, and 12 points as 240 twips.
  EXPECT_EQ(plain.font, 4);
  EXPECT_EQ(plain.size, 240);
  EXPECT_EQ(plain.attributes, 0u);
  CharProps styled = inForceAt<CharProps>(c.records, "styled", REC_CHAR_PROPS);
  EXPECT_EQ(styled.font, 21);
  EXPECT_EQ(styled.size, 280);
  // The style byte 0x45 is 0x40 + 0x04 + 0x01: subscript, underline and bold.
  EXPECT_EQ(styled.attributes, uint32_t{ATTR_SUBSCRIPT | ATTR_UNDERLINE | ATTR_BOLD});
  EXPECT_EQ(styled.color, 0xFF0000);
  CharProps back = inForceAt<CharProps>(c.records, "back", REC_CHAR_PROPS);
  EXPECT_EQ(back.font, 4);
  EXPECT_EQ(back.color, 0);
}

TEST_F(WksmText, ATabTurnsUnderlineOffAroundItself) {
  WksmFile f = file();
  f.main = {wksmText(wksmFormat(3, 12, 0x04, 1) + "a\tb")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "a\tb\n");
  // The tab stays in the text but is not underlined; the style has to come back for "b" with no
  // new escape in the input.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "\t", REC_CHAR_PROPS).attributes & ATTR_UNDERLINE, 0u);
  EXPECT_NE(inForceAt<CharProps>(c.records, "b", REC_CHAR_PROPS).attributes & ATTR_UNDERLINE, 0u);
}

TEST_F(WksmText, MergeNamesShowBetweenAngleBracketsAndTakeTheirFields) {
  WksmFile f = file();
  f.main = {wksmText("Dear " + wksmMerge("Name") + ", of " + wksmMergeLong("City") + ".")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "Dear <Name>, of <City>.\n");
}

TEST_F(WksmText, FieldsAreTimeDateAndPageNumbersInHeadersOnly) {
  WksmFile f = file();
  // Format 1 is the only one here that gives option 2; the time's 2 and the date's 7 both give
  // option 1. The page number code 0x18 yields neither text nor a field in the main text. Its
  // literal is split because "\x18f" would be read as one longer hex escape.
  f.main = {wksmText("a" + wksmField(22, 2) + "b" + wksmField(22, 1) + "c" + wksmField(23, 7) + "d" + wksmField(23, 1) +
                     "e\x18" + "f")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 6), "abcdef");
  std::vector<std::pair<int16_t, int16_t>> fields;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_FIELD)) {
    FieldHeader h = payloadHeadAs<FieldHeader>(*r);
    fields.push_back({h.kind, h.option});
  }
  std::vector<std::pair<int16_t, int16_t>> wanted = {
      {FIELD_TIME, 1}, {FIELD_TIME, 2}, {FIELD_DATE, 1}, {FIELD_DATE, 2}};
  EXPECT_EQ(fields, wanted);
}

TEST_F(WksmText, APageBreakBitBreaksBeforeTheText) {
  WksmFile f = file();
  f.main = {wksmText("One."), wksmText("Two.", true, true)};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto outline = recordOutline(c.records);
  auto brk = std::find(outline.begin(), outline.end(), "PAGE_BREAK");
  ASSERT_NE(brk, outline.end());
  // Searching on from the break, not from the start, proves the order: the break has to come
  // before the text of its own record.
  EXPECT_NE(std::find(brk, outline.end(), "TEXT:Two.\r"), outline.end());
}

TEST_F(WksmText, FormatRecordsSetTheParagraphsThatFollow) {
  WksmFile f = file();
  // The record gives points. The top two bits of a tab word choose the kind (0 left, 1 decimal, 2
  // right, 3 centre) and the other 14 are the position: 0x8120 is a right tab at 0x120 = 288
  // points.
  f.main = {wksmParaFormat('C', 2, 400, 36, 18, {0x0090, 0x40D8, 0x8120, 0xC168}),
            wksmText("Centred."),
            wksmParaFormat('R', 1, 450, 36, 0),
            wksmText("Right."),
            wksmParaFormatCut(wksmParaFormat('F', 1, 300, 72, 72), 12),
            wksmText("Cut.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps centred = inForceAt<ParaProps>(c.records, "Centred", REC_PARA_PROPS);
  EXPECT_EQ(centred.alignment, ALIGN_CENTER);
  EXPECT_EQ(centred.lineSpacing, 1500);
  EXPECT_EQ(centred.leftIndent, 720);
  // The right edge is measured from the left margin, while the indent is measured back from the
  // right one. The text is 12240 - 2880 = 9360 twips wide and the edge is at 400 * 20 = 8000,
  // which leaves 1360.
  EXPECT_EQ(centred.rightIndent, 12240 - 2880 - 8000);
  ASSERT_EQ(centred.tabCount, 4);
  int16_t kinds[4] = {TAB_LEFT, TAB_DECIMAL, TAB_RIGHT, TAB_CENTER};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(centred.tabs[i].position, (144 + 72 * i) * 20) << i;
    EXPECT_EQ(centred.tabs[i].kind, kinds[i]) << i;
  }
  // A first-line indent of 0 takes the left indent in Works 2.0 only.
  ParaProps right = inForceAt<ParaProps>(c.records, "Right", REC_PARA_PROPS);
  EXPECT_EQ(right.alignment, ALIGN_RIGHT);
  EXPECT_EQ(right.firstIndent, works3() ? 0 : 720);
  // Twelve bytes: alignment, spacing and the right edge only.
  ParaProps cut = inForceAt<ParaProps>(c.records, "Cut", REC_PARA_PROPS);
  EXPECT_EQ(cut.alignment, ALIGN_JUSTIFY);
  // The cut removes this record's own left indent of 72 points (1440), which starts at byte 12.
  // The 36 points of the format record before it stay in force: 720.
  EXPECT_EQ(cut.leftIndent, 720);
  EXPECT_EQ(cut.rightIndent, 12240 - 2880 - 6000);
}

TEST_F(WksmText, DocumentRecordsOfWorks2CarryHeaderAndFooterTexts) {
  WksmFile f = file();
  WksmPageDef page;
  page.header = "Letter header";
  page.footer = "";
  page.quickDrawColor = 205;
  f.main = {wksmText("Before."), wksmDocument(version(), page), wksmText("After.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsNest(c.records));
  EXPECT_EQ(c.text.substr(0, 14), "Before.\nAfter.");
  // An empty footer text must not open a footer group at all.
  EXPECT_EQ(c.text.find("[footer]"), std::string::npos);
  if (works3()) {
    EXPECT_EQ(c.text.find("Letter header"), std::string::npos);
    return;
  }
  EXPECT_NE(c.text.find("[header]\nLetter header"), std::string::npos) << c.text;
  CharProps h = inForceAt<CharProps>(c.records, "Letter", REC_CHAR_PROPS);
  // The header takes its look from the document record: font 20 raised by one, the default 10
  // points as 200 twips, and QuickDraw colour 205 as red.
  EXPECT_EQ(h.font, 21);
  EXPECT_EQ(h.size, 200);
  EXPECT_EQ(h.color, 0xFF0000);
  // The header's 10 points must not leak into the body, which goes on at 12 points.
  EXPECT_EQ(inForceAt<CharProps>(c.records, "After", REC_CHAR_PROPS).size, 240);
}

TEST_F(WksmText, APictureLeavesItsMarkInTheParagraph) {
  WksmFile f = file();
  f.main = {wksmText("Before ", false), wksmPicture(700), wksmText(" after.")};
  WksmConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The picture stands between two records of one paragraph, so its mark must not end that
  // paragraph or start a new one.
  EXPECT_EQ(c.text, "Before [QuickDraw] after.\n");
}

}  // namespace
