// WPM3R and WPM2R on the program's roads: the format table offers the
// Macintosh WordPerfect formats while the modules are in the program
// directory, and kvconvert converts a version 3 document from a PC directory
// and a version 2 one with its resource fork, off a Macintosh floppy (the
// copy puts the fork in RESOURCE.FRK beside the document) and from a PC
// directory that holds the fork so, through the test writer standing in for
// the RTF writer.
#include <filesystem>

#include "platform/hfs/tests/macbinary.h"
#include "readers/wordperfect/common/tests/wpm_fixture.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

class WordPerfectMacRoadTest : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("wpm3r.so", "wpm3r.so");
    install("wpm2r.so", "wpm2r.so");
    installWriter("richw.so");
  }
  static WpmDocument letter(int major) {
    WpmDocument d;
    d.major = major;
    d.resources = {{"Styl", 1, "Body", wpmStyleData("", wpmc::fontSize(12))}};
    d.text("Dear reader,").add(wpmc::hardReturn()).text("caf").add(wpmc::extended(0x8E, 0, 0)).text(" au lait.");
    d.add(wpmc::hardReturn());
    return d;
  }
  std::string listed(const std::string& line) {
    std::string out;
    EXPECT_EQ(run({"--list"}, &out), 0);
    size_t at = out.find(line);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  }
};

TEST_F(WordPerfectMacRoadTest, TheFormatsAreOfferedWhileTheModulesAreThere) {
  for (const char* line : {"116  WordPerfect 3.0, 3.1", "106  WordPerfect 2.0", "107  WordPerfect 2.1"}) {
    std::string entry = listed(line);
    ASSERT_FALSE(entry.empty()) << line;
    EXPECT_EQ(entry.find("not installed"), std::string::npos) << entry;
  }
  std::filesystem::remove(prog("wpm3r.so"));
  std::filesystem::remove(prog("wpm2r.so"));
  for (const char* line : {"116  WordPerfect 3.0, 3.1", "106  WordPerfect 2.0"})
    EXPECT_NE(listed(line).find("not installed"), std::string::npos) << line;
}

TEST_F(WordPerfectMacRoadTest, AVersionThreeDocumentOnThePc) {
  writeWholeFile(host("pc/letter.wp3"), letter(3).build());
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/letter.wp3"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(116 WordPerfect 3.0, 3.1)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

TEST_F(WordPerfectMacRoadTest, AVersionTwoDocumentOffAMacintoshFloppyBringsItsFork) {
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  WpmDocument d = letter(2);
  MacBinaryFile file;
  file.name = "Letter";
  file.type = "WPD1";
  file.creator = "WPC2";
  file.data = d.build();
  file.rsrc = d.fork();
  std::string disk = floppyWith(file);
  std::string out;
  ASSERT_EQ(run({"--to", "207", disk + "::Letter", host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(106 WordPerfect 2.0)"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

TEST_F(WordPerfectMacRoadTest, AVersionTwoDocumentOnThePcWithAndWithoutItsFork) {
  WpmDocument d = letter(2);
  writeWholeFile(host("pc/letter.wp2"), d.build());
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/letter.wp2"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/LETTER.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << log();

  std::filesystem::create_directories(host("pc/RESOURCE.FRK"));
  writeWholeFile(host("pc/RESOURCE.FRK/letter.wp2"), d.fork());
  ASSERT_EQ(run({"--to", "207", host("pc/letter.wp2"), host("pc")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

// A version 2 document keeps its styles and pictures in its fork: a fork
// that is damaged (zeros, random bytes, cut in half, or a gigabyte long)
// fails the document as a missing one does, at once, leaving no result.
TEST_F(WordPerfectMacRoadTest, ADamagedForkFailsTheDocumentAsAMissingOneDoes) {
  WpmDocument d = letter(2);
  writeWholeFile(host("pc/letter.wp2"), d.build());
  std::filesystem::create_directories(host("pc/RESOURCE.FRK"));
  for (Damaged kind : DAMAGED_KINDS) {
    makeDamagedFile(host("pc/RESOURCE.FRK/letter.wp2"), kind, d.fork());
    std::string out;
    EXPECT_EQ(run({"--to", "207", host("pc/letter.wp2"), host("pc")}, &out), 1) << damagedName(kind) << out;
    EXPECT_NE(out.find("-208"), std::string::npos) << damagedName(kind) << out;
    EXPECT_FALSE(entryExists(host("pc/LETTER.RTF"))) << damagedName(kind);
    EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << damagedName(kind) << log();
  }
}

}  // namespace
