// Skipping bytes through a reader library's own byte input: the WordPerfect
// 5 reader's rule, which the Works for Macintosh readers follow too.
#pragma once
#include <cstdint>

// Reads and drops count bytes through the library's next-byte function
// (rdrHandlers.nextByte, as fmtReadBytes reads); stops early at the end of
// the input, past which every read gives nothing. Nothing for a count of 0
// or less, or without a next-byte function.
void wpf5SkipBytes(int32_t count);
