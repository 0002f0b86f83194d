/*
 * Each method writes the bytes to the scratch drive first, because the reader's handlers take a
 * path.
 */
#include "mwr_harness.h"

#include "framework/reader/dispatch.h"

MwrConversion MwrTest::convert(const Bytes& file) const {
  writeHost("doc.mw2", file);
  return convertThroughReader(fmtDispatch, "D:\\doc.mw2", "D:\\doc.rec");
}

int16_t MwrTest::identify(const Bytes& file) const {
  writeHost("what.mw2", file);
  return rdrValidate(fmtDispatch, "D:\\what.mw2");
}
