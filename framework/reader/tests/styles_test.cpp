// Style groups, style application, tab-stop lists and the property queries.
#include <cstring>

#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/queries.h"
#include "framework/reader/recfile_print.h"
#include "framework/reader/stream.h"
#include "framework/reader/styles.h"
#include "framework/reader/writer.h"
#include "reader_fixture.h"

// Styles are defined through the record writer and then checked from two sides: the records they
// leave in the stream and what the property queries return for them. A style test opens a style
// group, puts its property codes, closes the group, and after that either parses the stream or
// applies the style to default records. The style must be closed before it is queried. The later
// tests need no stream for most of their work: they call the tab-stop, colour and difference
// functions directly on property records built in place.
class StyleTest : public RecordTest {
 protected:
  void beginStyle(int16_t id, int16_t kind, int16_t basedOn, uint16_t flags, const char* name = "S") {
    // The definition starts zeroed and the copy stops one byte short of the name's size, so a long
    // name is cut and still ends in a zero. The ASSERTs leave only this helper, so a test goes on
    // after one fails here.
    StyleDef def{id, kind, basedOn, flags, {}};
    std::strncpy(def.name, name, sizeof def.name - 1);
    ASSERT_EQ(put(EMIT_GROUP_BEGIN, GROUP_STYLE), 0);
    ASSERT_EQ(putData(EMIT_STYLE_DEF, &def), 0);
  }
  void endStyle() { ASSERT_EQ(put(EMIT_GROUP_END, GROUP_STYLE), 0); }
  int16_t query(int16_t code, void* a, void* b = nullptr, void* c = nullptr) {
    // The query code travels by address like its arguments, so it has to be a variable. The one
    // return value carries a size, a yes or no, an index or an error, depending on the code.
    return recStreamCommand(STREAM_CMD_QUERY, &code, a, b, c);
  }
  // A style's effect on default records.
  void applied(int16_t id, ParaProps* para, CharProps* chars) {
    *para = PARA_PROPS_DEFAULT;
    *chars = CHAR_PROPS_DEFAULT;
    // The query changes the two records in place, so they are set to the defaults first. Without
    // that, a second call in the same test would add to the first one's result.
    ASSERT_EQ(query(QUERY_APPLY_STYLE, &id, para, chars), 0);
  }
};

TEST_F(StyleTest, ParagraphStyleWithWholePropertiesHasNoChanges) {
  beginStyle(1, STYLE_KIND_PARA, 0, 0, "Body");
  put(EMIT_ALIGN, 3);
  put(EMIT_FONT, 5);
  endStyle();
  RecFile f = parsed();
  // Group records read as code:group and the others as their bare code. The style definition
  // (1100) is followed by one whole paragraph record (200) and one whole character record (101),
  // not by a record for each code put.
  ASSERT_EQ(summarize(f), "1:10 1100 200 101 2:10");
  EXPECT_EQ(recDescribe(f.records[1]), "REC_STYLE_DEF id=1 kind=2 based=0 flags=0x0000 name=\"Body\"");
  ParaProps para;
  CharProps chars;
  int16_t id = 1;
  EXPECT_EQ(query(QUERY_STYLE_PARA, &id, &para), int16_t(sizeof(ParaProps)));
  EXPECT_EQ(para.alignment, 3);
  EXPECT_EQ(query(QUERY_STYLE_CHAR, &id, &chars), int16_t(sizeof(CharProps)));
  EXPECT_EQ(chars.font, 5);
  // The stored style and the file record must agree in every byte, fields left at their defaults
  // included.
  EXPECT_EQ(std::memcmp(&para, f.records[2].payload.data(), sizeof para), 0);
  EXPECT_EQ(std::memcmp(&chars, f.records[3].payload.data(), sizeof chars), 0);
  EXPECT_EQ(query(QUERY_STYLE_CHANGES, &id), 0);
}

