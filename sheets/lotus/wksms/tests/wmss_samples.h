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
