// Converter binding, variants, the status callback, result texts and the
// graphics road, over a program directory of test modules.
#include <filesystem>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/settings.h"
#include "shell/binding.h"
#include "shell/cnv_codes.h"
#include "shell/cnv_roads.h"
#include "shell/format_table.h"
#include "shell/formatter.h"
#include "shell/shell_state.h"
#include "shell/status.h"
#include "shell/temp_files.h"
#include "shell/tests/engine_fixture.h"
#include "shell/variants.h"

namespace {

class BindingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ShellState& s = shellState();
    s.programDir = kern::programDirectory();
    s.logPath = "D:\\KV.LOG";
    ASSERT_TRUE(appCleanTemp());
  }
  void TearDown() override {
    fmtFreeTable();
    cnvSetStatusHook(nullptr);
    EngineTest::TearDown();
  }
  void install(const std::string& from, const std::string& as) {
    linkFile(from, progDir() + "/" + as);
  }
  std::string log() {
    return readWholeFile(pc("KV.LOG"));
  }
};

struct WpCase {
  FormatId source, result;
  int32_t sourceVariant, destVariant;
};

TEST_F(BindingTest, WordProcessingVariantsByTheTableAndNothingLeftOver) {
  const WpCase cases[] = {
      {3, 207, 1, 0}, {4, 207, 2, 0}, {5, 207, 3, 0}, {207, 3, 0, 1},   {207, 118, 0, 1},
      {207, 4, 0, 2}, {207, 5, 0, 3}, {207, 266, 0, 3}, {207, 111, 0, 256}, {207, 257, 0, 512},
      {207, 307, 0, 258}, {207, 208, 0, 0},
  };
  ConversionBlock block{};
  for (const WpCase& c : cases) {
    block.sourceVariant = block.destVariant = 0x4D530001;  // what an earlier file left
    cnvSetWpVariants(&block, c.source, c.result);
    EXPECT_EQ(block.sourceVariant, c.sourceVariant) << c.source << " " << c.result;
    EXPECT_EQ(block.destVariant, c.destVariant) << c.source << " " << c.result;
  }
}

struct SheetCase {
  FormatId source, result;
  bool pc;
  int32_t sourceVariant;
  uint32_t destVariant;
};

TEST_F(BindingTest, SpreadsheetAndDatabaseVariants) {
  const SheetCase cases[] = {
      {226, 259, true, 0, 0x4D530001u},  {226, 259, false, 0, 1},         {253, 277, true, 1024, 0x4D530001u},
      {252, 253, true, 0, 1024},         {246, 246, false, 9, 9},         {226, 242, false, 0, 9},
      {226, 262, false, 0, 8},           {226, 230, true, 0, 2},          {226, 231, true, 0, 2},
      {226, 250, true, 0, 3},            {226, 280, true, 0, 4},          {226, 260, true, 0, 0x4D530003u},
      {252, 278, false, 0, 3},           {231, 226, true, 0, 0},
  };
  ConversionBlock block{};
  for (const SheetCase& c : cases) {
    block.sourceVariant = block.destVariant = 77;
    cnvSetSheetVariants(&block, c.source, c.result, c.pc);
    EXPECT_EQ(block.sourceVariant, c.sourceVariant) << c.source << " " << c.result;
    EXPECT_EQ(static_cast<uint32_t>(block.destVariant), c.destVariant) << c.source << " " << c.result;
  }
}

TEST_F(BindingTest, EntriesAreCalledFromTheProgramDirectoryOnly) {
  writeWholeFile(pc("in.txt"), "hello\r\n");
  // Missing from the program directory: -1002 even with the module beside the input.
  std::filesystem::create_symlink(std::string(KV_BIN_DIR) + "/plainr.so", pc("plainr.so"));
  EXPECT_EQ(cnvCallEntry("PLAINR.DLL", "QX2RDR", "D:\\IN.TXT", "D:\\OUT.REC"), CNV_ERR_DLL_MISSING);
  EXPECT_EQ(cnvLoadDll("PLAINR.DLL"), CNV_ERR_DLL_MISSING);
  install(std::string(KV_BIN_DIR) + "/plainr.so", "plainr.so");
  ConversionBlock* block = cnvBlock();
  block->reserved0 = block->reserved8 = 99;
  block->reserved12 = 1234;
  block->statusProc = nullptr;
  EXPECT_EQ(cnvCallEntry("PLAINR.DLL", "QX2RDR", "D:\\IN.TXT", "D:\\OUT.REC"), 0);
  EXPECT_FALSE(readWholeFileBytes(pc("OUT.REC")).empty());
  EXPECT_EQ(block->reserved0, 0);
  EXPECT_EQ(block->reserved8, 0);
  EXPECT_EQ(block->reserved12, 1234);  // never written
  // The entry's own failure comes back unchanged.
  EXPECT_EQ(cnvCallEntry("PLAINR.DLL", "QX2RDR", "D:\\NONE.TXT", "D:\\OUT.REC"), ERR_NOT_FOUND);
  // A file that is no library, and a library without the entry: -1003.
  writeWholeFile(progDir() + "/broken.so", "not a library");
  EXPECT_EQ(cnvCallEntry("BROKEN.DLL", "QX2RDR", "D:\\IN.TXT", "D:\\OUT.REC"), CNV_ERR_ENTRY_MISSING);
  EXPECT_EQ(cnvLoadDll("BROKEN.DLL"), CNV_ERR_ENTRY_MISSING);
  EXPECT_EQ(cnvCallEntry("PLAINR.DLL", "QX2WTR", "D:\\IN.TXT", "D:\\OUT.REC"), CNV_ERR_ENTRY_MISSING);
  int h = cnvLoadDll("PLAINR.DLL");
  EXPECT_GE(h, 32);
  kern::freeModule(static_cast<kern::ModuleHandle>(h));
}

