// Headers, footers, footnotes, frames (pictures and sheets) and the zone
// ids they name.
#include "clw_documents.h"
#include "clw_harness.h"

namespace {

using ClwSpecialTest = ClwTest;

TEST_F(ClwSpecialTest, HeaderAndFooterZonesAreEmittedAtTheStart) {
  ClwConversion c = convert(clwHeaderFooter());
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(clwGroupText(c.records, GROUP_HEADER), "Running header words\r");
  EXPECT_EQ(clwGroupText(c.records, GROUP_FOOTER), "Running footer words\r");
  std::string shape = clwShape(c.records);
  // Both before the body, each for all pages, without a closing paragraph.
  EXPECT_LT(shape.find("{3"), shape.find("'The body"));
  EXPECT_NE(shape.find("{2 500 ( 'Running header words\r' ) }2"), std::string::npos) << shape;
  // The two positions agree only if the header's words come before the footer's and are not
  // repeated later.
  EXPECT_EQ(c.text.find("Running"), c.text.rfind("Running header"));  // each once
}

TEST_F(ClwSpecialTest, FootnotesStandInsideTheirParagraph) {
  ClwConversion c = convert(clwFootnotes());
  ASSERT_EQ(c.result, 0);
  // The note's group opens while the paragraph is still open, so the paragraph's text comes in two
  // pieces, one on each side of it.
  EXPECT_NE(clwShape(c.records).find("( 'Text with a note' {4 ( 'First footnote text.\r' ) }4 ' inside it.\r' )"),
            std::string::npos)
      << clwShape(c.records);
  EXPECT_EQ(clwGroupText(c.records, GROUP_FOOTNOTE, 1), "Second footnote text.\r");
  // The notes' zones are not emitted again by the walk.
  EXPECT_EQ(c.text.find("First footnote"), c.text.rfind("First footnote"));
}

TEST_F(ClwSpecialTest, ANoteThatNamesItselfOrNothingIsEmpty) {
  ClwFile self = clwFootnotes();
  self.zones[1].text = "Self \x02 note.\r";
  // The item inside the note names zone 2, the note's own. The inner group must open and close
  // with nothing in it, or the reading would go round without end.
  self.zones[1].specials = {{0, 2}};
  ClwConversion c = convert(self);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(clwShape(c.records).find("{4 ( 'Self ' {4 }4 ' note.\r' ) }4"), std::string::npos) << clwShape(c.records);

  ClwFile nowhere = clwFootnotes();
  // Neither 99 nor -5 is the id of a zone in this document.
  nowhere.zones[0].specials = {{0, 99}, {0, -5}};
  ClwConversion n = convert(nowhere);
  ASSERT_EQ(n.result, 0);
  // The 47 characters are the two paragraphs, 28 and 19 with their line ends. The note characters
  // leave no trace in the words around them.
  EXPECT_EQ(n.text.substr(0, 47), "Text with a note inside it.\nAnother note here.\n");
}

TEST_F(ClwSpecialTest, APictureFrameEmitsThePictureBytes) {
  ClwFile f = clwPictureFrame();
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  Bytes data;
  // The picture may be spread over several records, so their payloads are joined in order before
  // they are compared.
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_PICTURE_DATA))
    data.insert(data.end(), r->payload.begin(), r->payload.end());
  EXPECT_EQ(data, f.zones[1].picture);
  auto frames = recordsWithCode(c.records, REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 1u);
  PictureFrame frame = payloadHeadAs<PictureFrame>(*frames[0]);
  EXPECT_EQ(frame.kind, PICTURE_PICT);
  // The rectangle is in twentieths of a point: 36 points high and 72 wide make 720 by 1440.
  EXPECT_EQ(frame.rect.bottom, 36 * 20);
  EXPECT_EQ(frame.rect.right, 72 * 20);
}

TEST_F(ClwSpecialTest, ADrawingWithoutPictureAndAFrameOfAnotherKindEmitNothing) {
  ClwFile f = clwPictureFrame();
  // The frame still names the drawing's zone, but with no picture in it there must be no frame
  // record either.
  f.zones[1].picture.clear();
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(recordsWithCode(c.records, REC_PICTURE_FRAME).empty());

  // A footnote item met by a frame character is used up all the same.
  ClwFile g = clwPictureFrame();
  g.zones[0].text = "One \x03 two \x03 three.\r";
  // The items are taken in the order of the frame characters. The first is of kind 0, the kind the
  // footnotes use, and yields nothing; the second is of kind 1 and yields the picture. Were the
  // first left in place, the second character would meet it again and no picture would come out.
  g.zones[0].specials = {{0, 2}, {1, 2, 72, 36}};
  ClwConversion d = convert(g);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(recordsWithCode(d.records, REC_PICTURE_FRAME).size(), 1u);
  // The spaces on both sides of the first frame character meet, hence the two after "One".
  EXPECT_NE(clwShape(d.records).find("'One  two ' {9"), std::string::npos) << clwShape(d.records);
}

TEST_F(ClwSpecialTest, ASheetFrameIsATableAfterItsParagraph) {
  ClwConversion c = convert(clwSheetFrame());
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.substr(0, 33), "A table follows  this paragraph.\n");
  std::string shape = clwShape(c.records);
  size_t table = shape.find("{6");
  // This has to stop the test: npos is the largest size_t, so the check that follows would pass
  // without any table.
  ASSERT_NE(table, std::string::npos) << shape;
  EXPECT_LT(shape.find("'A table follows"), table);
  // The table cannot open inside a paragraph, so it waits for the end of the one holding the
  // frame, and the text goes on only after the table's own closing paragraph.
  EXPECT_GT(shape.find("'The text goes on"), shape.find("}6 ( '\r' )"));
  EXPECT_EQ(clwGroupText(c.records, GROUP_TABLE_ROW, 2), "Pears70000");
  // The sheet is not shown a second time by the walk.
  EXPECT_EQ(recordsWithCode(c.records, REC_ROW_DEF).size(), 3u);
}

TEST_F(ClwSpecialTest, TwoFramesOfOneSheetShowItOnce) {
  ClwFile f = clwSheetFrame();
  f.zones[0].text = "First \x03 frame.\rSecond \x03 frame.\rEnd.\r";
  f.zones[0].specials = {{1, 2, 200, 60}, {1, 2, 200, 60}};
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Each table has three rows, so six would mean that the second frame had shown the sheet again.
  EXPECT_EQ(recordsWithCode(c.records, REC_ROW_DEF).size(), 3u);
  // The second frame leaves only its paragraph: the next one follows directly, with no table
  // between.
  EXPECT_NE(c.text.find("Second  frame.\nEnd.\n"), std::string::npos) << c.text;
}

}  // namespace
