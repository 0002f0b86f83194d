// Converter binding, variants, the status callback, result texts and the
// graphics road, over a program directory of test modules.
#include <filesystem>
#include <string>

#include "platform/kernel/directories.h"
#include "platform/kernel/settings.h"
#include "shell/convert/binding.h"
#include "shell/convert/cnv_codes.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/formatter.h"
#include "shell/convert/status.h"
#include "shell/convert/temp_files.h"
#include "shell/convert/variants.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_table.h"
#include "shell/tests/engine_fixture.h"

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
  void install(const std::string& from, const std::string& as) { linkFile(from, progDir() + "/" + as); }
  std::string log() { return readWholeFile(pc("KV.LOG")); }
};

struct WpCase {
  FormatId source, result;
  int32_t sourceVariant, destVariant;
};

TEST_F(BindingTest, WordProcessingVariantsByTheTableAndNothingLeftOver) {
  const WpCase cases[] = {
      {FMT_ID_TEXT_MAC, FMT_ID_RTF, 1, 0},       {FMT_ID_TEXT_PC, FMT_ID_RTF, 2, 0},
      {FMT_ID_TEXT_ANSI, FMT_ID_RTF, 3, 0},      {FMT_ID_RTF, FMT_ID_TEXT_MAC, 0, 1},
      {FMT_ID_RTF, FMT_ID_WORD_MAC_6, 0, 1},     {FMT_ID_RTF, FMT_ID_TEXT_PC, 0, 2},
      {FMT_ID_RTF, FMT_ID_TEXT_ANSI, 0, 3},      {FMT_ID_RTF, FMT_ID_WORD_WIN_6, 0, 3},
      {FMT_ID_RTF, FMT_ID_CLARIS_MAC_1, 0, 256}, {FMT_ID_RTF, FMT_ID_CLARIS_MAC_2, 0, 512},
      {FMT_ID_RTF, FMT_ID_CLARIS_WIN_1, 0, 258}, {FMT_ID_RTF, FMT_ID_WORD_DOS_55, 0, 0},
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
      {FMT_ID_EXCEL_4, FMT_ID_CSV_SS, true, 0, 0x4D530001u},
      {FMT_ID_EXCEL_4, FMT_ID_CSV_SS, false, 0, 1},
      {FMT_ID_DBASE_4, FMT_ID_CSV_DB, true, 1024, 0x4D530001u},
      {FMT_ID_DBASE_3, FMT_ID_DBASE_4, true, 0, 1024},
      {FMT_ID_WORKS_WIN_3_DB, FMT_ID_WORKS_WIN_3_DB, false, 9, 9},
      {FMT_ID_EXCEL_4, FMT_ID_WORKS_MAC_3_SS, false, 0, 9},
      {FMT_ID_EXCEL_4, FMT_ID_WORKS_MAC_2_SS, false, 0, 8},
      {FMT_ID_EXCEL_4, FMT_ID_LOTUS_WKS, true, 0, 2},
      {FMT_ID_EXCEL_4, FMT_ID_LOTUS_WK1, true, 0, 2},
      {FMT_ID_EXCEL_4, FMT_ID_WORKS_WIN_2_SS, true, 0, 3},
      {FMT_ID_EXCEL_4, FMT_ID_WORKS_DOS_SS, true, 0, 4},
      {FMT_ID_EXCEL_4, FMT_ID_TAB_SS, true, 0, 0x4D530003u},
      {FMT_ID_DBASE_3, FMT_ID_TAB_DB, false, 0, 3},
      {FMT_ID_LOTUS_WK1, FMT_ID_EXCEL_4, true, 0, 0},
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
  s.sourceEntry = fmtFindById(fmtSourceGroup(), FMT_ID_PICT);
  s.destEntry = fmtFindById(fmtPcGroup(), FMT_ID_WPG);
  struct Case {
    int16_t code;
    const char* entry;
    const char* line;
  };
  const Case cases[] = {
      {-34, "QX2WTR", "Disk Full on Drive C:\r\n\t\tC:\\OUT\\X.WPG\r\n"},
      {-44, "QX2WTR", "Disk Write protected on drive C:\r\n\t\tC:\\OUT\\X.WPG\r\n"},
      // A refused access is not a write-protected disk.
      {-54, "QXVG", "\tSorry, access to the file or directory was denied.\r\n\t\tC:\\OUT\\X.WPG\r\n"},
      // A missing input is named; when the input is there, the output is.
      {-43, "QX2RDR", "\tSorry, the file or directory was not found.\r\n\t\tC:\\IN\r\n"},
      {-1002, "QX2RDR", "The Reader for PICT is missing or damaged"},
      {-1003, "QX2WTR", "The Writer for WordPerfect Graphics is missing or damaged"},
      {-1002, "QXVG", "The PICT to WordPerfect Graphics translator is missing or damaged"},
      {-1008, "QX2RDR", "the document is too large: its intermediate file would pass 2 GB"},
      {-1002, "rdrMain", nullptr},
      // A source the reader found damaged is named; a damaged intermediate
      // file is the program's own affair.
      {-208, "QX2RDR", "\tSorry, the file may be damaged or incomplete.\r\n\t\tC:\\IN\r\n"},
      {-208, "QX2WTR", nullptr},
      {-39, "QX2RDR", nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(pc("KV.LOG"));
    cnvReportError(c.code, "C:\\IN", "C:\\OUT\\X.WPG", c.entry);
    if (c.line)
      EXPECT_NE(log().find(c.line), std::string::npos) << c.code << " " << c.entry << log();
    else
      EXPECT_EQ(log(), "") << c.code;
  }
}

TEST_F(BindingTest, ResultTextsKeepTheShellsCodesApart) {
  EXPECT_EQ(cnvResultText(-9001), "Mac Disk Read Error.");
  EXPECT_EQ(cnvResultText(-9002), "Mac Disk Write Error.");
  EXPECT_EQ(cnvResultText(-1), "An internal error (code = -1) has occurred, Please contact Tessvan.");
  EXPECT_EQ(cnvResultText(-2), "An internal error (code = -2) has occurred, Please contact Tessvan.");
  EXPECT_EQ(cnvResultText(-34), "Sorry, the disk is full.");
  EXPECT_EQ(cnvResultText(-43), "Sorry, the file or directory was not found.");
  EXPECT_EQ(cnvResultText(-44), "Sorry, the disk is write-protected.");
  EXPECT_EQ(cnvResultText(-54), "Sorry, access to the file or directory was denied.");
  EXPECT_EQ(cnvResultText(-1002), "An internal error (code = -1002) has occurred, Please contact Tessvan.");
  EXPECT_EQ(cnvResultText(-208), "Sorry, the file may be damaged or incomplete.");
  // A document nested past a converter's limit is no fault of the program.
  EXPECT_EQ(cnvResultText(-1000), "Sorry, the document nests its parts deeper than the converter can follow.");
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
  s.graphicsStep = GRAPHICS_TO_METAFILE;
  XLSTATUS(nullptr, 100);
  s.graphicsStep = GRAPHICS_FROM_METAFILE;
  XLSTATUS(nullptr, 0);
  XLSTATUS(nullptr, 100);
  EXPECT_EQ(shown, (std::vector<int16_t>{40, 50, 50, 100}));
  s.abortCode = -128;  // once stopped, every later call stops
  EXPECT_EQ(XLSTATUS(nullptr, 10), -128);
  EXPECT_EQ(XLSTATUS(nullptr, 20), -128);
}

TEST_F(BindingTest, GraphicsRoutesAndTheirLibraries) {
  EXPECT_EQ(cnvGraphicsRouteAllowed(FMT_ID_PICT, FMT_ID_WPG), 1);
  EXPECT_EQ(cnvGraphicsRouteAllowed(FMT_ID_BMP, FMT_ID_WPG_2), 1);
  EXPECT_EQ(cnvGraphicsRouteAllowed(FMT_ID_PCX, FMT_ID_BMP), 0);
  EXPECT_EQ(cnvGraphicsRouteAllowed(FMT_ID_WPG, FMT_ID_PCX), 0);
  fmtBuildTable(shellState().programDir, "");
  ShellState& s = shellState();
  writeWholeFile(pc("pic.pct"), "PICTURE BYTES");
  // PCX to Windows Bitmap: no route, nothing loaded.
  s.sourceEntry = fmtFindById(fmtSourceGroup(), FMT_ID_PCX);
  s.destEntry = fmtFindById(fmtSourceGroup(), FMT_ID_BMP);
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.PCT", "D:\\PIC.BMP"), CNV_ERR_NO_PATH);
  // A side that is the metafile: the one library named from both base codes.
  s.sourceEntry = fmtFindById(fmtSourceGroup(), FMT_ID_WMF);
  s.destEntry = fmtFindById(fmtMacGroup(), FMT_ID_PICT);
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.WMF", "D:\\PIC.PCT"), CNV_ERR_DLL_MISSING);
  install(KV_SHELL_TEST_MODULES "/gfxtest.so", "wmf2pict.so");
  writeWholeFile(pc("pic.wmf"), "METAFILE");
  EXPECT_EQ(cnvGraphics(nullptr, "D:\\PIC.WMF", "D:\\OUT.PCT"), 0);
  EXPECT_EQ(readWholeFileBytes(pc("OUT.PCT")), textBytes("METAFILE"));
  // Two steps: PICT to the metafile, the metafile to WordPerfect Graphics.
  s.sourceEntry = fmtFindById(fmtSourceGroup(), FMT_ID_PICT);
  s.destEntry = fmtFindById(fmtPcGroup(), FMT_ID_WPG);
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
  EXPECT_EQ(s.graphicsStep, GRAPHICS_ONE_STEP);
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
