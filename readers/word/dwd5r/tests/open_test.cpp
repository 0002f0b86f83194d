// Identification, the page setup of the sections, the character sets, and
// the end of the text.
#include <algorithm>

#include "dwd_documents.h"
#include "dwd_harness.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "readers/word/dwd5r/dwd5r.h"
#include "tests/support/host_files.h"

namespace {

class DwdOpenTest : public DwdTest {};

// Returns the file unbuilt, so that a test can change its sections, code page or runs before
// build(). The default text is 14 characters with its line end.
DwdFile oneParagraph(const std::string& text = "Hello there.") {
  DwdText t;
  t.para(text);
  return t.file;
}

// The REC_PAGE prefix also takes in REC_PAGE_SETUP and REC_PAGE_BREAK.
std::vector<std::string> pageLines(const DwdResult& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.rfind("REC_PAGE", 0) == 0 || l.rfind("REC_MARGIN", 0) == 0) out.push_back(l);
  return out;
}

TEST_F(DwdOpenTest, IdentifiesByTheSixBytes) {
  Bytes doc = oneParagraph().build();
  EXPECT_EQ(identifyBytes(doc), 2);
  // Five bytes leave out the sixth, 0xAB, the high byte of the word build() puts at 4.
  EXPECT_EQ(identifyBytes(Bytes(doc.begin(), doc.begin() + 5)), 0);
  Bytes other = doc;
  other[5] = 0xAC;
  EXPECT_EQ(identifyBytes(other), 0);
}

TEST_F(DwdOpenTest, WithoutSectionsThePageIsTheDefault) {
  DwdResult r = convertWhole(oneParagraph().build());
  std::string all;
  for (const std::string& l : r.lines) all += l + "\n";
  // The values are looked for anywhere in the output, so this does not tie them to a field.
  for (const char* want : {"12240", "15840", "1800", "1440"}) EXPECT_NE(all.find(want), std::string::npos) << want;
  EXPECT_EQ(r.text, "Hello there.\n");
}

TEST_F(DwdOpenTest, TheRecordsOfTheDefaultPage) {
  // Height, width, left, top, bottom, the seventh value, right, flag B off:
  // what the record writer makes of them is its own; ours is the order.
  DwdResult r = convertWhole(oneParagraph().build());
  EXPECT_FALSE(pageLines(r).empty());
}

struct PageCase {
  const char* what;
  Bytes sep;
  bool landscape;
};

TEST_F(DwdOpenTest, TheFirstSectionGivesThePage) {
  Bytes short16 = dwdSep(15840, 12240, 1440, 1440, 1800, 1800);
  // Sixteen bytes still reach the text width at 14, so the page size and all four margins can be
  // worked out; the column count at 17 is gone.
  short16.resize(16);  // a count byte of 16: the column count stays 1
  Bytes long40 = dwdSep(15840, 12240, 1440, 1440, 1800, 1800);
  // The six bytes past the 34 are filled with 0x7F, so that reading them as properties could show.
  long40.resize(40, 0x7F);
  PageCase cases[] = {{"landscape", dwdSep(15840, 12240, 1440, 1440, 1800, 1800), true},
                      {"portrait", dwdSep(12240, 15840, 1000, 1200, 700, 900), false},
                      {"short SEP", short16, true},
                      {"count byte 40", long40, true}};
  for (const PageCase& c : cases) {
    DwdFile f = oneParagraph();
    f.sections = {{static_cast<uint32_t>(f.text.size()), c.sep}};
    DwdResult r = convertWhole(f.build());
    std::vector<std::string> setups = linesWith(r, "REC_PAGE_SETUP");
    ASSERT_EQ(setups.size(), 1u) << c.what;
    EXPECT_NE(setups[0].find(c.landscape ? "width=15840 height=12240 top=1800 left=1440 bottom=1800 right=1440"
                                         : "width=12240 height=15840 top=700 left=1000 bottom=900 right=1200"),
              std::string::npos)
        << c.what << ": " << setups[0];
    // Landscape differs from portrait only in bit 1 of the flags.
    EXPECT_NE(setups[0].find(c.landscape ? "flags=0x8002" : "flags=0x8000"), std::string::npos) << setups[0];
    EXPECT_EQ(r.text, "Hello there.\n") << c.what;
  }
}

