// MWD4R on the program's roads: the format table offers Macintosh Word
// while the module is in the program directory, and kvconvert identifies
// and converts a document from a PC directory and off a Macintosh floppy
// (its data fork; the resource fork travels beside it), through the test
// writer standing in for the RTF writer.
#include <filesystem>

#include "readers/word/mwd4r/tests/mwd_fixture.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

class MacWordRoadTest : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("mwd4r.so", "mwd4r.so");
    installWriter("richw.so");
  }
  static Bytes sample(uint16_t version) {
    MwdFile f;
    f.version = version;
    f.text = "Dear reader,\rcaf\x8E au lait.\r";
    return f.build();
  }
  static bool offered(const std::string& list, const std::string& entry) {
    size_t line = list.find(entry);
    return line != std::string::npos &&
           list.substr(line, list.find('\n', line) - line).find("not installed") == std::string::npos;
  }
};

TEST_F(MacWordRoadTest, TheFormatsAreOfferedWhileTheModuleIsThere) {
  std::string out;
  ASSERT_EQ(run({"--list"}, &out), 0);
  EXPECT_TRUE(offered(out, "102  Word 4.0")) << out;
  EXPECT_TRUE(offered(out, "108  Word 5.0, 5.1")) << out;
  std::filesystem::remove(prog("mwd4r.so"));
  ASSERT_EQ(run({"--list"}, &out), 0);
  EXPECT_FALSE(offered(out, "108  Word 5.0, 5.1")) << out;
}

TEST_F(MacWordRoadTest, DocumentsOnThePcAreIdentifiedAndConverted) {
  struct Case {
    uint16_t version;
    const char* format;
  };
  for (Case c : {Case{28, "(102 Word 4.0)"}, Case{35, "(108 Word 5.0, 5.1)"}}) {
    writeWholeFile(host("pc/letter.doc"), sample(c.version));
    std::string out;
    ASSERT_EQ(run({"--to", "207", host("pc/letter.doc"), host("pc")}, &out), 0) << out;
    EXPECT_NE(out.find(std::string("source:  letter.doc ") + c.format), std::string::npos) << out;
    EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
    EXPECT_NE(log().find("\tConversion Complete\r\n"), std::string::npos) << log();
    std::filesystem::remove(host("pc/LETTER.RTF"));
  }
}

TEST_F(MacWordRoadTest, TheRealFileConverts) {
  writeWholeFile(host("pc/CHAPTER.14"), readCorpusBytes("wordmac-from-hfs/CHAPTER.14"));
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/CHAPTER.14"), host("pc")}, &out), 0) << out;
  std::string result = readWholeFile(host("pc/CHAPTER.RTF"));
  // The test writer puts the header where it begins, with the first page.
  EXPECT_EQ(result.rfind("MD/14 - \r\nCHAPTER FOURTEEN\r\n\r\n\tDuring the next two or three years", 0), 0u)
      << result.substr(0, 200);
}

TEST_F(MacWordRoadTest, ADocumentOffAMacintoshFloppyIsReadFromItsDataFork) {
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  MacBinaryFile file;
  file.name = "Letter";
  file.type = "WDBN";
  file.creator = "MSWD";
  file.data = sample(35);
  file.rsrc = Bytes(300, 0x11);
  std::string disk = floppyWith(file);
  std::string out;
  ASSERT_EQ(run({"--to", "207", disk + "::Letter", host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(108 Word 5.0, 5.1)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

TEST_F(MacWordRoadTest, ADamagedDocumentFailsWithItsCodeAndLeavesNoResult) {
  Bytes bad = sample(35);
  bad[36] = 0xFF;  // a negative text length
  writeWholeFile(host("pc/bad.doc"), bad);
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/bad.doc"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << log();
}

}  // namespace