TEST_F(StyleTest, RelativeStyleIsWrittenAsChangesAndAppliesItsBaseFirst) {
  beginStyle(7, STYLE_KIND_PARA, 0, 0);
  put(EMIT_ALIGN, 3);
  put(EMIT_SPACE_AFTER, 120);
  endStyle();
  beginStyle(8, STYLE_KIND_PARA, 7, STYLEDEF_RELATIVE);
  put(EMIT_LEFT_INDENT, 720);
  put(EMIT_FONT, 5);
  endStyle();
  RecFile f = parsed();
  // The relative style writes one change record (1101) for each code in place of whole property
  // records, so the fields it doesn't mention stay open for its base to supply.
  ASSERT_EQ(summarize(f), "1:10 1100 200 2:10 1:10 1100 1101 1101 2:10");
  EXPECT_EQ(recDescribe(f.records[6]), "REC_STYLE_CHANGE EMIT_LEFT_INDENT 720");
  EXPECT_EQ(recDescribe(f.records[7]), "REC_STYLE_CHANGE EMIT_FONT 5");
  ParaProps para;
  CharProps chars;
  applied(8, &para, &chars);
  // Alignment 3 and spacing 120 come from style 7, while the indent of 720 and font 5 come from
  // style 8's own changes.
  EXPECT_EQ(para.alignment, 3);
  EXPECT_EQ(para.spaceAfter, 120);
  EXPECT_EQ(para.leftIndent, 720);
  EXPECT_EQ(para.stylePresent, 1);
  EXPECT_EQ(chars.font, 5);
}

TEST_F(StyleTest, StylesBasedOnThemselvesAreAppliedOnce) {
  // The codes that add make a repeat visible: style 20 is its own base, and applying it twice
  // would give an indent of 200 instead of 100.
  beginStyle(20, STYLE_KIND_PARA, 20, STYLEDEF_RELATIVE);
  put(EMIT_LEFT_INDENT_ADD, 100);
  endStyle();
  // Styles 21 and 22 name each other as base. Applying 21 must reach 22 once and then stop, which
  // gives 10 from one and 1 from the other.
  beginStyle(21, STYLE_KIND_PARA, 22, STYLEDEF_RELATIVE);
  put(EMIT_RIGHT_INDENT_ADD, 10);
  endStyle();
  beginStyle(22, STYLE_KIND_PARA, 21, STYLEDEF_RELATIVE);
  put(EMIT_FIRST_INDENT_ADD, 1);
  endStyle();
  beginStyle(23, STYLE_KIND_CHAR, 0, STYLEDEF_CHANGES_ONLY);
  // This loop runs through the style's own changes and not through its base: the style switches
  // itself on while it is being applied.
  put(EMIT_CHAR_STYLE_ON, 23);
  put(EMIT_SIZE, 300);
  endStyle();
  ParaProps para;
  CharProps chars;
  applied(20, &para, &chars);
  EXPECT_EQ(para.leftIndent, 100);
  applied(21, &para, &chars);
  EXPECT_EQ(para.rightIndent, 10);
  EXPECT_EQ(para.firstIndent, 1);
  applied(23, &para, &chars);
  EXPECT_EQ(chars.size, 300);
  // Through the writer too.
  put(EMIT_PARA_BEGIN);
  EXPECT_EQ(put(EMIT_PARA_STYLE, 21), 0);
  EXPECT_EQ(put(EMIT_CHAR_STYLE_ON, 23), 0);
  EXPECT_EQ(put(EMIT_PARA_END), 0);
}

TEST_F(StyleTest, StylesThatFanOutAreCutOff) {
  // Each style switches the next one on twice: unbounded, applying the first
  // would touch 2^30 styles.
  for (int16_t id = 100; id < 130; ++id) {
    // Style 129 refers to style 130, which is never defined, so the chain also ends in an unknown
    // id.
    beginStyle(id, STYLE_KIND_PARA, 0, STYLEDEF_CHANGES_ONLY);
    put(EMIT_PARA_STYLE, id + 1);
    put(EMIT_PARA_STYLE, id + 1);
    put(EMIT_LEFT_INDENT_ADD, 1);
    endStyle();
  }
  ParaProps para;
  CharProps chars;
  applied(100, &para, &chars);
  // The cut-off is not an error, since applied() expects 0, and the work done before it is kept.
  // The upper limit is a loose bound and not the exact count.
  EXPECT_GT(para.leftIndent, 0);
  EXPECT_LE(para.leftIndent, 1024);
}

