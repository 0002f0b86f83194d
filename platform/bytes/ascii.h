// The low half of every character set here: ASCII's printable characters,
// space to tilde, and its controls below them and at DEL.
#pragma once

inline constexpr unsigned ASCII_SPACE = 0x20, ASCII_LAST_PRINTABLE = 0x7E, ASCII_DELETE = 0x7F;
inline constexpr unsigned ASCII_MASK = 0x7F;  // the seven bits ASCII uses

constexpr bool asciiPrintable(unsigned c) { return c >= ASCII_SPACE && c <= ASCII_LAST_PRINTABLE; }
constexpr bool asciiControl(unsigned c) { return c < ASCII_SPACE || c == ASCII_DELETE; }
