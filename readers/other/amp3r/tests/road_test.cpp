// The module on the program's road: the format table finds amp3r.so, so
// Ami Pro is offered as a source, and kvconvert runs it into a writer;
// without the module the format is hidden.
#include <filesystem>

#include "sam_fixture.h"
#include "tests/support/converter_road.h"
#include "tests/support/host_files.h"

namespace {

class Amp3RoadTest : public ConverterRoadTest {
 protected:
  Amp3RoadTest() : ConverterRoadTest("amp3r.so") {}
};

std::string letter() {
  SamFile f;
  SamFrame header;
  header.text = "Letters";
  f.layouts[0].headerRight = header;
  f.body = "Dear <+!>Ann<-!>,\r\n\r\nCaf\xE9 and a second\r\nline.\r\n\r\n";
  Bytes b = f.build();
  return std::string(b.begin(), b.end());
}

TEST_F(Amp3RoadTest, KvconvertReadsAmiProIntoAWriter) {
  writeWholeFile(host("pc/letter.sam"), letter());
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/letter.sam"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  letter.sam (215 Ami Pro 3.0, 3.1)"), std::string::npos) << out;
  EXPECT_NE(out.find("road:    word processing"), std::string::npos) << out;
  // The test writer puts the document's text a line a paragraph: the
  // header, the empty footer, the body.
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Letters\r\n\r\nDear Ann,\r\nCaf\xE9 and a secondline.\r\n");
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("\tConverting letter.sam - Ami Pro 3.0, 3.1\r\n\t\tTo LETTER.RTF - RTF\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos);
  EXPECT_EQ(log.find("The Reader for Ami Pro"), std::string::npos);
}

TEST_F(Amp3RoadTest, WithoutTheModuleAmiProIsHidden) {
  std::filesystem::remove(host("prog/amp3r.so"));
  writeWholeFile(host("pc/letter.sam"), letter());
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/letter.sam"), host("pc")}, &out), 0);
  EXPECT_FALSE(entryExists(host("pc/LETTER.RTF")));
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("The Reader for Ami Pro 3.0, 3.1 is not installed"),
            std::string::npos);
}

TEST_F(Amp3RoadTest, ADamagedDocumentFailsWithoutAResultAndLeavesTheSource) {
  std::string b = letter();
  b.resize(b.find("line.") + 2);  // cut inside the last paragraph
  writeWholeFile(host("pc/cut.sam"), b);
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/cut.sam"), host("pc")}, &out), 0) << out;
  EXPECT_FALSE(entryExists(host("pc/CUT.RTF")));
  EXPECT_EQ(readWholeFile(host("pc/cut.sam")), b);
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("cut.sam"), std::string::npos);
}

// A style sheet that is no file, a named pipe nothing writes to or an
// endless device, is no style sheet: the document converts at once, as
// without one.
TEST_F(Amp3RoadTest, AStyleSheetThatIsNoFileIsLeftOut) {
  SamFile f;
  f.styleSheet = "letter.sty";
  f.body = "Dear Ann,\r\n\r\n";
  Bytes b = f.build();
  writeWholeFile(host("pc/letter.sam"), std::string(b.begin(), b.end()));
  const Road without = convertAndRead("pc/letter.sam", "pc/LETTER.RTF");
  ASSERT_EQ(without.converted, 0);
  ASSERT_FALSE(without.result.empty());
  expectCompanionThatIsNoFileLeftOut("pc/letter.sam", "pc/LETTER.RTF", "pc/letter.sty", without);
}

// A style sheet that is damaged (zeros, random bytes, cut short, or a
// gigabyte long) is left out as a whole: kvconvert converts the document
// as it does without one, and kvread gives the records of a document
// without one. The sound sheet gives the page its header.
TEST_F(Amp3RoadTest, ADamagedStyleSheetIsLeftOut) {
  SamFile sheet;
  SamFrame header;
  header.text = "From the sheet";
  sheet.layouts[0].headerRight = header;
  SamTag tag;
  tag.name = "Greeting";
  tag.font = "Courier";
  sheet.tags = {tag};
  const Bytes sound = sheet.build();
  SamFile f;
  f.styleSheet = "letter.sty";
  f.layouts = {};
  f.body = "@Greeting@Dear Ann,\r\n\r\n";
  writeWholeFile(host("pc/letter.sam"), f.build());
  const Road without = convertAndRead("pc/letter.sam", "pc/LETTER.RTF");
  ASSERT_EQ(without.converted, 0);
  ASSERT_EQ(without.read, 0) << without.records;
  EXPECT_EQ(without.records.find("From the sheet"), std::string::npos) << without.records;
  writeWholeFile(host("pc/letter.sty"), sound);
  const Road with = convertAndRead("pc/letter.sam", "pc/LETTER.RTF");
  EXPECT_NE(with.records.find("From the sheet"), std::string::npos) << with.records;
  expectDamagedCompanionLeftOut("pc/letter.sam", "pc/LETTER.RTF", "pc/letter.sty", sound, without);
}

}  // namespace
