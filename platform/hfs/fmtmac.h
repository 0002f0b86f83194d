// The formatter module FmtMac.DLL (fmtmac.so): its entry "mformat" and the
// commands it takes.
#pragma once
#include <cstdint>

inline constexpr const char* FMTMAC_MODULE = "FmtMac.DLL";
inline constexpr const char* FMTMAC_ENTRY = "mformat";

enum : int16_t {
  MFORMAT_BUILD = 1,   // value: the unit; data: the label (C string)
  MFORMAT_WRITE = 3,   // value: the sector to write, 0 to 2,879
  MFORMAT_VERIFY = 4,  // value: the sector to read back and compare
};

// Answers 0 for success.
using MformatProc = int16_t (*)(int16_t command, int16_t value, void* data);
