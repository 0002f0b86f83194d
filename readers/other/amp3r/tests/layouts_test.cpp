// Page layouts: the page setup, headers and footers from a layout's
// frames, changes of layout and of columns at page breaks, and the real
// document.
#include "sam_harness.h"
#include "tests/support/host_files.h"
#include "tests/support/records.h"

namespace {

class LayoutsTest : public SamTest {};

SamFrame headerFrame(const std::string& text) {
  SamFrame f;
  f.text = text;
  return f;
}

// The outline up to the body: the layout's headers and footers.
std::string headOutline(const SamConversion& c) {
  size_t first = c.outline.find("H{");
  size_t body = c.outline.find(" (", c.outline.rfind("F{"));
  body = c.outline.find(" (", c.outline.find('}', body));
  return c.outline.substr(first, body - first);
}

SamLayout twoColumns(const std::string& name) {
  SamLayout l;
  l.name = name;
  l.right->columns = {{1440, 5760, {}}, {6480, 10800, {}}};
  return l;
}

TEST_F(LayoutsTest, ThePageSetupIsTheLayoutsRightPage) {
  SamFile f;
  f.layouts[0].right = SamPage{16836, 11904, 1000, 1100, 1200, 1300, {SamColumn{}}, -1};
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::vector<const RecFileRecord*> pages = samRecords(c.records, REC_PAGE_SETUP);
  ASSERT_EQ(pages.size(), 1u);
  PageSetup p = payloadAs<PageSetup>(*pages[0]);
  EXPECT_EQ(p.height, 16836);
  EXPECT_EQ(p.width, 11904);
  EXPECT_EQ(p.marginLeft, 1000);
  EXPECT_EQ(p.marginBottom, 1100);
  EXPECT_EQ(p.marginTop, 1200);
  EXPECT_EQ(p.marginRight, 1300);
}

TEST_F(LayoutsTest, WithoutLeftPagesOneHeaderAndOneFooterForAllPages) {
  SamFile f;
  f.layouts[0].headerRight = headerFrame("Report <+!>title<-!>");
  f.layouts[0].footerRight = headerFrame("");
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(headOutline(c), "H{ pages:1/0 ( 'Report ' 'title' '|' ) } F{ pages:0/0 ( '|' ) }");
  EXPECT_EQ(c.text, "x\n[header]\nReport title\n[footer]\n\n");
}

TEST_F(LayoutsTest, WithLeftPagesTwoOfEach) {
  SamFile f;
  SamLayout& l = f.layouts[0];
  l.left = SamPage{};
  l.headerRight = headerFrame("Odd");
  l.headerLeft = headerFrame("Even");
  l.footerLeft = headerFrame("");
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(headOutline(c),
            "H{ pages:3/0 ( 'Odd|' ) } H{ pages:2/0 ( 'Even|' ) } F{ pages:5/0 ( '|' ) } F{ pages:4/0 ( '|' ) }");
}

TEST_F(LayoutsTest, LayoutFlagsAddAnEmptyHeaderAfterOneWithText) {
  SamFile f;
  SamLayout& l = f.layouts[0];
  l.flags = 0x800 | 0x1000;
  l.headerRight = headerFrame("Head");
  l.footerRight = headerFrame("Foot");
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(headOutline(c),
            "H{ pages:1/0 ( 'Head|' ) } H{ pages:7/0 ( '|' ) } F{ pages:1/0 ( 'Foot|' ) } F{ pages:7/0 ( '|' ) }");
}

TEST_F(LayoutsTest, AHeaderFrameWithoutItsLayoutFrameHeadIsReadAlike) {
  SamFile f;
  f.layouts[0].headerRight = headerFrame("Head");
  f.layouts[0].headerRight->lyfrm = false;
  f.body = "x\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(headOutline(c).substr(0, 26), "H{ pages:1/0 ( 'Head|' ) }");
}

TEST_F(LayoutsTest, APageBreakIntoALayoutChangesColumnsAndHeaders) {
  SamFile f;
  f.layouts.push_back(twoColumns("Two"));
  f.layouts[1].headerRight = headerFrame("Wide");
  f.body = "one<:p</@>Two>\r\n\r\ntwo<:c>half<:p</@>Standard>\r\n\r\nthree\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Into two columns: a columns row; back to one: a section break.
  const std::string two = "cols:2 H{ pages:1/0 ( 'Wide|' ) } F{ pages:0/0 ( '|' ) }";
  EXPECT_NE(c.outline.find("( 'one' PB '|' ) " + two + " ( 'two' CB 'half' PB '|' ) SB H{ pages:0/1 ( '|' ) }"),
            std::string::npos)
      << c.outline;
  EXPECT_EQ(samRecords(c.records, REC_PAGE_SETUP).size(), 3u);
  TableRowDef row = payloadAs<TableRowDef>(*samRecords(c.records, REC_TABLE_ROW).at(0));
  EXPECT_EQ(row.columns[0].width, 4320);
  EXPECT_EQ(row.columns[0].spaceBefore, 0);
  EXPECT_EQ(row.columns[0].spaceAfter, 360);
  EXPECT_EQ(row.columns[1].spaceBefore, 360);
  EXPECT_EQ(row.columns[1].spaceAfter, 0);
}

TEST_F(LayoutsTest, APageBreakIntoAnUnknownLayoutKeepsStandard) {
  SamConversion c = convertBody("one<:p</@>Nowhere>\r\n\r\ntwo\r\n\r\n");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(samRecords(c.records, REC_TABLE_ROW).size(), 0u);
  EXPECT_EQ(samRecords(c.records, REC_SECTION_BREAK).size(), 0u);
  EXPECT_EQ(c.text.substr(0, 8), "one\ntwo\n");
}

TEST_F(LayoutsTest, TheRealDocumentConverts) {
  Bytes doc = readCorpusBytes("amipro/testAmiPro30.sam");
  SamConversion c = convert(doc);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.records.result, 0);
  // Its header and footer frames are empty; its tags, styles.
  EXPECT_NE(c.outline.find("H{ pages:0/0 ( '|' ) } F{ pages:0/0 ( '|' ) }"), std::string::npos);
  EXPECT_EQ(samRecords(c.records, REC_STYLE_DEF).size(), 4u);
  SamRun toc = samRunWith(c.records, "Sluwe Sjaantje sloeg de slome slager\r");
  EXPECT_EQ(toc.para.styleId, 1);  // "TOC 1"
  EXPECT_EQ(toc.chars.font, 1);    // "Roman 10cpi"
  PageSetup page = payloadAs<PageSetup>(*samRecords(c.records, REC_PAGE_SETUP).at(0));
  EXPECT_EQ(page.width, 11904);
  EXPECT_EQ(page.height, 16836);
  EXPECT_EQ(page.marginLeft, 1416);
}

}  // namespace
