#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "shell/core/log.h"
#include "shell/core/strings.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_table.h"
#include "shell/tests/scratch_dir.h"

namespace {

std::vector<int> ids(const FormatGroup* g, bool visibleOnly = false) {
  std::vector<int> out;
  for (FormatEntry* e : *g)
    if (!visibleOnly || !(e->flags & FMT_FLAG_MISSING)) out.push_back(e->id);
  return out;
}

// The group orders the table is built in.
// clang-format off
const std::vector<int> SOURCE_ORDER = {
    FMT_ID_AMI_PRO_2, FMT_ID_AMI_PRO_3, FMT_ID_CLARIS_MAC_1, FMT_ID_CLARIS_WIN_1,
    FMT_ID_CLARIS_MAC_2, FMT_ID_MACWRITE_2, FMT_ID_MACWRITE_PRO, FMT_ID_WORKS_MAC_2,
    FMT_ID_WORKS_MAC_3, FMT_ID_MULTIMATE_32, FMT_ID_MULTIMATE_4, FMT_ID_WORD_MAC_4,
    FMT_ID_WORD_MAC_5, FMT_ID_WORD_MAC_51, FMT_ID_WORD_DOS_55, FMT_ID_WORD_WIN_2,
    FMT_ID_WORD_WIN_6, FMT_ID_WORD_MAC_6, FMT_ID_WORDPERFECT_MAC_2, FMT_ID_WORDPERFECT_MAC_21,
    FMT_ID_WORDPERFECT_MAC_3, FMT_ID_WORDPERFECT_5, FMT_ID_WORDPERFECT_51, FMT_ID_WORDPERFECT_6,
    FMT_ID_WORDSTAR_6, FMT_ID_WORKS_DOS, FMT_ID_WORKS_WIN_2, FMT_ID_WORKS_WIN_3, FMT_ID_RTF,
    FMT_ID_DCA_RFT, FMT_ID_PICT, FMT_ID_WMF, FMT_ID_WPG, FMT_ID_WPG_2, FMT_ID_BMP, FMT_ID_PCX,
    FMT_ID_EXCEL_4, FMT_ID_EXCEL_5, FMT_ID_LOTUS_WK1, FMT_ID_LOTUS_WK3, FMT_ID_LOTUS_WKS,
    FMT_ID_WORKS_MAC_2_SS, FMT_ID_WORKS_MAC_3_SS, FMT_ID_WORKS_WIN_2_SS, FMT_ID_WORKS_WIN_3_SS,
    FMT_ID_QUATTRO_PRO_4, FMT_ID_DBASE_2, FMT_ID_DBASE_3, FMT_ID_DBASE_4, FMT_ID_FOXBASE,
    FMT_ID_WORKS_MAC_2_DB, FMT_ID_WORKS_MAC_3_DB, FMT_ID_WORKS_WIN_2_DB, FMT_ID_WORKS_WIN_3_DB,
    FMT_ID_QUORBEL_APP, FMT_ID_PAGEMAKER_4, FMT_ID_PAGEMAKER_5, FMT_ID_FRAMEMAKER,
    FMT_ID_POWERPOINT, FMT_ID_QUARK_XPRESS, FMT_ID_TIFF, FMT_ID_EPS, FMT_ID_EXCEL_3,
    FMT_ID_EXCEL_3_CHART, FMT_ID_EXCEL_3_MACRO, FMT_ID_EXCEL_3_WORKSPACE, FMT_ID_EXCEL_4_CHART,
    FMT_ID_EXCEL_4_MACRO, FMT_ID_EXCEL_4_WORKSPACE, FMT_ID_TEXT_MAC, FMT_ID_TEXT_PC,
    FMT_ID_TEXT_ANSI, FMT_ID_AS_IS};
const std::vector<int> MAC_ORDER = {
    FMT_ID_CLARIS_MAC_1, FMT_ID_MACWRITE_2, FMT_ID_MACWRITE_PRO, FMT_ID_WORKS_MAC_3,
    FMT_ID_WORD_MAC_4, FMT_ID_WORD_MAC_5, FMT_ID_WORD_MAC_6, FMT_ID_WORDPERFECT_MAC_2,
    FMT_ID_WORDPERFECT_MAC_21, FMT_ID_WORDPERFECT_MAC_3, FMT_ID_RTF, FMT_ID_PICT, FMT_ID_EXCEL_4,
    FMT_ID_EXCEL_5, FMT_ID_WORKS_MAC_2_SS, FMT_ID_WORKS_MAC_3_SS, FMT_ID_DBASE_MAC, FMT_ID_FOXBASE,
    FMT_ID_WORKS_MAC_3_DB, FMT_ID_TEXT_MAC, FMT_ID_CSV_SS, FMT_ID_TAB_SS, FMT_ID_CSV_DB,
    FMT_ID_TAB_DB, FMT_ID_AS_IS};
const std::vector<int> PC_ORDER = {
    FMT_ID_AMI_PRO_2, FMT_ID_AMI_PRO_3, FMT_ID_CLARIS_WIN_1, FMT_ID_MULTIMATE_4,
    FMT_ID_WORD_DOS_55, FMT_ID_WORD_WIN_2, FMT_ID_WORD_WIN_6, FMT_ID_WORDPERFECT_51,
    FMT_ID_WORDPERFECT_6, FMT_ID_WORDPERFECT_51, FMT_ID_WORDPERFECT_6, FMT_ID_WORDSTAR_6,
    FMT_ID_WORKS_DOS, FMT_ID_WORKS_WIN_2, FMT_ID_WORKS_WIN_3, FMT_ID_RTF, FMT_ID_DCA_RFT,
    FMT_ID_WMF, FMT_ID_WPG, FMT_ID_WPG_2, FMT_ID_EXCEL_4, FMT_ID_EXCEL_5, FMT_ID_LOTUS_WK1,
    FMT_ID_LOTUS_WK3, FMT_ID_LOTUS_WKS, FMT_ID_WORKS_DOS_SS, FMT_ID_WORKS_WIN_2_SS,
    FMT_ID_WORKS_WIN_3_SS, FMT_ID_QUATTRO_PRO_4, FMT_ID_DBASE_3, FMT_ID_DBASE_4, FMT_ID_FOXBASE,
    FMT_ID_WORKS_WIN_2_DB, FMT_ID_WORKS_WIN_3_DB, FMT_ID_TEXT_PC, FMT_ID_TEXT_ANSI, FMT_ID_CSV_SS,
    FMT_ID_TAB_SS, FMT_ID_CSV_DB, FMT_ID_TAB_DB, FMT_ID_AS_IS};
// clang-format on

// The converter libraries of this system (readers, spreadsheet and database
// converters), as their module files are named.
const std::vector<std::string> SHIPPED_MODULES = {
    "wfw6r", "mwd4r", "wfw2r", "dwd5r", "exl5",   "exl4",  "wkswd3", "wkspdb", "xdbf",   "dlmdb", "wksmd3", "wpf6r",
    "wpf5r", "wpm3r", "wpm2r", "wst6r", "lotwk",  "lotw3", "qpro",   "wksms",  "wksws3", "dlmss", "richr",  "amp3r",
    "mwp1r", "mwr2r", "mmt4r", "rftdr", "plainr", "clw1r", "wksw3r", "wksw2r", "wksm2r", "wksm3r"};
// The outside libraries: word-processing writers and graphics converters.
const std::vector<std::string> OUTSIDE_MODULES = {
    "amp3w",    "clw1w",   "mwr2w",    "mwp1w",   "wksm3w",  "mmt4w",    "mwd4w",   "dwd5w",   "wfw2w", "wfw6w",
    "wpm2w",    "wpm3w",   "wpf5w",    "wpf6w",   "wst6w",   "wksw2w",   "wksw3w",  "richw",   "rftdw", "plainw",
    "pict2wmf", "wpg2wmf", "wpg22wmf", "bmp2wmf", "pcx2wmf", "wmf2pict", "wmf2wpg", "wmf2wpg2"};

std::string reader(const char* name) { return strFormat(STR_LOG_READER_MISSING, {name}); }
std::string writer(const char* name) { return strFormat(STR_LOG_WRITER_MISSING, {name}); }

class FormatTableTest : public ScratchDirTest {
 protected:
  void TearDown() override {
    fmtFreeTable();
    convPathReset(convPathTable());
    ScratchDirTest::TearDown();
  }
  void install(const std::vector<std::string>& modules) {
    for (const std::string& m : modules) writeHost("PROG/" + m + ".so", "module");
  }
  void build() {
    logStart(LOG_PATH, "Kalvex Log File", "Version 2.53");
    fmtBuildTable(PROGRAM_DIR, LOG_PATH);
  }
  // The log's lines but the one about the outside libraries, which comes
  // last and at most once.
  std::vector<std::string> insideEvents() const {
    std::vector<std::string> events = logEvents();
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].rfind(OUTSIDE_PREFIX, 0) == 0) {
        EXPECT_EQ(i + 1, events.size()) << events[i];
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    return events;
  }
  // The module files that line names, sorted; empty without the line.
  std::vector<std::string> outsideMissing() const {
    std::vector<std::string> files;
    for (const std::string& e : logEvents()) {
      if (e.rfind(OUTSIDE_PREFIX, 0) != 0) continue;
      std::string list = e.substr(OUTSIDE_PREFIX.size());
      for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(", ", at);
        files.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        at = comma == std::string::npos ? list.size() + 1 : comma + 2;
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  static std::vector<std::string> sortedFiles(std::vector<std::string> modules) {
    for (std::string& m : modules) m += ".so";
    std::sort(modules.begin(), modules.end());
    return modules;
  }
  const std::string OUTSIDE_PREFIX = strFormat(STR_LOG_OUTSIDE_MISSING, {""});
};

TEST_F(FormatTableTest, GroupsHoldTheirEntriesInBuildOrder) {
  build();
  EXPECT_EQ(ids(fmtSourceGroup()), SOURCE_ORDER);
  EXPECT_EQ(ids(fmtMacGroup()), MAC_ORDER);
  EXPECT_EQ(ids(fmtPcGroup()), PC_ORDER);
  EXPECT_STREQ(fmtSourceGroup()->name, "Source Formats");
  EXPECT_STREQ(fmtMacGroup()->name, "Macintosh Files");
  EXPECT_STREQ(fmtPcGroup()->name, "IBM PC Files");
  EXPECT_STREQ(fmtSavedMacSlots()->name, "Macintosh Files");
  EXPECT_STREQ(fmtSavedPcSlots()->name, "IBM PC Files");
  EXPECT_EQ(fmtSavedMacSlots()->count(), 0u);
  EXPECT_EQ(fmtSavedPcSlots()->count(), 0u);
  for (FormatGroup* g : {fmtMacGroup(), fmtPcGroup(), fmtSavedMacSlots(), fmtSavedPcSlots()})
    for (int s = 0; s < FMT_SLOT_COUNT; ++s) {
      EXPECT_EQ(g->preferred[s], nullptr);
      EXPECT_EQ(g->lastChosen[s], nullptr);
    }
}

TEST_F(FormatTableTest, OneAsIsEntryEndsAllThreeGroupsAndSharesItsMarks) {
  build();
  FormatEntry* asIs = fmtAsIsEntry();
  ASSERT_NE(asIs, nullptr);
  EXPECT_STREQ(asIs->name, "As Is (Binary)");
  for (FormatGroup* g : {fmtSourceGroup(), fmtMacGroup(), fmtPcGroup()}) {
    EXPECT_EQ(g->at(g->count() - 1), asIs);
    EXPECT_EQ(g->at(g->count()), nullptr);
  }
  asIs->flags |= FMT_FLAG_POSSIBLE;
  EXPECT_EQ(fmtPcGroup()->at(fmtPcGroup()->count() - 1)->mark(), FMT_FLAG_POSSIBLE);
  fmtClearMarks(fmtMacGroup());
  EXPECT_EQ(asIs->mark(), 0);

  FormatEntry* text = fmtTextEntry();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->id, FMT_ID_TEXT);
  EXPECT_STREQ(text->name, "Text");
  EXPECT_EQ(text->flags, FMT_FLAG_TEXT);
  for (FormatGroup* g : {fmtSourceGroup(), fmtMacGroup(), fmtPcGroup()})
    for (FormatEntry* e : *g) EXPECT_NE(e, text);
}

// Each row's entries as the table gives them.
TEST_F(FormatTableTest, EntriesCarryTheirRowsFields) {
  install(SHIPPED_MODULES);
  install(OUTSIDE_MODULES);
  build();
  struct Row {
    const FormatGroup* group;
    int index;
    int id;
    const char* name;
    int kind;
    const char* base;
    const char* ext;
    const char* type;
    const char* creator;
    const char* program;
  };
  const FormatGroup* S = fmtSourceGroup();
  const FormatGroup* M = fmtMacGroup();
  const FormatGroup* P = fmtPcGroup();
  const Row rows[] = {
      {S, 0, FMT_ID_AMI_PRO_2, "Ami Pro 2.0", FMT_KIND_WP, "AMP3", "SAM", nullptr, nullptr, "C:\\AMIPRO\\AMIPRO.EXE "},
      {S, 3, FMT_ID_CLARIS_WIN_1, "ClarisWorks Windows 1.0", FMT_KIND_WP, "CLW1", "CWK", "CWWP", "BOBO",
       "C:\\CLWORKS\\CLWORKS.EXE "},
      {S, 16, FMT_ID_WORD_WIN_6, "Word for Windows 6.0", FMT_KIND_WP, "WFW6", "DOC", nullptr, nullptr,
       "C:\\WINWORD\\WINWORD.EXE"},
      {P, 6, FMT_ID_WORD_WIN_6, "Word for Windows 6.0", FMT_KIND_WP, "WFW6", "DOC", "WDBN", "MSWD",
       "C:\\WINWORD\\WINWORD.EXE"},
      {M, 6, FMT_ID_WORD_MAC_6, "Word 6.0", FMT_KIND_WP, "WFW6", "DOC", "WDBN", "MSWD", ""},
      {S, 17, FMT_ID_WORD_MAC_6, "Word 6.0", FMT_KIND_WP, "WFW6", "DOC", nullptr, nullptr, "C:\\WINWORD\\WINWORD.EXE"},
      {P, 7, FMT_ID_WORDPERFECT_51, "WordPerfect 5.1", FMT_KIND_WP, "WPF5", "W51", ".WP5", "WPC2", ""},
      {P, 8, FMT_ID_WORDPERFECT_6, "WordPerfect 6.0", FMT_KIND_WP, "WPF6", "W60", ".WP5", "WPC2", ""},
      {P, 9, FMT_ID_WORDPERFECT_51, "WordPerfect Windows 5.x", FMT_KIND_WP, "WPF5", "W51", ".WP5", "WPC2",
       "C:\\WPWIN\\WPWIN.EXE "},
      {P, 10, FMT_ID_WORDPERFECT_6, "WordPerfect Windows 6.0, 6.1", FMT_KIND_WP, "WPF6", "W60", ".WP5", "WPC2",
       "C:\\WPWIN60\\WPWIN.EXE"},
      {S, 21, FMT_ID_WORDPERFECT_5, "WordPerfect 5.0", FMT_KIND_WP, "WPF5", "W50", "TEXT", "WPC2", ""},
      {S, 28, FMT_ID_RTF, "RTF", FMT_KIND_WP, "RICH", "RTF", "TEXT", "MSWD", ""},
      {S, 29, FMT_ID_DCA_RFT, "DCA-RFT", FMT_KIND_WP, "RFTD", "RFT", nullptr, nullptr, ""},
      {M, 11, FMT_ID_PICT, "PICT", FMT_KIND_GR, "PICT", "PCT", "PICT", "Anon", ""},
      {S, 31, FMT_ID_WMF, "Windows Metafile", FMT_KIND_GR, "WMF", "WMF", "TEXT", "mdos", ""},
      {M, 7, FMT_ID_WORDPERFECT_MAC_2, "WordPerfect 2.0", FMT_KIND_WP, "WPM2", "WP2", "WPD1", "WPC2", ""},
      {M, 12, FMT_ID_EXCEL_4, "Excel 4.0", FMT_KIND_SS, "EXL4", "XLS", "XLS4", "XCEL", "C:\\EXCEL\\EXCEL.EXE "},
      {M, 13, FMT_ID_EXCEL_5, "Excel 5.0", FMT_KIND_SS, "EXL5", "XLS", "XLS5", "XCEL", ""},
      {P, 25, FMT_ID_WORKS_DOS_SS, "MS Works DOS 2.0, 3.0 SS", FMT_KIND_SS, "LOTWK", "WKS", nullptr, nullptr, ""},
      {M, 16, FMT_ID_DBASE_MAC, "DBase (DBF)", FMT_KIND_DB, "XDBF", "DBF", "TEXT", "Anon", ""},
      {M, 17, FMT_ID_FOXBASE, "FoxBase", FMT_KIND_DB, "XDBF", "DBF", "F+DB", "FOX+", ""},
      {P, 31, FMT_ID_FOXBASE, "FoxBase/FoxPro", FMT_KIND_DB, "XDBF", "DBF", nullptr, nullptr,
       "C:\\FOXPRO\\FOXPRO.EXE "},
      {S, 50, FMT_ID_WORKS_MAC_2_DB, "MS Works Mac 2.0 DB", FMT_KIND_DB, "", "WDB", "AWDB", "PSI2", ""},
      {S, 54, FMT_ID_QUORBEL_APP, "Quorbel Application", FMT_KIND_OTHER, "", "", "APPL", "QXID", ""},
      {S, 55, FMT_ID_PAGEMAKER_4, "PageMaker ", FMT_KIND_OTHER, "", "PM4", "ALB4", "ALD4", "C:\\PM4\\PM4.EXE "},
      {S, 58, FMT_ID_POWERPOINT, "Power Point ", FMT_KIND_OTHER, "", "PPT", "SLD3", "PPT3",
       "C:\\POWERPNT\\POWERPNT.EXE  "},
      {S, 60, FMT_ID_TIFF, "TIFF", FMT_KIND_OTHER, "", "TIF", "TIFF", "mdos", ""},
      {S, 69, FMT_ID_TEXT_MAC, "Text (Macintosh)", FMT_KIND_WP, "PLAIN", "TXT", "TEXT", "mdos", ""},
      {P, 35, FMT_ID_TEXT_ANSI, "Text (Windows ANSI)", FMT_KIND_WP, "PLAIN", "TXT", "TEXT", "mdos", ""},
      {P, 36, FMT_ID_CSV_SS, "Comma Values (CSV)", FMT_KIND_SS, "DLMSS", "CSV", "TEXT", "Anon", ""},
      {M, 22, FMT_ID_CSV_DB, "Comma Values (CSV)", FMT_KIND_DB, "DLMDB", "CSV", "TEXT", "Anon", ""},
      {P, 39, FMT_ID_TAB_DB, "Tab Text", FMT_KIND_DB, "DLMDB", "TAB", "TEXT", "Anon", ""},
      {S, 72, FMT_ID_AS_IS, "As Is (Binary)", FMT_KIND_OTHER, "", "", nullptr, nullptr, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const FormatEntry* e = r.group->at(static_cast<unsigned>(r.index));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, r.id);
    EXPECT_STREQ(e->name, r.name);
    EXPECT_EQ(e->kind, r.kind);
    EXPECT_STREQ(e->base, r.base);
    EXPECT_STREQ(e->extension, r.ext);
    auto four = [](const char* s) -> OSType {
      return s ? static_cast<OSType>(static_cast<uint8_t>(s[0])) << 24 |
                     static_cast<OSType>(static_cast<uint8_t>(s[1])) << 16 |
                     static_cast<OSType>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3])
               : 0;
    };
    EXPECT_EQ(e->macType, four(r.type));
    EXPECT_EQ(e->macCreator, four(r.creator));
    EXPECT_STREQ(e->program, r.program);
    uint16_t textFlag = r.id >= FMT_ID_TEXT && r.id <= FMT_ID_TEXT_ANSI ? FMT_FLAG_TEXT : 0;
    EXPECT_EQ(e->flags, textFlag);
  }
}

