// A scratch host directory mapped as drive D: for the kernel's DOS paths.
#pragma once
#include <string>

class ScratchDrive {
 public:
  ScratchDrive();
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;
  void write(const std::string& rel, const std::string& bytes) const;
  void mkdir(const std::string& rel) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};
