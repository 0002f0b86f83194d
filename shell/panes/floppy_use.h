// Which pane holds each floppy drive open, and how: one word for A: and one
// for B:, the low byte the left pane's, the high byte the right pane's; in
// each byte 1 = open as a PC drive, 2 = open as a Macintosh volume.
#pragma once
#include <cstdint>

enum : uint16_t {
  FLOPPY_LEFT_PC = 0x001,
  FLOPPY_LEFT_MAC = 0x002,
  FLOPPY_RIGHT_PC = 0x100,
  FLOPPY_RIGHT_MAC = 0x200,
};

// The word of a drive (1 = A:); 0 for drives without one.
uint16_t floppyUse(int drive);
// Adds bits to a drive's word; nothing for drives without one.
void floppyUseSet(int drive, uint16_t bits);
// Clears that side's byte in both words ('L' or 'R').
void floppyUseClear(char side);
// The highest of B: and A: open as a Macintosh volume in either pane, 0 if none.
int floppyMacDrive();
// 'R' or 'L' for the pane that has a Macintosh volume open (B: first, the
// right pane first within a drive); 0 if none.
char floppyMacSide();
// Both words back to 0 (tests).
void floppyUseReset();
