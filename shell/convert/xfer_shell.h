// The copy routines as the driver calls them for the current file: the
// source and the result from the shell's state (currentFile, resultName,
// the panes, the formats and the family of the destination), progress
// through the block's status callback.
#pragma once
#include <string>

#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "shell/core/progress.h"
#include "shell/transfer/xfer_tables.h"

// The character table of the current text copy; null for none. The driver
// sets it for one file and resets it.
void xferSetTable(const XferTable* table);
const XferTable* xferTable();

// The current file from the Macintosh source pane to a PC path; text when
// sourceEntry is a text format.
ResultCode xferFromMac(ProgressWindow* window, const char* pcPath, ConversionBlock* block);
// A PC file as the new file resultName of the Macintosh destination pane's
// folder, with destEntry's type and creator (sourceEntry's when destEntry is
// As Is; 'TEXT' and 'mdos' where they are 0); text when destEntry is.
ResultCode xferToMac(ProgressWindow* window, const char* pcPath, ConversionBlock* block);
// The current file to a PC result path, both on PC disks; text when
// destEntry is.
ResultCode cnvCopyPcToPc(ConversionBlock* block, const char* resultPath);
// The staged copy $$qx2 of the current file to a PC result path, byte for byte.
ResultCode cnvCopyStagedToPc(ConversionBlock* block, const char* resultPath);

// The PC paths of the current file and of its result: the pane's directory,
// a backslash, the name.
std::string cnvSourcePath();
std::string cnvResultPath();
