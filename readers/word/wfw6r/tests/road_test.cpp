// The module on the program's road: the format table offers Word for
// Windows 6.0 once wfw6r.so lies in the program directory, and kvconvert
// runs it into a writer, showing a structure error by its message.
#include "tests/support/converter_road.h"
#include "tests/support/host_files.h"
#include "w6_fixture.h"

namespace {

class W6RoadTest : public ConverterRoadTest {
 protected:
  W6RoadTest() : ConverterRoadTest("wfw6r.so") {}
};

TEST_F(W6RoadTest, TheProgramOffersTheFormatWithItsModule) {
  std::string out;
  ASSERT_EQ(kvconvert({"--list"}, &out), 0);
  size_t at = out.find(" 266  Word for Windows 6.0");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at, out.find('\n', at) - at).find("not installed"), std::string::npos);
}

TEST_F(W6RoadTest, KvconvertTurnsARealFileIntoAWritersResult) {
  writeWholeFile(host("pc/w95.doc"), readCorpusFile("word6/Word95.doc"));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/w95.doc"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("Word for Windows 6.0"), std::string::npos) << out;
  std::string result = readWholeFile(host("pc/W95.RTF"));
  EXPECT_NE(result.find("Paragraph 3. Has some RED text and some BLUE BOLD text in it."), std::string::npos) << result;
}

// A structure code reaches the user as the internal-error text with the
// code in it: its own string (12000 + 1202) does not exist.
TEST_F(W6RoadTest, AStructureErrorIsShownWithItsCode) {
  W6File f;
  f.text = "One\x07Two\r";
  f.paras = {{0, 4, 0, sprm(24, {1})}, {4, 8, 0, sprm(24, {1})}};
  f.write(host("pc/broken.doc"));
  std::string out;
  EXPECT_EQ(kvconvert({"--to", "207", host("pc/broken.doc"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("1202"), std::string::npos) << out;
  EXPECT_NE(out.find("An internal error (code = 1202) has occurred"), std::string::npos) << out;
  EXPECT_FALSE(pathExists(host("pc/BROKEN.RTF")));
}

}  // namespace
