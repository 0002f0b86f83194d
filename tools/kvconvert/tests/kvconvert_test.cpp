// Every road of the engine, end to end through kvconvert and a program
// directory of real modules; hfsutils judges what reaches a Macintosh disk.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/hfs/tests/macbinary.h"
#include "tools/kvconvert/tests/kvconvert_fixture.h"

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would go on. The closing static_assert takes the semicolon
// written after the call.
#define NEED_PEER()                                         \
  if (!peer()) GTEST_SKIP() << "hfsutils is not installed"; \
  static_assert(true)

// The folder name ends in the effective user ID, so user 1000 gets temp/kvw1000 under the root. It
// has to match the folder the program works in, or the checks for leftovers would look in an
// absent folder and pass.
std::string tempDirOf(const std::string& root) { return root + "/temp/kvw" + std::to_string(geteuid()); }

// Gives each test the text reader, the RTF writer and the delimited sheet converter. Tests that
// need other converters link them in themselves, so the modules a road depends on can be read from
// the test's first lines.
class Roads : public KvconvertTest {
 protected:
  void SetUp() override {
    KvconvertTest::SetUp();
    install("plainr.so", "plainr.so");
    installWriter("richw.so");  // the RTF writer's name
    install("dlmss.so", "dlmss.so");
  }
  // No working file stays in TEMP after a run.
  void expectNoTemporaries() {
    std::string dir = tempDirOf(root_);
    for (const char* t : {"$$qx1", "$$qx2", "$$qx3", "$$qx4"}) {
      EXPECT_FALSE(entryExists(dir + "/" + t)) << t;
      // A working file can have a resource fork, kept under the same name in RESOURCE.FRK, so both
      // places are searched.
      EXPECT_FALSE(entryExists(dir + "/RESOURCE.FRK/" + t)) << t;
    }
  }
};

