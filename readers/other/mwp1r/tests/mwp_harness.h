// Runs the MacWrite Pro format code on a file as the reader library's entry
// does, on the scratch drive, and reads the intermediate records back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "mwp_fixture.h"
#include "tests/support/reader_conversion.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

using MwpConversion = ReaderConversion;

class MwpTest : public ScratchDrive {
 protected:
  MwpConversion convert(const Bytes& file) const;
  MwpConversion convert(const MwpFile& file) const { return convert(file.build()); }
  int16_t identify(const Bytes& file) const;
};

// The records in brief, separated by blanks: "{k" and "}k" for the begin and
// end of a group of kind k, "(" and ")" for a paragraph, the text of a text
// record in quotes, and the record's code for the rest. Property records
// are left out unless withProps.
std::string mwpShape(const RecFile& file, bool withProps = false);
// The records of one code, in order.
std::vector<RecFileRecord> mwpRecords(const RecFile& file, int16_t code);
// The properties in force at the first text record that holds needle.
struct MwpPropsAt {
  CharProps chars = CHAR_PROPS_DEFAULT;
  ParaProps para = PARA_PROPS_DEFAULT;
  bool found = false;
};
MwpPropsAt mwpPropsAt(const RecFile& file, const std::string& needle);
