// Runs the DCA/RFT format code on a file through the library's dispatcher,
// as the entry does, on the scratch drive, and reads the records back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "rft_fixture.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

struct Conversion {
  int16_t result = 0;
  RecFile records;
  std::string text;  // as kvdump --text shows it
};

class RftTest : public ScratchDrive {
 protected:
  Conversion convert(const Bytes& file) const;
  Conversion convert(const RftFile& file) const { return convert(file.build()); }
  int16_t identify(const Bytes& file) const;
};

// The records of a code, in order.
std::vector<const RecFileRecord*> recordsOf(const RecFile& file, int16_t code);
// The payload of the record of the code in force at the first text that
// holds the needle: the properties it is written with. A group (but a
// paragraph) starts from its parent's and gives them back when it ends.
template <typename T>
T inForceAt(const RecFile& file, const std::string& needle, int16_t code);
// The codes in order, kvdump's names without "REC_", group kinds after a
// colon ("GROUP_BEGIN:GROUP_HEADER"), text as "TEXT:..."; the codes listed
// are left out.
std::vector<std::string> outline(const RecFile& file, const std::vector<int16_t>& without = {});

// The record in force at the needle's text, or null.
const RecFileRecord* recordInForce(const RecFile& file, const std::string& needle, int16_t code);

template <typename T>
T inForceAt(const RecFile& file, const std::string& needle, int16_t code) {
  const RecFileRecord* found = recordInForce(file, needle, code);
  if (found == nullptr) {
    ADD_FAILURE() << "no record " << code << " in force at \"" << needle << "\"";
    return T{};
  }
  return payloadHeadAs<T>(*found);
}