TEST_F(FormatTableTest, LookupByIdFindsTheFirstEntry) {
  build();
  EXPECT_STREQ(fmtFindById(fmtPcGroup(), FMT_ID_WORDPERFECT_51)->name, "WordPerfect 5.1");
  EXPECT_STREQ(fmtFindById(fmtPcGroup(), FMT_ID_WORDPERFECT_6)->name, "WordPerfect 6.0");
  EXPECT_EQ(fmtFindById(fmtPcGroup(), FMT_ID_PICT), nullptr);
  EXPECT_EQ(fmtFindById(fmtSourceGroup(), FMT_ID_AS_IS), fmtAsIsEntry());
}

TEST_F(FormatTableTest, EmptyProgramDirectoryHidesEveryConvertedFormat) {
  build();
  // Only what needs no library stays: Windows Metafile, the formats copied
  // as is, and As Is itself.
  EXPECT_EQ(
      ids(fmtSourceGroup(), true),
      (std::vector<int>{FMT_ID_WMF, FMT_ID_WORKS_MAC_2_DB, FMT_ID_QUORBEL_APP, FMT_ID_PAGEMAKER_4, FMT_ID_PAGEMAKER_5,
                        FMT_ID_FRAMEMAKER, FMT_ID_POWERPOINT, FMT_ID_QUARK_XPRESS, FMT_ID_TIFF, FMT_ID_EPS,
                        FMT_ID_EXCEL_3, FMT_ID_EXCEL_3_CHART, FMT_ID_EXCEL_3_MACRO, FMT_ID_EXCEL_3_WORKSPACE,
                        FMT_ID_EXCEL_4_CHART, FMT_ID_EXCEL_4_MACRO, FMT_ID_EXCEL_4_WORKSPACE, FMT_ID_AS_IS}));
  EXPECT_EQ(ids(fmtMacGroup(), true), (std::vector<int>{FMT_ID_AS_IS}));
  EXPECT_EQ(ids(fmtPcGroup(), true), (std::vector<int>{FMT_ID_WMF, FMT_ID_AS_IS}));
  const std::vector<std::string> expected = {reader("Ami Pro 2.0"),
                                             reader("Ami Pro 3.0, 3.1"),
                                             reader("ClarisWorks Mac 1.0"),
                                             reader("ClarisWorks Windows 1.0"),
                                             reader("ClarisWorks Mac 2.0"),
                                             reader("MacWrite II"),
                                             reader("MacWrite Pro 1.0, 1.5"),
                                             reader("MS Works 2.0"),
                                             reader("MS Works 3.0"),
                                             reader("MultiMate 3.2"),
                                             reader("MultiMate 4.0"),
                                             reader("Word 4.0"),
                                             reader("Word 5.0, 5.1"),
                                             reader("Word 5.1"),
                                             reader("Word for DOS 5.5"),
                                             reader("Word for Windows 2.0"),
                                             reader("Word for Windows 6.0"),
                                             reader("Word 6.0"),
                                             reader("WordPerfect 2.0"),
                                             reader("WordPerfect 2.1"),
                                             reader("WordPerfect 3.0, 3.1"),
                                             reader("WordPerfect 5.0"),
                                             reader("WordPerfect 5.1"),
                                             reader("WordPerfect 6.0, 6.1"),
                                             reader("WordStar 6.0"),
                                             reader("MS Works for DOS 2.0, 3.0"),
                                             reader("MS Works for Windows 2.0"),
                                             reader("MS Works for Windows 3.0"),
                                             reader("RTF"),
                                             reader("DCA-RFT"),
                                             reader("Excel 4.0"),
                                             writer("Excel 4.0"),
                                             reader("Excel 5.0"),
                                             writer("Excel 5.0"),
                                             reader("Lotus 1-2-3 (WK1)"),
                                             writer("Lotus 1-2-3 (WK1)"),
                                             reader("Lotus 1-2-3 (WK3)"),
                                             writer("Lotus 1-2-3 (WK3)"),
                                             reader("Lotus 1-2-3 (WKS)"),
                                             writer("Lotus 1-2-3 (WKS)"),
                                             reader("MS Works Mac 2.0 SS"),
                                             writer("MS Works Mac 2.0 SS"),
                                             reader("MS Works Mac 3.0 SS"),
                                             writer("MS Works Mac 3.0 SS"),
                                             writer("MS Works DOS 2.0, 3.0 SS"),
                                             reader("MS Works Win 2.0 SS"),
                                             writer("MS Works Win 2.0 SS"),
                                             reader("MS Works Win 3.0 SS"),
                                             writer("MS Works Win 3.0 SS"),
                                             reader("Quattro Pro DOS 4.0"),
                                             writer("Quattro Pro DOS 4.0"),
                                             reader("DBase II"),
                                             reader("DBase III"),
                                             writer("DBase III"),
                                             reader("DBase IV"),
                                             writer("DBase IV"),
                                             writer("DBase (DBF)"),
                                             writer("FoxBase"),
                                             reader("FoxBase/FoxPro"),
                                             reader("MS Works Mac 3.0 DB"),
                                             writer("MS Works Mac 3.0 DB"),
                                             reader("MS Works Win 2.0 DB"),
                                             writer("MS Works Win 2.0 DB"),
                                             reader("MS Works Win 3.0 DB"),
                                             writer("MS Works Win 3.0 DB"),
                                             reader("Text (Macintosh)"),
                                             reader("Text (IBM PC)"),
                                             reader("Text (Windows ANSI)"),
                                             writer("Comma Values (CSV) spreadsheet"),
                                             writer("Tab Text spreadsheet"),
                                             writer("Comma Values (CSV) database"),
                                             writer("Tab Text database")};
  EXPECT_EQ(insideEvents(), expected);
  EXPECT_EQ(outsideMissing(), sortedFiles(OUTSIDE_MODULES));
}

