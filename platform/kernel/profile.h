// Private profile strings (INI files). Sections and keys compare without
// case; lines the calls do not touch stay as they were. A write goes to a
// new file that then replaces the old one, so a crash never leaves half a file.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kern {

// Copies the value (or the default) into buf, truncated to fit, and returns
// the number of characters copied. A null key copies every key of the
// section, each NUL-terminated, with a final NUL.
size_t getPrivateProfileString(const char* section, const char* key, const char* def, char* buf, size_t size,
                               const char* iniPath);
// The value as an unsigned decimal number; def when missing or not a number.
unsigned getPrivateProfileInt(const char* section, const char* key, int def, const char* iniPath);
// A null value deletes the key; a null key deletes the section. False when
// the file cannot be written (the old file stays whole).
bool writePrivateProfileString(const char* section, const char* key, const char* value, const char* iniPath);

}  // namespace kern
