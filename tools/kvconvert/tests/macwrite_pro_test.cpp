// MWP1R on the program's roads: the format table offers MacWrite Pro while
// the module is in the program directory, and kvconvert identifies and
// converts a document from a PC directory and off a Macintosh floppy (its
// data fork; the resource fork travels beside it), through the test writer
// standing in for the RTF writer.
#include <filesystem>

#include "readers/other/mwp1r/tests/mwp_fixture.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

class MwpRoadTest : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("mwp1r.so", "mwp1r.so");
    installWriter("richw.so");
  }
  static Bytes sample() {
    MwpFile f;
    f.mainText(MwpText("Dear reader,\rcaf\x8E au lait.\r"));
    return f.build();
  }
};

TEST_F(MwpRoadTest, TheFormatIsOfferedWhileTheModuleIsThere) {
  std::string out;
  ASSERT_EQ(run({"--list"}, &out), 0);
  size_t line = out.find("115  MacWrite Pro 1.0, 1.5");
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_EQ(out.substr(line, out.find('\n', line) - line).find("not installed"), std::string::npos);
  std::filesystem::remove(prog("mwp1r.so"));
  ASSERT_EQ(run({"--list"}, &out), 0);
  line = out.find("115  MacWrite Pro 1.0, 1.5");
  ASSERT_NE(line, std::string::npos);
  EXPECT_NE(out.substr(line, out.find('\n', line) - line).find("not installed"), std::string::npos);
}

TEST_F(MwpRoadTest, ADocumentOnThePcIsIdentifiedAndConverted) {
  writeWholeFile(host("pc/letter.mwp"), sample());
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/letter.mwp"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  letter.mwp (115 MacWrite Pro 1.0, 1.5)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
  std::string l = log();
  EXPECT_NE(l.find("\tConverting letter.mwp - MacWrite Pro 1.0, 1.5\r\n\t\tTo LETTER.RTF - RTF\r\n"), std::string::npos)
      << l;
  EXPECT_NE(l.find("\tConversion Complete\r\n"), std::string::npos);
}

TEST_F(MwpRoadTest, ADocumentOffAMacintoshFloppyIsReadFromItsDataFork) {
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  MacBinaryFile file;
  file.name = "Letter";
  file.type = "MWPd";
  file.creator = "MWPR";
  file.data = sample();
  file.rsrc = Bytes(300, 0x11);
  std::string disk = floppyWith(file);
  std::string out;
  ASSERT_EQ(run({"--to", "207", disk + "::Letter", host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(115 MacWrite Pro 1.0, 1.5)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

TEST_F(MwpRoadTest, ADamagedDocumentFailsWithItsCodeAndLeavesNoResult) {
  // A table stream whose first block links back to itself.
  MwpFile big;
  for (int i = 0; i < 40; ++i) big.formats.push_back({});
  big.mainText(MwpText("text\r"));
  Bytes looped = big.build();
  looped[512 + 255] = 3;
  looped[512 + 254] = looped[512 + 253] = looped[512 + 252] = 0;
  writeWholeFile(host("pc/bad.mwp"), looped);
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/bad.mwp"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << log();
}

}  // namespace
