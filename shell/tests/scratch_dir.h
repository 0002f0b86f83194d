// A scratch host directory mapped as drive D:, holding the Windows
// directory (D:\WIN, home of KV.INI) and the program directory (D:\PROG,
// where converter modules are looked for).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_drive.h"

class ScratchDirTest : public ScratchDrive {
 protected:
  ScratchDirTest() : ScratchDrive("WIN") {}
  void SetUp() override;

  // DOS paths inside the scratch drive.
  static constexpr const char* PROGRAM_DIR = "D:\\PROG\\";
  static constexpr const char* LOG_PATH = "D:\\PROG\\KV.LOG";
  static constexpr const char* INI_PATH = "D:\\WIN\\KV.INI";

  // The log's lines after its two header lines, time stamps removed.
  std::vector<std::string> logEvents() const;
};

// The same with the format table built over the program directory, which
// holds no module (every format there, none installed), freed at the end.
class ScratchDirTableTest : public ScratchDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};
