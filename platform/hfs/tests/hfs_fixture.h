// Floppy images on the scratch drive, mapped as unit 0, and kit round
// trips over the mounted volume.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hfs/hfs.h"
#include "tests/support/host_files.h"
#include "tests/support/scratch_drive.h"

using Bytes = std::vector<uint8_t>;

class HfsTest : public ScratchDrive {
 protected:
  void SetUp() override;
  void TearDown() override;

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
};

Bytes pattern(size_t size, uint32_t seed);

// hfsutils, the peer: whether all its programs are installed, and one of
// them run with HOME set to the test's directory (hmount keeps its state
// there) and TZ=UTC; its standard output goes to *out. Returns its exit status.
bool peerAvailable();
int runPeer(const std::string& home, const std::vector<std::string>& argv, std::string* out = nullptr);
