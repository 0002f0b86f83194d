/*
 * Keeps one process-wide last error, which file calls set on failure and callers read afterwards,
 * and folds host errno values into DOS codes.
 */
#include "platform/kernel/doserror.h"

#include <cerrno>

namespace kern {
namespace {
// A successful file call leaves the old code here, so it tells something only after a failure or
// short write.
uint16_t g_lastError = DOSERR_NONE;
}

uint16_t lastDosError() { return g_lastError; }
void setDosError(uint16_t code) { g_lastError = code; }

uint16_t dosErrorFromErrno(int err) {
  switch (err) {
    case 0: return DOSERR_NONE;
    case ENOENT: return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOSERR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return DOSERR_ACCESS_DENIED;
    case EROFS: return DOSERR_WRITE_PROTECTED;
    case EMFILE:
    case ENFILE: return DOSERR_TOO_MANY_OPEN;
    case ENOMEM: return DOSERR_NO_MEMORY;
    case EBADF: return DOSERR_INVALID_HANDLE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DOSERR_DISK_FULL;
    // dosRename catches EEXIST before this and reports DOSERR_ACCESS_DENIED.
    case EEXIST: return DOSERR_FILE_EXISTS;
    case EWOULDBLOCK: return DOSERR_SHARING_VIOLATION;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return DOSERR_NOT_READY;
    case EIO: return DOSERR_GENERAL_FAILURE;
    // An unlisted errno still becomes an error, never DOSERR_NONE.
    default: return DOSERR_ACCESS_DENIED;
  }
}

}  // namespace kern
