// Whole WordPerfect for Macintosh documents made with the fixture builder:
// one per feature, shared by the tests, the peer comparison, the committed
// files under each reader's tests/data (fuzz seeds and corpus roads) and the
// benchmark.
#pragma once
#include <string>
#include <vector>

#include "wpm_fixture.h"

struct WpmSample {
  std::string name;  // file name under tests/data
  WpmDocument document;
};

std::vector<WpmSample> wpm3Samples();
// Version 2 documents; each has its resource fork, under RESOURCE.FRK.
std::vector<WpmSample> wpm2Samples();

// A long document of plain paragraphs with a few attributes, fonts and
// extended characters now and then: about characters of text.
WpmDocument wpmLargeDocument(int major, size_t characters);
