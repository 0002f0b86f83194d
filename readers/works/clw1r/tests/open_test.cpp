// Identification, the front part of a document and the zone walk.
#include "clw_documents.h"
#include "clw_harness.h"
#include "framework/common/result.h"

namespace {

using ClwOpenTest = ClwTest;

Bytes withByte(Bytes file, size_t at, uint8_t value) {
  file[at] = value;
  return file;
}

TEST_F(ClwOpenTest, IdentifiesWordProcessingDocumentsOfBothVersions) {
  Bytes v2 = clwStyledText(2).build();
  Bytes v1 = clwStyledText(1).build();
  struct Case {
    const char* what;
    Bytes file;
    int16_t answer;
  } cases[] = {
      {"version 2", v2, 2},
      {"version 1", v1, 2},
      {"version 2 sheet (kind 2 at 248)", withByte(v2, 248, 2), 0},
      // The kind byte of version 1 does not make a version 2 document.
      {"version 2 with 242 = 1 only", withByte(withByte(v2, 248, 0), 242, 1), 0},
      {"version 3", withByte(v2, 0, 3), 0},
      {"no BOBO", withByte(v2, 5, 'X'), 0},
      {"249 bytes", Bytes(v2.begin(), v2.begin() + 249), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(identify(c.file), c.answer) << c.what;
}

TEST_F(ClwOpenTest, PageSetupAndStylesComeFromTheFrontPart) {
  ClwFile f = clwStyledText(2);
  f.pageWidth = 600;
  f.marginLeft = 50;
  f.marginBottom = 40;
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto pages = recordsWithCode(c.records, REC_PAGE_SETUP);
  ASSERT_EQ(pages.size(), 1u);
  PageSetup page = payloadAs<PageSetup>(*pages[0]);
  EXPECT_EQ(page.width, 12000);
  EXPECT_EQ(page.height, 792 * 20);
  EXPECT_EQ(page.marginLeft, 1000);
  EXPECT_EQ(page.marginBottom, 800);
  auto styles = recordsWithCode(c.records, REC_STYLE_DEF);
  ASSERT_EQ(styles.size(), 1u);
  StyleDef def = payloadAs<StyleDef>(*styles[0]);
  EXPECT_STREQ(def.name, "Emphasis");
  EXPECT_EQ(def.kind, STYLE_KIND_CHAR);
}

TEST_F(ClwOpenTest, FontsAreTheMacintoshNumbersPlusOne) {
  ClwConversion c = convert(clwStyledText(2));
  ASSERT_EQ(c.result, 0);
  // The title is in Helvetica (21), the rest in Times (20).
  CharProps title = inForceAt<CharProps>(c.records, "centred", REC_CHAR_PROPS);
  EXPECT_EQ(title.font, 22);
  EXPECT_EQ(title.size, 360);
  bool helvetica = false;
  for (const RecFileRecord* r : recordsWithCode(c.records, REC_FONT_DEF))
    if (payloadHeadAs<int16_t>(*r) == 22 &&
        std::string(r->payload.begin() + 2, r->payload.end()).find("Helvetica") == 0)
      helvetica = true;
  EXPECT_TRUE(helvetica);
}

TEST_F(ClwOpenTest, ColumnsBecomeATableRowRecord) {
  for (uint8_t version : {1, 2}) {
    ClwFile f = clwStyledText(version);
    f.columns = 2;
    f.columnGap = 20;
    ClwConversion c = convert(f);
    ASSERT_EQ(c.result, 0);
    auto rows = recordsWithCode(c.records, REC_TABLE_ROW);
    ASSERT_EQ(rows.size(), 1u) << int(version);
    TableRowDef def = payloadHeadAs<TableRowDef>(*rows[0]);
    EXPECT_EQ(def.columnCount, 2);
    // (540 - 20) / 2 points each.
    EXPECT_EQ(def.columns[0].width, 260 * 20) << int(version);
  }
  ClwConversion one = convert(clwStyledText(2));
  EXPECT_TRUE(recordsWithCode(one.records, REC_TABLE_ROW).empty());
}

TEST_F(ClwOpenTest, LaterTextZonesReachedByTheWalkArePassedOver) {
  ClwFile f = clwStyledText(2);
  f.zones.push_back(clwTextZone("A loose text zone\r"));
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(c.text.find("centred title"), std::string::npos);
  EXPECT_EQ(c.text.find("loose"), std::string::npos);
}

TEST_F(ClwOpenTest, AZoneCountOfOneGivesOnlyTheFrontPart) {
  ClwFile f = clwStyledText(2);
  f.zoneCountExtra = 0;  // one zone written, counted as one: the table holds none
  ClwConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text.find("title"), std::string::npos);
  EXPECT_EQ(recordsWithCode(c.records, REC_PAGE_SETUP).size(), 1u);
}

TEST_F(ClwOpenTest, AFileThatIsNotClarisWorksIsDamaged) {
  Bytes f = clwStyledText(2).build();
  EXPECT_EQ(convert(withByte(f, 4, 'X')).result, ERR_DAMAGED);
  EXPECT_EQ(convert(withByte(f, 0, 3)).result, ERR_DAMAGED);
}

}  // namespace
