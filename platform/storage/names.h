// Element names of a compound file: UTF-16, at most 31 code units, compared
// the way the directory orders siblings (shorter first, then code unit by
// code unit after upper-casing).
#pragma once
#include <string>
#include <string_view>

namespace kvstg {

inline constexpr size_t MAX_ELEMENT_NAME = 31;

// Upper case of one code unit, for Latin, Greek and Cyrillic letters.
char16_t nameUpper(char16_t c);
// <0, 0, >0 as a sorts before, with, or after b among siblings.
int compareNames(std::u16string_view a, std::u16string_view b);
// Whether a name may be given to a new element: 1 to 31 units, none of
// '/', '\\', ':', '!'.
bool isValidNewName(std::u16string_view name);

// A name from a C string of the system's 8-bit character set (each byte one
// code unit, as the names the system uses are ASCII and control bytes).
std::u16string nameFromAnsi(const char* name);
// UTF-8 conversions for host file names and tools; invalid sequences become
// U+FFFD.
std::u16string nameFromUtf8(std::string_view name);
std::string nameToUtf8(std::u16string_view name);

}  // namespace kvstg
