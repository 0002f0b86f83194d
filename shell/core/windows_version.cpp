#include "shell/core/windows_version.h"

#include "platform/kernel/directories.h"

namespace {

constexpr unsigned MINOR_30 = 0;
constexpr unsigned MINOR_310 = 10;

unsigned minorVersion() { return (kern::windowsVersion() >> 8) & 0xFF; }

}  // namespace

bool winIs30() { return minorVersion() == MINOR_30; }
bool winIs310() { return minorVersion() == MINOR_310; }
