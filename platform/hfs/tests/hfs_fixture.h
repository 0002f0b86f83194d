// A scratch directory with floppy images mapped as unit 0, and the
// hfsutils peer run as a separate program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hfs/hfs.h"

using Bytes = std::vector<uint8_t>;

class HfsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return root_ + "/" + name; }
  // A new volume from our formatter, mapped as unit 0 and mounted.
  std::string formatted(const std::string& name, const char* label = "Test Disk");
  void mapUnit(const std::string& image, int unit = 0);
  void mount(int unit = 0);

  // Kit round trips.
  uint32_t createFile(uint32_t parent, const std::string& name, const Bytes& data,
                      const Bytes& rsrc = {}, const char* typeCreator = "TEXTttxt");
  uint32_t createFolder(uint32_t parent, const std::string& name);
  std::vector<MacDirEntry> list(uint32_t folder);
  // A copy of the entry of that name, so it outlives the listing.
  std::optional<MacDirEntry> find(const std::vector<MacDirEntry>& entries, const std::string& name);
  // Reads a fork of a file of the folder last listed.
  Bytes readFork(uint32_t fileId, bool rsrc);

  std::string root_;
};

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
Bytes pattern(size_t size, uint32_t seed);

// hfsutils, when installed.
bool peerAvailable();
// Runs a program with HOME set to the test's directory (hmount keeps its
// state there); its standard output goes to *out. Returns the exit status.
int runPeer(const std::string& home, const std::vector<std::string>& argv, std::string* out = nullptr);
