// The feature documents of the Works for Macintosh tests, each in both
// versions: committed under tests/data/works2 and works3, seeds of the fuzz
// targets, roads of the corpus manifest, and the peer test's fixtures.
#pragma once
#include <string>
#include <vector>

#include "wksm_fixture.h"

struct WksmSample {
  std::string name;
  WksmFile file;
  bool peerReads = true;  // libmwaw reads it as the Part's layout has it
};

std::vector<WksmSample> wksmSamples(int32_t version);
// A document of about n characters of text, in paragraphs of a few formats.
WksmFile wksmLargeDocument(int32_t version, size_t characters);
