// Runs the WordPerfect 5 format code on a file through its dispatcher, as
// the library's entry does, on the scratch drive, and reads the records
// back into forms the tests compare.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"
#include "wp5_fixture.h"

struct Wp5Conversion {
  int16_t result = 0;
  int converts = 0;  // RDR_CMD_CONVERT commands the stream sent
  RecFile records;
  std::string text;               // as kvdump --text shows it
  std::vector<int16_t> progress;  // the percentages the reader reported
};

class Wp5Test : public ScratchDrive {
 public:
  void SetUp() override;
  void TearDown() override;
  // With stopAt, the progress callback stops the conversion once the
  // reader reports that percentage.
  Wp5Conversion convert(const Bytes& file, int16_t stopAt = -1) const;
  Wp5Conversion convert(const Wp5File& file) const { return convert(file.build()); }
  // A document of these codes and nothing in its prefix.
  Wp5Conversion convertCodes(const Wp5Codes& doc) const;
  int16_t identify(const Bytes& file) const;

 protected:
  unsigned blocks_ = 0;
};

// The records in short, blank-separated, on recordOutline: "(" and ")" for
// paragraphs, "KIND{" and "}KIND" for other groups (GROUP_ left out),
// 'text' with CR as "|", the other codes by name; fonts, page setups and
// whole property records are left out unless asked for.
std::string wp5Outline(const RecFile& file, const std::vector<int16_t>& without = {});
// The outline of what lies inside the document group only.
std::string wp5Body(const RecFile& file);
// Every text record of the file, concatenated.
std::string wp5AllText(const RecFile& file);
