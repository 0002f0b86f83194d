// Drive types, the probe of a unit's disk, and the DOS drive shaped like a
// 1.44 MB disk.
#include <sys/stat.h>

#include <memory>

#include "platform/bytes/cursor.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/hfs.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/unit.h"
#include "platform/hfs/volume.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/settings.h"

using namespace hfs;

namespace {

// A DOS boot sector: a jump (short, then a NOP, or near), then a BIOS
// parameter block of 512-byte sectors.
constexpr uint8_t JMP_SHORT = 0xEB, NOP = 0x90, JMP_NEAR = 0xE9;
constexpr size_t BPB_BYTES_PER_SECTOR = 11, BPB_MEDIA = 21;
constexpr uint8_t FIRST_MEDIA = 0xF0;  // media descriptors run F0 to FF

bool looksLikeFat(const uint8_t* boot) {
  ByteCursor c(boot, SECTOR);
  uint8_t jump = c.u8();
  c.skip(1);
  uint8_t nop = c.u8();
  if (!((jump == JMP_SHORT && nop == NOP) || jump == JMP_NEAR)) return false;
  c.seek(BPB_BYTES_PER_SECTOR);
  uint16_t bytesPerSector = c.u16le();
  uint8_t perCluster = c.u8();
  uint16_t reserved = c.u16le();
  uint8_t fats = c.u8();
  c.seek(BPB_MEDIA);
  uint8_t media = c.u8();
  bool pow2 = perCluster != 0 && (perCluster & (perCluster - 1)) == 0;
  return c.ok() && bytesPerSector == 512 && pow2 && reserved >= 1 && fats >= 1 && fats <= 2 && media >= FIRST_MEDIA;
}

}  // namespace

int hfsBiosDriveType(int unit) { return kern::settingFloppyDevice(unit).empty() ? HFS_DRIVE_NONE : HFS_DRIVE_144; }

int hfsFirstHdFloppy() {
  for (int unit = 0; unit < kern::FLOPPY_UNITS; ++unit) {
    int type = hfsBiosDriveType(unit);
    if (type >= HFS_DRIVE_144 && type <= HFS_DRIVE_HD_LAST) return unit;
  }
  return -1;
}

int hfsFindHdDriveLetter() {
  // A 1.44 MB disk: one sector per cluster, and about 2,880 clusters.
  constexpr uint32_t MIN_CLUSTERS = 2561, MAX_CLUSTERS = 3071;
  for (int drive = kern::DRIVE_C; drive < kern::DRIVE_COUNT; ++drive) {  // C: to Y:
    kern::DosDiskSpace space{};
    if (kern::dosDiskFreeSpace(drive, &space) != 0) continue;
    if (space.sectorsPerCluster == 1 && space.totalClusters >= MIN_CLUSTERS && space.totalClusters <= MAX_CLUSTERS)
      return drive - 1;
  }
  return -1;
}

int hfsProbeDrive(int unit) {
  UnitDevice dev;
  switch (dev.open(unit)) {
    case UnitOpen::OK: break;
    case UnitOpen::NO_UNIT: return HFS_PROBE_NOT_HD;
    case UnitOpen::NO_DISK: return HFS_PROBE_NO_DISK;
    case UnitOpen::FAILED:
    case UnitOpen::BUSY: return HFS_PROBE_UNREADABLE;
  }
  if (dev.size() != FLOPPY_BYTES) return HFS_PROBE_UNREADABLE;
  bool fat = false;
  {
    // Every sector must read; the volume then reads what it looks at from
    // the unit, as a mounted one does, not a copy of the whole disk.
    std::unique_ptr<uint8_t[]> image(new uint8_t[FLOPPY_BYTES]);  // the read fills it
    if (!dev.read(0, image.get(), FLOPPY_BYTES)) return HFS_PROBE_UNREADABLE;
    fat = looksLikeFat(image.get());
  }
  int protect = dev.readOnly() ? HFS_PROBE_WRITE_PROTECTED : 0;
  Volume v;
  if (v.mount(dev) && openTree(v, TreeKind::CATALOG)) {
    if (v.locked()) protect = HFS_PROBE_WRITE_PROTECTED;
    return HFS_PROBE_MAC + protect;
  }
  return fat ? HFS_PROBE_DOS + protect : HFS_PROBE_UNREADABLE;
}

int hfsSameDisk(int unitA, int unitB) {
  if (unitA == unitB) return 1;
  const std::string& a = kern::settingFloppyDevice(unitA);
  const std::string& b = kern::settingFloppyDevice(unitB);
  struct stat sa, sb;
  if (a.empty() || b.empty() || stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return 0;
  if (S_ISBLK(sa.st_mode) && S_ISBLK(sb.st_mode)) return sa.st_rdev == sb.st_rdev ? 1 : 0;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
}
