// Runs the Works for Macintosh format code of the test program's version
// (the module's entry is compiled in) on a file as the reader library's
// entry does, on the scratch drive, and reads the records back.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "framework/reader/recfile_parse.h"
#include "readers/works/worksmac/worksmac.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"
#include "wksm_fixture.h"

struct WksmConversion {
  int16_t result = 0;
  RecFile records;
  std::string text;  // as kvdump --text shows it
};

class WksmTest : public ScratchDrive {
 protected:
  static int32_t version() { return wksmDialect.version; }
  static bool works3() { return wksmDialect.version == WORKS_MAC_VERSION_3; }
  WksmFile file() const {
    WksmFile f;
    f.version = version();
    return f;
  }
  WksmConversion convert(const Bytes& bytes) const;
  WksmConversion convert(const WksmFile& f) const { return convert(f.build()); }
  int16_t identify(const Bytes& bytes) const;
};
