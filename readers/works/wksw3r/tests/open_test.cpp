// Identification and the document's preamble: the embedded-object storage,
// fonts, page setup, the first page number, newspaper columns, and the
// running header and footer in both their forms.
#include "framework/reader/records.h"
#include "wksw3_harness.h"

namespace {

// Checks what identification answers and what the preamble writes ahead of the body. Most tests
// start from the small document win3() gives, set the one field under test, and let convertWhole()
// write and convert it. They then pick lines out of the record file with linesWith() or between()
// and compare them word for word. Tests that need a file WorksFile cannot describe write it to the
// same input path themselves and call convertFile().
class Wksw3OpenTest : public Wksw3Test {};

TEST_F(Wksw3OpenTest, IdentifiesByTheCompoundFileAndTheStreamsFirstWord) {
  WorksFile f = win3("Text.\r\n");
  writeDocument(f);
  // The answers are graded: 2 when both the compound file and the first word fit, 1 when only the
  // word differs, 0 when the container or its stream is not there.
  EXPECT_EQ(identifyFile(), 2);
  // Another first word in "MN0": possibly a Works document still.
  f.signature = WORKS_DOS_SIGNATURE;
  writeDocument(f);
  EXPECT_EQ(identifyFile(), 1);
  // A compound file without "MN0", and the flat Works for DOS file.
  worksStorageFile({"", {{"Contents", {0x04, 0xFE}}}, {}}, host("in.wps"));
  EXPECT_EQ(identifyFile(), 0);
  // These are the stream's bytes written bare, with no compound file around them, so there is no
  // "MN0" to find.
  writeHost("in.wps", f.build());
  EXPECT_EQ(identifyFile(), 0);
}

TEST_F(Wksw3OpenTest, ACompoundFileWithoutTheDocumentStreamDoesNotConvert) {
  worksStorageFile({"", {{"Contents", {0x04, 0xFE}}}, {}}, host("in.wps"));
  // wksw3Open() fails at opening the stream and returns before the preamble emits anything.
  WorksResult r = convertFile();
  EXPECT_NE(r.result, 0);
}

TEST_F(Wksw3OpenTest, ThePreambleNamesTheObjectStorageThenTheFontsAndThePage) {
  WorksFile f = win3("Text.\r\n");
  f.fonts = {{0, "Arial"}, {5, "Times New Roman"}};
  WorksResult r = convertWhole(f);
  // Six is the least this document can give: the document group, the embedded file, three fonts
  // and the page setup. The assertion also guards the indexing below.
  ASSERT_GE(r.lines.size(), 6u);
  EXPECT_EQ(r.lines[0], "REC_GROUP_BEGIN GROUP_DOCUMENT");
  // Only the start is compared, because the path depends on where the test runs. The record is
  // written even though this document has no such storage.
  EXPECT_EQ(r.lines[1].rfind("REC_EMBEDDED_FILE path=", 0), 0u) << r.lines[1];
  EXPECT_NE(r.lines[1].find("name=\"MatOST\""), std::string::npos) << r.lines[1];
  // Font 0 is Courier; the table's fonts are their numbers + 1.
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF"),
            (std::vector<std::string>{"REC_FONT_DEF id=0 name=\"Courier\"", "REC_FONT_DEF id=1 name=\"Arial\"",
                                      "REC_FONT_DEF id=6 name=\"Times New Roman\""}));
  EXPECT_EQ(linesWith(r, "REC_PAGE_SETUP"),
            (std::vector<std::string>{"REC_PAGE_SETUP width=12240 height=15840 top=1440 left=1800 bottom=1440 "
                                      "right=1800 gutter=0 flags=0x8000"}));
}

TEST_F(Wksw3OpenTest, WithoutAFontTableThePrinterFontsAreDefined) {
  WorksFile f = win3("Text.\r\n");
  f.fonts = {};
  WorksResult r = convertWhole(f);
  std::vector<std::string> defs = linesWith(r, "REC_FONT_DEF");
  // The count is 51 while the numbers run up to 63, so the built-in list has gaps; the loop below
  // checks that 22 is one of them.
  EXPECT_EQ(defs.size(), 51u);
  EXPECT_TRUE(inOrder(defs, {"REC_FONT_DEF id=0 name=\"Courier\"", "REC_FONT_DEF id=1 name=\"pica\"",
                             "REC_FONT_DEF id=21 name=\"clasic\"", "REC_FONT_DEF id=25 name=\"times\"",
                             "REC_FONT_DEF id=45 name=\"russian\"", "REC_FONT_DEF id=63 name=\"pcline\""}));
  for (const std::string& d : defs) EXPECT_EQ(d.find("id=22 "), std::string::npos) << d;
}

