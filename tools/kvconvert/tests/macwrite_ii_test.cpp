// MWR2R on the program's roads: the format table offers MacWrite II while
// the module is in the program directory, and kvconvert identifies and
// converts a document from a PC directory and off a Macintosh floppy (its
// data fork), through the test writer standing in for the RTF writer.
#include <filesystem>

#include "readers/other/mwr2r/tests/mwr_fixture.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

class MwrRoadTest : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("mwr2r.so", "mwr2r.so");
    installWriter("richw.so");
  }
  static Bytes sample() {
    MwrFile f;
    f.main = mwrText("Dear reader,\rcaf\x8E au lait.\r");
    return f.build();
  }
  static std::string formatLine(const std::string& list) {
    size_t line = list.find("103  MacWrite II");
    return line == std::string::npos ? "" : list.substr(line, list.find('\n', line) - line);
  }
};

TEST_F(MwrRoadTest, TheFormatIsOfferedWhileTheModuleIsThere) {
  std::string out;
  ASSERT_EQ(run({"--list"}, &out), 0);
  ASSERT_NE(formatLine(out), "") << out;
  EXPECT_EQ(formatLine(out).find("not installed"), std::string::npos);
  std::filesystem::remove(prog("mwr2r.so"));
  ASSERT_EQ(run({"--list"}, &out), 0);
  EXPECT_NE(formatLine(out).find("not installed"), std::string::npos) << out;
}

TEST_F(MwrRoadTest, ADocumentOnThePcIsIdentifiedAndConverted) {
  writeWholeFile(host("pc/letter.mw2"), sample());
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/letter.mw2"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  letter.mw2 (103 MacWrite II)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
  EXPECT_NE(log().find("\tConverting letter.mw2 - MacWrite II\r\n\t\tTo LETTER.RTF - RTF\r\n"), std::string::npos)
      << log();
}

TEST_F(MwrRoadTest, ADocumentOffAMacintoshFloppyIsReadFromItsDataFork) {
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  MacBinaryFile file;
  file.name = "Letter";
  file.type = "MW2D";
  file.creator = "MWII";
  file.data = sample();
  file.rsrc = Bytes(300, 0x11);
  std::string disk = floppyWith(file);
  std::string out;
  ASSERT_EQ(run({"--to", "207", disk + "::Letter", host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(103 MacWrite II)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

TEST_F(MwrRoadTest, ADamagedDocumentFailsWithItsCodeAndLeavesNoResult) {
  Bytes looped = sample();
  looped[512 + 254] = 0;  // the table chain's first block links to itself
  looped[512 + 255] = 3;
  writeWholeFile(host("pc/bad.mw2"), looped);
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/bad.mw2"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << log();
}

}  // namespace
