// Runs the MacWrite II format code on a file as the reader library's entry
// does, on the scratch drive, and reads the intermediate records back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "mwr_fixture.h"
#include "tests/support/reader_conversion.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

using MwrConversion = ReaderConversion;

class MwrTest : public ScratchDrive {
 protected:
  MwrConversion convert(const Bytes& file) const;
  MwrConversion convert(const MwrFile& file) const { return convert(file.build()); }
  int16_t identify(const Bytes& file) const;
};
