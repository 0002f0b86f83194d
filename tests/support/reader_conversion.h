// A reader's format code run on a file of the scratch drive as the reader
// library's entry runs it, and the records it wrote read back (header only:
// the programs that use it link the reader framework themselves).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/recfile_print.h"
#include "platform/kernel/memory.h"
#include "tests/support/record_lines.h"
#include "tests/support/records.h"
#include "tests/support/scratch_drive.h"

struct ReaderConversion {
  int16_t result = 0;
  RecFile records;
  std::vector<std::string> lines;  // one record a line, without indentation
  std::string text;                // as kvdump --text shows it
};

// Converts the DOS path input into output through a library's dispatcher
// (fmtDispatch or fmtDispatchB), with the progress callback when given.
inline ReaderConversion convertThroughReader(RdrDispatchProc dispatch, const std::string& input,
                                             const std::string& output, ConversionStatusProc status = nullptr) {
  ConversionBlock block = {};
  block.inputPath = input.c_str();
  block.outputPath = output.c_str();
  block.statusProc = status;
  ReaderConversion c;
  c.result = rdrConvert(dispatch, &block);
  recFileRead(output.c_str(), &c.records);
  c.lines = recordLines(c.records);
  c.text = recFileText(c.records);
  return c;
}

// A conversion that succeeded with the document group closed.
inline void expectWholeDocument(const ReaderConversion& c) {
  EXPECT_EQ(c.result, 0);
  EXPECT_FALSE(c.lines.empty());
  if (!c.lines.empty()) {
    EXPECT_EQ(c.lines.back(), "REC_GROUP_END GROUP_DOCUMENT");
  }
}

// A conversion of a cut or damaged file that ended soundly: success or the
// code of a damaged file (one that ends early included), the records file
// whole, and on success groups that nest.
inline void expectEndedSoundly(const ReaderConversion& c, const std::string& what) {
  EXPECT_TRUE(c.result == 0 || c.result == ERR_DAMAGED) << what << ": " << c.result;
  EXPECT_EQ(c.records.result, 0) << what;
  if (c.result == 0) {
    EXPECT_TRUE(recordsNest(c.records)) << what;
  }
}

// The scratch drive, checking that every test gives back each memory block
// it made: a conversion, failed or not, leaves none behind.
class BlockCountingDrive : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    blocks_ = kern::globalBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(kern::globalBlockCount(), blocks_);
    ScratchDrive::TearDown();
  }

 private:
  unsigned blocks_ = 0;
};
