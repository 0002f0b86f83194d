// Identification, the header pass (version, style sheet, tags, the
// built-in "Body Text"), the trailing picture index and progress.
#include <algorithm>

#include "sam_harness.h"
#include "tests/support/records.h"

namespace {

class OpenTest : public SamTest {};

std::vector<std::string> styleNames(const SamConversion& c) {
  std::vector<std::string> names;
  for (const RecFileRecord* r : samRecords(c.records, REC_STYLE_DEF)) {
    StyleDef d = payloadAs<StyleDef>(*r);
    names.push_back(std::to_string(d.id) + ":" + d.name);
  }
  return names;
}

struct IdentifyCase {
  const char* what;
  std::string bytes;
  int16_t verdict;
};

TEST_F(OpenTest, IdentifiesByTheFirstEighteenBytes) {
  const std::string crlf = "[ver]\r\n\t4\r\n[sty]\r\n";
  const IdentifyCase cases[] = {
      {"CR LF head", crlf + "\r\n[edoc]\r\n>\r\n", 2},
      {"CR CR LF head", "[ver]\r\r\n\t4\r\r\n[sty]\r\r\n\r\r\n", 2},
      {"the CR LF head alone, 16 bytes", crlf.substr(0, 16), 0},
      {"the CR LF head and one byte, 17 bytes", crlf.substr(0, 17), 0},
      {"version 3", "[ver]\r\n\t3\r\n[sty]\r\n\r\n", 0},
      {"no [sty] after the version", "[ver]\r\n\t4\r\n[tag]\r\n\r\n", 0},
      {"plain text", "Dear Ann, this is no Ami Pro file.", 0},
  };
  for (const IdentifyCase& c : cases) EXPECT_EQ(identify(samBytes(c.bytes)), c.verdict) << c.what;
  EXPECT_EQ(identify(SamFile{}.build()), 2);
}

TEST_F(OpenTest, AVersionOtherThanFourIsRefused) {
  for (const char* version : {"3", "5"}) {
    std::string doc = "[ver]\r\n\t" + std::string(version) + "\r\n[sty]\r\n\r\n[edoc]\r\nText\r\n>\r\n";
    EXPECT_EQ(convert(samBytes(doc)).result, ERR_IO) << version;
  }
}

TEST_F(OpenTest, TheDocumentsTagsBecomeStylesInFileOrder) {
  SamFile f;
  SamTag title;
  title.name = "Title";
  title.font = "Arial";
  f.tags = {SamTag{}, title};
  f.body = "@Title@Big\r\n\r\nSmall\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(styleNames(c), (std::vector<std::string>{"0:Body Text", "1:Title"}));
  EXPECT_EQ(samRunWith(c.records, "Big").para.styleId, 1);
  EXPECT_EQ(samRunWith(c.records, "Big").para.stylePresent, 1);
  EXPECT_EQ(samRunWith(c.records, "Small").para.styleId, 0);
  EXPECT_EQ(c.text, "Big\nSmall\n" + SAM_EMPTY_HF);
}

TEST_F(OpenTest, WithoutABodyTextTagTheBuiltInOneIsAStyleNumberedAfterTheTags) {
  SamFile f;
  SamTag a, b;
  a.name = "Title";
  b.name = "Heading";
  f.tags = {a, b};
  f.body = "Plain\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(styleNames(c), (std::vector<std::string>{"0:Title", "1:Heading", "2:Body Text"}));
  // The built-in tag's font "Tms Rmn" is no font of the document: font 0.
  EXPECT_EQ(samRunWith(c.records, "Plain").chars.font, 0);
  EXPECT_EQ(samRunWith(c.records, "Plain").para.styleId, 2);
}

TEST_F(OpenTest, TheStyleSheetIsReadBesideTheDocumentWhateverDirectoryItNames) {
  SamTag sheetTag;
  sheetTag.name = "Sheet Tag";
  sheetTag.font = "Courier";
  // The name is found whatever its case on the disk.
  Bytes sheet = samStyleSheet({sheetTag});
  writeHost("doc/_default.sty", sheet);
  SamFile f;
  f.styleSheet = "C:\\AMIPRO\\STYLES\\_DEFAULT.STY";
  f.body = "@Sheet Tag@From the sheet\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The style sheet's tags come first.
  EXPECT_EQ(styleNames(c), (std::vector<std::string>{"0:Sheet Tag", "1:Body Text"}));
  SamRun run = samRunWith(c.records, "From the sheet");
  EXPECT_EQ(run.para.styleId, 0);
  EXPECT_EQ(run.chars.font, 1);  // Courier, after Times New Roman
  EXPECT_EQ(readHost("doc/_default.sty"), std::string(sheet.begin(), sheet.end()));
}

TEST_F(OpenTest, AMissingStyleSheetLeavesOnlyTheDocumentsTags) {
  SamFile f;
  f.styleSheet = "C:\\AMIPRO\\STYLES\\_DEFAULT.STY";
  f.body = "@Sheet Tag@Unknown tag\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(styleNames(c), (std::vector<std::string>{"0:Body Text"}));
  EXPECT_EQ(samRunWith(c.records, "Unknown tag").para.styleId, 0);
}

TEST_F(OpenTest, ATagOfTheStyleSheetThatTheDocumentDefinesTooIsDefinedAgain) {
  SamTag sheetTag;
  sheetTag.name = "Shared";
  sheetTag.size = 480;
  writeHost("doc/shared.sty", samStyleSheet({sheetTag}));
  SamFile f;
  f.styleSheet = "shared.sty";
  SamTag docTag = sheetTag;
  docTag.size = 360;
  f.tags = {SamTag{}, docTag};
  f.body = "@Shared@Sized\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // The same style id twice: the style sheet's, then the document's.
  EXPECT_EQ(styleNames(c), (std::vector<std::string>{"0:Shared", "1:Body Text", "0:Shared"}));
  std::vector<const RecFileRecord*> chars;
  bool inStyle = false;
  for (const RecFileRecord& r : c.records.records) {
    if (r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END)
      inStyle = r.code == REC_GROUP_BEGIN && payloadHeadAs<int16_t>(r) == GROUP_STYLE;
    if (inStyle && r.code == REC_CHAR_PROPS) chars.push_back(&r);
  }
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(payloadAs<CharProps>(*chars[0]).size, 480);
  EXPECT_EQ(payloadAs<CharProps>(*chars[2]).size, 360);
}

TEST_F(OpenTest, ManyTagsEndAtTheRecordStreamsLimitOfStyles) {
  // The tag table holds 256; the record stream holds fewer styles than
  // that, so such a document ends there, cleanly.
  SamFile f;
  f.tags.clear();
  for (int i = 0; i < 300; ++i) {
    SamTag t;
    t.name = "T" + std::to_string(i);
    f.tags.push_back(t);
  }
  f.body = "@T299@Last\r\n\r\n";
  EXPECT_EQ(convert(f).result, ERR_NO_MEMORY);
}

TEST_F(OpenTest, ManyTagsOfOneNameAreOneTag) {
  SamFile f;
  for (int i = 0; i < 100; ++i) {
    SamTag t;
    t.name = "Same";
    t.size = static_cast<int16_t>(200 + i);
    f.tags.push_back(t);
  }
  f.body = "@Same@Last\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  // Each definition is a style of the same id: one entry of the table.
  EXPECT_EQ(styleNames(c).size(), 101u);
  EXPECT_EQ(styleNames(c).back(), "1:Same");
  EXPECT_EQ(samRunWith(c.records, "Last").para.styleId, 1);
}

TEST_F(OpenTest, ProgressRisesToExactlyOneHundred) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "Paragraph number " + std::to_string(i) + ".\r\n\r\n";
  SamConversion c = convertBody(body);
  ASSERT_EQ(c.result, 0);
  ASSERT_FALSE(c.progress.empty());
  EXPECT_TRUE(std::is_sorted(c.progress.begin(), c.progress.end()));
  EXPECT_EQ(c.progress.back(), 100);
  EXPECT_LT(c.progress.front(), 50);
}

TEST_F(OpenTest, TheTrailingIndexIsFoundThroughItsChainOfPointers) {
  for (bool second : {false, true}) {
    SamFile f;
    f.frames = {samPictureFrame(7)};
    f.body = "Text\r\n\r\n";
    f.pictures = {{7, ".wmf", samBytes("METAFILE DATA"), -1, -1}};
    f.secondTrailer = second;
    SamConversion c = convert(f);
    ASSERT_EQ(c.result, 0) << second;
    EXPECT_NE(c.outline.find("P{ pic:4 data:13 }"), std::string::npos) << c.outline;
  }
}

TEST_F(OpenTest, LinesMayEndWithCrCrLf) {
  SamFile f;
  SamTag title;
  title.name = "Title";
  f.tags = {SamTag{}, title};
  f.crcrlf = true;
  f.body = "@Title@First line\r\nand more\r\n\r\nSecond\r\n\r\n";
  SamConversion c = convert(f);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "First lineand more\nSecond\n" + SAM_EMPTY_HF);
  EXPECT_EQ(samRunWith(c.records, "First").para.styleId, 1);
}

}  // namespace