TEST_F(FormatTableTest, ShippedLibrariesWithoutOutsideOnesLeaveNoWordProcessingResult) {
  install(SHIPPED_MODULES);
  build();
  EXPECT_EQ(ids(fmtSourceGroup(), true).size(), SOURCE_ORDER.size() - 5);  // graphics readers
  EXPECT_EQ(ids(fmtMacGroup(), true),
            (std::vector<int>{FMT_ID_EXCEL_4, FMT_ID_EXCEL_5, FMT_ID_WORKS_MAC_2_SS, FMT_ID_WORKS_MAC_3_SS,
                              FMT_ID_DBASE_MAC, FMT_ID_FOXBASE, FMT_ID_WORKS_MAC_3_DB, FMT_ID_CSV_SS, FMT_ID_TAB_SS,
                              FMT_ID_CSV_DB, FMT_ID_TAB_DB, FMT_ID_AS_IS}));
  EXPECT_EQ(
      ids(fmtPcGroup(), true),
      (std::vector<int>{
          FMT_ID_WMF,       FMT_ID_EXCEL_4,      FMT_ID_EXCEL_5,        FMT_ID_LOTUS_WK1,      FMT_ID_LOTUS_WK3,
          FMT_ID_LOTUS_WKS, FMT_ID_WORKS_DOS_SS, FMT_ID_WORKS_WIN_2_SS, FMT_ID_WORKS_WIN_3_SS, FMT_ID_QUATTRO_PRO_4,
          FMT_ID_DBASE_3,   FMT_ID_DBASE_4,      FMT_ID_FOXBASE,        FMT_ID_WORKS_WIN_2_DB, FMT_ID_WORKS_WIN_3_DB,
          FMT_ID_CSV_SS,    FMT_ID_TAB_SS,       FMT_ID_CSV_DB,         FMT_ID_TAB_DB,         FMT_ID_AS_IS}));
  // Nothing of this system is missing: the one line names the outside
  // libraries, each once.
  EXPECT_EQ(logEvents().size(), 1u);
  EXPECT_EQ(outsideMissing(), sortedFiles(OUTSIDE_MODULES));

  // What stays reachable: text copies, spreadsheets, databases, As Is.
  FormatEntry* rtf = fmtFindById(fmtSourceGroup(), FMT_ID_RTF);
  EXPECT_EQ(convPathFindKind(rtf, fmtFindById(fmtPcGroup(), FMT_ID_WORD_WIN_2)), 0);
  EXPECT_EQ(convPathFindKind(rtf, fmtAsIsEntry()), CONV_AS_IS);
  EXPECT_EQ(convPathFindKind(fmtFindById(fmtSourceGroup(), FMT_ID_TEXT_MAC), fmtFindById(fmtPcGroup(), FMT_ID_TEXT_PC)),
            CONV_TEXT);
  EXPECT_EQ(convPathFindKind(fmtFindById(fmtSourceGroup(), FMT_ID_EXCEL_4), fmtFindById(fmtPcGroup(), FMT_ID_CSV_SS)),
            CONV_SS);
  EXPECT_EQ(convPathFindKind(fmtFindById(fmtSourceGroup(), FMT_ID_BMP), fmtFindById(fmtPcGroup(), FMT_ID_WMF)), 0);
}