TEST_F(Wksw3OpenTest, AFontEntryPastItsTableEndsTheTable) {
  WorksFile f = win3("Text.\r\n");
  f.fonts = {{0, "Arial"}, {1, "Times New Roman"}};
  WorksLayout where;
  Bytes doc = f.build(&where);
  // An entry is three bytes, the last being the name's length, and then the name. "Arial" makes
  // the first entry 3 + 5 = 8 bytes, so the second entry's length is at byte 10.
  doc[static_cast<size_t>(where.fonts) + 3 + 5 + 2] = 200;  // the second name's length, past the block
  worksCompoundFile(doc, {}, host("in.wps"));
  WorksResult r = convertFile();
  // A broken entry is not damage: the fonts read before it stay, and the printer fonts are not
  // brought in to replace them.
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(linesWith(r, "REC_FONT_DEF"),
            (std::vector<std::string>{"REC_FONT_DEF id=0 name=\"Courier\"", "REC_FONT_DEF id=1 name=\"Arial\""}));
}

// The page number field's text is the number's two bytes.
std::vector<Bytes> pageRestarts(const WorksResult& r) {
  std::vector<Bytes> out;
  for (const RecFileRecord& rec : r.records.records)
    if (rec.code == REC_FIELD && rec.payload.size() >= sizeof(FieldHeader)) {
      FieldHeader h;
      // The payload is raw bytes with no promised alignment, so the header is copied out; the size
      // test above makes sure it is all there.
      std::memcpy(&h, rec.payload.data(), sizeof h);
      if (h.kind == FIELD_PAGE_RESTART) out.emplace_back(rec.payload.begin() + sizeof h, rec.payload.end());
    }
  return out;
}

TEST_F(Wksw3OpenTest, AFirstPageNumberAboveOneIsAField) {
  // Zero and one both mean no restart. 300 is 0x012C and must come out as 2C 01, which shows that
  // both bytes are written.
  for (int16_t first : {int16_t{0}, int16_t{1}, int16_t{2}, int16_t{300}}) {
    WorksFile f = win3("Text.\r\n");
    f.firstPage = first;
    std::vector<Bytes> fields = pageRestarts(convertWhole(f));
    if (first <= 1) {
      EXPECT_TRUE(fields.empty()) << first;
    } else {
      ASSERT_EQ(fields.size(), 1u) << first;
      EXPECT_EQ(fields[0], (Bytes{static_cast<uint8_t>(first & 0xFF), static_cast<uint8_t>(first >> 8)})) << first;
    }
  }
}

TEST_F(Wksw3OpenTest, NewspaperColumnsAreARowAcrossTheTextWidth) {
  WorksFile f = win3("Text.\r\n");
  // The count sits above bit 0: 6 >> 1 is 3. The space of 720 is halved to 360 on either side of
  // an inner boundary; the first column has the fixed 360 on its left and the last has 0 on its
  // right.
  f.columns = 0x0006;
  f.marginLeft = f.marginRight = 1440;
  f.columnSpace = 720;
  WorksResult r = convertWhole(f);
  // 12,240 - 2 x 1,440 - 360 = 9,000 in three columns.
  EXPECT_EQ(linesWith(r, "REC_TABLE_ROW"),
            (std::vector<std::string>{"REC_TABLE_ROW flags=1 columns=3 [3000/360/360,3000/360/360,3000/360/0]"}));
  f.columns = 0x0003;  // bit 0 alone: one column
  EXPECT_TRUE(linesWith(convertWhole(f), "REC_TABLE_ROW").empty());
}

