// Runs the Word 6 format code on a built document, as the reader library's
// entry does, on the scratch drive, and reads the records back as the lines
// kvdump prints.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "tests/support/scratch_drive.h"
#include "w6_fixture.h"

struct W6Result {
  int16_t result = 0;
  RecFile records;
  std::vector<std::string> lines;  // one record a line, without indentation
  std::string text;                // as kvdump --text shows it
};

class W6Test : public ScratchDrive {
 protected:
  W6Result convert(const W6File& file) const;
  // convert, expecting success and the document group closed.
  W6Result convertWhole(const W6File& file) const;
  W6Result convertBytes(const W6Bytes& file) const;
  int16_t identify(const W6File& file) const;
  int16_t identifyBytes(const W6Bytes& file) const;
};

// The lines of the style group whose definition has this id, from the
// definition to the group's end (not included); empty when there is none.
std::vector<std::string> styleGroup(const W6Result& r, int id);
// The lines that begin with prefix.
std::vector<std::string> linesWith(const W6Result& r, const std::string& prefix);
// Whether the lines hold these, in this order (others may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted);