TEST_F(FormatTableTest, EveryLibraryPresentHidesNothing) {
  install(SHIPPED_MODULES);
  install(OUTSIDE_MODULES);
  build();
  for (FormatGroup* g : {fmtSourceGroup(), fmtMacGroup(), fmtPcGroup()}) EXPECT_EQ(ids(g, true), ids(g)) << g->name;
  EXPECT_TRUE(logEvents().empty());
  EXPECT_EQ(convPathTable().words, convPathInitial().words);
}

TEST_F(FormatTableTest, DelimitedTextLibrariesAreToldApart) {
  std::vector<std::string> modules = SHIPPED_MODULES;
  std::erase(modules, "dlmdb");
  install(modules);
  install(OUTSIDE_MODULES);
  build();
  EXPECT_EQ(logEvents(),
            (std::vector<std::string>{writer("Comma Values (CSV) database"), writer("Tab Text database")}));
  EXPECT_FALSE(fmtFindById(fmtPcGroup(), FMT_ID_CSV_SS)->flags & FMT_FLAG_MISSING);
  EXPECT_TRUE(fmtFindById(fmtPcGroup(), FMT_ID_CSV_DB)->flags & FMT_FLAG_MISSING);
  EXPECT_TRUE(fmtFindById(fmtMacGroup(), FMT_ID_TAB_DB)->flags & FMT_FLAG_MISSING);
}

