#include "works_harness.h"

#include <sstream>

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/memory.h"

namespace {

std::vector<std::string> printedLines(const RecFile& records) {
  std::vector<std::string> lines;
  std::istringstream in(recFilePrint(records));
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find_first_not_of(' ')));
  return lines;
}

}  // namespace

void WorksTest::SetUp() {
  ScratchDrive::SetUp();
  blocks_ = kern::globalBlockCount();
}

void WorksTest::TearDown() {
  // Every conversion gives back each block it made.
  EXPECT_EQ(kern::globalBlockCount(), blocks_);
  ScratchDrive::TearDown();
}

WorksResult WorksTest::convertFile() const {
  ConversionBlock block = {};
  block.inputPath = "D:\\in.wps";
  block.outputPath = "D:\\out.rec";
  WorksResult r;
  r.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\out.rec", &r.records);
  r.lines = printedLines(r.records);
  r.text = recFileText(r.records);
  return r;
}

WorksResult WorksTest::convertBytes(const Bytes& file) const {
  writeHost("in.wps", file);
  return convertFile();
}

WorksResult WorksTest::convertWhole(const Bytes& file) const {
  WorksResult r = convertBytes(file);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.lines.empty());
  if (!r.lines.empty()) {
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
  return r;
}

int16_t WorksTest::identifyFile() const { return rdrValidate(fmtDispatch, "D:\\in.wps"); }

int16_t WorksTest::identifyBytes(const Bytes& file) const {
  writeHost("in.wps", file);
  return identifyFile();
}

std::vector<std::string> linesWith(const WorksResult& r, const std::string& prefix) {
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

std::vector<std::string> between(const WorksResult& r, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines) {
    if (out.empty() && l.rfind(from, 0) != 0) continue;
    out.push_back(l);
    if (out.size() > 1 && l.rfind(to, 0) == 0) break;
  }
  return out;
}
