// Headers, footers, notes, columns, tables and boxes.
#include <algorithm>

#include "wpm_harness.h"

using namespace wpmc;

namespace {

// run hands the number 3 to convertBody, so a test need only build its body. The picture test
// builds a whole WpmDocument instead, because it needs a resource beside the body.
class Wpm3Subdocs : public WpmTest {
 protected:
  WpmConversion run(const Bytes& body) const { return convertBody(3, body); }
};

// Takes the first word of each REC_HF_PAGES payload in record order, so a comparison checks the
// count and the order too.
std::vector<int16_t> hfPages(const WpmConversion& c) {
  std::vector<int16_t> out;
  for (const std::vector<int16_t>& w : wpmWords(c.records, REC_HF_PAGES)) out.push_back(w[0]);
  return out;
}

TEST_F(Wpm3Subdocs, HeadersAndFootersWithTheirPages) {
  // The second argument picks the pages: 3 comes out as HF_ALL and 1 as HF_LEFT here, 2 as
  // HF_RIGHT in the next test, and 0 turns the header off.
  WpmConversion r = run(join({headerFooter(0, 3, join({chars("Top"), hardReturn()})),
                              headerFooter(2, 1, join({chars("Bottom"), hardReturn()})), chars("Body"), hardReturn()}));
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.text.substr(0, 5), "Body\n") << r.text;
  EXPECT_NE(r.text.find("Top"), std::string::npos);
  EXPECT_NE(r.text.find("Bottom"), std::string::npos);
  EXPECT_EQ(hfPages(r), (std::vector<int16_t>{HF_ALL, HF_LEFT}));
}

TEST_F(Wpm3Subdocs, ARightPageHeaderAfterAnEveryPageOneLeavesTheLeftPagesEmpty) {
  WpmConversion r = run(join(
      {headerFooter(1, 0, {}), headerFooter(0, 3, chars("every")), headerFooter(0, 2, chars("right")), chars("Body")}));
  // Turning the partner off, then every page, then right pages with pages
  // 4 (left pages turned off) first.
  EXPECT_EQ(hfPages(r), (std::vector<int16_t>{0, HF_ALL, 4, HF_RIGHT}));
}

TEST_F(Wpm3Subdocs, AHeaderTurnedOffUnderAnEveryPagePartnerIsDropped) {
  // Kind 1 already holds all pages when kind 0 is turned off, so no second page setting may appear
  // and the dropped text must not reach the output.
  WpmConversion r =
      run(join({headerFooter(1, 3, chars("partner")), headerFooter(0, 0, chars("dropped")), chars("Body")}));
  EXPECT_EQ(hfPages(r), (std::vector<int16_t>{HF_ALL}));
  EXPECT_EQ(r.text.find("dropped"), std::string::npos);
  EXPECT_NE(r.text.find("Body"), std::string::npos);
}

TEST_F(Wpm3Subdocs, NotesKeepTheirTextAndTheStateAroundThem) {
  // Bold is turned on before the first note and never again, so bold on the word after it shows
  // that the state was restored when the note ended.
  WpmConversion r = run(join({attribute(0, true), chars("before"), note(0, chars("foot")), chars(" after"),
                              hardReturn(), note(1, chars("end")), chars("last")}));
  ASSERT_EQ(r.result, 0);
  std::string shape = wpmShape(r.records);
  EXPECT_NE(shape.find("{4 ( 'foot' ) }4"), std::string::npos) << shape;
  EXPECT_NE(shape.find("{5 ( 'end' ) }5"), std::string::npos) << shape;
  CharProps inNote = inForceAt<CharProps>(r.records, "foot", REC_CHAR_PROPS);
  EXPECT_EQ(inNote.attributes, 0u);
  EXPECT_EQ(inNote.size, 240);
  EXPECT_EQ(inForceAt<CharProps>(r.records, "after", REC_CHAR_PROPS).attributes, ATTR_BOLD);
}

