// Loadable modules: a DOS module name (NAME.DLL) maps to the host file
// lower(NAME) + ".so" in the given directory.
#pragma once
#include <cstdint>

namespace kern {

using ModuleHandle = uint16_t;

// Results below 32 are failures, as LoadLibrary gives them.
enum : ModuleHandle {
  MODULE_FILE_NOT_FOUND = 2,
  MODULE_PATH_NOT_FOUND = 3,
  MODULE_BAD_FORMAT = 11,  // the file is there and will not load
};
inline constexpr ModuleHandle MODULE_MIN_VALID = 32;

// dosDirectory is a DOS directory path (with or without a trailing
// backslash). Loading a module already loaded returns the same handle and
// counts one more use.
ModuleHandle loadModule(const char* dosDirectory, const char* moduleName);
void* getProcAddress(ModuleHandle h, const char* entryName);
// Ends one use; the module is unloaded with the last.
void freeModule(ModuleHandle h);
unsigned moduleUseCount(ModuleHandle h);
// The host file name a module name maps to ("WFW6R.DLL" -> "wfw6r.so").
bool moduleFileName(const char* moduleName, char* out, unsigned outSize);
// Text of the last load failure (for messages and logs).
const char* moduleLastError();

}  // namespace kern
