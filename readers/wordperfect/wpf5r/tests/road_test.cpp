// The module on the program's road: the format table finds wpf5r.so, so
// WordPerfect 5.0 and 5.1 are offered as sources, and kvconvert runs it
// into a writer; without the module the formats are hidden.
#include <filesystem>

#include "tests/support/converter_road.h"
#include "wp5_fixture.h"

namespace {

class Wp5RoadTest : public ConverterRoadTest {
 protected:
  Wp5RoadTest() : ConverterRoadTest("wpf5r.so") {}
};

// The shell identifies a WordPerfect 5 file by more than its 16-byte
// header: the fonts make the prefix long enough.
Bytes letter(uint8_t minor, Wp5Layout* layout = nullptr) {
  Wp5File f;
  f.minor = minor;
  f.fontPool({"Times Roman", "Helvetica", "Courier 10cpi", "Letter Gothic", "Univers", "Century Schoolbook", "Garamond",
              "Palatino", "Optima", "Futura"});
  f.doc.headerFooter(0, 1, Wp5Codes().text("Letters").hardReturn());
  f.doc.text("Dear ")
      .attributeOn(12)
      .text("Ann")
      .attributeOff(12)
      .text(",")
      .hardReturn()
      .hardReturn()
      .text("Caf")
      .extended(0x29, 1)
      .text(" and a second")
      .softReturn()
      .text("line.")
      .hardReturn();
  return f.build(layout);
}

TEST_F(Wp5RoadTest, KvconvertReadsWordPerfect5IntoAWriter) {
  const struct {
    uint8_t minor;
    const char* name;
    const char* format;
    const char* result;  // the new DOS name, in upper case
  } cases[] = {{1, "letter", "WordPerfect 5.1", "LETTER.RTF"}, {0, "old", "WordPerfect 5.0", "OLD.RTF"}};
  for (const auto& k : cases) {
    std::string name = k.name + std::string(".wp5");
    writeWholeFile(host("pc/" + name), letter(k.minor));
    std::string out;
    ASSERT_EQ(kvconvert({"--to", "207", host("pc/" + name), host("pc")}, &out), 0) << out;
    EXPECT_NE(out.find("source:  " + name + " ("), std::string::npos) << out;
    EXPECT_NE(out.find(k.format), std::string::npos) << out;
    EXPECT_NE(out.find("road:    word processing"), std::string::npos) << out;
    // The test writer puts the document's text a line a paragraph: the
    // header, then the body.
    EXPECT_EQ(readWholeFile(host("pc/" + std::string(k.result))),
              "Letters\r\nDear Ann,\r\n\r\nCaf\xE9 and a second line.\r\n");
    std::string log = readWholeFile(host("prog/KV.LOG"));
    EXPECT_NE(log.find("\tConverting " + name + " - " + k.format + "\r\n\t\tTo " + k.result + " - RTF\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos);
    EXPECT_EQ(log.find("The Reader for WordPerfect 5"), std::string::npos);
  }
}

TEST_F(Wp5RoadTest, WithoutTheModuleWordPerfect5IsHidden) {
  std::filesystem::remove(host("prog/wpf5r.so"));
  writeWholeFile(host("pc/letter.wp5"), letter(1));
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/letter.wp5"), host("pc")}, &out), 0);
  EXPECT_FALSE(entryExists(host("pc/LETTER.RTF")));
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("The Reader for WordPerfect 5.1 is not installed"),
            std::string::npos);
}

TEST_F(Wp5RoadTest, ADamagedDocumentFailsWithoutAResultAndLeavesTheSource) {
  // Cut inside its prefix: the document area would start past the end.
  Wp5Layout layout;
  Bytes cut = letter(1, &layout);
  cut.resize(layout.documentStart - 20);
  writeWholeFile(host("pc/cut.wp5"), cut);
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/cut.wp5"), host("pc")}, &out), 0) << out;
  EXPECT_FALSE(entryExists(host("pc/CUT.RTF")));
  EXPECT_EQ(readWholeFileBytes(host("pc/cut.wp5")), cut);
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("cut.wp5"), std::string::npos);
  EXPECT_NE(log.find("(Error Code = -208)"), std::string::npos) << log;
}

}  // namespace
