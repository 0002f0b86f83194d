// A mounted HFS volume held in memory: what was read of the image, its
// master directory block and the volume bitmap. Every operation works on
// this copy; the kit writes it back only when the whole operation has
// succeeded.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hfs/image.h"
#include "platform/hfs/layout.h"

namespace hfs {

struct Extent {
  uint16_t start = 0;
  uint16_t count = 0;
};
using ExtentRecord = std::array<Extent, 3>;

// The blocks an extent record maps.
uint32_t extentBlocks(const ExtentRecord& rec);

// The master directory block's fields that the kit reads or keeps up.
struct Mdb {
  uint32_t crDate = 0, lsMod = 0;
  uint16_t atrb = 0, nmFls = 0, vbmSt = 0, allocPtr = 0, nmAlBlks = 0;
  uint32_t alBlkSiz = 0, clpSiz = 0;
  uint16_t alBlSt = 0;
  uint32_t nxtCNID = 0;
  uint16_t freeBks = 0;
  uint8_t vnLen = 0;
  uint8_t vn[27] = {};
  uint32_t wrCnt = 0, xtClpSiz = 0, ctClpSiz = 0;
  uint16_t nmRtDirs = 0;
  uint32_t filCnt = 0, dirCnt = 0;
  uint32_t xtFlSize = 0;
  ExtentRecord xtExtRec{};
  uint32_t ctFlSize = 0;
  ExtentRecord ctExtRec{};
};

// Why a unit's volume cannot be used when the unit cannot be read.
inline constexpr char UNREADABLE[] = "the disk cannot be read";

void readExtentRecord(const uint8_t* p, ExtentRecord* rec);  // 12 measured bytes
void writeExtentRecord(uint8_t* p, const ExtentRecord& rec);

class Volume {
 public:
  // Takes the image's bytes and checks the master directory block; false
  // (with error()) when they do not hold an HFS volume the kit can use.
  bool load(std::vector<uint8_t> image);
  // The same for the volume on a unit, of which it reads the master
  // directory block and the bitmap; the rest is read when needed.
  bool mount(UnitDevice& dev);
  // Back to what the unit holds, after a change that failed.
  bool reload();
  // Master directory block and bitmap counts back into the image (both
  // copies of the block).
  void storeMdb();

  DiskImage& image() { return img_; }
  const DiskImage& image() const { return img_; }
  // Reads the blocks [start, start + count) when they are not held yet,
  // with what is missing of the readAhead blocks from start; false (with
  // error()) when the unit cannot be read.
  bool needBlocks(uint32_t start, uint32_t count, uint32_t readAhead = 0);
  Mdb& mdb() { return mdb_; }
  const Mdb& mdb() const { return mdb_; }
  // A volume locked by its lock bits takes no changes.
  bool locked() const;
  uint32_t blockSize() const { return mdb_.alBlkSiz; }
  uint32_t blockCount() const { return mdb_.nmAlBlks; }
  // Byte offset of an allocation block in the image (the block is known valid).
  uint64_t blockOffset(uint32_t block) const;
  bool extentValid(const Extent& e) const;
  // Sector numbers of the two copies of the master directory block.
  uint32_t altMdbSector() const { return static_cast<uint32_t>(img_.size() / SECTOR) - 2; }

  // Volume bitmap.
  bool blockUsed(uint32_t block) const;
  void markBlocks(uint32_t start, uint32_t count, bool used);
  uint32_t freeBlockCount() const;
  // The largest run of free blocks; 0 when none.
  uint32_t largestFreeRun(uint32_t* start) const;
  // The first run of count free blocks; false when there is none.
  bool findFreeRun(uint32_t count, uint32_t* start) const;
  // The free blocks of the three largest runs: what one fork's extent
  // record can be given, and, split between them, what both forks of a
  // file can.
  uint32_t roomInThreeRuns() const;
  // Takes count free blocks for a fork in at most three runs: the first
  // run that holds them all, else the largest runs, the last piece from the
  // first run that holds it. False, with nothing taken, when three runs
  // cannot hold them.
  bool takeRuns(uint32_t count, ExtentRecord* out);
  // Blocks taken for new contents, zeroed without reading them: written
  // with the change, or, held, by the writer of a new file's forks.
  void zeroBlocks(uint32_t start, uint32_t count);
  void holdBlocks(uint32_t start, uint32_t count);

  // Records why the volume cannot be used; always false.
  bool fail(const std::string& why);
  // The same for a unit that could not be read.
  bool failRead();
  const std::string& error() const { return error_; }
  bool unreadable() const { return unreadable_; }
  void clearError() {
    error_.clear();
    unreadable_ = false;
  }

 private:
  bool parseMdb();

  DiskImage img_;
  Mdb mdb_;
  std::string error_;
  bool unreadable_ = false;
};

}  // namespace hfs
