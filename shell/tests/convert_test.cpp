// The per-file driver on the shell's state: its guards, its log lines and
// the roads it picks.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/directories.h"
#include "platform/kernel/faults.h"
#include "shell/convert/binding.h"
#include "shell/convert/convert.h"
#include "shell/convert/status.h"
#include "shell/convert/temp_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_table.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/panes.h"
#include "shell/tests/engine_fixture.h"

namespace {

class ConvertTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(pc("src"));
    std::filesystem::create_directories(pc("dst"));
    linkFile(std::string(KV_BIN_DIR) + "/plainr.so", progDir() + "/plainr.so");
    linkFile(KV_SHELL_TEST_MODULES "/txtw.so", progDir() + "/richw.so");
    start();
  }
  void TearDown() override {
    ShellState& s = shellState();
    paneLocationDestroy(s.sourceLocation);
    paneLocationDestroy(s.destLocation);
    s.sourceLocation = s.destLocation = nullptr;
    cnvSetStatusHook(nullptr);
    fmtFreeTable();
    EngineTest::TearDown();
  }
  void start() {
    ShellState& s = shellState();
    s.programDir = kern::programDirectory();
    s.logPath = "D:\\KV.LOG";
    appCleanTemp();
    fmtBuildTable(s.programDir, "");
  }
  // Panes on two PC directories (drive letters given), the file and the formats.
  void pcPanes(const char* srcDir, const char* dstDir, const char* file, FormatId from, FormatId to,
               const char* drive = "D:") {
    ShellState& s = shellState();
    s.sourceLocation = open("Left Files", drive, srcDir);
    s.destLocation = open("Right Files", drive, dstDir);
    s.currentFile = static_cast<FileItem*>(paneFindChild(file, s.sourceLocation));
    ASSERT_NE(s.currentFile, nullptr) << file;
    s.sourceEntry = fmtFindById(fmtSourceGroup(), from);
    s.destEntry = to == FMT_ID_AS_IS ? fmtAsIsEntry() : fmtFindById(fmtPcGroup(), to);
    s.destGroup = fmtPcGroup();
    s.conversionKind = convPathFindKind(s.sourceEntry, s.destEntry);
  }
  static PaneLocation* open(const char* name, const char* drive, const char* dir) {
    PaneLocation* p = paneLocationInit(name, 0);
    paneEnterDrive(p, static_cast<DriveItem*>(paneFindChild(drive, p)));
    if (*dir) paneOpenChild(p, paneFindChild(dir, p));
    return p;
  }
  std::string log() { return readWholeFile(pc("KV.LOG")); }
};

TEST_F(ConvertTest, AResultThatIsItsSourceIsRefusedHoweverItIsSpelt) {
  writeWholeFile(pc("src/keep.txt"), "precious\r\n");
  // The same directory reached through a second drive letter.
  setEnv("KALVEX_DRIVES", "C=/;D=" + root_ + "/pc;E=" + root_ + "/pc");
  start();
  pcPanes("src", "", "keep.txt", FMT_ID_TEXT_PC, FMT_ID_AS_IS);
  ShellState& s = shellState();
  paneLocationDestroy(s.destLocation);
  s.destLocation = open("Right Files", "E:", "SRC");
  s.copyMode = COPY_MODE_AS_IS | COPY_AS_IS_BINARY;
  s.conversionKind = CONV_AS_IS;
  std::snprintf(s.resultName, sizeof s.resultName, "KEEP.TXT");
  EXPECT_EQ(cnvConvertFile(nullptr), CNV_ERR_SAME_FILE);
  EXPECT_EQ(readWholeFileBytes(pc("src/keep.txt")), textBytes("precious\r\n"));
  EXPECT_NE(log().find("The result would be written over its own source."), std::string::npos) << log();
  // A conversion, too.
  s.copyMode = COPY_AS_IS_BINARY;
  s.destEntry = fmtFindById(fmtPcGroup(), FMT_ID_RTF);
  s.conversionKind = CONV_WP;
  EXPECT_EQ(cnvConvertFile(nullptr), CNV_ERR_SAME_FILE);
  EXPECT_EQ(readWholeFileBytes(pc("src/keep.txt")), textBytes("precious\r\n"));
}

TEST_F(ConvertTest, AResultNameThatNamesNoFileIsRefused) {
  writeWholeFile(pc("src/a.txt"), "x");
  pcPanes("src", "dst", "a.txt", FMT_ID_TEXT_PC, FMT_ID_AS_IS);
  ShellState& s = shellState();
  s.conversionKind = CONV_AS_IS;
  for (const char* bad : {"", "..", "..\\a.txt", "sub/x"}) {
    std::snprintf(s.resultName, sizeof s.resultName, "%s", bad);
    EXPECT_EQ(cnvConvertFile(nullptr), CNV_ERR_BAD_NAME) << bad;
  }
  EXPECT_FALSE(entryExists(pc("a.txt")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pc("dst")), {}), 0);
}

