// Runs a Works reader's format code on a built document, as the reader
// library's entry does, on the scratch drive, and reads the records back as
// the lines kvdump prints. Each test program compiles one reader's code in.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "tests/support/reader_conversion.h"
#include "works_fixture.h"

using WorksResult = ReaderConversion;

class WorksTest : public BlockCountingDrive {
 protected:
  // The bytes as the source file, converted.
  WorksResult convertBytes(const Bytes& file) const;
  // A file already at host("in.wps"), converted.
  WorksResult convertFile() const;
  // convertBytes, expecting success and the document group closed.
  WorksResult convertWhole(const Bytes& file) const;
  int16_t identifyBytes(const Bytes& file) const;
  int16_t identifyFile() const;
};

// The lines that begin with prefix.
std::vector<std::string> linesWith(const WorksResult& r, const std::string& prefix);
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  return linesInOrder(lines, wanted);
}
// The lines from the first that begins with from up to the first after it
// that begins with to (both included); empty when from is not there.
std::vector<std::string> between(const WorksResult& r, const std::string& from, const std::string& to);
// The payloads of the picture data records, one after another.
Bytes pictureDataOf(const WorksResult& r);