TEST_F(StyleTest, ReplayGoesOnPastATabStopThatIsNotThere) {
  beginStyle(4, STYLE_KIND_PARA, 0, STYLEDEF_CHANGES_ONLY);
  put(EMIT_TAB_CLEAR, 500);
  put(EMIT_LEFT_INDENT, 720);
  endStyle();
  int16_t id = 4;
  // Each of the two changes takes 8 bytes: a code word, a length word and a 4-byte value.
  EXPECT_EQ(query(QUERY_STYLE_CHANGES, &id), 16);
  ParaProps para;
  CharProps chars;
  applied(4, &para, &chars);
  EXPECT_EQ(para.leftIndent, 720);
}

TEST_F(StyleTest, StyleChangesAreCopiedWithinTheCallersRoom) {
  beginStyle(2, STYLE_KIND_PARA, 0, STYLEDEF_CHANGES_ONLY);
  put(EMIT_LEFT_INDENT, 720);
  TabStop tab{1440, TAB_RIGHT, 0, '.'};
  putData(EMIT_TAB_SET, &tab);
  put(EMIT_TABS_CLEAR);
  endStyle();
  int16_t id = 2;
  // The tab stop has a 6-byte payload after its 4-byte header, and clearing all the stops has a
  // header only.
  EXPECT_EQ(query(QUERY_STYLE_CHANGES, &id), 8 + 10 + 4);
  uint8_t all[64];
  EXPECT_EQ(query(QUERY_STYLE_CHANGES, &id, all), 22);
  // Code 203 and length 4 as little-endian words, then 720, which is 0x02D0, as a 4-byte value.
  const uint8_t first[8] = {203, 0, 4, 0, 0xD0, 0x02, 0, 0};
  EXPECT_EQ(std::memcmp(all, first, 8), 0);
  const uint8_t second[4] = {208, 0, 6, 0};
  EXPECT_EQ(std::memcmp(all + 8, second, 4), 0);
  EXPECT_EQ(std::memcmp(all + 12, &tab, sizeof tab), 0);
  uint8_t some[16];
  std::memset(some, 0xEE, sizeof some);
  // Room for exactly the first change. The result is still the full 22, so a caller can tell that
  // its buffer was too small, and the 0xEE after the eighth byte shows that nothing was written
  // beyond the room.
  uint16_t room = 8;
  EXPECT_EQ(query(QUERY_STYLE_CHANGES, &id, some, &room), 22);
  EXPECT_EQ(std::memcmp(some, first, 8), 0);
  EXPECT_EQ(some[8], 0xEE);
  int16_t missing = 99;
  EXPECT_EQ(query(QUERY_STYLE_CHANGES, &missing, all), ERR_STYLE_NOT_FOUND);
  ParaProps para;
  EXPECT_EQ(query(QUERY_STYLE_PARA, &missing, &para), ERR_STYLE_NOT_FOUND);
}

TEST_F(StyleTest, StyleTests) {
  beginStyle(1, STYLE_KIND_CHAR, 0, STYLEDEF_CHANGES_ONLY);
  put(EMIT_FONT, 3);
  endStyle();
  beginStyle(2, STYLE_KIND_PARA, 0, STYLEDEF_CHANGES_ONLY);
  int32_t borders[2] = {0x01010101, 0x000F0000};
  putData(EMIT_BORDERS, borders);
  endStyle();
  beginStyle(3, STYLE_KIND_PARA, 0, 0);
  endStyle();
  struct Case {
    int16_t id;
    int16_t hasPara;
    int16_t hasChar;
  };
  // Style 3 has whole properties but sets nothing, and still counts as having paragraph
  // properties. The undefined style 99 answers 0 to both questions, so a 0 here doesn't prove that
  // the style exists.
  for (Case c : {Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 1, 0}, Case{99, 0, 0}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(query(QUERY_STYLE_HAS_PARA, &c.id), c.hasPara);
    EXPECT_EQ(query(QUERY_STYLE_HAS_CHAR, &c.id), c.hasChar);
  }
}