TEST_F(Wksw3OpenTest, HeaderTextCodes) {
  struct Case {
    const char* text;
    const char* shown;  // the header's text as the record file shows it (escaped)
    std::vector<std::string> fields;
  };
  // A text that opens with "&l" gets no leading tab. Codes work in either case, "&&" gives a
  // single ampersand, and an unknown code such as "&x" stays in the text as written.
  const std::vector<Case> cases = {
      // Plain characters first: the text starts at the centre stop.
      {"Page &p", R"(\tPage )", {"REC_FIELD kind=1 option=0"}},
      {"&lLeft&cMiddle&rRight", R"(Left\tMiddle\tRight)", {}},
      {"&LLeft&CMid&RRight", R"(Left\tMid\tRight)", {}},
      {"&d &n &t &f",
       R"(\t   )",
       {"REC_FIELD kind=4 option=2", "REC_FIELD kind=4 option=1", "REC_FIELD kind=5 option=0",
        "REC_FIELD kind=6 option=0"}},
      {"&lA && B &x", "A & B &x", {}},
  };
  for (const Case& c : cases) {
    WorksFile f = win3("Body.\r\n");
    f.headerText = c.text;
    WorksResult r = convertWhole(f);
    std::vector<std::string> header = between(r, "REC_GROUP_BEGIN GROUP_HEADER", "REC_GROUP_END GROUP_HEADER");
    ASSERT_FALSE(header.empty()) << c.text;
    EXPECT_TRUE(inOrder(header, {"REC_HF_PAGES pages=1 start=0"})) << c.text;
    std::string text;
    std::vector<std::string> fields;
    for (const std::string& l : header) {
      // The opening of the line, REC_TEXT with a space and a quote, is 10 characters, and the
      // closing quote makes 11 to take off the length. Pieces are joined because a field splits
      // the text into several records.
      if (l.rfind("REC_TEXT ", 0) == 0) text += l.substr(10, l.size() - 11);
      if (l.rfind("REC_FIELD", 0) == 0) fields.push_back(l);
    }
    // The paragraph end closes the header's text, and the record file shows it escaped as a
    // backslash and an r.
    EXPECT_EQ(text, std::string(c.shown) + "\\r") << c.text;
    EXPECT_EQ(fields, c.fields) << c.text;
    // Centre and right stops across the text width (12,240 - 3,600).
    bool stops = false;
    for (const std::string& l : header) stops |= l.find("tabs=2[4320/2/0/0,8640/3/0/0]") != std::string::npos;
    EXPECT_TRUE(stops) << c.text;
  }
}

TEST_F(Wksw3OpenTest, RunningParagraphsComeFromTheText) {
  WorksFile f = win3("Head\r\nFoot\r\nBody one.\r\nBody two.\r\n");
  // A nonzero kind makes the preamble take the header and footer from paragraphs of the text, so
  // the header string set below must not appear.
  f.hfKind = 1;
  f.headerPara = 0;
  // The paragraphs are named by their starting positions. "Head" and its line end fill 0 to 5, so
  // the footer starts at 6 and the body at 12, matching the run ends below.
  f.footerPara = 6;
  f.headerText = "&lIgnored";
  f.paras = {{6, {}}, {12, {}}, {23, {}}, {34, {}}};
  WorksResult r = convertWhole(f);
  EXPECT_EQ(r.text.find("Ignored"), std::string::npos) << r.text;
  std::vector<std::string> header = between(r, "REC_GROUP_BEGIN GROUP_HEADER", "REC_GROUP_END GROUP_HEADER");
  std::vector<std::string> footer = between(r, "REC_GROUP_BEGIN GROUP_FOOTER", "REC_GROUP_END GROUP_FOOTER");
  EXPECT_TRUE(inOrder(header, {"REC_HF_PAGES pages=1 start=0", "REC_TEXT \"Head\\r\""}));
  EXPECT_TRUE(inOrder(footer, {"REC_HF_PAGES pages=1 start=0", "REC_TEXT \"Foot\\r\""}));
  // The body follows the footer paragraph, each paragraph once.
  EXPECT_TRUE(
      inOrder(r.lines, {"REC_GROUP_END GROUP_FOOTER", "REC_TEXT \"Body one.\\r\"", "REC_TEXT \"Body two.\\r\""}));
  // The body must skip the paragraph already written as the header, or it would show up twice.
  EXPECT_EQ(linesWith(r, "REC_TEXT \"Head").size(), 1u);
}

}  // namespace
