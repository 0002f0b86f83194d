#include "dwd_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

DwdResult DwdTest::convertBytes(const Bytes& file, const std::string& sheetName, const Bytes& sheet) const {
  writeHost("in.doc", file);
  if (!sheetName.empty()) writeHost(sheetName, sheet);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.doc";
  block.outputPath = "D:\\out.rec";
  DwdResult r;
  r.result = rdrConvert(fmtDispatchB, &block);
  recFileRead("D:\\out.rec", &r.records);
  r.lines = recordLines(r.records);
  r.text = recFileText(r.records);
  return r;
}

DwdResult DwdTest::convertWhole(const Bytes& file, const std::string& sheetName, const Bytes& sheet) const {
  DwdResult r = convertBytes(file, sheetName, sheet);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.lines.empty());
  if (!r.lines.empty()) {
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
  return r;
}

int16_t DwdTest::identifyBytes(const Bytes& file) const {
  writeHost("id.doc", file);
  return rdrValidate(fmtDispatchB, "D:\\id.doc");
}

std::vector<std::string> linesWith(const DwdResult& r, const std::string& prefix) {
  return linesStartingWith(r.lines, prefix);
}

bool prefixesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& l : lines)
    if (k < wanted.size() && l.rfind(wanted[k], 0) == 0) ++k;
  return k == wanted.size();
}
