#include "shell/panes/floppy_use.h"

namespace {

uint16_t table[2];

}  // namespace

uint16_t floppyUse(int drive) { return drive == 1 || drive == 2 ? table[drive - 1] : 0; }

void floppyUseSet(int drive, uint16_t bits) {
  if (drive == 1 || drive == 2) table[drive - 1] = static_cast<uint16_t>(table[drive - 1] | bits);
}

void floppyUseClear(char side) {
  // The left pane's bits are the low byte, the right pane's the high.
  constexpr uint16_t LEFT_BITS = 0x00FF, RIGHT_BITS = 0xFF00;
  uint16_t keep = side == 'L' ? RIGHT_BITS : side == 'R' ? LEFT_BITS : LEFT_BITS | RIGHT_BITS;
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
