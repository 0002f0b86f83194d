/*
 * Turns a status into fixed text by a linear search of a small table, falling back on the failure
 * bit for codes the table does not list.
 */
#include "platform/storage/status.h"

namespace kvstg {
namespace {

struct StatusName {
  Status status;
  const char* text;
};

// Each text is a string literal, so callers may keep the returned pointer and must not free it.
constexpr StatusName STATUS_TEXTS[] = {
    {STATUS_OK, "no error"},
    {STATUS_INVALID_FUNCTION, "invalid operation"},
    {STATUS_FILE_NOT_FOUND, "not found"},
    {STATUS_PATH_NOT_FOUND, "path not found"},
    {STATUS_TOO_MANY_OPEN_FILES, "too many open files"},
    {STATUS_ACCESS_DENIED, "access denied"},
    {STATUS_INSUFFICIENT_MEMORY, "out of memory"},
    {STATUS_INVALID_POINTER, "invalid pointer"},
    {STATUS_WRITE_FAULT, "write failed"},
    {STATUS_READ_FAULT, "read failed"},
    {STATUS_SHARE_VIOLATION, "the file is in use"},
    {STATUS_LOCK_VIOLATION, "the file is locked"},
    {STATUS_FILE_EXISTS, "already exists"},
    {STATUS_INVALID_PARAMETER, "invalid parameter"},
    {STATUS_MEDIUM_FULL, "the disk is full"},
    {STATUS_NOT_COMPOUND_FILE, "not a compound file"},
    {STATUS_INVALID_NAME, "invalid element name"},
    {STATUS_INVALID_FLAG, "unsupported access mode"},
    {STATUS_REVERTED, "the compound file was closed"},
    {STATUS_FILE_CORRUPT, "the compound file is damaged"},
    {STATUS_TOO_LARGE, "too large for a compound file"},
};

}  // namespace

const char* statusText(Status s) {
  for (const StatusName& n : STATUS_TEXTS)
    if (n.status == s) return n.text;
  // For example, 0x80030019 is not listed and has bit 31 set, so it gives "storage failure", while
  // an unlisted 1 gives "no error".
  return failed(s) ? "storage failure" : "no error";
}

}  // namespace kvstg
