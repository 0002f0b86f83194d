// The module on the program's road: the format table offers Word for
// Windows 2.0 once wfw2r.so lies in the program directory, and kvconvert
// runs it into a writer, showing a structure error by its message.
#include "tests/support/converter_road.h"
#include "tests/support/host_files.h"
#include "w2_fixture.h"

namespace {

class W2RoadTest : public ConverterRoadTest {
 protected:
  W2RoadTest() : ConverterRoadTest("wfw2r.so") {}
};

TEST_F(W2RoadTest, TheProgramOffersTheFormatWithItsModule) {
  std::string out;
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  size_t at = out.find(" 201  Word for Windows 2.0");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at, out.find('\n', at) - at).find("not installed"), std::string::npos);
}

TEST_F(W2RoadTest, KvconvertTurnsTheRealFileIntoAWritersResult) {
  writeWholeFile(host("pc/word2.doc"), readCorpusFile("word2/word2.doc"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/word2.doc"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("Word for Windows 2.0"), std::string::npos) << out;
  std::string result = readWholeFile(host("pc/WORD2.RTF"));
  EXPECT_NE(result.find("Mr. Benni Alexander\tNokia Japan Co, Ltd"), std::string::npos) << result;
}

// A structure code reaches the user as the internal-error text with the
// code in it: its own string (12000 + 1202) does not exist.
TEST_F(W2RoadTest, AStructureErrorIsShownWithItsCode) {
  W2File f;
  f.text = "One\x07Two\r\n";
  f.paras = {{0, 4, 0, sprm(24, {1})}, {4, 9, 0, sprm(24, {1})}};
  writeHost("pc/broken.doc", f.bytes());
  std::string out;
  EXPECT_EQ(kvconvert({"--to", "207", host("pc/broken.doc"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("An internal error (code = 1202) has occurred"), std::string::npos) << out;
  EXPECT_FALSE(pathExists(host("pc/BROKEN.RTF")));
}

// A damaged file gives its code and a line in the log, and no result.
TEST_F(W2RoadTest, ADamagedFileIsLoggedAndLeavesNothing) {
  W2Bytes b = W2File{}.bytes();
  b.resize(300);
  writeHost("pc/short.doc", b);
  std::string out;
  EXPECT_EQ(kvconvert({"--to", "207", host("pc/short.doc"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208"), std::string::npos) << out;
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("short.doc"), std::string::npos);
  EXPECT_FALSE(pathExists(host("pc/SHORT.RTF")));
}

}  // namespace
