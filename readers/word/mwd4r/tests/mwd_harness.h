// Runs the Macintosh Word format code on a built document, as the reader
// library's entry does, on the scratch drive, and reads the records back as
// the lines kvdump prints.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/common/result.h"
#include "framework/reader/recfile_parse.h"
#include "mwd_fixture.h"
#include "tests/support/record_lines.h"
#include "tests/support/scratch_drive.h"

struct MwdResult {
  int16_t result = 0;
  RecFile records;
  std::vector<std::string> lines;  // one record a line, without indentation
  std::string text;                // as kvdump --text shows it
};

class MwdTest : public ScratchDrive {
 protected:
  MwdResult convertBytes(const Bytes& file) const;
  MwdResult convert(const MwdFile& file) const { return convertBytes(file.build()); }
  // convert, expecting success and the document group closed.
  MwdResult convertWhole(const MwdFile& file) const;
  int16_t identifyBytes(const Bytes& file) const;
};

// The lines of the style group whose definition has this id, from the
// definition to the group's end (not included); empty when there is none.
std::vector<std::string> styleGroup(const MwdResult& r, int id);
// The lines that begin with prefix.
std::vector<std::string> linesWith(const MwdResult& r, const std::string& prefix);
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  return linesInOrder(lines, wanted);
}
// The lines from the first that begins with from, up to the first after it
// that begins with to (both kept).
std::vector<std::string> linesBetween(const MwdResult& r, const std::string& from, const std::string& to);