TEST_F(ConvertTest, OutcomeLinesAndAStopThatIsAboutToBeRedone) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  writeWholeFile(pc("src/a.txt"), text);
  pcPanes("src", "dst", "a.txt", FMT_ID_TEXT_PC, FMT_ID_RTF);
  ShellState& s = shellState();
  ASSERT_EQ(s.conversionKind, CONV_WP);
  std::snprintf(s.resultName, sizeof s.resultName, "A.RTF");
  ASSERT_EQ(cnvConvertFile(nullptr), 0);
  EXPECT_NE(log().find("\tConverting a.txt - Text (IBM PC)\r\n\t\tTo A.RTF - RTF\r\n"), std::string::npos) << log();
  // Stopped with "Change Result File Name" chosen: not logged as cancelled.
  cnvSetStatusHook([&](int16_t p) { s.abortCode = p > 20 ? -128 : 0; });
  s.queueChoice = QCHOICE_CHANGE_NAME;
  std::filesystem::remove(pc("KV.LOG"));
  EXPECT_EQ(cnvConvertFile(nullptr), -128);
  EXPECT_EQ(log().find("Cancelled by User"), std::string::npos) << log();
  s.queueChoice = QCHOICE_SKIP;
  s.abortCode = 0;
  EXPECT_EQ(cnvConvertFile(nullptr), -128);
  EXPECT_NE(log().find("Cancelled by User"), std::string::npos) << log();
  EXPECT_EQ(cnvBlock()->statusProc, nullptr);  // released after the file
}

// The sheet road: a result that cannot hold the source fails with -1008,
// the library's message reaches the log and the progress window, and no
// result is left; a source that fits converts whole. (A Works for Windows
// 2.0 sheet holds 255 columns.)
TEST_F(ConvertTest, ASheetPastWhatItsResultHoldsFailsAndSaysWhy) {
  linkFile(std::string(KV_BIN_DIR) + "/dlmss.so", progDir() + "/dlmss.so");
  linkFile(std::string(KV_BIN_DIR) + "/lotwk.so", progDir() + "/lotwk.so");
  fmtFreeTable();
  start();
  std::string fields;
  for (int c = 0; c < 255; ++c) fields += std::to_string(c) + ",";
  writeWholeFile(pc("src/fits.csv"), fields + "\r\n");
  writeWholeFile(pc("src/wide.csv"), fields + "255\r\n");
  ShellState& s = shellState();
  std::vector<std::string> shown;
  ProgressWindow window;
  window.showMessage = [&](const char* text) { shown.emplace_back(text); };
  struct Case {
    const char* file;
    const char* result;
    ResultCode code;
  };
  const std::string message = "Error:  A Works for Windows 2.0 sheet holds at most 255 columns; the source has more.";
  for (const Case& c : {Case{"fits.csv", "FITS.WKS", 0}, Case{"wide.csv", "WIDE.WKS", ERR_DOCUMENT_TOO_LARGE}}) {
    std::filesystem::remove(pc("KV.LOG"));
    shown.clear();
    pcPanes("src", "dst", c.file, FMT_ID_TEXT_PC, FMT_ID_WORKS_WIN_2_SS);
    s.sourceEntry = fmtFindById(fmtPcGroup(), FMT_ID_CSV_SS);
    s.conversionKind = CONV_SS;
    std::snprintf(s.resultName, sizeof s.resultName, "%s", c.result);
    EXPECT_EQ(cnvConvertFile(&window), c.code) << c.file;
    paneLocationDestroy(s.sourceLocation);
    paneLocationDestroy(s.destLocation);
    s.sourceLocation = s.destLocation = nullptr;
    if (c.code == 0) {
      EXPECT_TRUE(shown.empty()) << c.file;
      EXPECT_NE(log().find("Conversion Complete"), std::string::npos) << log();
      EXPECT_TRUE(std::filesystem::exists(pc(std::string("dst/") + c.result))) << c.file;
      continue;
    }
    EXPECT_EQ(shown, std::vector<std::string>{message});
    EXPECT_NE(log().find("\t\t" + message + "\r\n"), std::string::npos) << log();
    EXPECT_NE(log().find("Conversion Failed (Error Code = -1008)"), std::string::npos) << log();
  }
  // FITS.WKS alone: nothing of the refused one, nor of its working files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pc("dst")), {}), 1);
}

