// Identification, the header and page, fonts and styles, the object list,
// and a document's shape from its start to its end.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/fonttable.h"
#include "mwp_documents.h"
#include "mwp_harness.h"
#include "tests/support/host_files.h"

namespace {

class MwpOpenTest : public MwpTest {};

TEST_F(MwpOpenTest, IdentifiesByTheFirstFourBytesOfAFileLongerThanThem) {
  Bytes real = MwpFile().build();
  struct Case {
    const char* what;
    Bytes file;
    int16_t answer;
  };
  const Case cases[] = {
      {"a built document", real, 2},
      {"the signature and one more byte", {0, 4, 0, 4, 0}, 2},
      {"exactly the four bytes", {0, 4, 0, 4}, 0},
      {"another signature", {0, 4, 0, 5, 0, 0}, 0},
      {"MacWrite II's", {0x2E, 0, 0x2E, 0, 0, 0}, 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(identify(c.file), c.answer) << c.what;
  // A file that cannot be opened is not this format.
  EXPECT_EQ(rdrValidate(fmtDispatch, "D:\\none.mwp"), 0);
}

TEST_F(MwpOpenTest, ThePageComesFromTheHeaderInWholePoints) {
  MwpFile f;
  f.pageHeight = 792;
  f.pageWidth = 612.75;
  f.marginTop = 72.5;  // the fraction is dropped
  f.marginBottom = 36;
  f.marginLeft = 90;
  f.marginRight = 54;
  f.mainText(MwpText("x\r"));
  MwpConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto pages = mwpRecords(c.records, REC_PAGE_SETUP);
  ASSERT_FALSE(pages.empty());
  PageSetup p = payloadHeadAs<PageSetup>(pages.front());
  EXPECT_EQ(p.height, 792 * 20);
  EXPECT_EQ(p.width, 612 * 20);
  EXPECT_EQ(p.marginTop, 1440);
  EXPECT_EQ(p.marginBottom, 720);
  EXPECT_EQ(p.marginLeft, 1800);
  EXPECT_EQ(p.marginRight, 1080);
  EXPECT_EQ(p.gutter, 0);
}

TEST_F(MwpOpenTest, FontsAreHelveticaThenTheMacintoshFontsByNumberPlusOne) {
  MwpConversion c = convert(MwpFile().mainText(MwpText("x\r")));
  ASSERT_EQ(c.result, 0);
  auto fonts = mwpRecords(c.records, REC_FONT_DEF);
  ASSERT_EQ(fonts.size(), 1 + sizeof MAC_FONT_TABLE / sizeof *MAC_FONT_TABLE);
  EXPECT_EQ(payloadWordAt(fonts[0]), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(fonts[0].payload.data() + 2), "Helvetica");
  for (size_t i = 0; i + 1 < fonts.size(); ++i) {
    EXPECT_EQ(payloadWordAt(fonts[i + 1]), MAC_FONT_TABLE[i].number + 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(fonts[i + 1].payload.data() + 2), MAC_FONT_TABLE[i].name);
  }
}

TEST_F(MwpOpenTest, ParagraphStylesKeepTheirNumbersAndCharacterStylesFollowThem) {
  MwpFile f;
  f.paraStyles = {{"Body", 0, {.left = 18}, false, {}},
                  {"Head", 7, {.align = 1}, true, {.font = 21, .size = 56, .style = 1}}};
  f.charStyles = {{"Quote", 0, {.style = 2}}, {"Code", 3, {.font = 22, .size = 40}}};
  f.mainText(MwpText("x\r"));
  MwpConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  auto defs = mwpRecords(c.records, REC_STYLE_DEF);
  ASSERT_EQ(defs.size(), 4u);
  struct Want {
    int16_t id, kind;
    const char* name;
  };
  // Character style numbers are shifted by the count of paragraph styles.
  const Want want[] = {{0, STYLE_KIND_PARA, "Body"},
                       {7, STYLE_KIND_PARA, "Head"},
                       {2, STYLE_KIND_CHAR, "Quote"},
                       {5, STYLE_KIND_CHAR, "Code"}};
  for (size_t i = 0; i < defs.size(); ++i) {
    StyleDef d = payloadAs<StyleDef>(defs[i]);
    EXPECT_EQ(d.id, want[i].id) << i;
    EXPECT_EQ(d.kind, want[i].kind) << i;
    EXPECT_STREQ(d.name, want[i].name) << i;
  }
  // Each style is a group of its own, before any text.
  std::string shape = mwpShape(c.records);
  EXPECT_EQ(shape.find("'x"), shape.rfind("'x"));
  EXPECT_LT(shape.rfind("}10"), shape.find("'x"));
}

TEST_F(MwpOpenTest, UnknownObjectRecordsArePassedOverByTheirFixedSize) {
  // An unknown kind is skipped by 160 bytes up to a length of 160, by 172
  // beyond, whatever the length says; the main text after it is still found.
  for (int32_t length : {0, 160, 161, 5000}) {
    MwpFile f;
    f.rawObject(9, Bytes(length <= 160 ? 160 : 172, 0xAB), length);
    f.mainText(MwpText("found\r"));
    MwpConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << length;
    EXPECT_EQ(c.text, "found\n") << length;
  }
}

TEST_F(MwpOpenTest, TextEntriesOfEachLengthAreReadWhole) {
  // The main text's entry as 84, 86 and 98 bytes: the note after it is read
  // from the right place each time.
  for (int size : {84, 86, 98}) {
    MwpFile f;
    f.textEntrySize = size;
    f.mainText(MwpText("main").object(MWPF_FOOTNOTE, 1).text("\r"));
    f.note(1, MwpText("note"));
    MwpConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << size;
    EXPECT_EQ(c.text, "main\n[footnote]\nnote\n") << size;
  }
}

TEST_F(MwpOpenTest, ADocumentWithoutMainTextStillGivesItsFramesTablesAndPictures) {
  MwpFile f;
  f.sections = {{.pageNumberOption = 3, .pageNumberFlag = 1, .firstHeader = 1, .secondHeader = 1}};
  f.headerFooter(1, MwpText("head"));
  f.frame(5, MwpText("frame text"));
  f.table(mwpGrid(6, 1, 1, {"cell"}));
  f.picture({7, mwpPict(10, 10), {0, 0, 10, 10}, 0, 0, 1});
  MwpConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  std::string shape = mwpShape(c.records);
  // Page number restart field, header, footer (none), then the frame's
  // paragraph, the table, the picture in a paragraph of its own.
  size_t field = shape.find("1600"), header = shape.find("{2"), frame = shape.find("'frame text");
  size_t table = shape.find("{6"), picture = shape.find("{9");
  ASSERT_NE(field, std::string::npos) << shape;
  EXPECT_LT(field, header);
  EXPECT_LT(header, frame);
  EXPECT_LT(frame, table);
  EXPECT_LT(table, picture);
  EXPECT_NE(shape.find("( {9 601 600 }9 )"), std::string::npos) << shape;
  EXPECT_EQ(shape.substr(shape.size() - 2), "}0");
}

std::vector<int16_t> gPercents;
int16_t gStopAt = 1000;

int16_t recordProgress(ConversionBlock*, int16_t percent) {
  gPercents.push_back(percent);
  return percent >= gStopAt ? ERR_CANCELLED : int16_t{0};
}

TEST_F(MwpOpenTest, ProgressRisesToFiftyAndStopEndsTheConversion) {
  MwpText t;
  for (int i = 0; i < 50; ++i) t.text("paragraph " + std::to_string(i) + "\r");
  writeHost("p.mwp", MwpFile().mainText(t).build());
  ConversionBlock block = {};
  block.inputPath = "D:\\p.mwp";
  block.outputPath = "D:\\p.rec";
  block.statusProc = recordProgress;
  gPercents.clear();
  gStopAt = 1000;
  ASSERT_EQ(rdrConvert(fmtDispatch, &block), 0);
  // Half of the reader's own percentage reaches the shell.
  ASSERT_GT(gPercents.size(), 40u);
  EXPECT_TRUE(std::is_sorted(gPercents.begin(), gPercents.end()));
  EXPECT_EQ(gPercents.back(), 50);
  gPercents.clear();
  gStopAt = 20;
  EXPECT_EQ(rdrConvert(fmtDispatch, &block), ERR_CANCELLED);
}

TEST_F(MwpOpenTest, TheCommittedDocumentsAreTheFixtureBuildersOwn) {
  // tests/data is written by mwp1r_fixtures; a change to the builder or its
  // documents writes it again.
  for (const MwpSample& s : mwpSamples())
    EXPECT_EQ(readWholeFileBytes(std::string(KV_SOURCE_DIR) + "/data/" + s.name), s.file.build())
        << s.name << ": run mwp1r_fixtures " << KV_SOURCE_DIR << "/data";
}

}  // namespace