TEST_F(BindingTest, ReportLinesForMissingLibrariesAndFullDisks) {
  fmtBuildTable(shellState().programDir, "");
  ShellState& s = shellState();
  s.sourceEntry = fmtFindById(fmtSourceGroup(), 113);
  s.destEntry = fmtFindById(fmtPcGroup(), 238);
  struct Case {
    int16_t code;
    const char* entry;
    const char* line;
  };
  const Case cases[] = {
      {-34, "QX2WTR", "Disk Full on Drive C:"},
      {-44, "QX2WTR", "Disk Write protected on drive C:"},
      {-54, "QXVG", "Disk Write protected on drive C:"},
      {-1002, "QX2RDR", "The Reader for PICT is missing or damaged"},
      {-1003, "QX2WTR", "The Writer for WordPerfect Graphics is missing or damaged"},
      {-1002, "QXVG", "The PICT to WordPerfect Graphics translator is missing or damaged"},
      {-1008, "QX2RDR", "the document is too large: its intermediate file would pass 2 GB"},
      {-1002, "rdrMain", nullptr},
      {-208, "QX2RDR", nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(pc("KV.LOG"));
    cnvReportError(c.code, "C:\\IN", "C:\\OUT\\X.WPG", c.entry);
    if (c.line) EXPECT_NE(log().find(c.line), std::string::npos) << c.code << " " << c.entry << log();
    else EXPECT_EQ(log(), "") << c.code;
  }
}

TEST_F(BindingTest, ResultTextsKeepTheShellsCodesApart) {
  EXPECT_EQ(cnvResultText(-9001), "Mac Disk Read Error.");
  EXPECT_EQ(cnvResultText(-9002), "Mac Disk Write Error.");
  EXPECT_EQ(cnvResultText(-1), "An internal error (code = -1) has occurred, Please contact Tessvan.");
  EXPECT_EQ(cnvResultText(-2), "An internal error (code = -2) has occurred, Please contact Tessvan.");
  EXPECT_EQ(cnvResultText(-34), "Sorry, the disk is full.");
  EXPECT_EQ(cnvResultText(-1002), "An internal error (code = -1002) has occurred, Please contact Tessvan.");
  EXPECT_EQ(cnvResultStringId(-1010), 13010u);
  EXPECT_EQ(cnvResultStringId(-6), 12006u);
  // Positive results count down from 12000: only the OLE writer's has a text.
  EXPECT_EQ(cnvResultText(33),
            "Unable to create OLE file.  Destination drive may be full or write protected.  Please try a "
            "different destination drive.");
  EXPECT_EQ(cnvResultStringId(1), 12000u);
  EXPECT_EQ(cnvResultStringId(1102), 12000u);
}

TEST_F(BindingTest, StatusCallbackPutsTwoGraphicsStepsOnOneBar) {
  std::vector<int16_t> shown;
  cnvSetStatusHook([&](int16_t p) { shown.push_back(p); });
  ShellState& s = shellState();
  s.paused = true;
  EXPECT_EQ(XLSTATUS(nullptr, 40), 0);
  EXPECT_FALSE(s.paused);
  s.graphicsStep = 1;
  XLSTATUS(nullptr, 100);
  s.graphicsStep = 2;
  XLSTATUS(nullptr, 0);
  XLSTATUS(nullptr, 100);
  EXPECT_EQ(shown, (std::vector<int16_t>{40, 50, 50, 100}));
  s.abortCode = -128;  // once stopped, every later call stops
  EXPECT_EQ(XLSTATUS(nullptr, 10), -128);
  EXPECT_EQ(XLSTATUS(nullptr, 20), -128);
}

TEST_F(BindingTest, GraphicsRoutesAndTheirLibraries) {
  EXPECT_EQ(cnvGraphicsRouteAllowed(113, 238), 1);
  EXPECT_EQ(cnvGraphicsRouteAllowed(264, 240), 1);
  EXPECT_EQ(cnvGraphicsRouteAllowed(299, 264), 0);
  EXPECT_EQ(cnvGraphicsRouteAllowed(238, 299), 0);
  fmtBuildTable(shellState().programDir, "");
  ShellState& s = shellState();
  writeWholeFile(pc("pic.pct"), "PICTURE BYTES");
  // PCX to Windows Bitmap: no route, nothing loaded.
  s.sourceEntry = fmtFindById(fmtSourceGroup(), 299);
  s.destEntry = fmtFindById(fmtSourceGroup(), 264);
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.PCT", "D:\\PIC.BMP"), CNV_ERR_NO_PATH);
  // A side that is the metafile: the one library named from both base codes.
  s.sourceEntry = fmtFindById(fmtSourceGroup(), 217);
  s.destEntry = fmtFindById(fmtMacGroup(), 113);
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.WMF", "D:\\PIC.PCT"), CNV_ERR_DLL_MISSING);
  install(KV_SHELL_TEST_MODULES "/gfxtest.so", "wmf2pict.so");
  writeWholeFile(pc("pic.wmf"), "METAFILE");
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.WMF", "D:\\OUT.PCT"), 0);
  EXPECT_EQ(readWholeFileBytes(pc("OUT.PCT")), textBytes("METAFILE"));
  // Two steps: PICT to the metafile, the metafile to WordPerfect Graphics.
  s.sourceEntry = fmtFindById(fmtSourceGroup(), 113);
  s.destEntry = fmtFindById(fmtPcGroup(), 238);
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.PCT", "D:\\PIC.WPG"), CNV_ERR_DLL_MISSING);
  EXPECT_NE(log().find("The PICT to WordPerfect Graphics translator is missing or damaged"), std::string::npos);
  install(KV_SHELL_TEST_MODULES "/gfxtest.so", "pict2wmf.so");
  install(KV_SHELL_TEST_MODULES "/gfxtest.so", "wmf2wpg.so");
  std::vector<int16_t> shown;
  cnvSetStatusHook([&](int16_t p) { shown.push_back(p); });
  cnvBlock()->statusProc = XLSTATUS;
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.PCT", "D:\\PIC.WPG"), 0);
  EXPECT_EQ(readWholeFileBytes(pc("PIC.WPG")), textBytes("PICTURE BYTES"));
  EXPECT_EQ(shown, (std::vector<int16_t>{0, 25, 50, 50, 75, 100}));
  EXPECT_FALSE(entryExists(std::string(tempPath(TEMP_QX4))));
  EXPECT_EQ(s.graphicsStep, 0);
  // Stopped in the first step: the metafile goes, the result is -128.
  cnvSetStatusHook([&](int16_t p) { s.abortCode = p >= 25 ? -128 : 0; });
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.PCT", "D:\\STOP.WPG"), -128);
  EXPECT_FALSE(entryExists(pc("STOP.WPG")));
  std::string qx4 = tempDir() + "/kvw" + kern::userTag() + "/$$qx4";
  EXPECT_FALSE(entryExists(qx4));
  cnvBlock()->statusProc = nullptr;
}

}  // namespace

