// A record stream on a spool file of the test's own, on the scratch drive,
// with helpers to emit codes and to read the spool back as records.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/common/memblock.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"
#include "tests/support/scratch_drive.h"

class ReaderDrive : public ScratchDrive {
 protected:
  // A file object open for reading and writing on a scratch file, made
  // when it is not there.
  SizedHandle openFile(const std::string& rel) const;
};

class RecordTest : public ReaderDrive {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Ends the stream and starts a new one on the emptied spool.
  void restart();
  int16_t put(int16_t code);
  int16_t put(int16_t code, int32_t value);
  int16_t putData(int16_t code, const void* data, const void* extra = nullptr);
  int16_t chars(const std::string& text);

  std::vector<uint8_t> spoolBytes() const;
  RecFile parsed() const;
  // Each record as kvdump shows it.
  std::vector<std::string> described() const;
  // Codes in short: "1:k" and "2:k" for group begin and end of kind k,
  // "100/n" for text of n bytes, the plain code for the rest.
  std::string summary() const;

  SizedHandle spool_ = 0;
  unsigned blocksBefore_ = 0;
};

// Reads a whole file object's file.
std::vector<uint8_t> readAllOf(SizedHandle file);
std::string summarize(const RecFile& file);