TEST_F(FormatTableTest, OneMissingWriterBlanksOnlyItsDestinations) {
  std::vector<std::string> modules = OUTSIDE_MODULES;
  std::erase(modules, "richw");
  install(SHIPPED_MODULES);
  install(modules);
  build();
  EXPECT_EQ(insideEvents(), std::vector<std::string>{});
  EXPECT_EQ(outsideMissing(), std::vector<std::string>{"richw.so"});
  FormatEntry* rtfSource = fmtFindById(fmtSourceGroup(), FMT_ID_RTF);
  EXPECT_FALSE(rtfSource->flags & FMT_FLAG_MISSING);
  EXPECT_TRUE(fmtFindById(fmtMacGroup(), FMT_ID_RTF)->flags & FMT_FLAG_MISSING);
  EXPECT_TRUE(fmtFindById(fmtPcGroup(), FMT_ID_RTF)->flags & FMT_FLAG_MISSING);
  EXPECT_EQ(convPathFindKind(rtfSource, fmtFindById(fmtPcGroup(), FMT_ID_WORD_WIN_2)), CONV_WP);
  EXPECT_EQ(convPathFindKind(rtfSource, fmtAsIsEntry()), CONV_AS_IS);
  EXPECT_EQ(convPathFindKind(fmtFindById(fmtSourceGroup(), FMT_ID_WORD_WIN_2), fmtFindById(fmtPcGroup(), FMT_ID_RTF)),
            0);
}

