// The style sheet beside the document: how its name is taken, its entries,
// the built-in styles, and styled runs and paragraphs.
#include "dwd_documents.h"
#include "dwd_harness.h"
#include "framework/reader/records.h"
#include "readers/word/dwd5r/dwd5r.h"
#include "tests/support/records.h"

namespace {

class DwdStylesTest : public DwdTest {};

const DwdSample& styledSample() {
  static std::vector<DwdSample> samples = dwdSamples();
  for (const DwdSample& s : samples)
    if (s.name == "styled.doc") return s;
  return samples.front();
}

TEST_F(DwdStylesTest, TheSheetsNameIsAPlainNameFromTheHeader) {
  struct Case {
    std::string path, name;
  } cases[] = {{"C:\\WORD\\NORMAL.STY", "NORMAL.STY"},
               {"NORMAL.STY", "NORMAL.STY"},
               {"..\\..\\A.STY", "A.STY"},
               {"C:NORMAL.STY", ""},
               {"..", ""},
               {"sub/x.sty", ""},
               {"C:\\WORD\\", ""},
               {"", ""}};
  for (const Case& c : cases) {
    std::string path = c.path;
    path.resize(DWD5_SHEET_PATH_SIZE, '\0');
    EXPECT_EQ(dwd5SheetName(reinterpret_cast<const uint8_t*>(path.data()), DWD5_SHEET_PATH_SIZE), c.name) << c.path;
  }
  // Sixty-six bytes without a NUL: the name ends with them.
  std::string full(DWD5_SHEET_PATH_SIZE, 'A');
  EXPECT_EQ(dwd5SheetName(reinterpret_cast<const uint8_t*>(full.data()), DWD5_SHEET_PATH_SIZE).size(), 66u);
}

TEST_F(DwdStylesTest, TheSheetBesideTheDocumentGivesItsStyles) {
  const DwdSample& s = styledSample();
  // The header names C:\WORD\STYLES.STY; the one beside the document is read,
  // whatever the case of its name.
  DwdResult r = convertWhole(s.bytes, "styles.sty", s.sheet);
  std::vector<std::string> defs = linesWith(r, "REC_STYLE_DEF");
  std::vector<std::string> want = {"id=30 kind=2 based=0 flags=0x0000 name=\"Normal\"",
                                   "id=13 kind=1 based=0 flags=0x8000 name=\"Footnote Reference\"",
                                   "id=19 kind=1",
                                   "id=28 kind=1",
                                   "id=29 kind=1",
                                   "id=39 kind=2 based=30 flags=0x4000 name=\"Footnote Text\"",
                                   "id=3 kind=1 based=0 flags=0x0000 name=\"Emphasis\"",
                                   "id=30 kind=2 based=0 flags=0x0000 name=\"Normal\"",
                                   "id=45 kind=2 based=0 flags=0x0000 name=\"Heading\"",
                                   "id=50 kind=2 based=0 flags=0x0000 name=\"Style#3\""};
  ASSERT_EQ(defs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NE(defs[i].find(want[i]), std::string::npos) << defs[i];

  std::vector<std::string> heading = styleGroupLines(r.lines, 45);
  EXPECT_TRUE(
      prefixesInOrder(heading, {"REC_PARA_PROPS present=0 style=0 align=2", "REC_CHAR_PROPS font=0 size=360 attr=0x1"}))
      << ::testing::PrintToString(heading);
  std::vector<std::string> emphasis = styleGroupLines(r.lines, 3);
  EXPECT_TRUE(prefixesInOrder(emphasis, {"REC_CHAR_PROPS font=0 size=240 attr=0x3"}))
      << ::testing::PrintToString(emphasis);
  // An entry without properties: single spacing, and no character record.
  std::vector<std::string> blank = styleGroupLines(r.lines, 50);
  EXPECT_TRUE(
      prefixesInOrder(blank, {"REC_PARA_PROPS present=0 style=0 align=1 first=0 left=0 right=0 height=0 before=0 "
                              "after=0 spacing=1000"}));
  EXPECT_TRUE(linesStartingWith(blank, "REC_CHAR_PROPS").empty()) << ::testing::PrintToString(blank);

  // The styled paragraph and run refer to their styles.
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "Chapter One", REC_PARA_PROPS).styleId, 45);
  EXPECT_TRUE(
      prefixesInOrder(r.lines, {"REC_CHAR_STYLE_ON id=3", "REC_TEXT \"emphasised\"", "REC_CHAR_STYLE_OFF id=3"}));
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "Normal style", REC_PARA_PROPS).styleId, 30);
}

TEST_F(DwdStylesTest, WithoutTheSheetOnlyTheBuiltInStylesAndOwnProperties) {
  const DwdSample& s = styledSample();
  DwdResult r = convertWhole(s.bytes);
  EXPECT_EQ(linesWith(r, "REC_STYLE_DEF").size(), 6u);
  EXPECT_TRUE(linesWith(r, "REC_CHAR_STYLE_ON").empty());
  EXPECT_EQ(inForceAt<ParaProps>(r.records, "Chapter One", REC_PARA_PROPS).stylePresent, 0);
  EXPECT_EQ(r.text, "Chapter One\nSome emphasised words in a normal paragraph.\nA paragraph in the Normal style.\n");
}

TEST_F(DwdStylesTest, AnEntryGetsOnlyTheRunThatEndsWithIt) {
  // One character run over both entries: neither ends with it.
  std::vector<DwdSheetEntry> entries = {{3, "First", {}, {}}, {4, "Second", {}, {}}};
  Bytes sheet = dwdBuildSheet(entries);
  DwdFile f;
  f.codePage = 0;
  DwdChp big;
  big.halfPoints = 40;
  // Rebuild the sheet with one run over both entries.
  DwdFile g;
  g.codePage = 0;
  for (const DwdSheetEntry& e : entries) {
    std::string entry(32, '\0');
    entry[0] = static_cast<char>(e.key);
    entry.replace(3, e.name.size(), e.name);
    g.text += entry;
  }
  g.chars = {{48, big.bytes()}, {64, big.bytes()}};
  g.paras = {{64, {}, true}};
  sheet = g.build();
  const DwdSample& s = styledSample();
  DwdResult r = convertWhole(s.bytes, "STYLES.STY", sheet);
  std::vector<std::string> first = styleGroupLines(r.lines, 3);
  std::vector<std::string> second = styleGroupLines(r.lines, 4);
  EXPECT_TRUE(prefixesInOrder(first, {"REC_CHAR_PROPS font=0 size=240"})) << ::testing::PrintToString(first);
  EXPECT_TRUE(prefixesInOrder(second, {"REC_CHAR_PROPS font=0 size=400"})) << ::testing::PrintToString(second);
}

}  // namespace
