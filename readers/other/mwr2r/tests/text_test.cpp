// Paragraphs, characters, styles, fields, notes and pictures.
#include "mwr_documents.h"
#include "mwr_harness.h"

namespace {

class MwrTextTest : public MwrTest {};

// The second style has font 20, size 56 and colour 2, which come out as font 20 + 1 = 21, size 56
// * 5 = 280 twips and red. Flags 0x2001 give bold and double underline together.
TEST_F(MwrTextTest, StyleRunsGiveFontSizeAttributesAndColour) {
  MwrFile f;
  f.styles = {MwrStyle{}, MwrStyle{20, 56, 0x2001, 2}};
  f.main.text = "plain BOLD\r";
  // Each run is a style index and a character count: "plain " takes 6 and "BOLD" with its return
  // takes 5, which covers all 11 characters.
  f.main.styleRuns = {{0, 6}, {1, 5}};
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  CharProps plain = inForceAt<CharProps>(c.records, "plain", REC_CHAR_PROPS);
  EXPECT_EQ(plain.font, 4);
  EXPECT_EQ(plain.size, 240);
  EXPECT_EQ(plain.attributes, 0u);
  CharProps bold = inForceAt<CharProps>(c.records, "BOLD", REC_CHAR_PROPS);
  EXPECT_EQ(bold.font, 21);
  EXPECT_EQ(bold.size, 280);
  EXPECT_EQ(bold.attributes, uint32_t{ATTR_BOLD | ATTR_DOUBLE_UNDERLINE});
  EXPECT_EQ(bold.color, 0x00FF0000u);
}

// Alignments are the ruler's values plus one. The first line at 360 lies left of the indent at
// 720, so a tab stop at 720 is put before the ruler's own three, making four.
TEST_F(MwrTextTest, RulersGiveAlignmentIndentsSpacingAndTabs) {
  MwrFile f = mwrSamples()[1].file;
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  ParaProps plain = inForceAt<ParaProps>(c.records, "plain", REC_PARA_PROPS);
  EXPECT_EQ(plain.alignment, 1);
  EXPECT_EQ(plain.lineHeight, 240);  // no extra space, in lines
  ParaProps hanging = inForceAt<ParaProps>(c.records, "hanging", REC_PARA_PROPS);
  EXPECT_EQ(hanging.alignment, 4);
  EXPECT_EQ(hanging.leftIndent, 720);
  EXPECT_EQ(hanging.firstIndent, 360);
  EXPECT_EQ(hanging.lineHeight, 260);  // 12 points and one
  ASSERT_EQ(hanging.tabCount, 4);
  EXPECT_EQ(hanging.tabs[0].position, 720);  // the hanging indent's own
  EXPECT_EQ(hanging.tabs[1].position, 2880);
  EXPECT_EQ(hanging.tabs[1].kind, TAB_CENTER);
  EXPECT_EQ(hanging.tabs[2].kind, TAB_DECIMAL);
  EXPECT_EQ(hanging.tabs[2].leader, '.');
  EXPECT_EQ(hanging.tabs[3].kind, TAB_RIGHT);
  EXPECT_EQ(c.text, "A plain paragraph.\nA hanging one\twith\ttabs.\n");
}

TEST_F(MwrTextTest, UnitsOfSpacing) {
  struct Case {
    double spacing;
    int16_t unit;
    int16_t lineHeight;
  };
  // Spacing is extra to a single unit. In lines, 0 gives (0 + 1) * 240 = 240 and 1 gives 480; in
  // units 0 and 4, 12 gives (12 + 1) * 20 = 260. Unit 1 has no conversion and gives 0.
  const Case cases[] = {{0, -1, 240}, {1, -1, 480}, {12, 0, 260}, {12, 4, 260}, {12, 1, 0}};
  for (const Case& k : cases) {
    MwrFile f;
    f.rulers[0].spacing = k.spacing;
    f.rulers[0].spacingUnit = k.unit;
    f.main = mwrText("words\r");
    MwrConversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(inForceAt<ParaProps>(c.records, "words", REC_PARA_PROPS).lineHeight, k.lineHeight)
        << k.spacing << " in unit " << k.unit;
  }
}

TEST_F(MwrTextTest, TextCodesBecomeCharactersBreaksAndFields) {
  MwrFile f;
  f.main =
      mwrText(std::string("a\x1F"
                          "b\x07"
                          "c\x0C"
                          "d\x8E\x01\x7F"
                          "e\x02\x15\x16\x17\x1A\r",
                          17));
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 3), "a-b");
  // Byte 0x8E is the Macintosh e-acute, seen here as UTF-8. The 0x01 and 0x7F between it and the
  // "e" must leave nothing in the text.
  EXPECT_NE(c.text.find("d\xC3\xA9"
                        "e"),
            std::string::npos)
      << c.text;
  EXPECT_EQ(recordsWithCode(c.records, REC_PAGE_BREAK).size(), 1u);
  std::vector<std::pair<int16_t, int16_t>> fields;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_FIELD))
    fields.push_back({payloadWordAt(*r), payloadWordAt(*r, 2)});
  // Each pair is a field's kind and option, in text order; the three date forms differ by option
  // only.
  EXPECT_EQ(fields, (std::vector<std::pair<int16_t, int16_t>>{{1, 0}, {4, 2}, {4, 3}, {4, 1}, {5, 0}}));
}

