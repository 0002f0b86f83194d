// The status callback every converter is handed (XLSTATUS): it brings a
// two-step graphics conversion's percentages onto one bar, passes the
// percentage to whatever shows progress, and answers abortCode: 0 to go on,
// -128 to stop.
#pragma once
#include <cstdint>
#include <functional>

#include "framework/reader/conversion_block.h"

// What the progress dialog plugs in: shows the percentage and lets the
// dialog's buttons act (it may set abortCode, paused and queueChoice in the
// shell's state). Empty: nothing is shown.
using StatusHook = std::function<void(int16_t percent)>;
void cnvSetStatusHook(StatusHook hook);

extern "C" int16_t XLSTATUS(ConversionBlock* block, int16_t percent);
