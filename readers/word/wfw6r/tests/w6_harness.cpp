#include "w6_harness.h"

#include "framework/common/fileobj.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"
#include "tests/support/host_files.h"
#include "tests/support/record_lines.h"

W6Result W6Test::convertBytes(const W6Bytes& file) const {
  writeHost("in.doc", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.doc";
  block.outputPath = "D:\\out.rec";
  W6Result r;
  r.result = rdrConvert(fmtDispatch, &block);
  recFileRead("D:\\out.rec", &r.records);
  r.lines = recordLines(r.records);
  r.text = recFileText(r.records);
  return r;
}

W6Result W6Test::convert(const W6File& file) const {
  file.write(host("in.doc"));
  return convertBytes(readWholeFileBytes(host("in.doc")));
}

W6Result W6Test::convertWhole(const W6File& file) const {
  W6Result r = convert(file);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.lines.empty());
  if (!r.lines.empty()) {
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
  return r;
}

int16_t W6Test::identifyBytes(const W6Bytes& file) const {
  writeHost("id.doc", file);
  return rdrValidate(fmtDispatch, "D:\\id.doc");
}

int16_t W6Test::identify(const W6File& file) const {
  file.write(host("id.doc"));
  return rdrValidate(fmtDispatch, "D:\\id.doc");
}

std::vector<std::string> styleGroup(const W6Result& r, int id) { return styleGroupLines(r.lines, id); }

std::vector<std::string> linesWith(const W6Result& r, const std::string& prefix) {
  return linesStartingWith(r.lines, prefix);
}

bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  return linesInOrder(lines, wanted);
}
