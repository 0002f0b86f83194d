// Works for Windows 3.0 documents for the tests: a built "MN0" stream in a
// compound file, with the storages of its embedded objects, converted.
#pragma once
#include <vector>

#include "works_harness.h"

class Wksw3Test : public WorksTest {
 protected:
  // The document as the "MN0" stream of a compound file at host("in.wps").
  void writeDocument(const WorksFile& f, const std::vector<WorksStorageTree>& storages = {}) const;
  WorksResult convert(const WorksFile& f, const std::vector<WorksStorageTree>& storages = {}) const;
  // convert, expecting success and the document group closed.
  WorksResult convertWhole(const WorksFile& f, const std::vector<WorksStorageTree>& storages = {}) const;
};

// A Works for Windows 3.0 document: its signature and fonts.
WorksFile win3(const std::string& text);
