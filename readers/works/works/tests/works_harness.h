// Runs a Works reader's format code on a built document, as the reader
// library's entry does, on the scratch drive, and reads the records back as
// the lines kvdump prints. Each test program compiles one reader's code in.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "tests/support/scratch_drive.h"
#include "works_fixture.h"

struct WorksResult {
  int16_t result = 0;
  RecFile records;
  std::vector<std::string> lines;  // one record a line, without indentation
  std::string text;                // as kvdump --text shows it
};

class WorksTest : public ScratchDrive {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The bytes as the source file, converted.
  WorksResult convertBytes(const Bytes& file) const;
  // A file already at host("in.wps"), converted.
  WorksResult convertFile() const;
  // convertBytes, expecting success and the document group closed.
  WorksResult convertWhole(const Bytes& file) const;
  int16_t identifyBytes(const Bytes& file) const;
  int16_t identifyFile() const;

 private:
  unsigned blocks_ = 0;
};

// The lines that begin with prefix.
std::vector<std::string> linesWith(const WorksResult& r, const std::string& prefix);
// Whether the lines hold these, in this order (others may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);
// The lines from the first that begins with from up to the first after it
// that begins with to (both included); empty when from is not there.
std::vector<std::string> between(const WorksResult& r, const std::string& from, const std::string& to);
