#include "rft_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

Conversion RftTest::convert(const Bytes& file) const {
  writeHost("in.rft", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.rft";
  block.outputPath = "D:\\out.rec";
  Conversion c;
  c.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t RftTest::identify(const Bytes& file) const {
  writeHost("id.rft", file);
  return rdrValidate(fmtDispatch, "D:\\id.rft");
}
