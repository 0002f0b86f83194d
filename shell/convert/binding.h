// Converter libraries, loaded by name from the program's directory for one
// step of one conversion: the block they are handed, the one routine that
// calls an entry, and the log line that says why a step could not run.
#pragma once
#include <cstdint>
#include <string>

#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "platform/kernel/module.h"
#include "shell/convert/cnv_codes.h"

// The one block, fixed in memory for the program's life.
ConversionBlock* cnvBlock();

// The program directory (a DOS path ending in a backslash) the libraries
// are looked for in.
std::string cnvProgramDirectory();
// 1 when the library's file is in the program directory.
bool cnvLibraryPresent(const char* library);

// Runs one entry of one library on the block: the library's file must be
// there (-1002), load and have the entry (-1003); the block gets the paths
// and cleared reserved words; the library is freed after the call. The
// entry's own result comes back unchanged.
int16_t cnvCallEntry(const char* library, const char* entry, const char* input, const char* output);
// Loads a library for a caller that frees it itself: the handle (32 or
// above), or -1002 or -1003.
int cnvLoadDll(const char* library);

// The log line of a step that failed for want of its library or of room:
// the disk failures of cnvReportDiskFailure, the missing or damaged reader,
// writer or translator by the entry's name, a source the reader found
// damaged (cnvReportDamage); nothing for other codes.
void cnvReportError(int16_t code, const char* input, const char* output, const char* entry);
// The log lines of a source its converter found damaged (ERR_DAMAGED): the
// code's text, then the current file's path as its pane shows it (the
// input path when there is no current file). False, and nothing logged,
// for any other code.
bool cnvReportDamage(int16_t code, const char* input);
// The log lines of a step's disk failure: "Disk Full on Drive %s" and
// "Disk Write protected on drive %s" with the drive of the step's output,
// or the text of a denied access or a missing file; then the path of the
// file (the input when a missing input is the cause, else the output). A
// document too large for its result (-1008) names the source and the
// result as their panes show them. False, and nothing logged, for any
// other code.
bool cnvReportDiskFailure(int16_t code, const char* input, const char* output);
