#include "w6_harness.h"

#include "tests/support/host_files.h"

W6Result W6Test::convert(const W6File& file) const {
  file.write(host("in.doc"));
  return convertBytes(readWholeFileBytes(host("in.doc")));
}

W6Result W6Test::convertWhole(const W6File& file) const {
  file.write(host("in.doc"));
  return convertBytesWhole(readWholeFileBytes(host("in.doc")));
}

int16_t W6Test::identify(const W6File& file) const {
  file.write(host("id.doc"));
  return identifyBytes(readWholeFileBytes(host("id.doc")));
}
