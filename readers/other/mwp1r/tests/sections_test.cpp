// Sections: headers and footers by the ids a section names, page numbers,
// columns, and the section break character.
#include "mwp_harness.h"

namespace {

// Fixture that reduces a converted record stream to its header and footer groups, so a test can
// compare all of them with one expected list. Body text and groups of other kinds stay out of the
// result.
class MwpSectionTest : public MwpTest {
 protected:
  // The header or footer groups: their page selection and text.
  struct Group {
    // The two words of the group's REC_HF_PAGES record, read at byte offsets 0 and 2; both stay 0
    // if the group has no such record.
    int16_t kind, pages, section;
    std::string text;
    // Member-wise equality lets EXPECT_EQ compare whole vectors of groups, order included.
    bool operator==(const Group&) const = default;
  };
  static std::vector<Group> groups(const RecFile& file) {
    std::vector<Group> out;
    // Kind of the group whose text is being collected, or -1 outside one. Body text fails the open
    // >= 0 test below and is dropped.
    int open = -1;
    for (size_t i = 0; i < file.records.size(); ++i) {
      const RecFileRecord& r = file.records[i];
      int16_t kind = payloadWordAt(r);
      if (r.code == REC_GROUP_BEGIN && (kind == GROUP_HEADER || kind == GROUP_FOOTER)) {
        out.push_back({kind, 0, 0, ""});
        open = kind;
      } else if (r.code == REC_HF_PAGES && !out.empty()) {
        // The pages record goes to the newest group, so it has to follow that group's begin
        // record.
        out.back().pages = payloadWordAt(r);
        out.back().section = payloadWordAt(r, 2);
      } else if (r.code == REC_TEXT && open >= 0) {
        // A group's text may come in several records; they are joined in stream order without a
        // separator.
        out.back().text.append(r.payload.begin(), r.payload.end());
      } else if (r.code == REC_GROUP_END && kind == open) {
        // Only an end of the same kind closes the group, so other groups nested inside it do not
        // stop the collecting.
        open = -1;
      }
    }
    return out;
  }
};

TEST_F(MwpSectionTest, HeadersAndFootersByTheSectionsIds) {
  struct Case {
    const char* what;
    int32_t firstHeader, secondHeader;
    std::vector<Group> want;
  };
  const int16_t H = GROUP_HEADER, F = GROUP_FOOTER;
  // The second value is the page selection: 1 when both ids are equal, 3 and 2 for differing first
  // and second ids, 5 for the empty group that stands in for a missing first header, 0 when
  // neither is named. An id without an entry still counts as named, so ids 9 and 9 give 1 with
  // empty text. No case names a footer, hence the one empty footer group at each end.
  const Case cases[] = {
      {"one for all pages", 1, 1, {{H, 1, 0, "one"}, {F, 0, 0, ""}}},
      {"right and left pages", 1, 2, {{H, 3, 0, "one"}, {H, 2, 0, "two"}, {F, 0, 0, ""}}},
      {"left pages only", 0, 2, {{H, 5, 0, ""}, {H, 2, 0, "two"}, {F, 0, 0, ""}}},
      // No header: an empty group says so, as no entry has the id 0.
      {"none", 0, 0, {{H, 0, 0, ""}, {F, 0, 0, ""}}},
      {"an id no entry has", 9, 9, {{H, 1, 0, ""}, {F, 0, 0, ""}}},
  };
  for (const Case& c : cases) {
    MwpFile f;
    f.sections = {{.firstHeader = c.firstHeader, .secondHeader = c.secondHeader}};
    // Both entries exist in every case, so the text of an entry the section does not name would
    // show up as an extra or wrong group.
    f.headerFooter(1, MwpText("one"));
    f.headerFooter(2, MwpText("two"));
    f.mainText(MwpText("body\r"));
    MwpConversion conv = convert(f);
    ASSERT_EQ(conv.result, 0) << c.what;
    EXPECT_EQ(groups(conv.records), c.want) << c.what;
  }
}

// Differs from the "none" case above: there entries exist but the section names none, which gives
// empty groups; here there are no entries and no group at all may appear.
TEST_F(MwpSectionTest, ADocumentWithoutHeaderOrFooterEntriesHasNoGroups) {
  MwpConversion c = convert(MwpFile().mainText(MwpText("body\r")));
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(groups(c.records).empty());
}

TEST_F(MwpSectionTest, HeaderTextKeepsNoReturnItDoesNotHave) {
  MwpFile f;
  // Equal first and second ids select all pages, so one group each with page selection 1 is
  // expected.
  f.sections = {{.firstHeader = 1, .secondHeader = 1, .firstFooter = 2, .secondFooter = 2}};
  f.headerFooter(1, MwpText("head"));
  f.headerFooter(2, MwpText("foot\r"));
  MwpConversion c = convert(f.mainText(MwpText("body")));
  ASSERT_EQ(c.result, 0);
  std::vector<Group> want = {{GROUP_HEADER, 1, 0, "head"}, {GROUP_FOOTER, 1, 0, "foot\r"}};
  EXPECT_EQ(groups(c.records), want);
}

TEST_F(MwpSectionTest, NewPageSectionsBringTheirHeadersAfterAPageBreak) {
  MwpFile f;
  // Sections are matched to the text in order, each 0x0E moving on to the next. Start 2 is a new
  // page and start 1 a new line.
  f.sections = {{.firstHeader = 1, .secondHeader = 1},
                {.start = 2, .firstHeader = 2, .secondHeader = 2},
                {.start = 1, .firstHeader = 1, .secondHeader = 1}};
  f.headerFooter(1, MwpText("first head"));
  f.headerFooter(2, MwpText("second head"));
  // A hex escape swallows every hex digit that follows, so the letter after \x0E must not be one
  // of a to f; the t here ends it.
  MwpConversion c = convert(f.mainText(MwpText("one\x0Etwo\x0Ethree\r")));
  ASSERT_EQ(c.result, 0);
  std::string shape = mwpShape(c.records);
  // The section break ends its paragraph without a return; a new-page
  // section comes after a page break with its headers, a new-line section
  // with a return and without them.
  EXPECT_NE(shape.find("( 'one' ) 102 {2 500 ( 'second head' ) }2 {3 500 }3 ( 'two' ) '\r' ( 'three\r' )"),
            std::string::npos)
      << shape;
  std::vector<Group> g = groups(c.records);
  // A header and a footer from the first section and the same from the second; the new-line
  // section adds none although it names a header. Index 2 is therefore the second section's
  // header, with section number 1 counted from 0.
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[2], (Group{GROUP_HEADER, 1, 1, "second head"}));
}

