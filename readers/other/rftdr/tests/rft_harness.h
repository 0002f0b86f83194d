// Runs the DCA/RFT format code on a file through the library's dispatcher,
// as the entry does, on the scratch drive, and reads the records back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "rft_fixture.h"
#include "tests/support/reader_conversion.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

using Conversion = ReaderConversion;

class RftTest : public ScratchDrive {
 protected:
  Conversion convert(const Bytes& file) const;
  Conversion convert(const RftFile& file) const { return convert(file.build()); }
  int16_t identify(const Bytes& file) const;
};
