// The feature documents of the reader's tests, also written under tests/data
// (the fuzz seeds and corpus roads), and the benchmark's large document.
#pragma once
#include <string>
#include <vector>

#include "clw_fixture.h"

struct ClwSample {
  std::string name;
  ClwFile file;
};

std::vector<ClwSample> clwSamples();
// A document of about this many characters of styled paragraphs.
ClwFile clwLargeDocument(size_t characters);

// The documents one by one.
ClwFile clwStyledText(uint8_t version);
ClwFile clwHeaderFooter();
ClwFile clwFootnotes();
ClwFile clwPictureFrame();
ClwFile clwSheetFrame();
ClwFile clwSheetDocument();
ClwFile clwChunkedText();
ClwFile clwFieldsAndBreaks();
