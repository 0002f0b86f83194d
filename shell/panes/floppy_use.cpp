#include "shell/panes/floppy_use.h"

namespace {

uint16_t table[2];

}  // namespace

uint16_t floppyUse(int drive) { return drive == 1 || drive == 2 ? table[drive - 1] : 0; }

void floppyUseSet(int drive, uint16_t bits) {
  if (drive == 1 || drive == 2) table[drive - 1] = static_cast<uint16_t>(table[drive - 1] | bits);
}

void floppyUseClear(char side) {
  uint16_t keep = side == 'L' ? 0xFF00 : side == 'R' ? 0x00FF : 0xFFFF;
  for (uint16_t& w : table) w = static_cast<uint16_t>(w & keep);
}

int floppyMacDrive() {
  for (int drive = 2; drive >= 1; --drive)
    if (floppyUse(drive) & (FLOPPY_LEFT_MAC | FLOPPY_RIGHT_MAC)) return drive;
  return 0;
}

char floppyMacSide() {
  for (int drive = 2; drive >= 1; --drive) {
    if (floppyUse(drive) & FLOPPY_RIGHT_MAC) return 'R';
    if (floppyUse(drive) & FLOPPY_LEFT_MAC) return 'L';
  }
  return 0;
}

void floppyUseReset() { table[0] = table[1] = 0; }
