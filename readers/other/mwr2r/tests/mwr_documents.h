// The feature documents of the MacWrite II tests: committed under
// tests/data, seeds of the fuzz target, roads of the corpus manifest.
#pragma once
#include <string>
#include <vector>

#include "mwr_fixture.h"

struct MwrSample {
  std::string name;
  MwrFile file;
};

std::vector<MwrSample> mwrSamples();
// A document of about n characters of text, in paragraphs of a few styles.
MwrFile mwrLargeDocument(size_t characters);
