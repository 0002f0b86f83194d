// PC file to PC file, with the resource-fork companion: as is, or as text
// with line ends and the upper half translated.
#pragma once
#include "framework/common/result.h"
#include "shell/core/progress.h"
#include "shell/transfer/xfer_mac.h"

// Copies source to result in 512-byte blocks, translating the data (never
// the companion) when text.on, then the source's companion, when it has
// one, to the result's. A failure or a stop in the data deletes the result;
// in the companion it deletes the partial companion (the complete data file
// stays). The caller makes sure the two paths name different files.
ResultCode cnvCopyPcFile(const char* source, const char* result, XferText text, const ProgressReport& report);
