// The format table: every format the shell knows, in three groups, with
// the formats whose converter library is missing hidden at start-up.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_entry.h"
#include "shell/formats/format_groups.h"

// Builds the whole table (groups, entries, the shared As Is entry, the text
// entry), resetting the conversion-path table first and running the
// presence checks in programDir (a DOS directory ending in a backslash);
// missing libraries are logged to the log at logPath (nothing with an empty
// path), the outside ones together in one line at the end. Building again
// replaces the table.
void fmtBuildTable(const std::string& programDir, const std::string& logPath);
// Frees the table (the program's end; tests).
void fmtFreeTable();

// The table's objects; null before fmtBuildTable.
FormatGroup* fmtSourceGroup();
FormatGroup* fmtMacGroup();
FormatGroup* fmtPcGroup();
FormatGroup* fmtSavedMacSlots();
FormatGroup* fmtSavedPcSlots();
FormatEntry* fmtTextEntry();
FormatEntry* fmtAsIsEntry();

// 1 when the file at path (a DOS path) opens for reading, else 0.
int fmtDllExists(const char* path);

// What a presence check needs besides its entry.
struct FmtCheckContext {
  std::string programDir;  // DOS directory ending in a backslash
  std::string logPath;     // the log that gets the "not installed" lines
  ConversionPathTable* paths;
  // What the checks gather while the table is built: whether each library
  // file was found (one that several entries need is looked for once), and
  // the outside libraries found missing (word-processing writers, graphics
  // converters), by module file, each once, which the build logs in one line.
  mutable std::map<std::string, bool> found = {};
  mutable std::vector<std::string> outsideMissing = {};
};

// The presence checks: each tests the library file its entry needs, and
// when it is missing flags the entry and blanks its id on one side of the
// road's path groups. A missing library of this system (a reader, a
// spreadsheet or database converter) is logged at once; an outside one is
// added to outsideMissing.
void fmtCheckWpReader(const FmtCheckContext& ctx, FormatEntry* e);
void fmtCheckWpWriter(const FmtCheckContext& ctx, FormatEntry* e);
void fmtCheckGrReader(const FmtCheckContext& ctx, FormatEntry* e);
void fmtCheckGrWriter(const FmtCheckContext& ctx, FormatEntry* e);
void fmtCheckSsdbReader(const FmtCheckContext& ctx, FormatEntry* e);
void fmtCheckSsdbWriter(const FmtCheckContext& ctx, FormatEntry* e);

// The DOS library name a check of the entry tests ("AMP3R.DLL"); empty when
// the check skips the entry.
std::string fmtReaderLibrary(const FormatEntry* e);
std::string fmtWriterLibrary(const FormatEntry* e);
