// The progress rule of the WordPerfect readers: how far the reading has got
// through the document area, in percent.
#pragma once
#include <cstdint>

// (readPosition - documentStart) x 100 / (fileSize - documentStart),
// truncated and kept within 0 to 100. An empty document area counts as done.
int16_t wpProgressPercent(uint32_t readPosition, uint32_t documentStart, uint32_t fileSize);
