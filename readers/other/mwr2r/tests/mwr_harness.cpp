#include "mwr_harness.h"

#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

MwrConversion MwrTest::convert(const Bytes& file) const {
  writeHost("doc.mw2", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\doc.mw2";
  block.outputPath = "D:\\doc.rec";
  MwrConversion c;
  c.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\doc.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t MwrTest::identify(const Bytes& file) const {
  writeHost("what.mw2", file);
  return rdrValidate(fmtDispatch, "D:\\what.mw2");
}

int16_t mwrWord(const RecFileRecord& r, size_t at) {
  int16_t v = 0;
  if (r.payload.size() >= at + 2) std::memcpy(&v, r.payload.data() + at, 2);
  return v;
}
