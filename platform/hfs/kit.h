// The kit's state between calls: the mounted unit, its volume, the folder
// loaded into the entry buffer, the fork being read and the file being
// written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hfs/catalog.h"
#include "platform/hfs/unit.h"
#include "platform/hfs/volume.h"

namespace hfs {

// A fork is read from the disk a run of blocks at a time, into its own
// buffer: outside a change the volume copy holds nothing the disk does not.
struct ForkReader {
  bool open = false;
  bool rsrc = false;
  std::vector<Extent> extents;
  uint32_t length = 0;
  uint32_t pos = 0;
  std::vector<uint8_t> run;  // the disk's bytes from runOffset
  uint64_t runOffset = 0;
};

// A new fork's blocks go to the disk a run at a time, straight from the
// writer's buffer; the last run takes the zeros after the fork's end with it.
struct ForkWriter {
  bool open = false;
  ExtentRecord runs;  // the fork's blocks, in the fork's order
  uint32_t length = 0;
  uint32_t pos = 0;
  uint32_t sent = 0;             // bytes of the run on the disk
  std::vector<uint8_t> pending;  // the bytes from sent to pos
};

struct Kit {
  uint8_t* entries = nullptr;  // HFS_MAX_ENTRIES slots of HFS_ENTRY_SLOT bytes
  std::vector<uint8_t> ownEntries;
  UnitDevice dev;
  Volume vol;
  bool mounted = false;
  uint32_t loadedFolder = 0;
  int loadedCount = 0;
  ForkReader reader;
  ForkWriter dataWriter, rsrcWriter;
  // The new file's catalog entry waits in the volume copy until its forks
  // are on the disk.
  bool createPending = false;
  // The catalog entry of the file whose fork was opened last, for its other
  // fork; good until the next change or mount.
  bool fileKnown = false;
  CatEntry file;
  std::string error;
};

Kit& kit();
// Records the failure's message and returns the result.
int kitFail(int result, const std::string& why);

}  // namespace hfs