TEST_F(MwrTextTest, NotesStandWhereTheirCodesDo) {
  MwrFile f = mwrSamples()[2].file;
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<std::string> outline = recordOutline(c.records);
  size_t notes = 0;
  // The comparison adds 0 or 1, so this counts the footnote groups.
  for (const std::string& s : outline) notes += s == "GROUP_BEGIN:GROUP_FOOTNOTE";
  EXPECT_EQ(notes, 2u);
  EXPECT_NE(c.text.find("The first note."), std::string::npos);
  EXPECT_NE(c.text.find("The second note."), std::string::npos);
  EXPECT_LT(c.text.find("The first note."), c.text.find("The second note."));
  f.endnotes = true;
  MwrConversion e = convert(f);
  ASSERT_EQ(e.result, 0);
  // Turning footnotes into endnotes changes the kind of the groups, not their number.
  EXPECT_EQ(recordsWithCode(e.records, REC_GROUP_BEGIN).size(), recordsWithCode(c.records, REC_GROUP_BEGIN).size());
  bool endnote = false;
  for (const std::string& s : recordOutline(e.records)) endnote |= s == "GROUP_BEGIN:GROUP_ENDNOTE";
  EXPECT_TRUE(endnote);
}

TEST_F(MwrTextTest, PicturesTakeTheirRecordsInReverseOrder) {
  MwrFile f = mwrSamples()[3].file;
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto frames = recordsWithCode(c.records, REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 2u);
  // The frame after the kind word: top, left, bottom, right in twips.
  EXPECT_EQ(payloadWordAt(*frames[0], 2), 0);
  EXPECT_EQ(payloadWordAt(*frames[0], 6), 800);
  EXPECT_EQ(payloadWordAt(*frames[1], 2), 200);
  Bytes data;
  size_t pictures = 0;
  // One picture's data may be spread over several records. Those after the first frame and before
  // the second are joined and compared with the 600 bytes of the picture expected first.
  for (const RecFileRecord& r : c.records.records) {
    if (r.code == REC_PICTURE_FRAME) ++pictures;
    if (r.code == REC_PICTURE_DATA && pictures == 1) data.insert(data.end(), r.payload.begin(), r.payload.end());
  }
  EXPECT_EQ(data, mwrPictBytes(600));
  EXPECT_EQ(c.text.find('\x04'), std::string::npos);
}

// Three picture codes meet a single record: one frame is written, and the two codes left over do
// not make the conversion fail.
TEST_F(MwrTextTest, AMorePictureCodesThanRecordsAreDropped) {
  MwrFile f;
  f.pictures = {{0, 0, 10, 10, mwrPictBytes(8)}};
  f.main = mwrText("one \x04 two \x04 three \x04.\r");
  MwrConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(recordsWithCode(c.records, REC_PICTURE_FRAME).size(), 1u);
}

}  // namespace
