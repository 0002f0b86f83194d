/*
 * Turns directories from the host's settings, looked up on each call, into DOS paths, and answers
 * environment, user and version queries.
 */
#include "platform/kernel/directories.h"

#include <unistd.h>

#include <cstring>

#include "platform/kernel/dospath.h"
#include "platform/kernel/settings.h"

namespace kern {
namespace {

std::string dosOf(const std::string& host) {
  std::string dos;
  if (!dosPathOf(host, &dos)) dos = "C:\\";
  return dos;
}

}  // namespace

std::string programDirectory() {
  std::string dir = dosOf(settingProgramDir());
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

std::string windowsDirectory() {
  std::string dir = dosOf(settingWindowsDir());
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::string userTag() { return std::to_string(static_cast<unsigned long>(geteuid())); }

std::string systemDirectory() { return windowsDirectory() + "\\SYSTEM"; }

bool getEnvironment(const char* name, std::string* value) {
  if (!name || std::strcmp(name, "TEMP") != 0) return false;
  std::string temp;
  // A value starting with '/' is a host path and gets converted; any other passes unchanged.
  if (!settingTemp(&temp)) return false;
  *value = temp[0] == '/' ? dosOf(temp) : temp;
  return true;
}

unsigned windowsVersion() { return WINDOWS_VERSION_3_10; }

}  // namespace kern
