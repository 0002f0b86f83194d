/*
 * Runs built input files through the reader library's dispatcher on the scratch drive, either to
 * identify them or to convert them and parse the record file that results. Status percentages
 * reach the caller through one file-wide pointer, set just for the length of a conversion, so two
 * conversions must not overlap.
 */
#include "mm_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

namespace {

std::vector<int16_t>* gProgress = nullptr;

int16_t recordProgress(ConversionBlock*, int16_t percent) {
  if (gProgress != nullptr) gProgress->push_back(percent);
  return 0;
}

}  // namespace

MmConversion MmTest::convert(const Bytes& file) const {
  writeHost("in.dox", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.dox";
  block.outputPath = "D:\\out.rec";
  block.statusProc = recordProgress;
  MmConversion c;
  gProgress = &c.progress;
  c.result = rdrConvert(rdrLibraryDispatcher(), &block);
  gProgress = nullptr;
  // The output is read whatever the result was, so callers check result before they rely on
  // records or text.
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t MmTest::identify(const Bytes& file) const {
  writeHost("id.dox", file);
  return rdrValidate(rdrLibraryDispatcher(), "D:\\id.dox");
}

std::vector<std::string> mmShape(const RecFile& records) {
  return recordOutline(records, {REC_PARA_BASE_PROPS, REC_PARA_PROPS, REC_CHAR_BASE_PROPS, REC_CHAR_PROPS, REC_FONT_DEF,
                                 REC_PAGE_SETUP});
}
