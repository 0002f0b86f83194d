/*
 * Puts the bytes on the scratch drive and runs the reader library's entry on that path. convert()
 * reads the record file back whatever the result, so tests can check what a failed conversion
 * left.
 */
#include "wksm_harness.h"

#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

WksmConversion WksmTest::convert(const Bytes& bytes) const {
  writeHost("doc.wkm", bytes);
  ConversionBlock block = {};
  block.inputPath = "D:\\doc.wkm";
  block.outputPath = "D:\\doc.rec";
  WksmConversion c;
  c.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\doc.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t WksmTest::identify(const Bytes& bytes) const {
  writeHost("what.wkm", bytes);
  return rdrValidate(fmtDispatch, "D:\\what.wkm");
}