TEST_F(StyleTest, StylesDoNotNest) {
  beginStyle(1, STYLE_KIND_PARA, 0, 0);
  // The refused begin writes no record and leaves the outer style open: the alignment still lands
  // in it, and a single end closes it.
  EXPECT_EQ(put(EMIT_GROUP_BEGIN, GROUP_STYLE), ERR_NESTING);
  put(EMIT_ALIGN, 2);
  endStyle();
  EXPECT_EQ(summary(), "1:10 1100 200 2:10");
  EXPECT_EQ(recStyleCount(), 1);
  EXPECT_EQ(put(EMIT_GROUP_END, GROUP_STYLE), ERR_GROUP_UNDERFLOW);
}

TEST_F(StyleTest, UnknownStyleIdsAreSkippedSilently) {
  put(EMIT_PARA_BEGIN);
  EXPECT_EQ(put(EMIT_PARA_STYLE, 99), 0);
  EXPECT_EQ(put(EMIT_CHAR_STYLE_ON, 98), 0);
  chars("x");
  put(EMIT_PARA_END);
  RecFile f = parsed();
  // Neither style leaves a mark (201) in the records, and the paragraph is written as if the codes
  // had not been put.
  EXPECT_EQ(summarize(f), "1:1 203 200 104 101 100/1 2:1");
  ParaProps p;
  std::memcpy(&p, f.records[2].payload.data(), sizeof p);
  EXPECT_EQ(p.stylePresent, 0);
  EXPECT_EQ(recStreamError(), 0);
}

TEST_F(StyleTest, ApplyChangeQueryReportsAMissingTabStop) {
  // A change passed to this query is a code and its value with no length word between them, 6
  // bytes instead of the 8 it takes in a style's stored list.
  uint8_t change[6];
  int16_t code = EMIT_TAB_CLEAR;
  int32_t position = 720;
  std::memcpy(change, &code, 2);
  std::memcpy(change + 2, &position, 4);
  ParaProps para = PARA_PROPS_DEFAULT;
  CharProps chars = CHAR_PROPS_DEFAULT;
  // Here the missing stop is reported to the caller, whereas replaying a whole style passes over
  // it.
  EXPECT_EQ(query(QUERY_APPLY_CHANGE, change, &para, &chars), -1);
  code = EMIT_SIZE;
  position = 480;
  std::memcpy(change, &code, 2);
  std::memcpy(change + 2, &position, 4);
  EXPECT_EQ(query(QUERY_APPLY_CHANGE, change, &para, &chars), 0);
  EXPECT_EQ(chars.size, 480);
}

namespace {

ParaProps withTabs(std::initializer_list<int16_t> positions) {
  ParaProps p = PARA_PROPS_DEFAULT;
  // Stops are appended in the order given, without sorting, so that a test can build a list out of
  // order. Nothing checks the count against PARA_MAX_TABS.
  for (int16_t pos : positions) p.tabs[p.tabCount++] = TabStop{pos, TAB_LEFT, 0, 0};
  return p;
}

std::vector<int16_t> positions(const ParaProps& p) {
  std::vector<int16_t> v;
  for (int i = 0; i < p.tabCount; ++i) v.push_back(p.tabs[i].position);
  return v;
}

ParaProps fullList() {
  ParaProps p = PARA_PROPS_DEFAULT;
  // Positions run 100, 200 and so on up to 100 times PARA_MAX_TABS, leaving gaps of 100 for new
  // stops.
  for (int i = 0; i < PARA_MAX_TABS; ++i) p.tabs[p.tabCount++] = TabStop{int16_t(100 * (i + 1)), TAB_LEFT, 0, 0};
  return p;
}

}  // namespace

