// Windows ANSI characters as UTF-8, for showing the text of a record file.
#pragma once
#include <cstdint>
#include <string>

// The Unicode character of a Windows ANSI byte; 0 when the byte has none.
char32_t ansiToUnicode(uint8_t c);
// Appends the UTF-8 form of a character.
void appendUtf8(std::string* out, char32_t c);