// With no further section to start, the break gives neither the page break nor the lone return of
// the test above, only the end of the paragraph.
TEST_F(MwpSectionTest, ASectionBreakInTheLastSectionOnlyEndsTheParagraph) {
  MwpConversion c = convert(MwpFile().mainText(MwpText("one\x0Etwo\r")));
  ASSERT_EQ(c.result, 0);
  EXPECT_NE(mwpShape(c.records).find("( 'one' ) ( 'two\r' )"), std::string::npos) << mwpShape(c.records);
}

TEST_F(MwpSectionTest, ColumnsAreATableRowAndOneColumnAfterThemASectionBreak) {
  MwpFile f;
  // Edges are in points: three columns 144 wide with gaps of 18, together 468, the text width
  // between 72-point margins on a 612-point page.
  f.sections = {{.columns = 3, .gap = 18, .edges = {{0, 144}, {162, 306}, {324, 468}}}, {.start = 1}};
  MwpConversion c = convert(f.mainText(MwpText("three columns\x0Eone column\r")));
  ASSERT_EQ(c.result, 0);
  auto rows = mwpRecords(c.records, REC_TABLE_ROW);
  ASSERT_EQ(rows.size(), 1u);
  TableRowDef row = payloadAs<TableRowDef>(rows[0]);
  EXPECT_EQ(row.flags, 1);
  ASSERT_EQ(row.columnCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(row.columns[i].width, 144 * 20) << i;
  EXPECT_EQ(row.columns[0].spaceBefore, 0);
  // The 18-point gap is 360 twips, shared as 180 on each side of it. The outer sides of the first
  // and last columns get 0.
  EXPECT_EQ(row.columns[0].spaceAfter, 180);
  EXPECT_EQ(row.columns[1].spaceBefore, 180);
  EXPECT_EQ(row.columns[2].spaceAfter, 0);
  EXPECT_EQ(mwpRecords(c.records, REC_SECTION_BREAK).size(), 1u);
}

TEST_F(MwpSectionTest, PageNumbersRestartAndTakeTheSectionsStyle) {
  MwpFile f;
  // The flag asks for the restart, which comes out as a field of its own before the number field;
  // both carry the section's option.
  f.sections = {{.pageNumberOption = 4, .pageNumberFlag = 1}};
  MwpConversion c = convert(f.mainText(MwpText("page ").object(MWPF_PAGE_NUMBER, 0).text("\r")));
  ASSERT_EQ(c.result, 0);
  auto fields = mwpRecords(c.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[0]).kind, FIELD_PAGE_RESTART);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[0]).option, 4);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[1]).kind, FIELD_PAGE_NUMBER);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[1]).option, 4);
  // An option outside 1 to 5 numbers the page plainly.
  f = MwpFile();
  // Without the flag there is no restart field, so the page number is the only field and index 0
  // below is that one.
  f.sections = {{.pageNumberOption = 9}};
  c = convert(f.mainText(MwpText().object(MWPF_PAGE_NUMBER, 0).text("\r")));
  fields = mwpRecords(c.records, REC_FIELD);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(payloadHeadAs<FieldHeader>(fields[0]).option, 0);
}

}  // namespace
