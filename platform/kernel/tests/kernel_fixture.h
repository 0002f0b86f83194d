// A scratch host directory mapped as drive D:, with the kernel's settings
// pointed at it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a name below the scratch directory.
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  void writeHost(const std::string& rel, const std::string& bytes) const;
  std::string readHost(const std::string& rel) const;

  std::string root_;
};

// Runs f in a child process without root's privileges (so permission checks
// apply); returns the child's exit status, 0 when f returned true.
int runUnprivileged(const std::function<bool()>& f);
