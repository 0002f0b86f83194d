// The conversion roads of one file, each from an input path to an output
// path: word processing through the intermediate record file $$qx1,
// graphics through a Windows Metafile ($$qx4), spreadsheets and databases
// through two libraries at once. They take the formats from the shell's
// state (sourceEntry, destEntry, destGroup).
#pragma once
#include <string>
#include <vector>

#include "framework/common/result.h"
#include "shell/core/progress.h"
#include "shell/formats/format_entry.h"

ResultCode cnvWordProcessing(ProgressWindow* window, const char* input, const char* output);
ResultCode cnvGraphics(ProgressWindow* window, const char* input, const char* output);
ResultCode cnvSpreadsheet(ProgressWindow* window, const char* input, const char* output);
// 1 when the two-step route through a Windows Metafile joins the two ids.
int cnvGraphicsRouteAllowed(FormatId source, FormatId result);

// A warning a converter library sent during one conversion, and how many
// times it sent it.
struct CnvWarning {
  std::string text;
  int count = 0;
};
// The warnings of the last spreadsheet or database conversion, in the
// order they first came, each logged once (with its count when it came
// more than once) under the file's lines.
const std::vector<CnvWarning>& cnvLastWarnings();
// How many warnings came past the distinct texts kept.
int cnvLastOtherWarnings();
