// WKSM2R and WKSM3R on the program's roads: the format table offers each
// Works for Macintosh version while its module is in the program
// directory, and kvconvert identifies and converts a document from a PC
// directory and off a Macintosh floppy, through the test writer standing in
// for the RTF writer.
#include <filesystem>

#include "readers/works/worksmac/tests/wksm_fixture.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

struct WorksMacVersion {
  int32_t version;
  const char* module;
  const char* formatLine;  // as --list shows it
  const char* source;      // as a conversion names it
};
constexpr WorksMacVersion VERSIONS[] = {
    {8, "wksm2r.so", "112  MS Works 2.0", "(112 MS Works 2.0)"},
    {9, "wksm3r.so", "105  MS Works 3.0", "(105 MS Works 3.0)"},
};

class WorksMacTextRoad : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    for (const WorksMacVersion& v : VERSIONS) install(v.module, v.module);
    installWriter("richw.so");
  }
  static Bytes sample(int32_t version) {
    WksmFile f;
    f.version = version;
    f.main = {wksmText("Dear reader,"), wksmText("caf\x8E au lait.")};
    return f.build();
  }
  static std::string formatLine(const std::string& list, const char* line) {
    size_t at = list.find(line);
    return at == std::string::npos ? "" : list.substr(at, list.find('\n', at) - at);
  }
};

TEST_F(WorksMacTextRoad, EachVersionIsOfferedWhileItsModuleIsThere) {
  for (const WorksMacVersion& v : VERSIONS) {
    std::string out;
    ASSERT_EQ(run({"--list"}, &out), 0);
    ASSERT_NE(formatLine(out, v.formatLine), "") << out;
    EXPECT_EQ(formatLine(out, v.formatLine).find("not installed"), std::string::npos) << v.module;
    std::filesystem::remove(prog(v.module));
    ASSERT_EQ(run({"--list"}, &out), 0);
    EXPECT_NE(formatLine(out, v.formatLine).find("not installed"), std::string::npos) << out;
  }
}

TEST_F(WorksMacTextRoad, ADocumentOnThePcIsIdentifiedAndConverted) {
  for (const WorksMacVersion& v : VERSIONS) {
    std::string name = "letter" + std::to_string(v.version);
    writeWholeFile(host("pc/" + name + ".wkm"), sample(v.version));
    std::string out;
    ASSERT_EQ(run({"--to", "207", host("pc/" + name + ".wkm"), host("pc")}, &out), 0) << out;
    EXPECT_NE(out.find(v.source), std::string::npos) << out;
    EXPECT_EQ(readWholeFile(host("pc/LETTER" + std::to_string(v.version) + ".RTF")),
              "Dear reader,\r\ncaf\xE9 au lait.\r\n");
  }
}

TEST_F(WorksMacTextRoad, ADocumentOffAMacintoshFloppyIsReadFromItsDataFork) {
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed";
  MacBinaryFile file;
  file.name = "Letter";
  file.type = "AWWP";
  file.creator = "MSWK";
  file.data = sample(9);
  file.rsrc = Bytes(300, 0x11);
  std::string disk = floppyWith(file);
  std::string out;
  ASSERT_EQ(run({"--to", "207", disk + "::Letter", host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find(VERSIONS[1].source), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\ncaf\xE9 au lait.\r\n");
}

TEST_F(WorksMacTextRoad, ADamagedDocumentFailsWithItsCodeAndLeavesNoResult) {
  WksmFile f;
  f.version = 8;
  f.header = {wksmText("Running header")};
  f.main = {wksmText("Body.")};
  Bytes bad = f.build();
  bad[32] = 0x7F;  // a header section longer than the file
  writeWholeFile(host("pc/bad.wkm"), bad);
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/bad.wkm"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos) << log();
}

}  // namespace
