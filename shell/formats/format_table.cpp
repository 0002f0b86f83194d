#include "shell/formats/format_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"
#include "shell/core/log.h"
#include "shell/core/strings.h"

namespace {

// One row of the format list.
struct FormatRow {
  FormatId id;
  uint16_t text;        // string-table number of the name; 0: the literal
  const char* literal;  // the name when it has no number
  int16_t kind;
  const char* base;  // converter base code; null: no converter
  const char* extension;
  OSType macType;
  OSType macCreator;
  uint16_t program;    // string-table number of the command line; 0: none
  const char* groups;  // S Source, M Macintosh, P IBM PC, in the order made
};

// The format list. Groups: S Source Formats, M Macintosh Files, P IBM PC
// Files; a row with several groups makes one entry per group, in that order.
// Text is the entry of no group; As Is is the one entry that ends all three
// groups.
constexpr FormatRow FORMAT_ROWS[] = {
    // id, name text, literal, kind, base, ext, type, creator, program, groups
    {FMT_ID_AMI_PRO_2, 15027, nullptr, FMT_KIND_WP, "AMP3", "SAM", 0, 0, 14010, "S P"},  // "Ami Pro 2.0"
    {FMT_ID_AMI_PRO_3, 15028, nullptr, FMT_KIND_WP, "AMP3", "SAM", 0, 0, 14010, "S P"},  // "Ami Pro 3.0, 3.1"
    {FMT_ID_CLARIS_MAC_1, 15010, nullptr, FMT_KIND_WP, "CLW1", "CWK", makeOSType("CWWP"), makeOSType("BOBO"), 0,
     "S M"},  // "ClarisWorks Mac 1.0"
    {FMT_ID_CLARIS_WIN_1, 15086, nullptr, FMT_KIND_WP, "CLW1", "CWK", makeOSType("CWWP"), makeOSType("BOBO"), 14000,
     "S P"},  // "ClarisWorks Windows 1.0"
    {FMT_ID_CLARIS_MAC_2, 15011, nullptr, FMT_KIND_WP, "CLW1", "CWK", makeOSType("CWWP"), makeOSType("BOBO"), 0,
     "S"},  // "ClarisWorks Mac 2.0"
    {FMT_ID_MACWRITE_2, 15001, nullptr, FMT_KIND_WP, "MWR2", "MW2", makeOSType("MW2D"), makeOSType("MWII"), 0,
     "S M"},  // "MacWrite II"
    {FMT_ID_MACWRITE_PRO, 15000, nullptr, FMT_KIND_WP, "MWP1", "MWP", makeOSType("MWPd"), makeOSType("MWPR"), 0,
     "S M"},  // "MacWrite Pro 1.0, 1.5"
    {FMT_ID_WORKS_MAC_2, 15007, nullptr, FMT_KIND_WP, "WKSM2", "WKM", makeOSType("AWWP"), makeOSType("PSI2"), 0,
     "S"},  // "MS Works 2.0"
    {FMT_ID_WORKS_MAC_3, 15009, nullptr, FMT_KIND_WP, "WKSM3", "WKM", makeOSType("AWWP"), makeOSType("MSWK"), 0,
     "S M"},                                                                           // "MS Works 3.0"
    {FMT_ID_MULTIMATE_32, 15025, nullptr, FMT_KIND_WP, "MMT4", "DOC", 0, 0, 0, "S"},   // "MultiMate 3.2"
    {FMT_ID_MULTIMATE_4, 15026, nullptr, FMT_KIND_WP, "MMT4", "DOX", 0, 0, 0, "S P"},  // "MultiMate 4.0"
    {FMT_ID_WORD_MAC_4, 15002, nullptr, FMT_KIND_WP, "MWD4", "WD4", makeOSType("WDBN"), makeOSType("MSWD"), 0,
     "S M"},  // "Word 4.0"
    {FMT_ID_WORD_MAC_5, 15003, nullptr, FMT_KIND_WP, "MWD4", "WD5", makeOSType("WDBN"), makeOSType("MSWD"), 0,
     "S M"},  // "Word 5.0, 5.1"
    {FMT_ID_WORD_MAC_51, 15004, nullptr, FMT_KIND_WP, "MWD4", "WD5", makeOSType("WDBN"), makeOSType("MSWD"), 0,
     "S"},  // "Word 5.1"
    {FMT_ID_WORD_DOS_55, 15016, nullptr, FMT_KIND_WP, "DWD5", "DOC", makeOSType("WDBN"), makeOSType("MSWD"), 0,
     "S P"},  // "Word for DOS 5.5"
    {FMT_ID_WORD_WIN_2, 15015, nullptr, FMT_KIND_WP, "WFW2", "DOC", makeOSType("WDBN"), makeOSType("MSWD"), 14001,
     "S P"},                                                                            // "Word for Windows 2.0"
    {FMT_ID_WORD_WIN_6, 15073, nullptr, FMT_KIND_WP, "WFW6", "DOC", 0, 0, 14021, "S"},  // "Word for Windows 6.0"
    {FMT_ID_WORD_WIN_6, 15073, nullptr, FMT_KIND_WP, "WFW6", "DOC", makeOSType("WDBN"), makeOSType("MSWD"), 14021,
     "P"},                                                                              // "Word for Windows 6.0"
    {FMT_ID_WORD_MAC_6, 15084, nullptr, FMT_KIND_WP, "WFW6", "DOC", 0, 0, 14021, "S"},  // "Word 6.0"
    {FMT_ID_WORD_MAC_6, 15084, nullptr, FMT_KIND_WP, "WFW6", "DOC", makeOSType("WDBN"), makeOSType("MSWD"), 0,
     "M"},  // "Word 6.0"
    {FMT_ID_WORDPERFECT_MAC_2, 15005, nullptr, FMT_KIND_WP, "WPM2", "WP2", makeOSType("WPD1"), makeOSType("WPC2"), 0,
     "S M"},  // "WordPerfect 2.0"
    {FMT_ID_WORDPERFECT_MAC_21, 15006, nullptr, FMT_KIND_WP, "WPM2", "WP2", makeOSType("WPD2"), makeOSType("WPC2"), 0,
     "S M"},  // "WordPerfect 2.1"
    {FMT_ID_WORDPERFECT_MAC_3, 15008, nullptr, FMT_KIND_WP, "WPM3", "WP3", makeOSType("WPD3"), makeOSType("WPC2"), 0,
     "S M"},  // "WordPerfect 3.0, 3.1"
    {FMT_ID_WORDPERFECT_5, 15017, nullptr, FMT_KIND_WP, "WPF5", "W50", makeOSType("TEXT"), makeOSType("WPC2"), 0,
     "S"},  // "WordPerfect 5.0"
    {FMT_ID_WORDPERFECT_51, 15018, nullptr, FMT_KIND_WP, "WPF5", "W51", makeOSType(".WP5"), makeOSType("WPC2"), 0,
     "S P"},  // "WordPerfect 5.1"
    {FMT_ID_WORDPERFECT_6, 15020, nullptr, FMT_KIND_WP, "WPF6", "W60", makeOSType(".WP5"), makeOSType("WPC2"), 0,
     "S"},  // "WordPerfect 6.0, 6.1"
    {FMT_ID_WORDPERFECT_6, 15097, nullptr, FMT_KIND_WP, "WPF6", "W60", makeOSType(".WP5"), makeOSType("WPC2"), 0,
     "P"},  // "WordPerfect 6.0"
    {FMT_ID_WORDPERFECT_51, 15019, nullptr, FMT_KIND_WP, "WPF5", "W51", makeOSType(".WP5"), makeOSType("WPC2"), 14005,
     "P"},  // "WordPerfect Windows 5.x"
    {FMT_ID_WORDPERFECT_6, 15072, nullptr, FMT_KIND_WP, "WPF6", "W60", makeOSType(".WP5"), makeOSType("WPC2"), 14020,
     "P"},                                                                            // "WordPerfect Windows 6.0, 6.1"
    {FMT_ID_WORDSTAR_6, 15021, nullptr, FMT_KIND_WP, "WST6", "WS6", 0, 0, 0, "S P"},  // "WordStar 6.0"
    {FMT_ID_WORKS_DOS, 15022, nullptr, FMT_KIND_WP, "WKSW2", "WPS", 0, 0, 0, "S P"},  // "MS Works for DOS 2.0, 3.0"
    {FMT_ID_WORKS_WIN_2, 15023, nullptr, FMT_KIND_WP, "WKSW2", "WPS", 0, 0, 14008,
     "S P"},  // "MS Works for Windows 2.0"
    {FMT_ID_WORKS_WIN_3, 15024, nullptr, FMT_KIND_WP, "WKSW3", "WPS", 0, 0, 14008,
     "S P"},  // "MS Works for Windows 3.0"
    {FMT_ID_RTF, 0, "RTF", FMT_KIND_WP, "RICH", "RTF", makeOSType("TEXT"), makeOSType("MSWD"), 0, "S M P"},
    {FMT_ID_DCA_RFT, 0, "DCA-RFT", FMT_KIND_WP, "RFTD", "RFT", 0, 0, 0, "S P"},
    {FMT_ID_PICT, 0, "PICT", FMT_KIND_GR, "PICT", "PCT", makeOSType("PICT"), makeOSType("Anon"), 0, "S M"},
    {FMT_ID_WMF, 15029, nullptr, FMT_KIND_GR, "WMF", "WMF", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S P"},  // "Windows Metafile"
    {FMT_ID_WPG, 15030, nullptr, FMT_KIND_GR, "WPG", "WPG", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S P"},  // "WordPerfect Graphics"
    {FMT_ID_WPG_2, 15031, nullptr, FMT_KIND_GR, "WPG2", "WPG", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S P"},  // "WordPerfect Graphics 2.0"
    {FMT_ID_BMP, 15032, nullptr, FMT_KIND_GR, "BMP", "BMP", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S"},  // "Windows Bitmap"
    {FMT_ID_PCX, 15075, nullptr, FMT_KIND_GR, "PCX", "PCX", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S"},  // "PCX (Paintbrush)"
    {FMT_ID_EXCEL_4, 15033, nullptr, FMT_KIND_SS, "EXL4", "XLS", makeOSType("XLS4"), makeOSType("XCEL"), 14012,
     "S M P"},  // "Excel 4.0"
    {FMT_ID_EXCEL_5, 15078, nullptr, FMT_KIND_SS, "EXL5", "XLS", makeOSType("XLS5"), makeOSType("XCEL"), 14012,
     "S P"},  // "Excel 5.0"
    {FMT_ID_EXCEL_5, 15078, nullptr, FMT_KIND_SS, "EXL5", "XLS", makeOSType("XLS5"), makeOSType("XCEL"), 0,
     "M"},  // "Excel 5.0"
    {FMT_ID_LOTUS_WK1, 15035, nullptr, FMT_KIND_SS, "LOTWK", "WK1", makeOSType("LWKS"), makeOSType("L123"), 0,
     "S P"},  // "Lotus 1-2-3 (WK1)"
    {FMT_ID_LOTUS_WK3, 15036, nullptr, FMT_KIND_SS, "LOTW3", "WK3", makeOSType("LWKS"), makeOSType("L123"), 0,
     "S P"},  // "Lotus 1-2-3 (WK3)"
    {FMT_ID_LOTUS_WKS, 15034, nullptr, FMT_KIND_SS, "LOTWK", "WKS", makeOSType("LWKS"), makeOSType("L123"), 0,
     "S P"},  // "Lotus 1-2-3 (WKS)"
    {FMT_ID_WORKS_MAC_2_SS, 15037, nullptr, FMT_KIND_SS, "WKSMS", "WKS", makeOSType("AWSS"), makeOSType("MSWK"), 0,
     "S M"},  // "MS Works Mac 2.0 SS"
    {FMT_ID_WORKS_MAC_3_SS, 15038, nullptr, FMT_KIND_SS, "WKSMS", "WKS", makeOSType("AWSS"), makeOSType("MSWK"), 0,
     "S M"},                                                                           // "MS Works Mac 3.0 SS"
    {FMT_ID_WORKS_DOS_SS, 15082, nullptr, FMT_KIND_SS, "LOTWK", "WKS", 0, 0, 0, "P"},  // "MS Works DOS 2.0, 3.0 SS"
    {FMT_ID_WORKS_WIN_2_SS, 15039, nullptr, FMT_KIND_SS, "LOTWK", "WKS", makeOSType("LWKS"), makeOSType("L123"), 14008,
     "S P"},                                                                                    // "MS Works Win 2.0 SS"
    {FMT_ID_WORKS_WIN_3_SS, 15040, nullptr, FMT_KIND_SS, "WKSWS3", "WKS", 0, 0, 14008, "S P"},  // "MS Works Win 3.0 SS"
    {FMT_ID_QUATTRO_PRO_4, 15041, nullptr, FMT_KIND_SS, "QPRO", "WQ1", 0, 0, 0, "S P"},         // "Quattro Pro DOS 4.0"
    {FMT_ID_DBASE_2, 15042, nullptr, FMT_KIND_DB, "XDBF", "DBF", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "S"},  // "DBase II"
    {FMT_ID_DBASE_3, 15043, nullptr, FMT_KIND_DB, "XDBF", "DBF", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "S P"},  // "DBase III"
    {FMT_ID_DBASE_4, 15044, nullptr, FMT_KIND_DB, "XDBF", "DBF", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "S P"},  // "DBase IV"
    {FMT_ID_DBASE_MAC, 15064, nullptr, FMT_KIND_DB, "XDBF", "DBF", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "M"},  // "DBase (DBF)"
    {FMT_ID_FOXBASE, 15065, nullptr, FMT_KIND_DB, "XDBF", "DBF", makeOSType("F+DB"), makeOSType("FOX+"), 0,
     "M"},                                                                             // "FoxBase"
    {FMT_ID_FOXBASE, 15049, nullptr, FMT_KIND_DB, "XDBF", "DBF", 0, 0, 14014, "S P"},  // "FoxBase/FoxPro"
    {FMT_ID_WORKS_MAC_2_DB, 15045, nullptr, FMT_KIND_DB, nullptr, "WDB", makeOSType("AWDB"), makeOSType("PSI2"), 0,
     "S"},  // "MS Works Mac 2.0 DB"
    {FMT_ID_WORKS_MAC_3_DB, 15046, nullptr, FMT_KIND_DB, "WKSMD3", "DB", makeOSType("AWDB"), makeOSType("MSWK"), 0,
     "S M"},                                                                                    // "MS Works Mac 3.0 DB"
    {FMT_ID_WORKS_WIN_2_DB, 15047, nullptr, FMT_KIND_DB, "WKSPDB", "WDB", 0, 0, 14008, "S P"},  // "MS Works Win 2.0 DB"
    {FMT_ID_WORKS_WIN_3_DB, 15048, nullptr, FMT_KIND_DB, "WKSWD3", "WDB", 0, 0, 14008, "S P"},  // "MS Works Win 3.0 DB"
    {FMT_ID_QUORBEL_APP, 15051, nullptr, FMT_KIND_OTHER, nullptr, nullptr, makeOSType("APPL"), makeOSType("QXID"), 0,
     "S"},  // "Quorbel Application"
    {FMT_ID_PAGEMAKER_4, 15052, nullptr, FMT_KIND_OTHER, nullptr, "PM4", makeOSType("ALB4"), makeOSType("ALD4"), 14019,
     "S"},  // "PageMaker "
    {FMT_ID_PAGEMAKER_5, 15052, nullptr, FMT_KIND_OTHER, nullptr, "PM5", makeOSType("ALB5"), makeOSType("ALD5"), 14019,
     "S"},  // "PageMaker "
    {FMT_ID_FRAMEMAKER, 15053, nullptr, FMT_KIND_OTHER, nullptr, "FM", makeOSType("FASL"), makeOSType("Fram"), 14018,
     "S"},  // "FrameMaker"
    {FMT_ID_POWERPOINT, 15054, nullptr, FMT_KIND_OTHER, nullptr, "PPT", makeOSType("SLD3"), makeOSType("PPT3"), 14017,
     "S"},  // "Power Point "
    {FMT_ID_QUARK_XPRESS, 15055, nullptr, FMT_KIND_OTHER, nullptr, "QXD", makeOSType("XDOC"), makeOSType("XPR3"), 14016,
     "S"},  // "Quark Xpress"
    {FMT_ID_TIFF, 0, "TIFF", FMT_KIND_OTHER, nullptr, "TIF", makeOSType("TIFF"), makeOSType("mdos"), 0, "S"},
    {FMT_ID_EPS, 15056, nullptr, FMT_KIND_OTHER, nullptr, "EPS", makeOSType("EPSF"), makeOSType("mdos"), 0,
     "S"},  // "Encapsulated Postscript"
    {FMT_ID_EXCEL_3, 15057, nullptr, FMT_KIND_OTHER, nullptr, "XLS", makeOSType("XLS3"), makeOSType("XCEL"), 0,
     "S"},  // "Excel 3.0 Worksheet"
    {FMT_ID_EXCEL_3_CHART, 15058, nullptr, FMT_KIND_OTHER, nullptr, "XLC", makeOSType("XLC3"), makeOSType("XCEL"), 0,
     "S"},  // "Excel 3.0 Chart"
    {FMT_ID_EXCEL_3_MACRO, 15059, nullptr, FMT_KIND_OTHER, nullptr, "XLM", makeOSType("XLM3"), makeOSType("XCEL"), 0,
     "S"},  // "Excel 3.0 Macro Sheet"
    {FMT_ID_EXCEL_3_WORKSPACE, 15060, nullptr, FMT_KIND_OTHER, nullptr, "XLW", makeOSType("XLW3"), makeOSType("XCEL"),
     0, "S"},  // "Excel 3.0 Workspace"
    {FMT_ID_EXCEL_4_CHART, 15061, nullptr, FMT_KIND_OTHER, nullptr, "XLC", makeOSType("XLC3"), makeOSType("XCEL"), 0,
     "S"},  // "Excel 4.0 Chart"
    {FMT_ID_EXCEL_4_MACRO, 15062, nullptr, FMT_KIND_OTHER, nullptr, "XLM", makeOSType("XLM3"), makeOSType("XCEL"), 0,
     "S"},  // "Excel 4.0 Macro Sheet"
    {FMT_ID_EXCEL_4_WORKSPACE, 15063, nullptr, FMT_KIND_OTHER, nullptr, "XLW", makeOSType("XLW3"), makeOSType("XCEL"),
     0, "S"},  // "Excel 4.0 Workspace"
    {FMT_ID_TEXT, 0, "Text", FMT_KIND_WP, nullptr, nullptr, makeOSType("TEXT"), makeOSType("mdos"), 0, ""},
    {FMT_ID_TEXT_MAC, 15069, nullptr, FMT_KIND_WP, "PLAIN", "TXT", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S M"},  // "Text (Macintosh)"
    {FMT_ID_TEXT_PC, 15068, nullptr, FMT_KIND_WP, "PLAIN", "TXT", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S P"},  // "Text (IBM PC)"
    {FMT_ID_TEXT_ANSI, 15067, nullptr, FMT_KIND_WP, "PLAIN", "TXT", makeOSType("TEXT"), makeOSType("mdos"), 0,
     "S P"},  // "Text (Windows ANSI)"
    {FMT_ID_CSV_SS, 15050, nullptr, FMT_KIND_SS, "DLMSS", "CSV", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "P M"},  // "Comma Values (CSV)"
    {FMT_ID_TAB_SS, 15070, nullptr, FMT_KIND_SS, "DLMSS", "TAB", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "M P"},  // "Tab Text"
    {FMT_ID_CSV_DB, 15050, nullptr, FMT_KIND_DB, "DLMDB", "CSV", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "P M"},  // "Comma Values (CSV)"
    {FMT_ID_TAB_DB, 15070, nullptr, FMT_KIND_DB, "DLMDB", "TAB", makeOSType("TEXT"), makeOSType("Anon"), 0,
     "M P"},                                                                             // "Tab Text"
    {FMT_ID_AS_IS, 15066, nullptr, FMT_KIND_OTHER, nullptr, nullptr, 0, 0, 0, "S M P"},  // "As Is (Binary)"
};

struct FormatTable {
  std::unique_ptr<FormatGroup> source, mac, savedMac, pc, savedPc;
  std::unique_ptr<FormatEntry> text, asIs;
};

FormatTable& table() {
  static FormatTable t;
  return t;
}

const char* rowName(const FormatRow& r) { return r.text ? strText(r.text) : r.literal; }

bool isTextId(FormatId id) { return id >= FMT_ID_TEXT && id <= FMT_ID_TEXT_ANSI; }

FormatEntry* entryOf(const FormatRow& r) {
  return fmtNewEntry(rowName(r), r.kind, r.id, r.base, r.extension, r.program ? strText(r.program) : nullptr, r.macType,
                     r.macCreator, isTextId(r.id) ? FMT_FLAG_TEXT : 0);
}

// The name a "not installed" line gives: the two delimited-text libraries
// serve formats of one name, so the line says which one is meant.
std::string loggedName(const FormatEntry* e) {
  std::string name = e->name;
  if (std::strcmp(e->base, "DLMSS") == 0)
    name += " spreadsheet";
  else if (std::strcmp(e->base, "DLMDB") == 0)
    name += " database";
  return name;
}

// True when the library file is in the program directory.
bool libraryPresent(const FmtCheckContext& ctx, const std::string& library) {
  char file[64];
  if (!kern::moduleFileName(library.c_str(), file, sizeof file)) return false;
  std::string path = ctx.programDir;
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += file;
  auto known = ctx.found.find(path);
  if (known == ctx.found.end()) known = ctx.found.emplace(path, fmtDllExists(path.c_str()) == 1).first;
  return known->second;
}

// Word-processing writers and graphics converters are not part of this
// system: their absence is the rule, said once in the build's last line.
bool outsideLibrary(const FormatEntry* e, bool writer) {
  return e->kind == FMT_KIND_GR || (writer && e->kind == FMT_KIND_WP);
}

void noteOutsideMissing(const FmtCheckContext& ctx, const std::string& library) {
  char file[64];
  if (!kern::moduleFileName(library.c_str(), file, sizeof file)) return;
  std::vector<std::string>& missing = ctx.outsideMissing;
  if (std::find(missing.begin(), missing.end(), file) == missing.end()) missing.emplace_back(file);
}

void markMissingReader(const FmtCheckContext& ctx, FormatEntry* e, const std::string& library,
                       void (*dropSource)(ConversionPathTable&, FormatId)) {
  e->flags |= FMT_FLAG_MISSING;
  dropSource(*ctx.paths, e->id);
  if (outsideLibrary(e, false))
    noteOutsideMissing(ctx, library);
  else
    logLine(ctx.logPath.c_str(), strFormat(STR_LOG_READER_MISSING, {loggedName(e)}).c_str());
}

void markMissingWriter(const FmtCheckContext& ctx, FormatEntry* e, const std::string& library,
                       int (*dropDest)(ConversionPathTable&, FormatId)) {
  e->flags |= FMT_FLAG_MISSING;
  // A format that stands in both destination groups is logged once.
  if (!dropDest(*ctx.paths, e->id)) return;
  if (outsideLibrary(e, true))
    noteOutsideMissing(ctx, library);
  else
    logLine(ctx.logPath.c_str(), strFormat(STR_LOG_WRITER_MISSING, {loggedName(e)}).c_str());
}

void logOutsideMissing(const FmtCheckContext& ctx) {
  if (ctx.outsideMissing.empty()) return;
  std::string list;
  for (const std::string& file : ctx.outsideMissing) list += (list.empty() ? "" : ", ") + file;
  logLine(ctx.logPath.c_str(), strFormat(STR_LOG_OUTSIDE_MISSING, {list}).c_str());
}

bool isWmf(const FormatEntry* e) { return std::strcmp(e->base, "WMF") == 0; }

// Appends the entry to its group and checks its library, reader side for
// the source group, writer side for the destination groups.
void addEntry(const FmtCheckContext& ctx, FormatGroup* group, FormatEntry* e, bool source) {
  if (!group) {
    delete e;
    return;
  }
  if (!group->append(e)) return;
  switch (e->kind) {
    case FMT_KIND_WP: source ? fmtCheckWpReader(ctx, e) : fmtCheckWpWriter(ctx, e); break;
    case FMT_KIND_GR: source ? fmtCheckGrReader(ctx, e) : fmtCheckGrWriter(ctx, e); break;
    case FMT_KIND_SS:
    case FMT_KIND_DB: source ? fmtCheckSsdbReader(ctx, e) : fmtCheckSsdbWriter(ctx, e); break;
    default: break;
  }
}

}  // namespace

int fmtDllExists(const char* path) {
  if (!path) return 0;
  kern::DosHandle h = kern::dosOpen(path, kern::DOS_OPEN_READ);
  if (h == kern::DOS_INVALID_HANDLE) return 0;
  kern::dosClose(h);
  return 1;
}

std::string fmtReaderLibrary(const FormatEntry* e) {
  if (!e || !e->base[0]) return {};
  switch (e->kind) {
    case FMT_KIND_WP: return std::string(e->base) + "R.DLL";
    case FMT_KIND_GR: return isWmf(e) ? std::string() : std::string(e->base) + "2WMF.DLL";
    case FMT_KIND_SS:
    case FMT_KIND_DB: return std::string(e->base) + ".DLL";
    default: return {};
  }
}

std::string fmtWriterLibrary(const FormatEntry* e) {
  if (!e || !e->base[0]) return {};
  switch (e->kind) {
    case FMT_KIND_WP: return std::string(e->base) + "W.DLL";
    case FMT_KIND_GR: return isWmf(e) ? std::string() : "WMF2" + std::string(e->base) + ".DLL";
    case FMT_KIND_SS:
    case FMT_KIND_DB: return std::string(e->base) + ".DLL";
    default: return {};
  }
}

void fmtCheckWpReader(const FmtCheckContext& ctx, FormatEntry* e) {
  std::string lib = fmtReaderLibrary(e);
  if (!lib.empty() && !libraryPresent(ctx, lib)) markMissingReader(ctx, e, lib, convPathDropWpSource);
}

void fmtCheckWpWriter(const FmtCheckContext& ctx, FormatEntry* e) {
  std::string lib = fmtWriterLibrary(e);
  if (!lib.empty() && !libraryPresent(ctx, lib)) markMissingWriter(ctx, e, lib, convPathDropWpDest);
}

void fmtCheckGrReader(const FmtCheckContext& ctx, FormatEntry* e) {
  std::string lib = fmtReaderLibrary(e);
  if (!lib.empty() && !libraryPresent(ctx, lib)) markMissingReader(ctx, e, lib, convPathDropGrSource);
}

void fmtCheckGrWriter(const FmtCheckContext& ctx, FormatEntry* e) {
  std::string lib = fmtWriterLibrary(e);
  if (!lib.empty() && !libraryPresent(ctx, lib)) markMissingWriter(ctx, e, lib, convPathDropGrDest);
}

void fmtCheckSsdbReader(const FmtCheckContext& ctx, FormatEntry* e) {
  std::string lib = fmtReaderLibrary(e);
  if (!lib.empty() && !libraryPresent(ctx, lib)) markMissingReader(ctx, e, lib, convPathDropSsdbSource);
}

void fmtCheckSsdbWriter(const FmtCheckContext& ctx, FormatEntry* e) {
  std::string lib = fmtWriterLibrary(e);
  if (!lib.empty() && !libraryPresent(ctx, lib)) markMissingWriter(ctx, e, lib, convPathDropSsdbDest);
}

void fmtBuildTable(const std::string& programDir, const std::string& logPath) {
  fmtFreeTable();
  FormatTable& t = table();
  ConversionPathTable& paths = convPathTable();
  convPathReset(paths);
  FmtCheckContext ctx{programDir, logPath, &paths};

  t.source.reset(fmtNewGroup(strText(STR_GROUP_SOURCE)));
  t.mac.reset(fmtNewGroup(strText(STR_GROUP_MAC)));
  t.savedMac.reset(fmtNewGroup(strText(STR_GROUP_MAC)));
  t.pc.reset(fmtNewGroup(strText(STR_GROUP_PC)));
  t.savedPc.reset(fmtNewGroup(strText(STR_GROUP_PC)));

  for (const FormatRow& r : FORMAT_ROWS) {
    if (r.id == FMT_ID_TEXT) {
      t.text.reset(entryOf(r));
      continue;
    }
    if (r.id == FMT_ID_AS_IS) {
      t.asIs.reset(entryOf(r));
      if (!t.asIs) continue;
      for (FormatGroup* g : {t.source.get(), t.mac.get(), t.pc.get()})
        if (g) g->endWithShared(t.asIs.get());
      continue;
    }
    for (const char* g = r.groups; *g; ++g) {
      switch (*g) {
        case 'S': addEntry(ctx, t.source.get(), entryOf(r), true); break;
        case 'M': addEntry(ctx, t.mac.get(), entryOf(r), false); break;
        case 'P': addEntry(ctx, t.pc.get(), entryOf(r), false); break;
        default: break;
      }
    }
  }
  logOutsideMissing(ctx);
}

void fmtFreeTable() {
  FormatTable& t = table();
  // The groups go first: three of them end with the shared As Is entry.
  t.source.reset();
  t.mac.reset();
  t.savedMac.reset();
  t.pc.reset();
  t.savedPc.reset();
  t.text.reset();
  t.asIs.reset();
}

FormatGroup* fmtSourceGroup() { return table().source.get(); }
FormatGroup* fmtMacGroup() { return table().mac.get(); }
FormatGroup* fmtPcGroup() { return table().pc.get(); }
FormatGroup* fmtSavedMacSlots() { return table().savedMac.get(); }
FormatGroup* fmtSavedPcSlots() { return table().savedPc.get(); }
FormatEntry* fmtTextEntry() { return table().text.get(); }
FormatEntry* fmtAsIsEntry() { return table().asIs.get(); }
