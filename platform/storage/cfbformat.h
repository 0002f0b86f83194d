// The compound file binary format: header and directory entry layout,
// special sector numbers. Fields are little-endian (platform/bytes). Engine-internal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bytes/bytes.h"

namespace kvstg::cfb {

inline constexpr uint8_t SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// A file shorter than this is never taken for a compound file.
inline constexpr size_t MIN_FILE_SIZE = 256;
inline constexpr size_t HEADER_SIZE = 512;

inline constexpr uint16_t MAJOR_VERSION_3 = 3;
inline constexpr uint16_t MAJOR_VERSION_4 = 4;
inline constexpr uint16_t MINOR_VERSION = 0x003E;
inline constexpr uint16_t BYTE_ORDER_MARK = 0xFFFE;
inline constexpr uint16_t SECTOR_SHIFT_3 = 9;   // 512-byte sectors
inline constexpr uint16_t SECTOR_SHIFT_4 = 12;  // 4,096-byte sectors
inline constexpr uint16_t MINI_SECTOR_SHIFT = 6;
inline constexpr uint32_t MINI_SECTOR_SIZE = 64;
// Streams below this size live in the mini stream.
inline constexpr uint32_t MINI_STREAM_CUTOFF = 4096;

// Header fields (byte offsets).
enum HeaderField : size_t {
  HDR_SIGNATURE = 0,
  HDR_CLSID = 8,
  HDR_MINOR_VERSION = 24,
  HDR_MAJOR_VERSION = 26,
  HDR_BYTE_ORDER = 28,
  HDR_SECTOR_SHIFT = 30,
  HDR_MINI_SECTOR_SHIFT = 32,
  HDR_DIR_SECTOR_COUNT = 40,
  HDR_FAT_SECTOR_COUNT = 44,
  HDR_FIRST_DIR_SECTOR = 48,
  HDR_TRANSACTION = 52,
  HDR_MINI_CUTOFF = 56,
  HDR_FIRST_MINIFAT_SECTOR = 60,
  HDR_MINIFAT_SECTOR_COUNT = 64,
  HDR_FIRST_DIFAT_SECTOR = 68,
  HDR_DIFAT_SECTOR_COUNT = 72,
  HDR_DIFAT = 76,
};
inline constexpr uint32_t HEADER_DIFAT_ENTRIES = 109;
static_assert(HDR_DIFAT + HEADER_DIFAT_ENTRIES * 4 == HEADER_SIZE);

// Sector numbers with a meaning of their own.
inline constexpr uint32_t MAX_REGULAR_SECTOR = 0xFFFFFFFA;
inline constexpr uint32_t DIFAT_SECTOR = 0xFFFFFFFC;
inline constexpr uint32_t FAT_SECTOR = 0xFFFFFFFD;
inline constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFE;
inline constexpr uint32_t FREE_SECTOR = 0xFFFFFFFF;
inline constexpr uint32_t NO_STREAM = 0xFFFFFFFF;

// Directory entries: 128 bytes each.
inline constexpr size_t DIR_ENTRY_SIZE = 128;
enum DirField : size_t {
  DIR_NAME = 0,          // 32 UTF-16 code units, NUL-terminated
  DIR_NAME_LENGTH = 64,  // bytes, the NUL included
  DIR_TYPE = 66,
  DIR_COLOR = 67,
  DIR_LEFT = 68,
  DIR_RIGHT = 72,
  DIR_CHILD = 76,
  DIR_CLSID = 80,
  DIR_STATE_BITS = 96,
  DIR_CREATED = 100,
  DIR_MODIFIED = 108,
  DIR_START_SECTOR = 116,
  DIR_STREAM_SIZE = 120,
};
static_assert(DIR_STREAM_SIZE + 8 == DIR_ENTRY_SIZE);
inline constexpr size_t MAX_NAME_UNITS = 31;  // without the NUL

enum EntryType : uint8_t { TYPE_UNUSED = 0, TYPE_STORAGE = 1, TYPE_STREAM = 2, TYPE_ROOT = 5 };
enum EntryColor : uint8_t { COLOR_RED = 0, COLOR_BLACK = 1 };

inline constexpr char16_t ROOT_NAME[] = u"Root Entry";

}  // namespace kvstg::cfb
