// Runs the WordPerfect 6 format code on a file, as the reader library's
// entry does, on the scratch drive, and reads the intermediate records back.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/common/result.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"
#include "wp6_fixture.h"

struct Conversion {
  int16_t result = 0;
  int converts = 0;  // RDR_CMD_CONVERT commands the stream sent
  RecFile records;
  std::string text;  // as kvdump --text shows it
};

class Wp6Test : public ScratchDrive {
 protected:
  Conversion convert(const Bytes& file) const;
  Conversion convert(const Wp6File& file) const { return convert(file.build()); }
  // RDR_CMD_IDENTIFY on a file.
  int16_t identify(const Bytes& file) const;
};

// Records in short: "{k" and "}k" for group begin and end of kind k, "(" and
// ")" for paragraphs, "T:text" for text, "P" for paragraph properties (both
// records), "C" for character properties (both), and the plain code for the
// rest; separated by blanks.
std::string shape(const RecFile& file);
// The records with a code, in order.
std::vector<const RecFileRecord*> recordsOf(const RecFile& file, int16_t code);
// The REC_CHAR_PROPS in force for the first text that holds `needle`.
CharProps charPropsAt(const RecFile& file, const std::string& needle);
// The REC_PARA_PROPS of the paragraph that holds `needle`.
ParaProps paraPropsAt(const RecFile& file, const std::string& needle);
// All text of the file, concatenated, with no separators.
std::string allText(const RecFile& file);
