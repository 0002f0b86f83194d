// A scratch host directory mapped as drive D:, holding the Windows
// directory (D:\WIN, home of KV.INI) and the program directory (D:\PROG,
// where converter modules are looked for).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  void writeHost(const std::string& rel, const std::string& bytes) const;
  std::string readHost(const std::string& rel) const;
  bool existsHost(const std::string& rel) const;

  // DOS paths inside the scratch drive.
  static std::string dos(const std::string& rel);  // "D:\" + rel
  static constexpr const char* PROGRAM_DIR = "D:\\PROG\\";
  static constexpr const char* LOG_PATH = "D:\\PROG\\KV.LOG";
  static constexpr const char* INI_PATH = "D:\\WIN\\KV.INI";

  // The log's lines after its two header lines, time stamps removed.
  std::vector<std::string> logEvents() const;

  std::string root_;
};
