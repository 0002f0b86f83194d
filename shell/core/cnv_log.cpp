#include "shell/core/cnv_log.h"

#include <cstdlib>

#include "framework/common/fileobj.h"
#include "platform/kernel/doserror.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"

std::string cnvDriveOf(const char* path) {
  if (path && path[0] && path[1] == ':') return std::string(path, 2);
  return {};
}

ResultCode cnvDosError(const char* path) {
  ResultCode code = fileResultOf(kern::lastDosError(), ERR_DOS_OTHER);
  cnvLogFailure(code, path);
  return code;
}

void cnvLogFailure(ResultCode code, const char* path) {
  const std::string& log = shellState().logPath;
  logLine(log.c_str(), strText(STR_RESULT_BASE + static_cast<unsigned>(std::abs(code))));
  logContinue(log.c_str(), path ? path : "");
}

ResultCode cnvLogDiskFull(const char* path) {
  logLine(shellState().logPath.c_str(), strFormat(STR_LOG_DISK_FULL, {cnvDriveOf(path)}).c_str());
  return ERR_DISK_FULL;
}

ResultCode cnvWriteAll(kern::DosHandle h, const void* data, uint32_t n, const char* path) {
  if (n == 0) return 0;
  int32_t w = kern::dosWrite(h, data, n);
  if (w < 0) return cnvDosError(path);
  if (static_cast<uint32_t>(w) < n) return cnvLogDiskFull(path);
  return 0;
}

void cnvLogWriteProtected(const std::string& drive) {
  logLine(shellState().logPath.c_str(), strFormat(STR_LOG_WRITE_PROTECTED, {drive}).c_str());
}
