/*
 * Writes a built document to the scratch drive, runs the reader on it through the dispatch table
 * and gives the tests its result and record lines to search.
 */
#include "dwd_harness.h"

#include "framework/reader/dispatch.h"

DwdResult DwdTest::convertBytes(const Bytes& file, const std::string& sheetName, const Bytes& sheet) const {
  writeHost("in.doc", file);
  if (!sheetName.empty()) writeHost(sheetName, sheet);
  return convertThroughReader(fmtDispatchB, "D:\\in.doc", "D:\\out.rec");
}

DwdResult DwdTest::convertWhole(const Bytes& file, const std::string& sheetName, const Bytes& sheet) const {
  DwdResult r = convertBytes(file, sheetName, sheet);
  expectWholeDocument(r);
  return r;
}

int16_t DwdTest::identifyBytes(const Bytes& file) const {
  writeHost("id.doc", file);
  return rdrValidate(fmtDispatchB, "D:\\id.doc");
}

std::vector<std::string> linesWith(const DwdResult& r, const std::string& prefix) {
  return linesStartingWith(r.lines, prefix);
}

// One pass is enough, since taking the earliest match leaves the most lines for the rest. A line
// satisfies one prefix at most, so a prefix wanted twice needs two lines.
bool prefixesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& l : lines)
    if (k < wanted.size() && l.rfind(wanted[k], 0) == 0) ++k;
  return k == wanted.size();
}
