// The driver's detail lines in KV.LOG: DOS failures with their path, a full
// disk and a write-protected one.
#pragma once
#include <string>

#include "framework/common/result.h"
#include "platform/kernel/dosfile.h"

inline constexpr ResultCode ERR_DOS_OTHER = -36;  // a DOS failure with no code of its own

// The drive part of a path ("C:"), empty when it has none.
std::string cnvDriveOf(const char* path);
// Turns the last DOS error into a result code as the file objects do
// (write-protected -44, not found -43, access denied or in use -54, disk
// full -34, any other -36), logs the code's text and the path, and returns
// the code.
ResultCode cnvDosError(const char* path);
// Logs the text of a result code and, below it, the path it is about.
void cnvLogFailure(ResultCode code, const char* path);
// Logs "Disk Full on Drive %s" with the path's drive; returns -34.
ResultCode cnvLogDiskFull(const char* path);
// Writes n bytes to the file at path: 0, or what cnvDosError makes of a
// failed write, or cnvLogDiskFull's -34 for a short one.
ResultCode cnvWriteAll(kern::DosHandle h, const void* data, uint32_t n, const char* path);
// Logs "Disk Write protected on drive %s" with the drive ("A:").
void cnvLogWriteProtected(const std::string& drive);
