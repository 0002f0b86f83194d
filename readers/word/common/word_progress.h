// Progress of a Word reader: the characters read over the text of all the
// stories, reported before every paragraph.
#pragma once
#include <cstdint>

// done x 100 / total, truncated, at most 100; 0 when total is 0.
int16_t wordProgressPercent(uint32_t done, uint32_t total);
// Reports the percentage through the stored progress callback, when one is
// set; a nonzero answer throws ERR_CANCELLED.
void wordReportProgress(uint32_t done, uint32_t total);
