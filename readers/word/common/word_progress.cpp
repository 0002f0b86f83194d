#include "readers/word/common/word_progress.h"

#include "framework/reader/dispatch.h"

int16_t wordProgressPercent(uint32_t done, uint32_t total) {
  if (total == 0) return 0;
  double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  return percent >= 100.0 ? int16_t(100) : static_cast<int16_t>(percent);
}

void wordReportProgress(uint32_t done, uint32_t total) {
  if (rdrProgressCallback() == nullptr) return;
  rdrReportProgress(wordProgressPercent(done, total));
}
