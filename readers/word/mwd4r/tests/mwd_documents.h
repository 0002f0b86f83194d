// Whole Macintosh Word documents made with the fixture builder: one per
// feature, shared by the peer comparison, the committed files under
// tests/data (the fuzz seeds and the corpus roads) and the benchmark.
#pragma once
#include <string>
#include <vector>

#include "mwd_fixture.h"

struct MwdSample {
  std::string name;  // file name under tests/data
  MwdFile file;
};

std::vector<MwdSample> mwdSamples();

// A long document of paragraphs in a few styles with runs of bold and
// italic, a footnote now and then: about bytes characters of text.
MwdFile mwdLargeDocument(size_t bytes);
