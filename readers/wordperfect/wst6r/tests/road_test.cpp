// The module on the program's road: the format table finds wst6r.so, so
// WordStar is offered as a source, and kvconvert runs it into a writer;
// without the module the format is hidden.
#include <filesystem>

#include "tests/support/converter_road.h"
#include "ws_fixture.h"

namespace {

class Wst6RoadTest : public ConverterRoadTest {
 protected:
  Wst6RoadTest() : ConverterRoadTest("wst6r.so") {}
};

std::string letter() {
  WsFile f;
  f.text.dot("HE Letters")
      .text("Dear ")
      .toggle(0x02)
      .text("Ann")
      .toggle(0x02)
      .text(",")
      .hardReturn()
      .dot("PA")
      .text("Caf")
      .extended(0x82)
      .text(" second page.")
      .hardReturn();
  Bytes b = f.build();
  return std::string(b.begin(), b.end());
}

TEST_F(Wst6RoadTest, KvconvertReadsWordStarIntoAWriter) {
  writeWholeFile(host("pc/letter.ws"), letter());
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/letter.ws"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  letter.ws (205 WordStar 6.0)"), std::string::npos) << out;
  EXPECT_NE(out.find("road:    word processing"), std::string::npos) << out;
  // The test writer puts the document's text, header included, a line a
  // paragraph.
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), " Letters\r\nDear Ann,\r\n\r\nCaf\xE9 second page.\r\n");
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("\tConverting letter.ws - WordStar 6.0\r\n\t\tTo LETTER.RTF - RTF\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos);
  EXPECT_EQ(log.find("The Reader for WordStar 6.0 is not installed"), std::string::npos);
}

TEST_F(Wst6RoadTest, WithoutTheModuleWordStarIsHidden) {
  std::filesystem::remove(host("prog/wst6r.so"));
  writeWholeFile(host("pc/letter.ws"), letter());
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/letter.ws"), host("pc")}, &out), 0);
  EXPECT_FALSE(entryExists(host("pc/LETTER.RTF")));
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("The Reader for WordStar 6.0 is not installed"), std::string::npos);
}

TEST_F(Wst6RoadTest, ADamagedWordStarFileStillConvertsWhatItHolds) {
  std::string b = letter();
  b.resize(b.size() - 10);  // cut inside the last paragraph, no end mark
  writeWholeFile(host("pc/cut.ws"), b);
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/cut.ws"), host("pc")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/CUT.RTF")).rfind(" Letters\r\nDear Ann,", 0), 0u);
  EXPECT_EQ(readWholeFile(host("pc/cut.ws")), b);
}

}  // namespace
