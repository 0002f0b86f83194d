#include "rft_harness.h"

#include "framework/reader/dispatch.h"

Conversion RftTest::convert(const Bytes& file) const {
  writeHost("in.rft", file);
  return convertThroughReader(fmtDispatch, "D:\\in.rft", "D:\\out.rec");
}

int16_t RftTest::identify(const Bytes& file) const {
  writeHost("id.rft", file);
  return rdrValidate(fmtDispatch, "D:\\id.rft");
}
