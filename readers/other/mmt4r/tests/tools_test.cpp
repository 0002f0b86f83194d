// The module as the shell loads it: kvconvert identifies a fixture of each
// version, runs the module from the program directory into the test writer
// and logs the conversion; kvread shows its text. No open-source program
// reads MultiMate (libwps's wps2text refuses these files), so the words
// are the fixture's own.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "mm_fixture.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"
#include "tests/support/scratch_drive.h"

namespace {

std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

class MmToolsTest : public ScratchDrive {};

TEST_F(MmToolsTest, KvconvertAndKvreadRunBothVersions) {
  for (const char* d : {"prog", "temp", "win", "out"}) makeHostDir(d);
  linkFile(std::string(KV_BIN_DIR) + "/mmt4r.so", host("prog/mmt4r.so"));
  linkFile(KV_TXTW_MODULE, host("prog/richw.so"));  // the RTF writer's name
  ProgramOptions world{{"KALVEX_DRIVES=C=/", "TEMP=" + host("temp"), "KALVEX_PROGDIR=" + host("prog"),
                        "KALVEX_WINDIR=" + host("win"), "PATH=/usr/bin:/bin"}};
  struct Case {
    uint8_t version;
    const char* name;
    const char* format;
    const char* result;  // the new DOS name, in upper case
  };
  for (const Case& k : {Case{0, "memo32.doc", "(211 MultiMate 3.2)", "MEMO32.RTF"},
                        Case{4, "memo40.dox", "(212 MultiMate 4.0)", "MEMO40.RTF"}}) {
    MmFile f;
    f.version = k.version;
    // clang-format off
    f.page(MmText().formatLine(ruler('1', 60, {10})).code(215).text("Page head").code(215).text("Dear ")
               .code(178).text("reader,").code(178).ret().code(175).text("the second line").ret())
        // clang-format on
        .page(MmText().text("Page two").ret());
    writeHost(std::string("out/") + k.name, f.build());
    std::string out;
    ASSERT_EQ(runProgram({KV_KVCONVERT, "--to", "207", host(std::string("out/") + k.name), host("out")}, world, &out),
              0)
        << out;
    EXPECT_NE(out.find(k.format), std::string::npos) << out;
    std::string result = k.result;
    // The test writer writes text in the records' order, the header at its
    // code, and a line end for each paragraph mark only.
    EXPECT_EQ(squeezed(readWholeFile(host("out/" + result))), "PageheadDearreader,thesecondlinePagetwo") << k.name;
    // The program starts its log anew for each run.
    std::string log = readWholeFile(host("prog/KV.LOG"));
    EXPECT_NE(log.find(std::string("\tConverting ") + k.name + " - MultiMate"), std::string::npos) << log;
    EXPECT_NE(log.find("\tConversion Complete\r\n"), std::string::npos) << log;
    std::string text;
    ASSERT_EQ(
        runProgram({std::string(KV_BIN_DIR) + "/kvread", "mmt4r.so", host(std::string("out/") + k.name), "--text"},
                   &text),
        0);
    EXPECT_EQ(text, "Dear reader,\n\tthe second line\nPage two\n[header]\nPage head\n") << k.name;
  }
}

}  // namespace
