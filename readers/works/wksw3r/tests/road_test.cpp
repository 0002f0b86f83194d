// The module on the program's road: the format table offers Works for
// Windows 3.0 once wksw3r.so lies in the program directory, kvconvert runs
// it into a writer and logs the conversion, and kvread shows its text.
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "wksw3_harness.h"

namespace {

class Wksw3RoadTest : public Wksw3Test {
 protected:
  void SetUp() override {
    Wksw3Test::SetUp();
    for (const char* d : {"prog", "temp", "win", "pc"}) makeHostDir(d);
    linkFile(std::string(KV_BIN_DIR) + "/wksw3r.so", host("prog/wksw3r.so"));
    linkFile(KV_TXTW_MODULE, host("prog/richw.so"));  // a writer: the text as lines
  }
  int kvconvert(const std::vector<std::string>& args, std::string* out) const {
    return runKvconvert(KV_KVCONVERT, root_, args, out);
  }
};

TEST_F(Wksw3RoadTest, TheProgramOffersTheFormatWithItsModule) {
  std::string out;
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  size_t at = out.find(" 258  MS Works for Windows 3.0");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at, out.find('\n', at) - at).find("not installed"), std::string::npos);
}

TEST_F(Wksw3RoadTest, KvconvertAndKvreadRunTheRealFile) {
  writeWholeFile(host("pc/works3.wps"), readCorpusFile("works-wps/testWORKSWordProcessor3.0.wps"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/works3.wps"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(258 MS Works for Windows 3.0)"), std::string::npos) << out;
  std::string result = readWholeFile(host("pc/WORKS3.RTF"));
  EXPECT_NE(result.find("This is an example document made with Microsoft Works Word Processor 7.0"), std::string::npos)
      << result;
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos) << log;
  std::string text;
  ASSERT_EQ(runProgram({std::string(KV_BIN_DIR) + "/kvread", "wksw3r.so", host("pc/works3.wps"), "--text"}, &text), 0);
  EXPECT_NE(text.find("Works Word Processor 7.0"), std::string::npos) << text;
}

TEST_F(Wksw3RoadTest, ADamagedDocumentFailsWithItsCodeAndLeavesNoResult) {
  WorksFile f = win3("Some text.\r\n");
  Bytes doc = f.build();
  doc[38] = 0xF0;  // the text end far past the stream
  doc[39] = 0x7F;
  worksCompoundFile(doc, {}, host("pc/broken.wps"));
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/broken.wps"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("208"), std::string::npos) << out;
  EXPECT_FALSE(pathExists(host("pc/BROKEN.RTF")));
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("208"), std::string::npos) << log;
}

}  // namespace
