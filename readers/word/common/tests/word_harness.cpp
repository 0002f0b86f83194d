#include "readers/word/common/tests/word_harness.h"

#include "framework/common/result.h"
#include "framework/reader/dispatch.h"

WordResult WordReaderTest::convertBytes(const std::vector<uint8_t>& file) const {
  writeHost("in.doc", file);
  return convertThroughReader(fmtDispatch, "D:\\in.doc", "D:\\out.rec");
}

WordResult WordReaderTest::convertBytesWhole(const std::vector<uint8_t>& file) const {
  WordResult r = convertBytes(file);
  expectWholeDocument(r);
  return r;
}

int16_t WordReaderTest::identifyBytes(const std::vector<uint8_t>& file) const {
  writeHost("id.doc", file);
  return rdrValidate(fmtDispatch, "D:\\id.doc");
}

namespace {

int16_t stopAtOnce(ConversionBlock*, int16_t) { return 1; }

}  // namespace

int16_t WordReaderTest::convertStopped(const std::vector<uint8_t>& file) const {
  writeHost("stop.doc", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\stop.doc";
  block.outputPath = "D:\\stop.rec";
  block.statusProc = stopAtOnce;
  return rdrConvert(fmtDispatch, &block);
}

void expectWellEnded(const WordResult& r, const std::string& what) {
  if (r.result == 0) {
    ASSERT_FALSE(r.lines.empty()) << what;
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT") << what;
    EXPECT_EQ(r.records.result, 0) << what;
  } else {
    EXPECT_TRUE(r.result < 0 || (r.result >= ERR_TABLE_ROW_END && r.result <= ERR_POS_NOT_IN_PIECE))
        << what << ": " << r.result;
  }
}

std::vector<std::string> styleGroup(const WordResult& r, int id) { return styleGroupLines(r.lines, id); }

std::vector<std::string> bodyLines(const WordResult& r) {
  std::vector<std::string> out;
  size_t i = 0;
  for (size_t k = 0; k < r.lines.size(); ++k)
    if (r.lines[k] == "REC_GROUP_END GROUP_STYLE") i = k + 1;
  for (; i < r.lines.size(); ++i) {
    const std::string& l = r.lines[i];
    if (l.find("PROPS") != std::string::npos || l.rfind("REC_PAGE_SETUP", 0) == 0) continue;
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> linesWith(const WordResult& r, const std::string& prefix) {
  return linesStartingWith(r.lines, prefix);
}