// A result that fails as it is written (a full or write-protected disk,
// access refused) is named in the log as its pane shows it, not by the
// staging name it is written under.
TEST_F(ConvertTest, AResultThatCannotBeWrittenIsNamedAsItsPaneShowsIt) {
  writeWholeFile(pc("src/a.txt"), "text\r\n");
  pcPanes("src", "dst", "a.txt", FMT_ID_TEXT_PC, FMT_ID_RTF);
  ShellState& s = shellState();
  std::snprintf(s.resultName, sizeof s.resultName, "%s", "A.RTF");
  for (int16_t code : {ERR_DISK_FULL, ERR_WRITE_PROTECTED, ERR_PERMISSION}) {
    std::filesystem::remove(pc("KV.LOG"));
    cnvReportError(code, "D:\\src\\a.txt", "D:\\dst\\~KV0000.TMP\\A.RTF", "QX2WTR");
    EXPECT_NE(log().find("\r\n\t\tD:\\dst\\A.RTF\r\n"), std::string::npos) << code << log();
    EXPECT_EQ(log().find("~KV"), std::string::npos) << code << log();
  }
}

TEST_F(ConvertTest, SameFormatOnBothSidesIsAPlainCopyStillLoggedAsConverting) {
  writeWholeFile(pc("src/doc.rtf"), "{\\rtf1 not converted}");
  pcPanes("src", "dst", "doc.rtf", FMT_ID_RTF, FMT_ID_RTF);
  ShellState& s = shellState();
  s.conversionKind = CONV_WP;
  std::snprintf(s.resultName, sizeof s.resultName, "DOC.RTF");
  ASSERT_EQ(cnvConvertFile(nullptr), 0);
  EXPECT_EQ(readWholeFileBytes(pc("dst/DOC.RTF")), textBytes("{\\rtf1 not converted}"));
  EXPECT_NE(log().find("\tConverting doc.rtf - RTF"), std::string::npos);
}

TEST_F(ConvertTest, WithoutTemporariesTheWordProcessingRoadFailsCleanly) {
  writeWholeFile(pc("src/a.txt"), "x\r\n");
  pcPanes("src", "dst", "a.txt", FMT_ID_TEXT_PC, FMT_ID_RTF);
  ShellState& s = shellState();
  for (char* p : s.tempPath) p[0] = '\0';
  std::snprintf(s.resultName, sizeof s.resultName, "A.RTF");
  EXPECT_EQ(cnvConvertFile(nullptr), CNV_ERR_NO_TEMP);
  EXPECT_NE(log().find("The working files cannot be made in the TEMP directory."), std::string::npos);
  EXPECT_FALSE(entryExists(pc("dst/A.RTF")));
}

TEST_F(ConvertTest, ReplacingInADirectoryThatRefusesSaysWhyAndKeepsTheOldFile) {
  writeWholeFile(pc("src/a.txt"), "new\r\n");
  writeWholeFile(pc("dst/a.txt"), "old\r\n");
  pcPanes("src", "dst", "a.txt", FMT_ID_TEXT_PC, FMT_ID_AS_IS);
  ShellState& s = shellState();
  s.conversionKind = CONV_AS_IS;
  std::snprintf(s.resultName, sizeof s.resultName, "a.txt");
  for (auto [hostError, code] : {std::pair{EACCES, ERR_PERMISSION}, std::pair{EROFS, ERR_WRITE_PROTECTED}}) {
    std::filesystem::remove(pc("KV.LOG"));
    kern::faults().lockedDir = pc("dst/~KV0000.TMP");
    kern::faults().lockedErrno = hostError;
    EXPECT_EQ(cnvConvertFile(nullptr), code);
    kern::clearFaults();
    EXPECT_NE(log().find("\r\n\t\tD:\\dst\\a.txt\r\n"), std::string::npos) << log();
    EXPECT_EQ(readWholeFile(pc("dst/a.txt")), "old\r\n");
  }
}

TEST_F(ConvertTest, TextTablesByThePairOfFormats) {
  XferTable built{};
  EXPECT_EQ(cnvTextTable(3, 4, &built), &XFER_MAC_TO_PC);
  EXPECT_EQ(cnvTextTable(3, 5, &built), &XFER_MAC_TO_ANSI);
  EXPECT_EQ(cnvTextTable(4, 3, &built), &XFER_PC_TO_MAC);
  EXPECT_EQ(cnvTextTable(5, 3, &built), &XFER_ANSI_TO_MAC);
  EXPECT_EQ(cnvTextTable(4, 5, &built), &built);
  EXPECT_EQ(built[0x82 - 0x80], 0xE9);
  EXPECT_EQ(cnvTextTable(5, 4, &built), &built);
  EXPECT_EQ(built[0xE9 - 0x80], 0x82);
  EXPECT_EQ(cnvTextTable(4, 4, &built), nullptr);
  EXPECT_EQ(cnvTextTable(2, 3, &built), nullptr);
}

}  // namespace
