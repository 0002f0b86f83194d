#include "mwd_harness.h"

#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"
#include "tests/support/record_lines.h"

MwdResult MwdTest::convertBytes(const Bytes& file) const {
  writeHost("in.wd5", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.wd5";
  block.outputPath = "D:\\out.rec";
  MwdResult r;
  r.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\out.rec", &r.records);
  r.lines = recordLines(r.records);
  r.text = recFileText(r.records);
  return r;
}

MwdResult MwdTest::convertWhole(const MwdFile& file) const {
  MwdResult r = convert(file);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.lines.empty());
  if (!r.lines.empty()) {
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
  return r;
}

int16_t MwdTest::identifyBytes(const Bytes& file) const {
  writeHost("id.wd5", file);
  return rdrValidate(fmtDispatch, "D:\\id.wd5");
}

std::vector<std::string> styleGroup(const MwdResult& r, int id) { return styleGroupLines(r.lines, id); }

std::vector<std::string> linesWith(const MwdResult& r, const std::string& prefix) {
  return linesStartingWith(r.lines, prefix);
}

std::vector<std::string> linesBetween(const MwdResult& r, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& l : r.lines) {
    if (!inside && l.rfind(from, 0) == 0) inside = true;
    else if (inside && l.rfind(to, 0) == 0) {
      out.push_back(l);
      break;
    }
    if (inside) out.push_back(l);
  }
  return out;
}
