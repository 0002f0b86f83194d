// Floppy images on the scratch drive, mapped as BIOS units, and kit round
// trips over the mounted volume. The disk's own tests use it, and so do the
// tests of the shell and the tools that reach a Macintosh disk (the library
// kvhfstestkit, with the MacBinary files of macbinary.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/hfs/catalog.h"
#include "platform/hfs/hfs.h"
#include "tests/support/host_files.h"
#include "tests/support/scratch_drive.h"

using Bytes = std::vector<uint8_t>;

// A new empty volume from our formatter, written to a host file.
void writeEmptyVolume(const std::string& path, const char* label = "Test Disk");

class HfsTest : public ScratchDrive {
 protected:
  // windowsDir: as the scratch drive's.
  explicit HfsTest(std::string windowsDir = "") : ScratchDrive(std::move(windowsDir)) {}
  void SetUp() override;
  void TearDown() override;

  // A new empty volume in the scratch directory, mapped as the unit.
  std::string macImage(const std::string& name, const char* label = "Test Disk", int unit = 0);
  // The same as unit 0, mounted.
  std::string formatted(const std::string& name, const char* label = "Test Disk");
  void mapUnit(const std::string& image, int unit = 0);
  void mount(int unit = 0);

  // Kit round trips.
  uint32_t createFile(uint32_t parent, const std::string& name, const Bytes& data, const Bytes& rsrc = {},
                      const char* typeCreator = "TEXTttxt");
  uint32_t createFolder(uint32_t parent, const std::string& name);
  std::vector<MacDirEntry> list(uint32_t folder);
  // A copy of the entry of that name, so it outlives the listing.
  std::optional<MacDirEntry> find(const std::vector<MacDirEntry>& entries, const std::string& name);
  // Reads a fork of a file of the folder last listed.
  Bytes readFork(uint32_t fileId, bool rsrc);
  // The catalog's record of the file or folder of that name in the folder,
  // from the mounted volume.
  hfs::CatEntry catalogEntry(uint32_t folder, const std::string& name);
};

Bytes pattern(size_t size, uint32_t seed);

// hfsutils, the peer: whether all its programs are installed, and one of
// them run with HOME set to the test's directory (hmount keeps its state
// there) and TZ=UTC; its standard output goes to *out. Returns its exit status.
bool peerAvailable();
int runPeer(const std::string& home, const std::vector<std::string>& argv, std::string* out = nullptr);
