// A fresh host directory mapped as drive D: for one test: also TEMP (D:\)
// and the Windows directory, with the kernel's settings reloaded over it
// and its injected faults cleared; all of it undone when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ScratchDrive : public ::testing::Test {
 protected:
  // windowsDir: the Windows directory (KALVEX_WINDIR) as a folder made
  // below the scratch directory, or "" for the scratch directory itself.
  explicit ScratchDrive(std::string windowsDir = "") : windowsDir_(std::move(windowsDir)) {}

  void SetUp() override;
  void TearDown() override;

  // Host path of a name below the scratch directory, and its DOS path
  // ("sub/a.txt" is "D:\sub\a.txt").
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  static std::string dos(const std::string& rel);

  void writeHost(const std::string& rel, const std::string& bytes) const;
  void writeHost(const std::string& rel, const std::vector<uint8_t>& bytes) const;
  std::string readHost(const std::string& rel) const;
  bool existsHost(const std::string& rel) const;
  void makeHostDir(const std::string& rel) const;
  // Names in the scratch directory itself, sorted (to find leftovers).
  std::vector<std::string> files() const;

  std::string root_;

 private:
  std::string windowsDir_;
};

// The same with the Windows directory in a folder of its own, "win"
// (D:\win), so that what the kernel keeps there stands apart.
class ScratchDriveWithWindir : public ScratchDrive {
 protected:
  ScratchDriveWithWindir() : ScratchDrive("win") {}
};
