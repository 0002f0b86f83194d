// Runs a Macintosh WordPerfect reader's format code, compiled into the test
// program, on a document as the library's entry does (through its own
// dispatcher), on the scratch drive, and reads the records back. A version 2
// document's resource fork goes to RESOURCE.FRK beside it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"
#include "wpm_fixture.h"

struct WpmConversion {
  int16_t result = 0;
  RecFile records;
  std::string text;               // as kvdump --text shows it
  std::vector<int16_t> progress;  // the percentages reported
};

class WpmTest : public ScratchDrive {
 protected:
  WpmConversion convert(const WpmDocument& d) const;
  // A document of the version holding the body, and no resources.
  WpmConversion convertBody(int major, const Bytes& body) const;
  // The file, and for a version 2 document the fork (null: none).
  WpmConversion convertFiles(const Bytes& file, const Bytes* fork) const;
  int16_t identify(const Bytes& file) const;
};

// Records in brief, separated by blanks: "{k" and "}k" for the begin and end
// of a group of kind k, "(" and ")" for a paragraph, the text in quotes, and
// the record's code for the rest; property records are left out.
std::string wpmShape(const RecFile& file);
// The payload words of each record of a code.
std::vector<std::vector<int16_t>> wpmWords(const RecFile& file, int16_t code);
