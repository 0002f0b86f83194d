// Writes the WKSMS tests' feature sheets into a directory (tests/data, the
// fuzz seeds), or one large sheet for the benchmark.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "wmss_samples.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--large") {
    std::ofstream out(argv[4], std::ios::binary);
    std::string bytes = wmssLargeSheet(std::atoi(argv[2]), std::atoi(argv[3]));
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: wksms_fixtures DIR | --large ROWS COLUMNS OUT\n");
    return 2;
  }
  for (const WmssSample& s : wmssSamples()) {
    std::ofstream out(std::string(argv[1]) + "/" + s.name, std::ios::binary);
    out.write(s.bytes.data(), std::streamsize(s.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