TEST_F(Wpm3Subdocs, ThreeEqualColumns) {
  // The shares of 21845 are each a third of 65535, and a gap of 36 comes out as 360. Three widths
  // of 2640 and two gaps of 360 make 8640.
  WpmConversion r = run(join({columns(1, {{21845, 36}, {21845, 36}, {21845, 36}}), chars("one"), endOfLine(8),
                              chars("two"), hardReturn(), columns(0, {}), chars("after")}));
  std::vector<const RecFileRecord*> rows = recordsWithCode(r.records, REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 1u);
  TableRowDef def = payloadHeadAs<TableRowDef>(*rows[0]);
  ASSERT_EQ(def.columnCount, 3);
  EXPECT_EQ(def.flags, 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(def.columns[k].width, 2640) << k;
  EXPECT_EQ(def.columns[0].spaceBefore, 0);
  EXPECT_EQ(def.columns[0].spaceAfter, 360);
  EXPECT_EQ(def.columns[1].spaceBefore, 360);
  // The third column was given a gap as well, but nothing follows it, so its space after is 0.
  EXPECT_EQ(def.columns[2].spaceAfter, 0);
  std::string shape = wpmShape(r.records);
  EXPECT_NE(shape.find("1200 ( 'one' 1201 'two\r' ) 1202"), std::string::npos) << shape;
  EXPECT_NE(shape.find("1202"), std::string::npos) << shape;
}

TEST_F(Wpm3Subdocs, ATableOfTwoRows) {
  // Line end 22 closes a cell, 24 a row and 26 the table, so a to d fill two rows of two.
  WpmConversion r = run(join({tableDefinition({144, 144}, 2), chars("a"), endOfLine(22), chars("b"), endOfLine(24),
                              chars("c"), endOfLine(22), chars("d"), endOfLine(26), chars("after"), hardReturn()}));
  ASSERT_EQ(r.result, 0);
  std::string shape = wpmShape(r.records);
  EXPECT_EQ(shape.find("{6 {7 400 {8 401 ( 'a' ) }8 {8 401 ( 'b' ) }8 }7 {7 400 {8 401 ( 'c' ) }8 {8 401 ( 'd' ) "
                       "}8 }7 }6"),
            shape.find("{6"))
      << shape;
  std::vector<std::vector<int16_t>> rowDefs = wpmWords(r.records, REC_ROW_DEF);
  ASSERT_EQ(rowDefs.size(), 2u);
  EXPECT_EQ(rowDefs[0][0], 2);
  // The given width of 144 comes out multiplied by 20: 144 x 20 = 2880.
  EXPECT_EQ(rowDefs[0][8], 2880);
}

TEST_F(Wpm3Subdocs, ACellSpanningTwoRowsLeavesACoveredCell) {
  Bytes span = group(0xE2, 2, {0, 0, 0, 1});
  WpmConversion r = run(join({tableDefinition({100, 100}, 2), span, chars("tall"), endOfLine(22), chars("b"),
                              endOfLine(24), chars("d"), endOfLine(26)}));
  std::vector<std::vector<int16_t>> cells = wpmWords(r.records, REC_CELL_DEF);
  // The body holds three cell texts, but the place under the spanning cell needs a definition too,
  // which makes four.
  ASSERT_EQ(cells.size(), 4u) << wpmShape(r.records);
  std::string shape = wpmShape(r.records);
  // The second row starts with the covered cell, empty.
  EXPECT_NE(shape.find("{7 400 {8 401 }8 {8 401 ( 'd' )"), std::string::npos) << shape;
}

TEST_F(Wpm3Subdocs, APictureAndAPlaceholder) {
  WpmDocument d;
  Bytes pict(1100);
  for (size_t i = 0; i < pict.size(); ++i) pict[i] = static_cast<uint8_t>(i);
  d.resources.push_back({"PICT", 9, "", pict});
  // The first box names resource 9, which exists; the last asks for 10, which was not added, so a
  // single picture frame is expected.
  d.add(box(1, 9, 144, 72)).add(box(6, 0, 10, 10)).add(box(1, 10, 10, 10));
  WpmConversion r = convert(d);
  ASSERT_EQ(r.result, 0);
  // Picture data may be spread over several records, so the payloads are joined in order before
  // they are compared with the source bytes.
  Bytes got;
  for (const RecFileRecord* p : recordsWithCode(r.records, REC_PICTURE_DATA))
    got.insert(got.end(), p->payload.begin(), p->payload.end());
  EXPECT_EQ(got, pict);
  std::vector<const RecFileRecord*> frames = recordsWithCode(r.records, REC_PICTURE_FRAME);
  ASSERT_EQ(frames.size(), 1u);
  PictureFrame f = payloadHeadAs<PictureFrame>(*frames[0]);
  EXPECT_EQ(f.rect.bottom, 1440);
  EXPECT_EQ(f.rect.right, 2880);
  EXPECT_NE(r.text.find("[--- Unable To Translate QuickTime Movie ---]"), std::string::npos) << r.text;
}

}  // namespace
