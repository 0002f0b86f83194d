// A scratch world for the engine: a host directory mapped as drive D:, a
// program directory, a Windows directory, TEMP, and HFS floppy images made
// by our formatter mapped as units 0 (A:) and 1 (B:).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/hfs/hfs.h"
#include "shell/pane_errors.h"

using Bytes = std::vector<uint8_t>;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a name below the drive D: directory.
  std::string pc(const std::string& rel) const { return root_ + "/pc/" + rel; }
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  std::string progDir() const { return root_ + "/prog"; }
  std::string tempDir() const { return root_ + "/temp"; }

  // A new empty volume from our formatter, mapped as the unit.
  std::string macImage(const std::string& name, const char* label = "Test Disk", int unit = 0);
  void mountUnit(int unit = 0);
  // Kit helpers over the mounted unit.
  uint32_t macCreate(uint32_t parent, const std::string& name, const Bytes& data,
                     const Bytes& rsrc = {}, const char* typeCreator = "TEXTttxt");
  uint32_t macFolder(uint32_t parent, const std::string& name);
  std::vector<MacDirEntry> macList(uint32_t folder);
  // The entry of that name in the folder (mounting the unit first), if any.
  bool macFind(uint32_t folder, const std::string& name, MacDirEntry* out, int unit = 0);
  Bytes macFork(uint32_t folder, const std::string& name, bool rsrc, int unit = 0);

  // The pane and disk errors reported since SetUp.
  std::vector<std::pair<PaneErrorBox, int>> errors;

  std::string root_;
};

Bytes readHostFile(const std::string& path);
void writeHostFile(const std::string& path, const Bytes& bytes);
void writeHostFile(const std::string& path, const std::string& text);
bool hostExists(const std::string& path);
Bytes patternBytes(size_t size, uint32_t seed);
Bytes textBytes(const std::string& s);
