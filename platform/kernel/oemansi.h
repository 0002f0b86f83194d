// The OEM character set (code page 437) and Windows ANSI (code page 1252).
#pragma once
#include <cstddef>
#include <cstdint>

namespace kern {

uint8_t oemToAnsiChar(uint8_t c);
uint8_t ansiToOemChar(uint8_t c);
// In place or between buffers of count bytes (src and dst may be the same).
void oemToAnsiBuff(const char* src, char* dst, size_t count);
void ansiToOemBuff(const char* src, char* dst, size_t count);

}  // namespace kern
