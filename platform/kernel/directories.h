// The system's directories as DOS paths.
#pragma once
#include <string>

namespace kern {

// The program's own directory, ending in a backslash: where the program and
// the converter modules lie.
std::string programDirectory();
// The Windows directory (per-user settings), without a trailing backslash.
std::string windowsDirectory();
std::string systemDirectory();
// The value of a DOS environment variable (only TEMP is known); false when
// it is not set.
bool getEnvironment(const char* name, std::string* value);
// A short text that names the user running the program (the numeric user
// id), for names that must differ between users of one shared directory.
std::string userTag();
// Windows version word as GetVersion reports it: major in the low byte,
// minor in the high byte (3.10).
inline constexpr unsigned WINDOWS_VERSION_3_10 = 0x0A03;
unsigned windowsVersion();

}  // namespace kern
