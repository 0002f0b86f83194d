// A scratch host directory mapped as drive D:, which is also TEMP.
#pragma once
#include <gtest/gtest.h>

#include <string>

class ScratchDrive : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a name below the scratch directory, and its DOS path.
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  static std::string dos(const std::string& rel) { return "D:\\" + rel; }
  void writeHost(const std::string& rel, const std::string& bytes) const;
  std::string readHost(const std::string& rel) const;
  bool existsHost(const std::string& rel) const;

  std::string root_;
};
