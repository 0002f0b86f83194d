// The module on the program's own road: the format table offers RTF once
// richr.so lies in the program directory, and kvconvert converts through it.
#include <string>

#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace {

class RoadTest : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    for (const char* d : {"prog", "temp", "win", "pc"}) makeHostDir(d);
  }
  void install(const std::string& built, const std::string& as) { linkFile(built, host("prog/" + as)); }
  int kvconvert(const std::vector<std::string>& args, std::string* out) {
    return runKvconvert(KV_KVCONVERT, root_, args, out);
  }
  // The line of a source format in kvconvert's list.
  std::string sourceLine(const std::string& list, const std::string& id) {
    size_t at = list.find("   " + id + "  ");
    return at == std::string::npos ? "" : list.substr(at, list.find('\n', at) - at);
  }
};

TEST_F(RoadTest, TheProgramOffersRtfWhenTheModuleIsThere) {
  std::string without, with;
  ASSERT_EQ(kvconvert({"--list"}, &without), 0);
  EXPECT_NE(sourceLine(without, "207").find("(not installed)"), std::string::npos) << without;
  install(std::string(KV_BIN_DIR) + "/richr.so", "richr.so");
  ASSERT_EQ(kvconvert({"--list"}, &with), 0);
  std::string line = sourceLine(with, "207");
  EXPECT_NE(line.find("RTF"), std::string::npos) << with;
  EXPECT_EQ(line.find("(not installed)"), std::string::npos) << line;
}

TEST_F(RoadTest, KvconvertConvertsARealFileThroughTheReader) {
  install(std::string(KV_BIN_DIR) + "/richr.so", "richr.so");
  install(KV_TXTW_MODULE, "wfw2w.so");  // Word for Windows 2.0's writer: the test writer
  writeWholeFile(host("pc/report.rtf"), readCorpusFile("rtf/testRTF.rtf"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "201", host("pc/report.rtf"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("(207 RTF)"), std::string::npos) << out;
  std::string result = readWholeFile(host("pc/REPORT.DOC"));
  EXPECT_NE(result.find("Sluwe Sjaantje sloeg de slome slager. Sluwe"), std::string::npos) << result;
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("\tConversion Complete\r\n"), std::string::npos);
}

TEST_F(RoadTest, ADocumentNestedPastTheReadersDepthIsToldAsALimit) {
  install(std::string(KV_BIN_DIR) + "/richr.so", "richr.so");
  install(KV_TXTW_MODULE, "wfw2w.so");
  writeWholeFile(host("pc/deep.rtf"), "{\\rtf1" + std::string(15, '{') + "x" + std::string(15, '}') + "}");
  std::string out;
  EXPECT_EQ(kvconvert({"--to", "201", host("pc/deep.rtf"), host("pc")}, &out), 1) << out;
  // No disk failed and the program has no fault: the converter stops short.
  EXPECT_NE(out.find("-1000 Sorry, the document nests its parts deeper than the converter can follow."),
            std::string::npos)
      << out;
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("Conversion Failed (Error Code = -1000)"), std::string::npos);
  EXPECT_FALSE(existsHost("pc/DEEP.DOC"));
}

}  // namespace
