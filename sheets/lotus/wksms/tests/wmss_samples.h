// The feature sheets of the WKSMS tests: committed under tests/data, seeds
// of the fuzz target, roads of the corpus manifest.
#pragma once
#include <string>
#include <vector>

struct WmssSample {
  std::string name;
  std::string bytes;
};
std::vector<WmssSample> wmssSamples();
// A Works 3.0 sheet of rows x columns cells: labels, numbers and sums.
std::string wmssLargeSheet(int rows, int columns);