TEST_F(FormatTableTest, LibraryNamesFollowTheRoadAndSide) {
  build();
  struct Case {
    int id;
    const char* reader;
    const char* writer;
  };
  for (Case c :
       {Case{FMT_ID_AMI_PRO_2, "AMP3R.DLL", "AMP3W.DLL"}, Case{FMT_ID_PICT, "PICT2WMF.DLL", "WMF2PICT.DLL"},
        Case{FMT_ID_WMF, "", ""}, Case{FMT_ID_EXCEL_4, "EXL4.DLL", "EXL4.DLL"}, Case{FMT_ID_WORKS_MAC_2_DB, "", ""},
        Case{FMT_ID_QUORBEL_APP, "", ""}, Case{FMT_ID_TEXT_MAC, "PLAINR.DLL", "PLAINW.DLL"}}) {
    FormatEntry* e = fmtFindById(fmtSourceGroup(), static_cast<FormatId>(c.id));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(fmtReaderLibrary(e), c.reader) << c.id;
    EXPECT_EQ(fmtWriterLibrary(e), c.writer) << c.id;
  }
}

// The path groups of a table, as (sources, destinations, kind).
struct PathGroup {
  std::vector<int> sources, dests;
  uint16_t kind;
};
std::vector<PathGroup> pathGroups(const ConversionPathTable& t) {
  std::vector<PathGroup> groups;
  size_t at = 0;
  while (at < CONV_PATH_WORDS && t.words[at] != 0) {
    PathGroup g;
    size_t n = t.words[at++];
    for (size_t i = 0; i < n; ++i) g.sources.push_back(t.words[at++]);
    size_t m = t.words[at++];
    for (size_t i = 0; i < m; ++i) g.dests.push_back(t.words[at++]);
    g.kind = t.words[at++];
    groups.push_back(g);
  }
  return groups;
}

