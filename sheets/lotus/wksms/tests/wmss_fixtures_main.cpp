// Writes the WKSMS tests' feature sheets into a directory (tests/data, the
// fuzz seeds).
#include <cstdio>
#include <fstream>
#include <string>

#include "wmss_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wksms_fixtures DIR\n");
    return 2;
  }
  for (const WmssSample& s : wmssSamples()) {
    std::ofstream out(std::string(argv[1]) + "/" + s.name, std::ios::binary);
    out.write(s.bytes.data(), std::streamsize(s.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
