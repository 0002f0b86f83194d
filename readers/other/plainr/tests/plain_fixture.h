// PLAINR loaded as the shell loads it (the kernel's module loader, entries
// bound by name) over the scratch drive, and helpers that convert bytes and
// read the result back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "platform/kernel/module.h"
#include "tests/support/scratch_drive.h"

struct Conversion {
  int16_t result = 0;
  RecFile records;
  std::vector<int16_t> percents;  // what the status callback was given
};

class PlainTest : public ScratchDrive {
 protected:
  void SetUp() override;
  void TearDown() override;

  // True when nobody holds the file open (a share-exclusive open succeeds).
  bool closed(const std::string& rel) const;

  // Runs QX2RDR on the scratch file `in.txt` holding bytes, into `out.rec`.
  // stopAt >= 0: the status callback answers -128 from that call on; with
  // noStatus there is no callback at all.
  Conversion convert(const std::string& bytes, int32_t variant, int stopAt = -1, bool noStatus = false);
  // The same on a file that is there already (or not).
  Conversion convertFile(const std::string& inRel, int32_t variant, int stopAt = -1, bool noStatus = false);

  kern::ModuleHandle module_ = 0;
  ConverterEntryProc qx2rdr_ = nullptr;
  ReaderValidProc qx2valid_ = nullptr;
  unsigned blocksBefore_ = 0;
};

// The paragraphs of a record file: each one's text bytes, a page break shown
// as "\f"; text outside paragraphs is refused.
std::vector<std::string> paragraphsOf(const RecFile& file);
// The records in short, as "1:0 1000 300 1:1 ..." (group begin/end with
// their kind, the plain code for the rest).
std::string codesOf(const RecFile& file);

// iconv(3): text from one character set into another; fails the test when
// the text does not convert.
std::string iconvConvert(const std::string& text, const char* from, const char* to);
