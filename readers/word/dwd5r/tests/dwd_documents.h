// Whole Word for DOS documents made with the fixture builder: one per
// feature, shared by the peer comparison, the committed files under
// tests/data (the fuzz seeds and the corpus roads) and the benchmark.
#pragma once
#include <string>
#include <vector>

#include "dwd_fixture.h"

// Paragraphs of runs, laid down one after the other.
struct DwdText {
  DwdFile file;
  void para(const std::vector<std::pair<std::string, DwdChp>>& runs, const DwdPap& pap = {});
  void para(const std::string& text, const DwdPap& pap = {}) { para({{text, DwdChp{}}}, pap); }
  uint32_t at() const { return static_cast<uint32_t>(file.text.size()); }
};

struct DwdSample {
  std::string name;  // file name under tests/data
  Bytes bytes;
  std::string sheetName;  // the style sheet beside it, when it has one
  Bytes sheet;
};

std::vector<DwdSample> dwdSamples();
// The style sheet of the styled sample.
std::vector<DwdSheetEntry> dwdSampleSheet();

// A long document of paragraphs with runs of bold and italic and a
// footnote now and then: about bytes characters of text.
Bytes dwdLargeDocument(size_t bytes);
