// Runs the MultiMate format code on a file through the library's
// dispatcher, as the entry does, on the scratch drive, and reads the
// records back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "mm_fixture.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

struct MmConversion {
  int16_t result = 0;
  RecFile records;
  std::string text;               // as kvdump --text shows it
  std::vector<int16_t> progress;  // what the status callback was given
};

class MmTest : public ScratchDrive {
 protected:
  MmConversion convert(const Bytes& file) const;
  MmConversion convert(const MmFile& file) const { return convert(file.build()); }
  int16_t identify(const Bytes& file) const;
};

// The shape of a document: groups, text and the codes of breaks and layout,
// without the property and font records.
std::vector<std::string> mmShape(const RecFile& records);
