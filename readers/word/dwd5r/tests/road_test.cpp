// The module on the program's road: the format table finds dwd5r.so, so
// Word for DOS 5.5 is offered as a source, and kvconvert runs it into a
// writer with the style sheet beside the document; without the module the
// format is hidden; a damaged document fails and leaves its source alone.
#include <filesystem>

#include "dwd_documents.h"
#include "tests/support/converter_road.h"
#include "tests/support/host_files.h"

namespace {

class DwdRoadTest : public ConverterRoadTest {
 protected:
  DwdRoadTest() : ConverterRoadTest("dwd5r.so") {}
};

Bytes letter() {
  DwdText t;
  t.file.sheetPath = "C:\\WORD\\STYLES.STY";
  DwdPap heading;
  heading.style = 45;
  t.para("Dear reader,", heading);
  t.para("Caf\x82 au lait.");
  return t.file.build();
}

TEST_F(DwdRoadTest, KvconvertReadsWordForDosIntoAWriter) {
  writeWholeFile(host("pc/letter.doc"), letter());
  writeWholeFile(host("pc/styles.sty"), dwdBuildSheet(dwdSampleSheet()));
  std::string out;
  ASSERT_EQ(kvconvert({"--to", "207", host("pc/letter.doc"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  letter.doc ("), std::string::npos) << out;
  EXPECT_NE(out.find("Word for DOS 5.5"), std::string::npos) << out;
  EXPECT_NE(out.find("road:    word processing"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Dear reader,\r\nCaf\xE9 au lait.\r\n");
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos) << log;
}

TEST_F(DwdRoadTest, WithoutTheModuleWordForDosIsHidden) {
  std::filesystem::remove(host("prog/dwd5r.so"));
  writeWholeFile(host("pc/letter.doc"), letter());
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/letter.doc"), host("pc")}, &out), 0);
  EXPECT_FALSE(entryExists(host("pc/LETTER.RTF")));
  EXPECT_NE(readWholeFile(host("prog/KV.LOG")).find("is not installed"), std::string::npos);
}

TEST_F(DwdRoadTest, ADamagedDocumentFailsWithoutAResultAndLeavesTheSource) {
  Bytes cut = letter();
  // Cut inside its text: the text end lies past the end of the file.
  cut.resize(150);
  writeWholeFile(host("pc/cut.doc"), cut);
  std::string out;
  EXPECT_NE(kvconvert({"--to", "207", host("pc/cut.doc"), host("pc")}, &out), 0) << out;
  EXPECT_FALSE(entryExists(host("pc/CUT.RTF")));
  EXPECT_EQ(readWholeFileBytes(host("pc/cut.doc")), cut);
  std::string log = readWholeFile(host("prog/KV.LOG"));
  EXPECT_NE(log.find("(Error Code = -208)"), std::string::npos) << log;
}

// A style sheet that is no file, a named pipe nothing writes to or an
// endless device, is no style sheet: the document converts at once with
// its built-in styles, as without one.
TEST_F(DwdRoadTest, AStyleSheetThatIsNoFileIsLeftOut) {
  writeWholeFile(host("pc/letter.doc"), letter());
  const Road without = convertAndRead("pc/letter.doc", "pc/LETTER.RTF");
  ASSERT_EQ(without.converted, 0);
  ASSERT_FALSE(without.result.empty());
  expectCompanionThatIsNoFileLeftOut("pc/letter.doc", "pc/LETTER.RTF", "pc/styles.sty", without);
}

// A style sheet that is damaged (zeros, random bytes, cut short, or a
// gigabyte long) is left out as a whole: kvconvert converts the document
// as it does without one, and kvread gives the records of a document
// without one.
TEST_F(DwdRoadTest, ADamagedStyleSheetIsLeftOut) {
  writeWholeFile(host("pc/letter.doc"), letter());
  const Road without = convertAndRead("pc/letter.doc", "pc/LETTER.RTF");
  ASSERT_EQ(without.converted, 0);
  ASSERT_EQ(without.read, 0) << without.records;
  const Bytes sound = dwdBuildSheet(dwdSampleSheet());
  writeWholeFile(host("pc/styles.sty"), sound);
  ASSERT_NE(convertAndRead("pc/letter.doc", "pc/LETTER.RTF").records, without.records);
  expectDamagedCompanionLeftOut("pc/letter.doc", "pc/LETTER.RTF", "pc/styles.sty", sound, without);
}

}  // namespace