// The entry of an id in any group of the table, or the text entry; null for
// an id no format has.
const FormatEntry* entryOf(int id) {
  if (id == FMT_ID_TEXT) return fmtTextEntry();
  for (const FormatGroup* g : {fmtSourceGroup(), fmtMacGroup(), fmtPcGroup()})
    if (const FormatEntry* e = fmtFindById(g, static_cast<FormatId>(id))) return e;
  return nullptr;
}

TEST_F(FormatTableTest, ThePathTableAgreesWithTheFormatTable) {
  build();
  // The ids the paths hold for formats the table does not list.
  const std::set<int> unlisted = {117, 249, 261, 265, 270, 271, 273, 274, 275, 276, 279, 281,
                                  300, 301, 302, 303, 304, 305, 306, 308, 309, 310, 311, 312};
  std::set<int> seen, withoutEntry;
  for (const PathGroup& g : pathGroups(convPathInitial())) {
    for (const std::vector<int>* side : {&g.sources, &g.dests}) {
      for (int id : *side) {
        seen.insert(id);
        const FormatEntry* e = entryOf(id);
        if (!e) {
          withoutEntry.insert(id);
          continue;
        }
        // Every listed format stands only in groups of its own road.
        switch (g.kind) {
          case CONV_TEXT: EXPECT_TRUE(e->flags & FMT_FLAG_TEXT) << id; break;
          case CONV_WP: EXPECT_EQ(e->kind, FMT_KIND_WP) << id; break;
          case CONV_SS: EXPECT_EQ(e->kind, FMT_KIND_SS) << id; break;
          case CONV_DB: EXPECT_EQ(e->kind, FMT_KIND_DB) << id; break;
          case CONV_GRAPHICS: EXPECT_EQ(e->kind, FMT_KIND_GR) << id; break;
          case CONV_AS_IS:
            if (side == &g.dests) {
              EXPECT_EQ(id, FMT_ID_AS_IS);
            }
            break;
          default: ADD_FAILURE() << "kind " << g.kind;
        }
      }
    }
  }
  EXPECT_EQ(withoutEntry, unlisted);
  // Every source format reaches As Is; every result format of a road is
  // reached by its road or, for text, by the text copy.
  for (const FormatEntry* e : *fmtSourceGroup()) {
    EXPECT_TRUE(seen.count(e->id)) << e->id;
    if (e->id == FMT_ID_AS_IS) continue;
    EXPECT_EQ(convPathFindKindById(convPathInitial(), e->id, FMT_ID_AS_IS), CONV_AS_IS) << e->id;
  }
  for (const FormatGroup* g : {fmtMacGroup(), fmtPcGroup()}) {
    for (const FormatEntry* e : *g) {
      if (e->id == FMT_ID_AS_IS) continue;
      bool reached = false;
      for (const PathGroup& p : pathGroups(convPathInitial()))
        if (p.kind != CONV_AS_IS && std::count(p.dests.begin(), p.dests.end(), e->id) > 0) reached = true;
      EXPECT_TRUE(reached) << g->name << " " << e->id;
    }
  }
}

