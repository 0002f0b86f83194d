// Whole MacWrite Pro documents made with the fixture builder: one per
// feature, shared by the tests, the peer comparison, the committed files
// under tests/data (the fuzz seeds and the corpus roads) and the benchmark.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "mwp_fixture.h"

struct MwpSample {
  std::string name;  // file name under tests/data
  MwpFile file;
};

std::vector<MwpSample> mwpSamples();

// A long document of plain paragraphs with a few formats and rulers, a
// footnote and a table now and then: about bytes characters of text.
MwpFile mwpLargeDocument(size_t bytes);
