// Runs the RTF format code on a document, as the library's entry does, on
// the scratch drive, and reads the intermediate records back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "rtf_fixture.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

struct Conversion {
  int16_t result = 0;
  int converts = 0;               // RDR_CMD_CONVERT commands the stream sent
  std::vector<int16_t> progress;  // what the status callback was told
  RecFile records;
  std::string text;  // as kvread --text shows it
};

class RtfTest : public ScratchDrive {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A conversion through the dispatcher, with a status callback that
  // records the progress and answers stopAt's verdict (0 goes on).
  Conversion convert(const std::string& rtf, int16_t stopAt = -1);
  // RDR_CMD_IDENTIFY's own answer on a file of these bytes.
  int16_t identify(const std::string& bytes);

 private:
  unsigned blocks_ = 0;
  unsigned handles_ = 0;
};

// The records in short: a group is its kind's name and "[" ... "]" (a
// paragraph "P[ ... ]"), text is quoted (CR as \r), property records are
// left out, every other record is its name without "REC_".
std::string outline(const RecFile& file);
// The same for the records inside the document group only, without font
// and style definitions: what the document's body holds.
std::string bodyOutline(const RecFile& file);
std::vector<const RecFileRecord*> recordsOf(const RecFile& file, int16_t code);
// The character and paragraph properties in force at the first text record
// that holds the needle: the last of each kind written before it.
CharProps charsAt(const RecFile& file, const std::string& needle);
ParaProps paraAt(const RecFile& file, const std::string& needle);
// Every group is closed, the document group encloses the rest, and nothing
// follows its end.
::testing::AssertionResult wellFormed(const RecFile& file);
