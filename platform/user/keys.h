// Virtual key codes. Letters and digits are their upper-case ASCII codes.
#pragma once
#include <cstdint>

namespace usr {

inline constexpr unsigned VK_LBUTTON = 0x01;
inline constexpr unsigned VK_RBUTTON = 0x02;
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;  // Alt
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_PRIOR = 0x21;  // Page Up
inline constexpr unsigned VK_NEXT = 0x22;   // Page Down
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_INSERT = 0x2D;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F2 = VK_F1 + 1;
inline constexpr unsigned VK_F3 = VK_F2 + 1;
inline constexpr unsigned VK_F4 = VK_F3 + 1;
inline constexpr unsigned VK_F5 = VK_F4 + 1;
inline constexpr unsigned VK_F6 = VK_F5 + 1;
inline constexpr unsigned VK_F7 = VK_F6 + 1;
inline constexpr unsigned VK_F8 = VK_F7 + 1;
inline constexpr unsigned VK_F9 = VK_F8 + 1;
inline constexpr unsigned VK_F10 = VK_F9 + 1;
inline constexpr unsigned VK_F11 = VK_F10 + 1;
inline constexpr unsigned VK_F12 = VK_F11 + 1;
// A key that types a character with no key code of its own (punctuation).
inline constexpr unsigned VK_OEM = 0xBA;

// Characters of WM_CHAR that are no printable ones.
inline constexpr unsigned CHAR_BACKSPACE = 0x08;
inline constexpr unsigned CHAR_ESCAPE = 0x1B;
inline constexpr unsigned CHAR_FIRST_PRINTABLE = 0x20;  // below it: control characters
inline constexpr unsigned CHAR_DELETE = 0x7F;
// The character of a WM_CHAR message's wParam.
constexpr unsigned charOf(uintptr_t wParam) { return static_cast<unsigned>(wParam & 0xFF); }

// Modifier bits of an input event.
inline constexpr unsigned MOD_SHIFT = 1;
inline constexpr unsigned MOD_CONTROL = 2;
inline constexpr unsigned MOD_ALT = 4;

}  // namespace usr
