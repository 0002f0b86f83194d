// Outcome of every structured-storage call: 0 for success, else bit 31 set,
// the storage facility (3) in the high word and a small code in the low one.
// The low words are the numbers callers show and pass on.
#pragma once
#include <cstdint>

namespace kvstg {

using Status = uint32_t;

inline constexpr Status STATUS_OK = 0;

inline constexpr bool failed(Status s) { return (s & 0x80000000u) != 0; }
inline constexpr Status storageFailure(uint16_t code) { return 0x80030000u | code; }

inline constexpr Status STATUS_INVALID_FUNCTION = storageFailure(0x0001);
inline constexpr Status STATUS_FILE_NOT_FOUND = storageFailure(0x0002);
inline constexpr Status STATUS_PATH_NOT_FOUND = storageFailure(0x0003);
inline constexpr Status STATUS_TOO_MANY_OPEN_FILES = storageFailure(0x0004);
inline constexpr Status STATUS_ACCESS_DENIED = storageFailure(0x0005);
inline constexpr Status STATUS_INSUFFICIENT_MEMORY = storageFailure(0x0008);
inline constexpr Status STATUS_INVALID_POINTER = storageFailure(0x0009);
inline constexpr Status STATUS_WRITE_FAULT = storageFailure(0x001D);
inline constexpr Status STATUS_READ_FAULT = storageFailure(0x001E);
inline constexpr Status STATUS_SHARE_VIOLATION = storageFailure(0x0020);
inline constexpr Status STATUS_LOCK_VIOLATION = storageFailure(0x0021);
inline constexpr Status STATUS_FILE_EXISTS = storageFailure(0x0050);
inline constexpr Status STATUS_INVALID_PARAMETER = storageFailure(0x0057);
inline constexpr Status STATUS_MEDIUM_FULL = storageFailure(0x0070);
inline constexpr Status STATUS_NOT_COMPOUND_FILE = storageFailure(0x00FB);
inline constexpr Status STATUS_INVALID_NAME = storageFailure(0x00FC);
inline constexpr Status STATUS_INVALID_FLAG = storageFailure(0x00FF);
inline constexpr Status STATUS_REVERTED = storageFailure(0x0102);
inline constexpr Status STATUS_FILE_CORRUPT = storageFailure(0x0109);
inline constexpr Status STATUS_TOO_LARGE = storageFailure(0x0111);

// A short English description ("the file is damaged"), for tools and logs.
const char* statusText(Status s);

}  // namespace kvstg