// Follows one file down the whole word-processing road. The byte 0x82 is an accented e in the IBM
// PC code page and 0xE9 is the same letter in Windows ANSI, so the result shows whether the
// reader's translation took place.
TEST_F(Roads, WordProcessingThroughThePlainReaderAndAWriter) {
  writeWholeFile(host("pc/letter.txt"), "Caf\x82 au lait\r\nSecond line\r\n");
  std::string out;
  // Neither a source format nor a result name is given: the format has to come from
  // identification, and LETTER.RTF from the source name, put in capitals and given the RTF
  // extension.
  ASSERT_EQ(run({"--to", "207", host("pc/letter.txt"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  letter.txt (4 Text (IBM PC))"), std::string::npos) << out;
  EXPECT_NE(out.find("road:    word processing"), std::string::npos);
  // The reader turned the IBM PC text into ANSI; the writer wrote its lines.
  EXPECT_EQ(readWholeFile(host("pc/LETTER.RTF")), "Caf\xE9 au lait\r\nSecond line\r\n");
  std::string l = log();
  EXPECT_NE(l.find("\tConverting letter.txt - Text (IBM PC)\r\n\t\tTo LETTER.RTF - RTF\r\n"), std::string::npos) << l;
  EXPECT_NE(l.find("\tConversion Complete\r\n"), std::string::npos);
  expectNoTemporaries();
}

// Every host file can be named, however long its name: identified,
// converted and copied, the result named from the whole name (its
// extension is at its end), on a Macintosh disk with its first 31
// characters.
TEST_F(Roads, AHostFileWithALongNameIsConvertedAndCopied) {
  // The name has 50 characters. Its first eight letters give QUARTERL on the PC side, and its
  // first 31 end at "water d" on the Macintosh side, where HFS allows no longer file name.
  const std::string name = "Quarterly report of the water department, 1996.txt";
  writeWholeFile(host("pc/" + name), "Dear Ann,\r\n");
  std::filesystem::create_directories(host("pc/out"));
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/" + name), host("pc/out")}, &out), 0) << out;
  EXPECT_NE(out.find("source:  " + name + " (4 Text (IBM PC))"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/out/QUARTERL.RTF")), "Dear Ann,\r\n");
  ASSERT_EQ(run({"--copy", "text", host("pc/" + name), host("pc/out")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/out/QUARTERL.TXT")), "Dear Ann,\r\n");
  std::string disk = image("disk.img");
  ASSERT_EQ(run({"--copy", "binary", host("pc/" + name), disk + "::"}, &out), 0) << out;
  EXPECT_NE(out.find("result:  " + name.substr(0, 31) + " "), std::string::npos) << out;
  // The shortened name has lost its .txt, so the name on the PC is given whole with -n. A name
  // given this way is used as typed, not turned into capitals.
  ASSERT_EQ(run({"--copy", "binary", disk + "::" + name.substr(0, 31), host("pc/out"), "-n", "back.txt"}, &out), 0)
      << out;
  EXPECT_EQ(readWholeFile(host("pc/out/back.txt")), "Dear Ann,\r\n");
}

// Breaks one module at a time and checks that the console and the log tell which kind of failure
// it was: -1002 for a module that is absent, -1003 for one that is there but cannot be used.
TEST_F(Roads, MissingAndBrokenLibrariesEndTheFileWithTheirCodes) {
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* code;
    const char* line;
  };
  // The cases run in order on the same program folder, and each starts from what the one before
  // left. The last puts the real writer back before it removes the reader, so that the reader is
  // the only module at fault.
  const Case cases[] = {
      {"writer missing", [&] { std::filesystem::remove(prog("richw.so")); }, "-1002",
       "The Writer for RTF is missing or damaged"},
      {"writer not a library",
       [&] {
         // Writing to the name while it is still a link would go through to the built writer and
         // ruin it for other tests. Removing a name that is already gone is not an error, so this
         // also works after the first case.
         std::filesystem::remove(prog("richw.so"));  // a link to the built writer
         // The literal is split because a hex escape takes as many hex digits as follow it:
         // written in one piece, the E of ELF would become part of the escape.
         writeWholeFile(prog("richw.so"),
                        "\x7F"
                        "ELF but not really");
       },
       "-1003", "The Writer for RTF is missing or damaged"},
      {"writer without its entry", [&] { install("plainr.so", "richw.so"); }, "-1003",
       "The Writer for RTF is missing or damaged"},
      {"reader missing",
       [&] {
         installWriter("richw.so");
         std::filesystem::remove(prog("plainr.so"));
       },
       "-1002", "The Reader for Text (IBM PC) is missing or damaged"},
  };
  for (const Case& c : cases) {
    c.arrange();
    std::string out;
    // The format table hides what is missing; the road is asked for by name.
    EXPECT_EQ(run({"--to", "207", "--from", "4", "--kind", "wp", "-o", host("pc/a.txt"), host("pc")}, &out), 1)
        << c.what;
    // The console gives the same sentence for both codes, so the number in front is what tells
    // them apart here. Which side failed, reader or writer, is looked for in the log.
    EXPECT_NE(out.find(std::string(c.code) + " An internal error"), std::string::npos) << c.what << out;
    std::string l = log();
    EXPECT_NE(l.find(c.line), std::string::npos) << c.what << l;
    EXPECT_NE(l.find(std::string("Conversion Failed (Error Code = ") + c.code + ")"), std::string::npos) << c.what;
    EXPECT_FALSE(entryExists(host("pc/A.RTF"))) << c.what;
    expectNoTemporaries();
  }
}

// The marker that makes the test writer fail stands in the second paragraph, behind one that is
// good. A result begun before the failure has to be taken away again, not left behind half
// written.
TEST_F(Roads, AFailingWriterLeavesNoOutput) {
  writeWholeFile(host("pc/bad.txt"), "first paragraph\r\nthen #fail# here\r\n");
  std::string out;
  EXPECT_EQ(run({"--to", "207", host("pc/bad.txt"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208 Sorry, the file may be damaged or incomplete."), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/BAD.RTF")));
  EXPECT_NE(log().find("Conversion Failed (Error Code = -208)"), std::string::npos);
  expectNoTemporaries();
}

// A cancelled run exits with 1 like a failed one, so the code -128 and its text are what set it
// apart. The 200 lines give the conversion enough to do for the stop to fall inside it.
TEST_F(Roads, StopEndsTheConversionAsCancelled) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  writeWholeFile(host("pc/long.txt"), text);
  std::string out;
  EXPECT_EQ(run({"--to", "207", "--stop-at", "60", host("pc/long.txt"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-128 Cancelled by User"), std::string::npos) << out;
  EXPECT_NE(log().find("\tCancelled by User\r\n"), std::string::npos);
  EXPECT_FALSE(entryExists(host("pc/LONG.RTF")));
  expectNoTemporaries();
}

// One converter serves as both reader and writer here, with 259 for comma values and 260 for
// tabbed text. The same sheet is then written for the other family, to show that the family
// decides the line ends.
TEST_F(Roads, SpreadsheetsThroughTheDelimitedConverterBothSides) {
  writeWholeFile(host("pc/sheet.csv"), "name,qty\r\napple,3\r\n");
  std::string out;
  ASSERT_EQ(run({"--from", "259", "--to", "260", "--kind", "ss", host("pc/sheet.csv"), host("pc")}, &out), 0) << out;
  // No name was given, so the result takes the source's stem in capitals and the extension of
  // format 260: sheet.csv becomes SHEET.TAB.
  std::string pcTab = readWholeFile(host("pc/SHEET.TAB"));
  EXPECT_NE(pcTab.find("name\tqty"), std::string::npos) << pcTab;
  EXPECT_NE(pcTab.find("\r\n"), std::string::npos);  // the IBM PC family's line ends
  EXPECT_NE(log().find("\tConverting sheet.csv - Comma Values (CSV)\r\n\t\tTo SHEET.TAB - Tab Text\r\n"),
            std::string::npos);
  // For the Macintosh Files family the same converter ends lines with CR alone.
  ASSERT_EQ(run({"--from", "259", "--to", "260", "--kind", "ss", "-F", "mac", "-n", "mac.tab", host("pc/sheet.csv"),
                 host("pc")},
                &out),
            0)
      << out;
  std::string macTab = readWholeFile(host("pc/mac.tab"));
  EXPECT_NE(macTab.find("name\tqty"), std::string::npos);
  // A single LF would mean that a PC line end got through. The search for the tabbed header above
  // keeps an empty result from passing this check.
  EXPECT_EQ(macTab.find('\n'), std::string::npos) << macTab;
  // Without the library: -1002, and no result.
  std::filesystem::remove(prog("dlmss.so"));
  EXPECT_EQ(
      run({"--from", "259", "--to", "260", "--kind", "ss", "-n", "none.tab", host("pc/sheet.csv"), host("pc")}, &out),
      1);
  EXPECT_NE(out.find("-1002"), std::string::npos);
  EXPECT_FALSE(entryExists(host("pc/none.tab")));
}

// Reads a WK1 sheet into comma values, then uses that result as the source for four kinds of
// Lotus-style sheet. If the first conversion fails there is nothing to feed the others, so it is
// an ASSERT.
TEST_F(Roads, LotusSheetsThroughTheirConverterBothSides) {
  install("lotwk.so", "lotwk.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/wk1/PF.WK1", host("pc/pf.wk1"));
  std::string out;
  // Identified by content, into comma values.
  ASSERT_EQ(run({"--to", "259", host("pc/pf.wk1"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("road:    spreadsheet"), std::string::npos) << out;
  // rfind with position 0 can match nowhere but at the start, so this asks whether the text begins
  // with the header row. The other tests use the same idiom.
  EXPECT_EQ(readWholeFile(host("pc/PF.CSV")).rfind("OBS,RING,DEPTH,", 0), 0u);
  EXPECT_NE(log().find("\tConverting pf.wk1 - Lotus 1-2-3 (WK1)\r\n\t\tTo PF.CSV - Comma Values (CSV)\r\n"),
            std::string::npos)
      << log();
  // And back, into each sheet LOTWK writes.
  struct Case {
    const char* to;
    const char* name;
    std::string start;  // the start record, and the record after it
  };
  // The literals begin with a zero byte, so each is built with its length; from a plain pointer
  // the string would come out empty. The first two cases share one start and the last two another,
  // so these bytes do not tell the members of a pair apart.
  const Case cases[] = {
      {"231", "back.wk1", std::string("\0\0\2\0\6\4\6\0", 8)},
      {"230", "back.wks", std::string("\0\0\2\0\6\4\6\0", 8)},
      {"280", "dos.wks", std::string("\0\0\2\0\4\4\5\x54", 8)},
      {"250", "win2.wks", std::string("\0\0\2\0\4\4\5\x54", 8)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(run({"--from", "259", "--to", c.to, "--kind", "ss", "-n", c.name, host("pc/PF.CSV"), host("pc")}, &out),
              0)
        << c.to << out;
    EXPECT_EQ(readWholeFile(host(std::string("pc/") + c.name)).substr(0, 8), c.start) << c.to;
  }
  // Without the library: -1002, and no result.
  std::filesystem::remove(prog("lotwk.so"));
  // With its module gone the format is no longer offered by itself, so the source format and the
  // road are both named. That takes the run as far as loading the converter, where -1002 arises.
  EXPECT_EQ(
      run({"--from", "231", "--to", "259", "--kind", "ss", "-n", "none.csv", host("pc/pf.wk1"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-1002"), std::string::npos);
  EXPECT_FALSE(entryExists(host("pc/none.csv")));
}

// Takes a sheet through both converters in turn: WQ1 to comma values and back, then WQ1 to WK1 and
// back. Each result is the source of a later step, so the order of the runs matters.
TEST_F(Roads, QuattroProSheetsThroughTheirConverterBothSides) {
  install("qpro.so", "qpro.so");
  install("lotwk.so", "lotwk.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/wq1/KSBASE.WQ1", host("pc/ksbase.wq1"));
  std::string out;
  // Identified by content, into comma values.
  ASSERT_EQ(run({"--to", "259", host("pc/ksbase.wq1"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("road:    spreadsheet"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/KSBASE.CSV")).rfind("OBSERV,DATE,X,Y,", 0), 0u);
  EXPECT_NE(log().find("\tConverting ksbase.wq1 - Quattro Pro DOS 4.0\r\n\t\tTo KSBASE.CSV - Comma Values (CSV)\r\n"),
            std::string::npos)
      << log();
  // Back into WQ1, and from a Lotus sheet.
  ASSERT_EQ(
      run({"--from", "259", "--to", "248", "--kind", "ss", "-n", "back.wq1", host("pc/KSBASE.CSV"), host("pc")}, &out),
      0)
      << out;
  EXPECT_EQ(readWholeFile(host("pc/back.wq1")).substr(0, 10), std::string("\0\0\2\0\x20\x51\6\0\x08\0", 10));
  // Two modules share this run: qpro.so reads the WQ1 sheet and lotwk.so writes the WK1 one. No
  // source format is named, so the sheet the converter has just written must also be recognised by
  // its content.
  ASSERT_EQ(run({"--to", "231", "-n", "back.wk1", host("pc/back.wq1"), host("pc")}, &out), 0) << out;
  // The way back swaps the roles, with lotwk.so reading and qpro.so writing.
  ASSERT_EQ(run({"--to", "248", "-n", "again.wq1", host("pc/back.wk1"), host("pc")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/again.wq1")).substr(0, 6), std::string("\0\0\2\0\x20\x51", 6));
  // Without the library: -1002, and no result.
  std::filesystem::remove(prog("qpro.so"));
  EXPECT_EQ(
      run({"--from", "248", "--to", "259", "--kind", "ss", "-n", "none.csv", host("pc/ksbase.wq1"), host("pc")}, &out),
      1);
  EXPECT_NE(out.find("-1002"), std::string::npos);
  EXPECT_FALSE(entryExists(host("pc/none.csv")));
}

// A WK3 sheet travels with a second file, the .FM3, which has the same stem and lies in the same
// folder. The test covers reading with it, writing it, and a sheet cut short.
TEST_F(Roads, Lotus3SheetsWithTheirFormattingFileBothSides) {
  install("lotw3.so", "lotw3.so");
  install("lotwk.so", "lotwk.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/wk3/CRLFR9.WK3", host("pc/crlfr9.wk3"));
  // The copy gets the same stem as the sheet, crlfr9, because the pair belongs together by name.
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/fm3/CRLFR9.FM3", host("pc/crlfr9.fm3"));
  std::string out;
  // Identified by content, into comma values.
  ASSERT_EQ(run({"--to", "259", host("pc/crlfr9.wk3"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("road:    spreadsheet"), std::string::npos) << out;
  // The second cell holds a line break of its own. It stays inside quotes, so a reader of the CSV
  // does not take it for the end of the row.
  EXPECT_EQ(readWholeFile(host("pc/CRLFR9.CSV")).rfind("Normal,\"abc\r\ndef\"", 0), 0u);
  EXPECT_NE(log().find("\tConverting crlfr9.wk3 - Lotus 1-2-3 (WK3)\r\n\t\tTo CRLFR9.CSV - Comma Values (CSV)\r\n"),
            std::string::npos)
      << log();
  // Back into WK3, with the .FM3 beside it, and from a Lotus WK1 sheet.
  ASSERT_EQ(
      run({"--from", "259", "--to", "247", "--kind", "ss", "-n", "back.wk3", host("pc/CRLFR9.CSV"), host("pc")}, &out),
      0)
      << out;
  EXPECT_EQ(readWholeFile(host("pc/back.wk3")).substr(0, 8), std::string("\0\0\x1A\0\0\x10\4\0", 8));
  // Only back.wk3 was named on the command line. The companion takes its stem from that name, and
  // its start differs from the sheet's in the bytes after the fourth.
  EXPECT_EQ(readWholeFile(host("pc/back.fm3")).substr(0, 6), std::string("\0\0\x1A\0\7\x80", 6));
  ASSERT_EQ(run({"--to", "231", "-n", "back.wk1", host("pc/back.wk3"), host("pc")}, &out), 0) << out;
  ASSERT_EQ(run({"--to", "247", "-n", "again.wk3", host("pc/back.wk1"), host("pc")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/again.wk3")).substr(0, 6), std::string("\0\0\x1A\0\0\x10", 6));
  // A cut sheet fails, and leaves its source as it was and no result.
  std::string cut = readWholeFile(std::string(KV_CORPUS_DIR) + "/wk3/CRLFR9.WK3").substr(0, 5000);
  writeWholeFile(host("pc/cut.wk3"), cut);
  // The file keeps its first 5000 bytes, so its beginning is still that of a WK3 sheet. The run
  // has to fail without leaving the part it could read as a result.
  EXPECT_EQ(run({"--to", "259", "-n", "cut.csv", host("pc/cut.wk3"), host("pc")}, &out), 1);
  EXPECT_FALSE(entryExists(host("pc/cut.csv")));
  // The source is compared as well, to show that the converter did not change the file it was
  // reading.
  EXPECT_EQ(readWholeFile(host("pc/cut.wk3")), cut);
  // Without the library: -1002, and no result.
  std::filesystem::remove(prog("lotw3.so"));
  EXPECT_EQ(
      run({"--from", "247", "--to", "259", "--kind", "ss", "-n", "none.csv", host("pc/crlfr9.wk3"), host("pc")}, &out),
      1);
  EXPECT_NE(out.find("-1002"), std::string::npos);
  EXPECT_FALSE(entryExists(host("pc/none.csv")));
}

// A leftover .FM3 of the result's name is part of the result: the counter
// passes over its name, and replacing the result replaces it too.
TEST_F(Roads, AWk3ResultsFormattingFileIsPartOfTheResult) {
  install("lotw3.so", "lotw3.so");
  writeWholeFile(host("pc/sheet.csv"), "name,qty\r\napple,3\r\n");
  // The leftover has distinct content, so the checks below can tell whether the file was kept or
  // replaced.
  writeWholeFile(host("pc/SHEET.FM3"), "left over");
  std::string out;
  ASSERT_EQ(run({"--from", "259", "--to", "247", "--kind", "ss", host("pc/sheet.csv"), host("pc")}, &out), 0) << out;
  // SHEET.WK3 itself is free, but SHEET.FM3 is not, so the counter moves the pair on to SHEET1.
  // The old companion stays as it was and no SHEET.WK3 is made.
  EXPECT_NE(out.find("result:  SHEET1.WK3"), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/SHEET.FM3")), "left over");
  EXPECT_TRUE(entryExists(host("pc/SHEET1.FM3")));
  EXPECT_FALSE(entryExists(host("pc/SHEET.WK3")));
  // Replacing: both files of the name are the new result's.
  ASSERT_EQ(run({"--from", "259", "--to", "247", "--kind", "ss", "-o", host("pc/sheet.csv"), host("pc")}, &out), 0)
      << out;
  EXPECT_TRUE(entryExists(host("pc/SHEET.WK3")));
  // Both companions come from the same CSV, so equal bytes mean that the leftover was replaced by
  // the one written for the new SHEET.WK3.
  EXPECT_EQ(readWholeFile(host("pc/SHEET.FM3")), readWholeFile(host("pc/SHEET1.FM3")));
  // A name given: taken by the companion alone, it is refused without -o.
  writeWholeFile(host("pc/MINE.FM3"), "left over");
  // A name given with -n is not moved on by the counter, so the run fails where the derived name
  // above became SHEET1.
  EXPECT_EQ(
      run({"--from", "259", "--to", "247", "--kind", "ss", "-n", "MINE.WK3", host("pc/sheet.csv"), host("pc")}, &out),
      1)
      << out;
  EXPECT_EQ(readWholeFile(host("pc/MINE.FM3")), "left over");
}

// No Works sheet is taken from the corpus: the test makes one from a Lotus sheet and uses it as
// the source for the rest. The later checks therefore depend on the first conversion.
TEST_F(Roads, WorksForWindows3SheetsThroughTheirConverterBothSides) {
  install("wksws3.so", "wksws3.so");
  install("lotwk.so", "lotwk.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/wk1/PF.WK1", host("pc/pf.wk1"));
  std::string out;
  // From a Lotus sheet into a Works for Windows 3.0 one, which is then
  // identified by content and read into comma values.
  ASSERT_EQ(run({"--to", "243", "-n", "works.wks", host("pc/pf.wk1"), host("pc")}, &out), 0) << out;
  // These twelve bytes are the start that the flag test below changes; its offset 10 points at the
  // last two of them.
  EXPECT_EQ(readWholeFile(host("pc/works.wks")).substr(0, 12), std::string("\xFF\0\2\0\4\4\5\x54\2\0\x9D\x4C", 12));
  ASSERT_EQ(run({"--to", "259", host("pc/works.wks"), host("pc")}, &out), 0) << out;
  EXPECT_NE(log().find("\tConverting works.wks - MS Works Win 3.0 SS\r\n\t\tTo WORKS.CSV - Comma Values (CSV)\r\n"),
            std::string::npos)
      << log();
  ASSERT_EQ(run({"--to", "259", "-n", "pf.csv", host("pc/pf.wk1"), host("pc")}, &out), 0) << out;
  // One CSV came by way of the Works sheet and the other straight from the Lotus sheet. If they
  // are equal, the detour lost nothing that comma values can show.
  EXPECT_EQ(readWholeFile(host("pc/WORKS.CSV")), readWholeFile(host("pc/pf.csv")));
  // The same sheet as later Works write it, their version in the flags:
  // identified alike, and read alike.
  for (const char* flags : {"\x75\x53", "\xC3\x53"}) {
    std::string later = readWholeFile(host("pc/works.wks"));
    // Two bytes are replaced by two, so everything after them keeps its place and the sheet
    // differs from works.wks in the flags alone.
    later.replace(10, 2, flags, 2);
    writeWholeFile(host("pc/later.wks"), later);
    // The second pass finds LATER.CSV from the first. Without -o the result would go to a counted
    // name, and the comparison below would read the old file again.
    ASSERT_EQ(run({"--to", "259", "-o", host("pc/later.wks"), host("pc")}, &out), 0) << out;
    EXPECT_EQ(readWholeFile(host("pc/LATER.CSV")), readWholeFile(host("pc/pf.csv")));
  }
  // A sheet the shell offers whose records are not of this kind (a cell
  // head of Works for Windows 2.0): damaged, not an internal error.
  std::string other("\xFF\0\2\0\4\4\5\x54\2\0\x01\x48", 12);
  // The record lengths agree with what follows them: eight zeros after a length of 8, and 5 + 8
  // bytes after 0x0D, which is 13. The sheet is well framed, so what the converter refuses is the
  // kind of its records.
  other += std::string("\x06\0\x08\0", 4) + std::string(8, '\0');
  other += std::string("\x0E\0\x0D\0\x71\0\0\0\0", 9) + std::string(8, '\0') + std::string("\x01\0\0\0", 4);
  writeWholeFile(host("pc/other.wks"), other);
  // The source format is left to identification on purpose: -208 is the answer for a file that
  // identification accepted, while a format forced with --from keeps the internal error.
  EXPECT_EQ(run({"--to", "259", "-n", "other.csv", host("pc/other.wks"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-208 Sorry, the file may be damaged or incomplete."), std::string::npos) << out;
  EXPECT_EQ(out.find("-209"), std::string::npos) << out;
  EXPECT_FALSE(entryExists(host("pc/other.csv")));
  // Without the library: -1002, and no result.
  std::filesystem::remove(prog("wksws3.so"));
  EXPECT_EQ(
      run({"--from", "243", "--to", "259", "--kind", "ss", "-n", "none.csv", host("pc/works.wks"), host("pc")}, &out),
      1);
  EXPECT_NE(out.find("-1002"), std::string::npos);
  EXPECT_FALSE(entryExists(host("pc/none.csv")));
}

TEST_F(Roads, DatabasesThroughTheirConverters) {
  // Looks for both modules in the build folder before linking them, so that a build without them
  // skips the test instead of failing it.
  if (!entryExists(std::string(KV_BIN_DIR) + "/xdbf.so") || !entryExists(std::string(KV_BIN_DIR) + "/dlmdb.so"))
    GTEST_SKIP() << "the dBase and delimited database converters are not built yet";
  install("xdbf.so", "xdbf.so");
  install("dlmdb.so", "dlmdb.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/dbf/dbase_03.dbf", host("pc/people.dbf"));
  std::string out;
  ASSERT_EQ(run({"--to", "277", host("pc/people.dbf"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("road:    database"), std::string::npos);
  // The field names of the dBase file become the first row, each in quotes. Format 277 is the
  // comma values of the database road, apart from 259 on the spreadsheet road.
  EXPECT_EQ(readWholeFile(host("pc/PEOPLE.CSV")).rfind("\"Point_ID\",\"Type\",", 0), 0u);
  EXPECT_NE(log().find("\tConverting people.dbf - DBase III\r\n\t\tTo PEOPLE.CSV - Comma Values (CSV)\r\n"),
            std::string::npos)
      << log();
  // And back: the comma values as a dBase IV file.
  ASSERT_EQ(
      run({"--from", "277", "--to", "253", "--kind", "db", "-n", "back.dbf", host("pc/PEOPLE.CSV"), host("pc")}, &out),
      0)
      << out;
  EXPECT_FALSE(readWholeFile(host("pc/back.dbf")).empty());
}

// Sends a dBase file to a Macintosh Works database and back, with xdbf.so on the dBase side and
// wksmd3.so on the Works side. Comparing the two dBase files at the end shows whether records were
// lost.
TEST_F(Roads, WorksMacintoshDatabasesThroughTheirConverter) {
  install("xdbf.so", "xdbf.so");
  install("wksmd3.so", "wksmd3.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/dbf/dbase_03.dbf", host("pc/people.dbf"));
  std::string out;
  // A Macintosh Files format, written on the PC side here.
  ASSERT_EQ(run({"--to", "244", "-F", "mac", host("pc/people.dbf"), host("pc")}, &out), 0) << out;
  EXPECT_NE(out.find("road:    database"), std::string::npos) << out;
  std::string works = readWholeFile(host("pc/PEOPLE.DB"));
  // The size is asserted first, so that an empty or stunted result stops the test here.
  ASSERT_GT(works.size(), 32u) << out;
  EXPECT_EQ(works.substr(0, 4), std::string("\0\0\0\x09", 4));
  EXPECT_NE(log().find("\t\tTo PEOPLE.DB - MS Works Mac 3.0 DB\r\n"), std::string::npos) << log();
  // And back: the Works database as dBase III, with every record.
  ASSERT_EQ(
      run({"--from", "244", "--to", "252", "--kind", "db", "-n", "back.dbf", host("pc/PEOPLE.DB"), host("pc")}, &out),
      0)
      << out;
  std::string source = readWholeFile(host("pc/people.dbf")), back = readWholeFile(host("pc/back.dbf"));
  // substr throws when it starts past the end, and a shorter file would give fewer than four bytes
  // to compare.
  ASSERT_GT(back.size(), 8u);
  // Bytes 4 to 7 of a dBase header hold the number of records, low byte first. Equal bytes mean
  // equal counts, whatever else differs between the two headers.
  EXPECT_EQ(back.substr(4, 4), source.substr(4, 4));  // the record count
}

// Writes the same dBase file as two kinds of Works database and reads each back. Four modules are
// needed: the dBase reader, the comma values writer and one converter for each Works format.
TEST_F(Roads, WorksDatabasesThroughTheirConverters) {
  install("xdbf.so", "xdbf.so");
  install("dlmdb.so", "dlmdb.so");
  install("wkspdb.so", "wkspdb.so");
  install("wkswd3.so", "wkswd3.so");
  std::filesystem::copy_file(std::string(KV_CORPUS_DIR) + "/dbf/dbase_03.dbf", host("pc/people.dbf"));
  std::string out;
  struct Case {
    const char* to;
    const char* name;
    const char* log;
  } cases[] = {
      {"245", "dos.wdb", "\tConverting people.dbf - DBase III\r\n\t\tTo dos.wdb - MS Works Win 2.0 DB\r\n"},
      {"246", "win3.wdb", "\tConverting people.dbf - DBase III\r\n\t\tTo win3.wdb - MS Works Win 3.0 DB\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(run({"--to", c.to, "-n", c.name, host("pc/people.dbf"), host("pc")}, &out), 0) << c.to << out;
    EXPECT_NE(out.find("road:    database"), std::string::npos) << out;
    // The log repeats a given name as typed, dos.wdb, whereas a derived one such as PEOPLE.CSV
    // appears in capitals.
    EXPECT_NE(log().find(c.log), std::string::npos) << log();
    // Identified by content, and back into comma values.
    std::string csv = std::string(c.name).substr(0, std::string(c.name).find('.')) + ".csv";
    // The name is cut at its dot, so dos.wdb gives dos.csv and win3.wdb gives win3.csv, and
    // neither pass meets the other's result.
    ASSERT_EQ(run({"--to", "277", "-n", csv, host(std::string("pc/") + c.name), host("pc")}, &out), 0) << out;
    EXPECT_EQ(readWholeFile(host("pc/" + csv)).rfind("\"Point_ID\",\"Type\",", 0), 0u) << c.to;
  }
  EXPECT_EQ(readWholeFile(host("pc/dos.wdb")).substr(0, 4), std::string("\x20\x54\2\0", 4));
  // Without the library the format is no result, and nothing is made.
  std::filesystem::remove(prog("wkswd3.so"));
  // No road is forced here, unlike in the sheet tests, so the missing module shows earlier, when
  // the result format is looked up. The test asks for a failed run and no file, not for -1002.
  EXPECT_EQ(run({"--to", "246", "-n", "none.wdb", host("pc/people.dbf"), host("pc")}, &out), 1);
  EXPECT_FALSE(entryExists(host("pc/none.wdb")));
}

TEST_F(Roads, AForcedRoadWithoutAConverterOfItsKindFailsAndLeavesNothing) {
  // The dBase converter is present, so the refusals below come from the mismatch of road and
  // format and not from a module that could not be found.
  install("xdbf.so", "xdbf.so");
  writeWholeFile(host("pc/sheet.csv"), "name,qty\r\napple,3\r\n");
  struct Case {
    const char* from;
    const char* to;
    const char* kind;
    const char* result;
  };
  // A spreadsheet source on the database road, a database result on the
  // spreadsheet road, a spreadsheet on the word-processing road.
  const Case cases[] = {
      {"259", "252", "db", "pc/SHEET.DBF"},
      {"259", "252", "ss", "pc/SHEET.DBF"},
      {"259", "207", "wp", "pc/SHEET.RTF"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run({"--from", c.from, "--to", c.to, "--kind", c.kind, host("pc/sheet.csv"), host("pc")}, &out), 1)
        << c.kind << out;
    // The code -1013 sets this apart from a missing library, -1002, and from a source its
    // converter cannot read.
    EXPECT_NE(out.find("-1013 No converter of this kind reads the source format"), std::string::npos) << out;
    // These are the names the results would have been given, so a file made before the refusal
    // would be caught.
    EXPECT_FALSE(entryExists(host(c.result))) << c.kind;
    EXPECT_NE(log().find("No converter of this kind"), std::string::npos) << log();
    expectNoTemporaries();
  }
}

TEST_F(Roads, PcToPcCopiesAsIsAndAsText) {
  // The two forks get different lengths and seeds, so a fork written in the other's place would
  // show up in the comparison.
  Bytes data = pattern(3000, 1);
  writeWholeFile(host("pc/blob.bin"), data);
  std::filesystem::create_directories(host("pc/RESOURCE.FRK"));
  // On the PC a resource fork is an ordinary file of the same name in a RESOURCE.FRK folder beside
  // the data. The copy has to take it along and rename it in step: blob.bin becomes BLOB.BIN in
  // both places.
  writeWholeFile(host("pc/RESOURCE.FRK/blob.bin"), pattern(500, 2));
  std::filesystem::create_directories(host("pc/out"));
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", host("pc/blob.bin"), host("pc/out")}, &out), 0) << out;
  EXPECT_EQ(readWholeFileBytes(host("pc/out/BLOB.BIN")), data);
  EXPECT_EQ(readWholeFileBytes(host("pc/out/RESOURCE.FRK/BLOB.BIN")), pattern(500, 2));
  EXPECT_NE(log().find("\tCopying blob.bin - As Is (Binary)\r\n"), std::string::npos) << log();

  // CR LF and a lone LF are mixed so that each has to become exactly one CR; a pair turned into
  // two would leave an empty line. The last byte has no line end after it and has to be kept as
  // well.
  writeWholeFile(host("pc/notes.txt"), "one\r\ntwo\nthree\r\n\x82");
  ASSERT_EQ(run({"--copy", "text", "-F", "mac", host("pc/notes.txt"), host("pc/out")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/out/NOTES.TXT")), "one\rtwo\rthree\r\x82");  // no table on the as-is road
}

// No --copy is given, yet going from one plain text format to another takes the text copy road.
// Each case checks two things at once, the character table and the line ends.
TEST_F(Roads, TextConversionsEachDirection) {
  std::filesystem::create_directories(host("pc/out"));
  struct Case {
    const char* from;
    const char* to;
    const char* family;
    std::string in, out;
  };
  // The accented e is 0x82 in IBM PC text (4), 0xE9 in ANSI (5) and 0x8E in Macintosh text (3).
  // The cases for the pc family end lines with CR LF and those for mac with CR. In the last one
  // ANSI 0x80 comes out as an underscore and is not dropped.
  const Case cases[] = {
      {"4", "5", "pc", "caf\x82\r\n", "caf\xE9\r\n"}, {"5", "4", "pc", "caf\xE9\n", "caf\x82\r\n"},
      {"3", "4", "pc", "caf\x8E\r", "caf\x82\r\n"},   {"3", "5", "pc", "caf\x8E\r", "caf\xE9\r\n"},
      {"4", "3", "mac", "caf\x82\r\n", "caf\x8E\r"},  {"5", "3", "mac", "caf\xE9\x80\r\n", "caf\x8E_\r"},
  };
  // The counter goes up as the source name is made, so the result is named with n - 1: t0.txt
  // gives T0.TXT.
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "t" + std::to_string(n++) + ".txt";
    writeWholeFile(host("pc/" + name), c.in);
    std::string out;
    ASSERT_EQ(run({"--from", c.from, "--to", c.to, "-F", c.family, host("pc/" + name), host("pc/out")}, &out), 0)
        << out;
    name = "T" + std::to_string(n - 1) + ".TXT";  // a new DOS name, with the result format's extension
    EXPECT_NE(out.find("road:    text copy"), std::string::npos) << out;
    EXPECT_EQ(readWholeFile(host("pc/out/" + name)), c.out) << c.from << " to " << c.to;
  }
}

// Sends a file with both forks to a disk image, lets hfsutils read it there, and brings it back.
// Using another program in the middle keeps an error made alike in writing and reading from
// cancelling itself out.
TEST_F(Roads, ToAMacintoshDiskAndBackWithBothForksTypeAndCreator) {
  NEED_PEER();
  std::string disk = image("disk.img");
  Bytes data = pattern(7000, 3), rsrc = pattern(1200, 4);
  writeWholeFile(host("pc/report.doc"), data);
  std::filesystem::create_directories(host("pc/RESOURCE.FRK"));
  writeWholeFile(host("pc/RESOURCE.FRK/report.doc"), rsrc);
  std::string out;
  // Word for DOS 5.5 is WDBN and MSWD on a Macintosh disk.
  ASSERT_EQ(run({"--copy", "binary", "--from", "208", host("pc/report.doc"), disk + "::"}, &out), 0) << out;
  // kvconvert and hfsutils take turns on the image: the hfsutils commands stand between hmount and
  // humount, and kvconvert runs outside them.
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  std::string listing;
  ASSERT_EQ(hfs({"hls", "-l", ":"}, &listing), 0);
  EXPECT_NE(listing.find("WDBN/MSWD"), std::string::npos) << listing;
  EXPECT_NE(listing.find("report.doc"), std::string::npos) << listing;
  // The -m mode writes MacBinary, which packs the two forks into one host file, so both can be
  // compared after parsing it.
  ASSERT_EQ(hfs({"hcopy", "-m", ":report.doc", host("copy.bin")}), 0);
  MacBinaryFile f;
  ASSERT_TRUE(macBinaryParse(readWholeFileBytes(host("copy.bin")), &f));
  EXPECT_EQ(f.data, data);
  EXPECT_EQ(f.rsrc, rsrc);
  ASSERT_EQ(hfs({"humount"}), 0);

  std::filesystem::create_directories(host("pc/back"));
  ASSERT_EQ(run({"--copy", "binary", disk + "::report.doc", host("pc/back")}, &out), 0) << out;
  EXPECT_EQ(readWholeFileBytes(host("pc/back/REPORT.DOC")), data);
  // Back on the PC the forks are two files again, under the same 8.3 name.
  EXPECT_EQ(readWholeFileBytes(host("pc/back/RESOURCE.FRK/REPORT.DOC")), rsrc);
}

TEST_F(Roads, TextToAMacintoshDiskAndBackIsTranslatedTwice) {
  NEED_PEER();
  std::string disk = image("disk.img");
  std::string pcText = "first line\r\nsecond line\r\n";
  writeWholeFile(host("pc/plain.txt"), pcText);
  std::string out;
  ASSERT_EQ(run({"--copy", "text", host("pc/plain.txt"), disk + "::"}, &out), 0) << out;
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  // The -r mode copies raw bytes. With a translating mode hfsutils could change the line ends
  // itself, and the check would not show what kvconvert wrote.
  ASSERT_EQ(hfs({"hcopy", "-r", ":plain.txt", host("raw.txt")}), 0);
  EXPECT_EQ(readWholeFile(host("raw.txt")), "first line\rsecond line\r");
  std::string attrs;
  ASSERT_EQ(hfs({"hls", "-l", ":"}, &attrs), 0);
  EXPECT_NE(attrs.find("TEXT/mdos"), std::string::npos) << attrs;
  ASSERT_EQ(hfs({"humount"}), 0);
  std::filesystem::create_directories(host("pc/back"));
  // No family is named in either direction: a Macintosh disk as the destination gave CR, and a PC
  // folder gives CR LF.
  ASSERT_EQ(run({"--copy", "text", disk + "::plain.txt", host("pc/back")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/back/PLAIN.TXT")), pcText);
}

// A converter works on host files, so a source inside a disk image is first copied out to a
// working file. The test does this once with a PC result and once with a result on the same image,
// and looks for leftovers after both.
TEST_F(Roads, AMacintoshSourceIsStagedForConversion) {
  NEED_PEER();
  std::string disk = image("disk.img");
  writeWholeFile(host("mac.txt"), "Macintosh caf\x8E\rnext\r");
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  ASSERT_EQ(hfs({"hmkdir", ":Letters"}), 0);
  // HFS separates path parts with colons, and a leading colon starts from the current folder, here
  // the root of the mounted disk.
  ASSERT_EQ(hfs({"hcopy", "-r", host("mac.txt"), ":Letters:Mac Note"}), 0);
  ASSERT_EQ(hfs({"hattrib", "-t", "TEXT", "-c", "ttxt", ":Letters:Mac Note"}), 0);
  ASSERT_EQ(hfs({"humount"}), 0);
  std::string out;
  // To the PC: the Macintosh name becomes an 8.3 name with the RTF extension.
  ASSERT_EQ(run({"--to", "207", "--from", "3", disk + "::Letters:Mac Note", host("pc")}, &out), 0) << out;
  // The space is dropped from the 8.3 name, so Mac Note becomes MACNOTE. The text went from 0x8E
  // to 0xE9 and from CR to CR LF on its way through the reader and the writer.
  EXPECT_EQ(readWholeFile(host("pc/MACNOTE.RTF")), "Macintosh caf\xE9\r\nnext\r\n");
  expectNoTemporaries();
  // To the same disk: staged, converted, written back beside it.
  ASSERT_EQ(run({"--to", "207", "--from", "3", disk + "::Letters:Mac Note", disk + "::Letters"}, &out), 0) << out;
  EXPECT_NE(out.find("result:  Mac Note1 (207 RTF)"), std::string::npos) << out;  // the name is taken: counter 1
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  std::string listing;
  ASSERT_EQ(hfs({"hls", "-l", ":Letters"}, &listing), 0);
  EXPECT_NE(listing.find("TEXT/MSWD"), std::string::npos) << listing;
  ASSERT_EQ(hfs({"hcopy", "-r", ":Letters:Mac Note1", host("rtf.raw")}), 0);
  // The bytes are the same as those of the PC result, CR LF included: a converted result goes onto
  // the disk as the writer made it, with no text translation.
  EXPECT_EQ(readWholeFile(host("rtf.raw")), "Macintosh caf\xE9\r\nnext\r\n");
  ASSERT_EQ(hfs({"humount"}), 0);
  expectNoTemporaries();
}

TEST_F(Roads, AResultThatIsItsOwnSourceIsRefused) {
  writeWholeFile(host("pc/keep.bin"), "precious");
  std::string out;
  // The given name differs from the source only in case, and the two have to count as the same
  // file. Even -o does not allow this, since opening the result for writing would destroy the data
  // still to be read.
  EXPECT_EQ(run({"--copy", "binary", "-n", "KEEP.BIN", "-o", host("pc/keep.bin"), host("pc")}, &out), 1);
  EXPECT_NE(out.find("-1010 The result would be written over its own source."), std::string::npos) << out;
  EXPECT_EQ(readWholeFile(host("pc/keep.bin")), "precious");
  EXPECT_NE(log().find("Conversion Failed (Error Code = -1010)"), std::string::npos);
  // The same on a Macintosh disk.
  std::string disk = image("disk.img");
  ASSERT_EQ(run({"--copy", "binary", host("pc/keep.bin"), disk + "::"}, &out), 0) << out;
  // The check has to work for a path inside an image as well. Here the content is read back by
  // kvconvert itself, so hfsutils is not needed.
  EXPECT_EQ(run({"--copy", "binary", "-n", "keep.bin", "-o", disk + "::keep.bin", disk + "::"}, &out), 1);
  EXPECT_NE(out.find("-1010"), std::string::npos) << out;
  std::filesystem::create_directories(host("pc/back"));
  ASSERT_EQ(run({"--copy", "binary", disk + "::keep.bin", host("pc/back")}, &out), 0);
  EXPECT_EQ(readWholeFile(host("pc/back/KEEP.BIN")), "precious");
}

// The replacement is stopped partway and then run again in full. The old file is to be given up
// only once the new one is complete.
TEST_F(Roads, AStoppedReplacementOnTheDiskLeavesTheOriginal) {
  NEED_PEER();
  std::string disk = image("disk.img");
  writeWholeFile(host("pc/doc.txt"), "the original");
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", host("pc/doc.txt"), disk + "::"}, &out), 0);
  std::filesystem::create_directories(host("pc/new"));
  // The new file is far larger than the old one and consists of a single letter, so even a small
  // part of it would be noticed in the original.
  writeWholeFile(host("pc/new/doc.txt"), std::string(20000, 'n'));
  EXPECT_EQ(run({"--copy", "binary", "-o", "--stop-at", "40", host("pc/new/doc.txt"), disk + "::"}, &out), 1) << out;
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  std::string listing;
  ASSERT_EQ(hfs({"hls", "-1", ":"}, &listing), 0);
  // The listing is compared whole, not searched, so a half-written working file left beside
  // doc.txt would fail the test too.
  EXPECT_EQ(listing, "doc.txt\n");
  ASSERT_EQ(hfs({"hcopy", "-r", ":doc.txt", host("orig.raw")}), 0);
  EXPECT_EQ(readWholeFile(host("orig.raw")), "the original");
  ASSERT_EQ(hfs({"humount"}), 0);
  // Not stopped, it replaces the original.
  ASSERT_EQ(run({"--copy", "binary", "-o", host("pc/new/doc.txt"), disk + "::"}, &out), 0) << out;
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  ASSERT_EQ(hfs({"hls", "-1", ":"}, &listing), 0);
  EXPECT_EQ(listing, "doc.txt\n");
  ASSERT_EQ(hfs({"hcopy", "-r", ":doc.txt", host("new.raw")}), 0);
  EXPECT_EQ(readWholeFile(host("new.raw")), std::string(20000, 'n'));
}

// Overwriting a PC file: the old one goes only when its replacement is whole.
TEST_F(Roads, AFailedOrStoppedReplacementOnThePcLeavesTheOriginal) {
  std::string many;
  for (int i = 0; i < 200; ++i) many += "line " + std::to_string(i) + "\r\n";
  std::filesystem::create_directories(host("src"));
  std::filesystem::create_directories(host("pc/RESOURCE.FRK"));
  writeWholeFile(host("src/bad.txt"), "then #fail# here\r\n");
  writeWholeFile(host("src/long.txt"), many);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* result;
  };
  // The first two results have names derived from the source, in capitals with the new extension.
  // The copy aims at a file that already exists as long.txt, and that spelling is the one looked
  // for afterwards.
  const Case cases[] = {
      {"failing writer", {"--to", "207", "-o", host("src/bad.txt"), host("pc")}, "BAD.RTF"},
      {"stopped conversion", {"--to", "207", "-o", "--stop-at", "60", host("src/long.txt"), host("pc")}, "LONG.RTF"},
      {"stopped copy", {"--copy", "binary", "-o", "--stop-at", "40", host("src/long.txt"), host("pc")}, "long.txt"},
  };
  for (const Case& c : cases) {
    std::string result = host("pc/") + c.result;
    // The file and its fork are put in place before each run, so every case has an original to
    // lose.
    writeWholeFile(result, "the original");
    writeWholeFile(host("pc/RESOURCE.FRK/") + c.result, "its fork");
    std::string out;
    EXPECT_EQ(run(c.args, &out), 1) << c.what << out;
    EXPECT_EQ(readWholeFile(result), "the original") << c.what;
    EXPECT_EQ(readWholeFile(host("pc/RESOURCE.FRK/") + c.result), "its fork") << c.what;
    // A name beginning with ~KV would be an unfinished replacement left in the destination folder.
    for (auto& e : std::filesystem::directory_iterator(host("pc")))
      EXPECT_EQ(e.path().filename().string().rfind("~KV", 0), std::string::npos) << c.what << e.path();
  }
  // Done in full, the copy replaces the file, and the old fork goes with it.
  std::string out;
  ASSERT_EQ(run({"--copy", "binary", "-o", host("src/long.txt"), host("pc")}, &out), 0) << out;
  EXPECT_EQ(readWholeFile(host("pc/long.txt")), many);
  // The new source has no resource fork. Keeping the old one would join it to data it does not
  // belong to.
  EXPECT_FALSE(entryExists(host("pc/RESOURCE.FRK/long.txt")));
  ASSERT_EQ(run({"--to", "207", "-o", host("src/long.txt"), host("pc")}, &out), 0) << out;
  // LONG.RTF still holds the original from the stopped conversion above, so finding the full text
  // proves the replacement. The test writer writes the lines as they are, so the result equals the
  // source.
  EXPECT_EQ(readWholeFile(host("pc/LONG.RTF")), many);
  expectNoTemporaries();
}

TEST_F(Roads, MacintoshNamesNeverLeaveTheDestinationDirectory) {
  NEED_PEER();
  std::string disk = image("disk.img");
  writeWholeFile(host("x.bin"), "x");
  ASSERT_EQ(hfs({"hmount", disk}), 0);
  // Only the colon separates HFS path parts, so slashes, backslashes and dots are ordinary
  // characters in these names. Used unchanged on the host, the first would climb two folders up.
  for (const char* name : {":../../escape", ":..", ":a\\b c"})
    ASSERT_EQ(hfs({"hcopy", "-r", host("x.bin"), name}), 0) << name;
  ASSERT_EQ(hfs({"humount"}), 0);
  std::filesystem::create_directories(host("pc/in"));
  std::string out;
  for (const char* name : {"../../escape", "a\\b c"})
    ASSERT_EQ(run({"--copy", "binary", disk + "::" + name, host("pc/in")}, &out), 0) << name << out;
  // Only dots: no name is left to give the result, and nothing is written.
  EXPECT_EQ(run({"--copy", "binary", disk + "::..", host("pc/in")}, &out), 1);
  EXPECT_NE(out.find("-1012 The result name is not a file name."), std::string::npos) << out;
  std::vector<std::string> made;
  for (auto& e : std::filesystem::directory_iterator(host("pc/in"))) made.push_back(e.path().filename());
  // A directory is read in no fixed order, so the names are sorted before they are compared.
  std::sort(made.begin(), made.end());
  // A slash or backslash becomes #, and spaces and leading dots go. In ../../escape the part after
  // the last dot is /escape, cut to #ES, and # is left in front of it. The other name becomes
  // A#BC. The list is exact, so nothing was made for the name of dots.
  EXPECT_EQ(made, (std::vector<std::string>{"#.#ES", "A#BC"}));
  // These are the places two folders and one folder above the destination, where the name would
  // have led if its dots had worked as a path.
  EXPECT_FALSE(entryExists(host("escape")));
  EXPECT_FALSE(entryExists(host("pc/escape")));
}

TEST_F(Roads, TheProgramsLogKeepsItsSessionAndGetsTheToolsLines) {
  // The program's log of a session that is still running.
  const std::string session =
      "Kalvex Log File  12/26/26  09:00:00\r\n\tVersion 2.53\r\n09:01:00\tConversion Complete\r\n";
  writeWholeFile(prog("KV.LOG"), session);
  writeWholeFile(host("pc/a.txt"), "text\r\n");
  std::string out;
  ASSERT_EQ(run({"--to", "207", host("pc/a.txt"), host("pc")}, &out), 0) << out;
  std::string l = log();
  // The session's text must still stand unchanged at the very start, with the new lines after it.
  EXPECT_EQ(l.rfind(session, 0), 0u) << l;
  EXPECT_NE(l.find("\tConverting a.txt - Text (IBM PC)\r\n", session.size()), std::string::npos) << l;
  // The search starts at 1 to pass over the header at 0, so a hit can only be another one.
  EXPECT_EQ(l.find("Kalvex Log File", 1), std::string::npos) << "a second header";
  // A log of its own, named by --log, is started anew.
  writeWholeFile(host("mine.log"), "old lines\r\n");
  // A.RTF exists from the run before, so -o lets this one replace it instead of moving on to a
  // counted name.
  ASSERT_EQ(run({"--to", "207", "-o", "--log", host("mine.log"), host("pc/a.txt"), host("pc")}, &out), 0) << out;
  std::string mine = readWholeFile(host("mine.log"));
  EXPECT_EQ(mine.rfind("Kalvex Log File  ", 0), 0u) << mine;
  EXPECT_EQ(mine.find("old lines"), std::string::npos);
  EXPECT_NE(mine.find("\tConversion Complete\r\n"), std::string::npos);
  // With --log the lines go to the named file alone, and KV.LOG is the same as before the run.
  EXPECT_EQ(log(), l);
  // Without a log, the tool starts one.
  std::filesystem::remove(prog("KV.LOG"));
  ASSERT_EQ(run({"--to", "207", "-o", host("pc/a.txt"), host("pc")}, &out), 0) << out;
  EXPECT_EQ(log().rfind("Kalvex Log File  ", 0), 0u) << log();
}

// Uses the base fixture, so no module is installed: these checks are about the command line.
// Status 2 stands for arguments that cannot be used, and 1 for a proper request that failed.
TEST_F(KvconvertTest, HelpAndBadArguments) {
  std::string out;
  EXPECT_EQ(run({"--help"}, &out), 0);
  EXPECT_EQ(out.rfind("usage: kvconvert [OPTIONS] SOURCE DEST", 0), 0u) << out;
  EXPECT_NE(out.find("IMAGE::MACPATH"), std::string::npos);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"--copy", "sideways", "a", "b"}), 2);
  EXPECT_EQ(run({"--to", "many", "a", "b"}), 2);
  writeWholeFile(host("pc/a.txt"), "x");
  // A conversion needs its result format; a missing source is a failure.
  EXPECT_EQ(run({host("pc/a.txt"), host("pc")}), 2);
  EXPECT_EQ(run({"--copy", "binary", host("pc/none.txt"), host("pc")}), 1);
  EXPECT_EQ(run({"--list"}, &out), 0);
  EXPECT_NE(out.find("IBM PC Files:"), std::string::npos);
  // RTF is listed although this test has no writer for it in the program folder, so --list does
  // not depend on the installed modules here.
  EXPECT_NE(out.find(" 207  RTF"), std::string::npos) << out;
}

}  // namespace
