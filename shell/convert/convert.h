// The conversion or copy of the current file: its log lines, the status
// callback, the road its ConversionKind takes, the working temporaries
// around a Macintosh disk, and the outcome.
#pragma once
#include "framework/common/result.h"
#include "shell/core/progress.h"
#include "shell/transfer/xfer_tables.h"

// Converts or copies shellState().currentFile from the source pane to
// resultName in the destination pane, as sourceEntry, destEntry and
// conversionKind say: 0, -128 when stopped, otherwise a failure (logged).
// A result that would be written over its own source, or a result name that
// is no file name, is refused before anything is written.
ResultCode cnvConvertFile(ProgressWindow* window);

// The character table of a text copy between two text formats, or null
// (tables of the platform's OEM and ANSI translation are built into *built).
const XferTable* cnvTextTable(int sourceId, int resultId, XferTable* built);