// An outside library present is not named; those missing are named once
// however many formats of both destination groups they serve.
TEST_F(FormatTableTest, TheOutsideLibrariesMissingAreNamedInOneLine) {
  install(SHIPPED_MODULES);
  std::vector<std::string> present(OUTSIDE_MODULES.begin() + 3, OUTSIDE_MODULES.end());
  install(present);
  build();
  EXPECT_EQ(logEvents().size(), 1u);
  EXPECT_EQ(outsideMissing(), sortedFiles({OUTSIDE_MODULES.begin(), OUTSIDE_MODULES.begin() + 3}));
  // Without a log path the build says nothing.
  logStart(LOG_PATH, "Kalvex Log File", "Version 2.53");
  fmtBuildTable(PROGRAM_DIR, "");
  EXPECT_TRUE(logEvents().empty());
}

TEST_F(FormatTableTest, ALibraryIsPresentWhenItsFileOpens) {
  writeHost("PROG/xdbf.so", "");
  EXPECT_EQ(fmtDllExists("D:\\PROG\\xdbf.so"), 1);
  EXPECT_EQ(fmtDllExists("D:\\PROG\\XDBF.SO"), 1);  // DOS names match without case
  EXPECT_EQ(fmtDllExists("D:\\PROG\\exl4.so"), 0);
  EXPECT_EQ(fmtDllExists("D:\\PROG"), 0);
  EXPECT_EQ(fmtDllExists(nullptr), 0);
}

TEST_F(FormatTableTest, BuildingAgainStartsFromAFreshPathTable) {
  build();
  EXPECT_NE(convPathTable().words, convPathInitial().words);
  install(SHIPPED_MODULES);
  install(OUTSIDE_MODULES);
  fmtBuildTable(PROGRAM_DIR, LOG_PATH);
  EXPECT_EQ(convPathTable().words, convPathInitial().words);
  EXPECT_EQ(ids(fmtSourceGroup()), SOURCE_ORDER);
}

}  // namespace
