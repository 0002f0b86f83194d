// DOS extended error codes, as the kernel's file calls report them.
#pragma once
#include <cstdint>

namespace kern {

enum DosError : uint16_t {
  DOSERR_NONE = 0,
  DOSERR_INVALID_FUNCTION = 1,
  DOSERR_FILE_NOT_FOUND = 2,
  DOSERR_PATH_NOT_FOUND = 3,
  DOSERR_TOO_MANY_OPEN = 4,
  DOSERR_ACCESS_DENIED = 5,
  DOSERR_INVALID_HANDLE = 6,
  DOSERR_NO_MEMORY = 8,
  DOSERR_BAD_FORMAT = 11,
  DOSERR_INVALID_ACCESS = 12,
  DOSERR_INVALID_DRIVE = 15,
  DOSERR_CURRENT_DIRECTORY = 16,
  DOSERR_NO_MORE_FILES = 18,
  DOSERR_WRITE_PROTECTED = 19,
  DOSERR_NOT_READY = 21,
  DOSERR_WRITE_FAULT = 29,
  DOSERR_READ_FAULT = 30,
  DOSERR_GENERAL_FAILURE = 31,
  DOSERR_SHARING_VIOLATION = 32,
  DOSERR_LOCK_VIOLATION = 33,
  DOSERR_DISK_FULL = 39,
  DOSERR_FILE_EXISTS = 80,
  DOSERR_CANNOT_MAKE = 82,
};

// The extended error of the last kernel call that reports one.
uint16_t lastDosError();
void setDosError(uint16_t code);
// Maps a host errno onto the DOS error a DOS program would have seen.
uint16_t dosErrorFromErrno(int err);

}  // namespace kern