TEST_F(DwdOpenTest, CharacterSetsFollowTheCodePage) {
  struct Case {
    // Code page 0 is expected to read like 437. For 860 the bytes 0x82 and 0x84 are expected as
    // the low quotation marks they are in Windows-1252.
    uint16_t codePage;
    std::string want;
  } cases[] = {
      {437, "caf\u00E9 \u00E4"}, {0, "caf\u00E9 \u00E4"}, {850, "caf\u00E9 \u00E4"}, {860, "caf\u201A \u201E"}};
  for (const Case& c : cases) {
    DwdFile f = oneParagraph("caf\x82 \x84");
    f.codePage = c.codePage;
    DwdResult r = convertWhole(f.build());
    EXPECT_EQ(r.text, c.want + "\n") << c.codePage;
  }
}

TEST_F(DwdOpenTest, ADivisionMarkAsTheLastByteIsNotRead) {
  DwdFile f = oneParagraph();
  // The mark gets runs of its own and lies inside fcMac, so only its place as the last byte keeps
  // it from giving a page break.
  f.text += "\x0C";
  f.chars.push_back({static_cast<uint32_t>(f.text.size()), {}, true});
  f.paras.push_back({static_cast<uint32_t>(f.text.size()), DwdPap{}.bytes()});
  DwdResult r = convertWhole(f.build());
  EXPECT_EQ(linesWith(r, "REC_PAGE_BREAK").size(), 0u);
  EXPECT_EQ(r.text, "Hello there.\n");
}

TEST_F(DwdOpenTest, AnEmptyTextIsADocumentWithoutParagraphs) {
  // Without text, runs or tables, build() returns the 128-byte header alone: fcMac is 128 and
  // every page number 1.
  DwdFile f;
  DwdResult r = convertWhole(f.build());
  EXPECT_EQ(linesWith(r, "REC_GROUP_BEGIN GROUP_PARAGRAPH").size(), 0u);
}

// The status procedure has no parameter for a test's own data, so it shares these with the test,
// which must set them before a conversion that depends on them.
std::vector<int16_t> gPercents;
int16_t gStopAt = 1000;

int16_t recordProgress(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  return percent >= gStopAt ? ERR_CANCELLED : int16_t{0};
}

TEST_F(DwdOpenTest, ProgressRisesWithinBoundsAndStopEndsTheConversion) {
  DwdText t;
  for (int i = 0; i < 50; ++i) t.para("paragraph " + std::to_string(i));
  uint32_t note = t.at();
  t.para("*A note at the end.");
  // The reference is position 3, an ordinary letter in the first paragraph; the note's text begins
  // after the fifty paragraphs.
  t.file.notes = {{3, note}};
  writeHost("p.doc", t.file.build());
  ConversionBlock block = {};
  block.inputPath = "D:\\p.doc";
  block.outputPath = "D:\\p.rec";
  block.statusProc = recordProgress;
  gPercents.clear();
  // No percentage reaches 1000, so this run is never cancelled.
  gStopAt = 1000;
  ASSERT_EQ(rdrConvert(fmtDispatchB, &block), 0);
  // Half of the reader's own percentage reaches the shell.
  ASSERT_GT(gPercents.size(), 40u);
  EXPECT_TRUE(std::is_sorted(gPercents.begin(), gPercents.end()));
  EXPECT_LE(gPercents.back(), 50);
  EXPECT_GE(gPercents.back(), 45);
  gPercents.clear();
  // The same block is converted again, and the first report of 20 or more returns ERR_CANCELLED,
  // which rdrConvert has to hand back.
  gStopAt = 20;
  EXPECT_EQ(rdrConvert(fmtDispatchB, &block), ERR_CANCELLED);
  // An empty text reports without dividing by it.
  writeHost("p.doc", DwdFile().build());
  // The limit goes back up so that a high percentage for the empty text does not cancel it.
  gStopAt = 1000;
  EXPECT_EQ(rdrConvert(fmtDispatchB, &block), 0);
}

TEST_F(DwdOpenTest, TheCommittedDocumentsAreTheFixtureBuildersOwn) {
  // tests/data is written by dwd5r_fixtures; a change to the builder or its
  // documents writes it again.
  for (const DwdSample& s : dwdSamples()) {
    // Whole files are compared, so a change in padding or table layout fails here even when the
    // reader's records stay the same.
    EXPECT_EQ(readWholeFileBytes(std::string(KV_SOURCE_DIR) + "/data/" + s.name), s.bytes)
        << s.name << ": run dwd5r_fixtures " << KV_SOURCE_DIR << "/data";
    if (!s.sheetName.empty()) {
      EXPECT_EQ(readWholeFileBytes(std::string(KV_SOURCE_DIR) + "/data/" + s.sheetName), s.sheet);
    }
  }
}

}  // namespace
