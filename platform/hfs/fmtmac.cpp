// The formatter module: builds an empty volume for a unit, then writes and
// verifies it one sector at a time as the caller asks.
#include "platform/hfs/fmtmac.h"

#include <cstring>
#include <vector>

#include "platform/hfs/format.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/macname.h"
#include "platform/hfs/unit.h"

namespace {

enum : int16_t {
  FMT_BAD_COMMAND = 1,
  FMT_NOT_BUILT = 2,
  FMT_PROTECTED = 3,
  FMT_IO = 4,
  FMT_MISMATCH = 5,
  FMT_BAD_LABEL = 6,
};

// The volume being formatted, from the build command to the last verify.
struct Format {
  std::vector<uint8_t> image;
  hfs::UnitDevice dev;
};

Format& format() {
  static Format f;
  return f;
}

int16_t build(int unit, const char* label) {
  Format& f = format();
  f.image.clear();
  if (f.dev.open(unit) != hfs::UnitOpen::OK) return FMT_IO;
  if (f.dev.readOnly()) return FMT_PROTECTED;
  if (f.dev.size() != hfs::FLOPPY_BYTES) return FMT_IO;
  if (!hfs::buildEmptyVolume(label, hfs::macTimeNow(), &f.image)) return FMT_BAD_LABEL;
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t mformat(int16_t command, int16_t value, void* data) {
  Format& f = format();
  if (command == MFORMAT_BUILD) return build(value, static_cast<const char*>(data));
  if (command != MFORMAT_WRITE && command != MFORMAT_VERIFY) return FMT_BAD_COMMAND;
  if (f.image.empty() || !f.dev.isOpen()) return FMT_NOT_BUILT;
  if (value < 0 || static_cast<uint32_t>(value) >= hfs::FLOPPY_SECTORS) return FMT_BAD_COMMAND;
  uint64_t off = uint64_t(value) * hfs::SECTOR;
  const uint8_t* want = f.image.data() + off;
  if (command == MFORMAT_WRITE) {
    if (!f.dev.write(off, want, hfs::SECTOR)) return FMT_IO;
    if (static_cast<uint32_t>(value) == hfs::FLOPPY_SECTORS - 1 && !f.dev.sync()) return FMT_IO;
    return 0;
  }
  uint8_t got[hfs::SECTOR];
  if (!f.dev.read(off, got, sizeof got)) return FMT_IO;
  return std::memcmp(got, want, sizeof got) == 0 ? 0 : FMT_MISMATCH;
}