TEST(TabStops, Insertion) {
  ParaProps p = withTabs({});
  TabStop t{720, TAB_LEFT, 0, 0};
  recInsertTab(&t, &p);
  EXPECT_EQ(positions(p), (std::vector<int16_t>{720}));
  // A stop at a position already in the list takes the old one's place, so the count stays at 1.
  TabStop replace{720, TAB_DECIMAL, ',', '.'};
  recInsertTab(&replace, &p);
  ASSERT_EQ(p.tabCount, 1);
  EXPECT_EQ(p.tabs[0].kind, TAB_DECIMAL);
  TabStop before{-100, TAB_LEFT, 0, 0};
  recInsertTab(&before, &p);
  TabStop after{1440, TAB_LEFT, 0, 0};
  recInsertTab(&after, &p);
  EXPECT_EQ(positions(p), (std::vector<int16_t>{-100, 720, 1440}));
}

TEST(TabStops, AListOutOfOrderTakesTheNewStopBeforeTheFirstNotBeforeIt) {
  // A style's list read back from a file need not be in order.
  ParaProps p = withTabs({300, 100});
  TabStop t{200, TAB_LEFT, 0, 0};
  recInsertTab(&t, &p);
  EXPECT_EQ(positions(p), (std::vector<int16_t>{200, 300, 100}));
  // The search stops at 200, the first position not below 100, and inserts there. The equal stop
  // further on is never reached, so 100 is in the list twice and the old one keeps its kind.
  TabStop again{100, TAB_RIGHT, 0, 0};
  recInsertTab(&again, &p);
  EXPECT_EQ(positions(p), (std::vector<int16_t>{100, 200, 300, 100}));
  EXPECT_EQ(p.tabs[3].kind, TAB_LEFT);
}

TEST(TabStops, AFullListDropsItsLastStop) {
  ParaProps p = fullList();
  TabStop t{2350, TAB_RIGHT, 0, 0};  // before the last, 2400
  recInsertTab(&t, &p);
  ASSERT_EQ(p.tabCount, PARA_MAX_TABS);
  EXPECT_EQ(p.tabs[23].position, 2350);
  EXPECT_EQ(p.tabs[22].position, 2300);
  p = fullList();
  // This stop belongs after the last one of a full list, so it is the new stop that is dropped.
  TabStop past{3000, TAB_RIGHT, 0, 0};
  recInsertTab(&past, &p);
  EXPECT_EQ(positions(p), positions(fullList()));
  TabStop first{50, TAB_RIGHT, 0, 0};
  recInsertTab(&first, &p);
  EXPECT_EQ(p.tabs[0].position, 50);
  EXPECT_EQ(p.tabs[23].position, 2300);
}

TEST(TabStops, Removal) {
  ParaProps p = withTabs({100, 200, 300});
  EXPECT_EQ(recDeleteTab(250, &p), -1);
  EXPECT_EQ(recDeleteTab(200, &p), 0);
  EXPECT_EQ(positions(p), (std::vector<int16_t>{100, 300}));
  ParaProps negative = withTabs({-5});
  // 65531 and -5 have the same low 16 bits, so comparing in 16 bits would remove the wrong stop.
  EXPECT_EQ(recDeleteTab(65531, &negative), -1);  // widened with its sign
  EXPECT_EQ(recDeleteTab(-5, &negative), 0);
}

TEST(TabStops, ACountOutOfRangeIsTakenAsItsBound) {
  ParaProps p = fullList();
  p.tabCount = 300;
  TabStop t{50, TAB_LEFT, 0, 0};
  recInsertTab(&t, &p);
  EXPECT_EQ(p.tabCount, PARA_MAX_TABS);
  p.tabCount = -3;
  // A count of -3 is taken as 0, so the stop at 50 still lying in the first entry is not found.
  EXPECT_EQ(recDeleteTab(50, &p), -1);
  recInsertTab(&t, &p);
  EXPECT_EQ(p.tabCount, 1);
}

