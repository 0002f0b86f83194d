// The unit's bytes as the kit holds them: read from the unit only where
// something needs them, a run of sectors in one read, changed in memory, and
// written back in runs of the sectors that changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hfs/layout.h"
#include "platform/hfs/unit.h"

namespace hfs {

class DiskImage {
 public:
  // All of the bytes held at once, with no unit behind them (nothing is
  // written anywhere).
  void assign(std::vector<uint8_t> bytes);
  // The unit's bytes, none read yet; the unit stays the caller's and must
  // outlive the image's use.
  void attach(UnitDevice& dev);
  void clear();

  uint64_t size() const { return size_; }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }

  // Makes bytes [offset, offset + n) those of the unit where none are held
  // yet, reading each run of missing sectors at once, and with it what is
  // missing of the readAhead bytes from offset. False when the range passes
  // the end or the unit cannot be read.
  bool need(uint64_t offset, uint64_t n, uint64_t readAhead = 0);
  // Takes sectors into memory without reading them, zeroed: the caller means
  // to set them whatever the unit holds there; writeChanges writes them.
  void claim(uint64_t offset, uint64_t n);
  // Sectors someone else writes to the unit (a new file's forks):
  // writeChanges leaves them alone until release, after which they are read
  // from the unit again when needed.
  void hold(uint64_t offset, uint64_t n);
  void release(uint64_t offset, uint64_t n);
  // Writes every sector changed since it was read, and every claimed one,
  // in runs, the sectors of `last` after all others; then syncs the unit.
  bool writeChanges(const std::vector<uint32_t>& last);
  // The unit's bytes again where they were changed; claimed and held
  // sectors are let go.
  void revert();

 private:
  enum class Sector : uint8_t { ABSENT, READ, CLAIMED, HELD };
  bool writeRun(uint32_t first, uint32_t count);

  UnitDevice* dev_ = nullptr;
  uint64_t size_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
  std::unique_ptr<uint8_t[]> unit_;  // what the unit holds, for the sectors read
  std::vector<Sector> sectors_;
};

}  // namespace hfs
