// Runs the ClarisWorks format code on a file as the reader library's entry
// does, on the scratch drive, and reads the intermediate records back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clw_fixture.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "tests/support/reader_conversion.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

using ClwConversion = ReaderConversion;

class ClwTest : public ScratchDrive {
 protected:
  ClwConversion convert(const Bytes& file, ConversionStatusProc status = nullptr) const;
  ClwConversion convert(const ClwFile& file) const { return convert(file.build()); }
  int16_t identify(const Bytes& file) const;
};

// The records in brief, separated by blanks: "{k" and "}k" for the begin and
// end of a group of kind k, "(" and ")" for a paragraph, the text of a text
// record in quotes, and the record's code for the rest; property records and
// font definitions left out.
std::string clwShape(const RecFile& file);
// The texts of the records between the begin and the end of the first
// group of a kind, joined.
std::string clwGroupText(const RecFile& file, int16_t kind, int nth = 0);
// The bytes of a file from the start of the n-th DSET tag (0-based).
size_t clwZoneOffset(const Bytes& file, int n);
