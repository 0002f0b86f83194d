// Runs the Macintosh Word format code on a built document through the Word
// readers' harness.
#pragma once
#include <string>
#include <vector>

#include "mwd_fixture.h"
#include "readers/word/common/tests/word_harness.h"

using MwdResult = WordResult;

class MwdTest : public WordReaderTest {
 protected:
  MwdResult convert(const MwdFile& file) const { return convertBytes(file.build()); }
  // convert, expecting success and the document group closed.
  MwdResult convertWhole(const MwdFile& file) const { return convertBytesWhole(file.build()); }
};

// The lines from the first that begins with from, up to the first after it
// that begins with to (both kept).
std::vector<std::string> linesBetween(const MwdResult& r, const std::string& from, const std::string& to);
