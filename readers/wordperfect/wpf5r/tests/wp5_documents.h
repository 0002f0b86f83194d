// Documents made with the fixture builder: the feature documents committed
// under tests/data (also the fuzz seeds), and a large one for the
// benchmark.
#pragma once
#include <string>
#include <vector>

#include "wp5_fixture.h"

struct Wp5Sample {
  std::string name;
  Wp5File file;
};

// One document per group of features.
std::vector<Wp5Sample> wp5Samples();
// About that many bytes of report: paragraphs of words in bold, italic and
// underline, a header and a footer, footnotes and tables now and then.
Wp5File wp5LargeDocument(size_t bytes);
