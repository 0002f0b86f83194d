#include "readers/word/common/tests/word_harness.h"

#include <sstream>

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

namespace {

std::vector<std::string> printedLines(const RecFile& records) {
  std::vector<std::string> lines;
  std::istringstream in(recFilePrint(records));
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find_first_not_of(' ')));
  return lines;
}

}  // namespace

WordResult WordReaderTest::convertBytes(const WordBytes& file) const {
  writeHost("in.doc", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.doc";
  block.outputPath = "D:\\out.rec";
  WordResult r;
  r.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\out.rec", &r.records);
  r.lines = printedLines(r.records);
  r.text = recFileText(r.records);
  return r;
}

WordResult WordReaderTest::convertBytesWhole(const WordBytes& file) const {
  WordResult r = convertBytes(file);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.lines.empty());
  if (!r.lines.empty()) {
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
  return r;
}

int16_t WordReaderTest::identifyBytes(const WordBytes& file) const {
  writeHost("id.doc", file);
  return rdrValidate(fmtDispatch, "D:\\id.doc");
}

std::vector<std::string> styleGroup(const WordResult& r, int id) {
  std::vector<std::string> out;
  std::string def = "REC_STYLE_DEF id=" + std::to_string(id) + " ";
  bool inside = false;
  for (const std::string& l : r.lines) {
    if (!inside && l.rfind(def, 0) == 0) inside = true;
    else if (inside && l.rfind("REC_GROUP_END GROUP_STYLE", 0) == 0) break;
    if (inside) out.push_back(l);
  }
  return out;
}

std::vector<std::string> linesWith(const WordResult& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& l : lines)
    if (k < wanted.size() && l == wanted[k]) ++k;
  return k == wanted.size();
}
