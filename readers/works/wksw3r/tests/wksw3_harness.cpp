/*
 * Builds a document in memory, writes it as a compound file and converts it, so that a test needs
 * only to fill in a WorksFile.
 */
#include "wksw3_harness.h"

void Wksw3Test::writeDocument(const WorksFile& f, const std::vector<WorksStorageTree>& storages) const {
  worksCompoundFile(f.build(), storages, host("in.wps"));
}

WorksResult Wksw3Test::convert(const WorksFile& f, const std::vector<WorksStorageTree>& storages) const {
  writeDocument(f, storages);
  return convertFile();
}

WorksResult Wksw3Test::convertWhole(const WorksFile& f, const std::vector<WorksStorageTree>& storages) const {
  WorksResult r = convert(f, storages);
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.lines.empty());
  // EXPECT_FALSE does not end the function, and back() on an empty vector is undefined.
  if (!r.lines.empty()) {
    EXPECT_EQ(r.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
  return r;
}

WorksFile win3(const std::string& text) {
  WorksFile f;
  f.signature = WORKS_WIN3_SIGNATURE;
  f.text = text;
  return f;
}
