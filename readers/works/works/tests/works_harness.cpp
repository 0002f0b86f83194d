/*
 * Puts the bytes on the scratch drive under one fixed name, runs the reader's dispatch function on
 * that file, and picks lines or payloads out of the records it produced. Each call that takes
 * bytes writes the source file anew, while the calls without bytes need it to be there already.
 */
#include "works_harness.h"

#include "framework/reader/dispatch.h"

WorksResult WorksTest::convertFile() const { return convertThroughReader(fmtDispatch, "D:\\in.wps", "D:\\out.rec"); }

WorksResult WorksTest::convertBytes(const Bytes& file) const {
  writeHost("in.wps", file);
  return convertFile();
}

WorksResult WorksTest::convertWhole(const Bytes& file) const {
  WorksResult r = convertBytes(file);
  expectWholeDocument(r);
  return r;
}

int16_t WorksTest::identifyFile() const { return rdrValidate(fmtDispatch, "D:\\in.wps"); }

int16_t WorksTest::identifyBytes(const Bytes& file) const {
  writeHost("in.wps", file);
  return identifyFile();
}

std::vector<std::string> linesWith(const WorksResult& r, const std::string& prefix) {
  return linesStartingWith(r.lines, prefix);
}

std::vector<std::string> between(const WorksResult& r, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines) {
    if (out.empty() && l.rfind(from, 0) != 0) continue;
    out.push_back(l);
    // The first line can't also be the last, even when it matches both prefixes. If no later line
    // begins with to, the rest of the lines are returned.
    if (out.size() > 1 && l.rfind(to, 0) == 0) break;
  }
  return out;
}

Bytes pictureDataOf(const WorksResult& r) {
  Bytes all;
  for (const RecFileRecord& rec : r.records.records)
    if (rec.code == REC_PICTURE_DATA) all.insert(all.end(), rec.payload.begin(), rec.payload.end());
  return all;
}
