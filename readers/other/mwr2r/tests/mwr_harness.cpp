#include "mwr_harness.h"

#include <cstring>

#include "framework/reader/dispatch.h"

MwrConversion MwrTest::convert(const Bytes& file) const {
  writeHost("doc.mw2", file);
  return convertThroughReader(fmtDispatch, "D:\\doc.mw2", "D:\\doc.rec");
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