namespace {

TEST_F(BindingTest, TheFormatterComesFromTheProgramDirectory) {
  // One in the current directory is never taken.
  std::string cwd = std::filesystem::current_path();
  std::filesystem::create_symlink(std::string(KV_BIN_DIR) + "/fmtmac.so", pc("fmtmac.so"));
  std::filesystem::current_path(pc(""));
  MacFormatter f;
  int r = xferLoadFormatter(&f);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(r, CNV_ERR_DLL_MISSING);
  writeWholeFile(progDir() + "/fmtmac.so", "not a library");
  EXPECT_EQ(xferLoadFormatter(&f), CNV_ERR_ENTRY_MISSING);
  std::filesystem::remove(progDir() + "/fmtmac.so");
  install(std::string(KV_BIN_DIR) + "/fmtmac.so", "fmtmac.so");
  ASSERT_EQ(xferLoadFormatter(&f), 0);
  writeWholeFile(host("blank.img"), Bytes(1474560, 0));
  ASSERT_TRUE(kern::settingSetFloppyDevice(0, host("blank.img")));
  char label[] = "Formatted";
  ASSERT_EQ(f.mformat(MFORMAT_BUILD, 0, label), 0);
  for (int16_t sector = 0; sector < 2880; ++sector) ASSERT_EQ(f.mformat(MFORMAT_WRITE, sector, nullptr), 0);
  for (int16_t sector = 0; sector < 2880; ++sector) ASSERT_EQ(f.mformat(MFORMAT_VERIFY, sector, nullptr), 0);
  xferFreeFormatter(&f);
  EXPECT_EQ(hfsProbeDrive(0), HFS_PROBE_MAC);
}

}  // namespace