TEST(ColorIndex, NearestEntry) {
  struct Case {
    uint32_t color;
    int16_t index;
  };
  for (Case c : {Case{0x000000, 0}, Case{0xFFFFFF, 1}, Case{0xFE0101, 2}, Case{0x660066, 10}, Case{0x0066FF, 16},
                 Case{0x7F7F7E, 11}}) {
    SCOPED_TRACE(c.color);
    // A null palette selects the built-in one, and the query must give the same index as the
    // direct call.
    EXPECT_EQ(recColorIndex(c.color, nullptr), c.index);
    int16_t code = QUERY_COLOR_INDEX;
    EXPECT_EQ(recStreamCommand(STREAM_CMD_QUERY, &code, &c.color, nullptr, nullptr), c.index);
  }
  const uint32_t palette[] = {0xFF0000, 0x00FF00, 0x00FF00, PALETTE_END};
  EXPECT_EQ(recColorIndex(0x00C800, palette), 1);
  EXPECT_EQ(recColorIndex(0x0000FF, palette), 0);  // equal distances: the first
}

TEST(PropertyDiff, EqualRecordsGiveZeroAndAClearedDifference) {
  CharProps a = CHAR_PROPS_DEFAULT, b = CHAR_PROPS_DEFAULT, d;
  // The filler shows that equal records clear the whole difference, including fields that a
  // differing pair leaves alone.
  std::memset(&d, 0x5A, sizeof d);
  EXPECT_EQ(recCharDiff(&a, &b, &d), 0);
  const CharProps zero{};
  EXPECT_EQ(std::memcmp(&d, &zero, sizeof d), 0);
  ParaProps pa = PARA_PROPS_DEFAULT, pb = PARA_PROPS_DEFAULT, pd;
  std::memset(&pd, 0x5A, sizeof pd);
  EXPECT_EQ(recParaDiff(&pa, &pb, &pd), 0);
  const ParaProps paraZero{};
  EXPECT_EQ(std::memcmp(&pd, &paraZero, sizeof pd), 0);
}

TEST(PropertyDiff, CharacterDifferencesFieldByField) {
  CharProps a = CHAR_PROPS_DEFAULT, b = CHAR_PROPS_DEFAULT, d{};
  a.font = 2;
  b.font = 5;
  a.attributes = ATTR_BOLD | ATTR_ITALIC;
  b.attributes = ATTR_ITALIC | ATTR_CAPS;
  a.color = 0x10;
  a.byteB = 3;
  // The sign follows the font, where a is lower, although a's colour is higher. Attributes are
  // compared bit by bit: italic is in both and drops out, while bold and caps each remain.
  EXPECT_EQ(recCharDiff(&a, &b, &d), -1);
  EXPECT_EQ(d.font, -3);
  EXPECT_EQ(d.size, 0);
  EXPECT_EQ(d.attributes, uint32_t(ATTR_BOLD | ATTR_CAPS));
  EXPECT_EQ(d.color, 0x10);
  EXPECT_EQ(d.byteB, 3);
  EXPECT_EQ(recCharDiff(&b, &a, &d), 1);
}

TEST(PropertyDiff, ParagraphDifferencesZeroStopsPastEachCount) {
  ParaProps a = withTabs({100, 200});
  ParaProps b = withTabs({100});
  b.tabs[1] = TabStop{999, 4, 1, 1};  // past b's count: meaningless
  a.leftIndent = 720;
  a.borders.kinds[0] = 1;
  ParaProps d{};
  d.stylePresent = 7;
  d.styleId = 8;
  d.borders.sides = 9;
  // The call writes to its inputs as well as to the difference. Without clearing the stale stop in
  // b, the second position would come out as 200 - 999 instead of 200.
  EXPECT_EQ(recParaDiff(&a, &b, &d), 1);
  EXPECT_EQ(b.tabs[1].position, 0);  // cleared in b
  EXPECT_EQ(d.tabCount, 1);
  EXPECT_EQ(d.tabs[1].position, 200);
  EXPECT_EQ(d.tabs[1].kind, TAB_LEFT);
  EXPECT_EQ(d.tabs[0].position, 0);
  EXPECT_EQ(d.leftIndent, 720);
  EXPECT_EQ(d.borders.kinds[0], 1);
  EXPECT_EQ(d.stylePresent, 7);  // left as it was
  EXPECT_EQ(d.styleId, 8);
  EXPECT_EQ(d.borders.sides, 9);
}
