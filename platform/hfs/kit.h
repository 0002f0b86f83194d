// The kit's state between calls: the mounted unit, its volume, the folder
// loaded into the entry buffer, the fork being read and the file being
// written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hfs/unit.h"
#include "platform/hfs/volume.h"

namespace hfs {

struct ForkReader {
  bool open = false;
  bool rsrc = false;
  std::vector<Extent> extents;
  uint32_t length = 0;
  uint32_t pos = 0;
};

struct ForkWriter {
  bool open = false;
  Extent run;  // the fork's blocks, contiguous
  uint32_t length = 0;
  uint32_t pos = 0;
};

struct Kit {
  uint8_t* entries = nullptr;  // HFS_MAX_ENTRIES slots of HFS_ENTRY_SLOT bytes
  std::vector<uint8_t> ownEntries;
  UnitDevice dev;
  Volume vol;
  std::vector<uint8_t> disk;  // the image as the unit holds it
  bool mounted = false;
  uint32_t loadedFolder = 0;
  int loadedCount = 0;
  ForkReader reader;
  ForkWriter dataWriter, rsrcWriter;
  std::string error;
};

Kit& kit();
// Records the failure's message and returns the result.
int kitFail(int result, const std::string& why);

}  // namespace hfs
