// CLW1R on the program's roads: the format table offers ClarisWorks while
// the module is in the program directory, and kvconvert identifies and
// converts a document, and converts the corpus sheet when told its format
// (the shell identifies only documents), through the test writer standing
// in for the RTF writer.
#include <filesystem>

#include "readers/works/clw1r/tests/clw_documents.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

class ClwRoadTest : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("clw1r.so", "clw1r.so");
    installWriter("richw.so");
  }
  static constexpr const char* MAC_2 = "257  ClarisWorks Mac 2.0";
};

TEST_F(ClwRoadTest, TheFormatIsOfferedWhileTheModuleIsThere) {
  std::string out;
  ASSERT_EQ(run({"--list"}, &out), 0);
  size_t line = out.find(MAC_2);
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_EQ(out.substr(line, out.find('\n', line) - line).find("not installed"), std::string::npos);
  std::filesystem::remove(prog("clw1r.so"));
  ASSERT_EQ(run({"--list"}, &out), 0);
  line = out.find(MAC_2);
  ASSERT_NE(line, std::string::npos);
  EXPECT_NE(out.substr(line, out.find('\n', line) - line).find("not installed"), std::string::npos);
}

TEST_F(ClwRoadTest, ADocumentIsIdentifiedAndConverted) {
  writeWholeFile(host("pc/notes.cwk"), clwFootnotes().build());
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/notes.cwk"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(257 ClarisWorks Mac 2.0)"), std::string::npos) << out;
  std::string text = readWholeFile(host("pc/NOTES.RTF"));
  EXPECT_NE(text.find("Text with a note"), std::string::npos) << text;
  EXPECT_NE(text.find("First footnote text."), std::string::npos) << text;
  EXPECT_NE(log().find("\tConversion Complete\r\n"), std::string::npos);
}

TEST_F(ClwRoadTest, TheCorpusSheetConvertsAsATable) {
  std::filesystem::copy_file(KV_CORPUS_DIR "/clarisworks/ClarisWorks_2.0_sheet.cwk", host("pc/sheet.cwk"));
  std::string out;
  ASSERT_EQ(run({"--from", "257", "--to", "207", host("pc/sheet.cwk"), host("pc")}, &out), 0) << out;
  std::string text = readWholeFile(host("pc/SHEET.RTF"));
  for (const char* cell : {"big column", "courier", "different numbering", "some formula", "10"})
    EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
}

TEST_F(ClwRoadTest, ADamagedDocumentFailsWithItsCodeAndLeavesNoResult) {
  Bytes cut = clwStyledText(2).build();
  cut.resize(700);  // inside the style sheet
  writeWholeFile(host("pc/bad.cwk"), cut);
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/bad.cwk"), host("pc")}, &out), 1) << out;
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << log();
}

}  // namespace
