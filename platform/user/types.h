// Basic types of the windowing layer: handles, message parameters, geometry.
#pragma once
#include <cstdint>

namespace usr {

// Handles are 16-bit, 0 meaning none, as the system's handles were.
using Wnd = uint16_t;     // a window
using Dc = uint16_t;      // a device context
using GdiObj = uint16_t;  // a pen, brush, font or bitmap
using Pen = GdiObj;
using Brush = GdiObj;
using Font = GdiObj;
using Bitmap = GdiObj;
using Icon = GdiObj;  // icons are pictures too
using Menu = uint16_t;
using Accel = uint16_t;  // an accelerator table
using Cursor = uint16_t;

// Message parameters are wide enough for a native pointer: owner-draw
// records and text buffers travel in the long parameter.
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// A window procedure, and a dialog procedure (same shape; a dialog
// procedure answers nonzero for a message it handled).
using WndProc = LResult (*)(Wnd wnd, unsigned msg, WParam wParam, LParam lParam);
using TimerProc = void (*)(Wnd wnd, unsigned msg, unsigned id, uint32_t time);

// 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef rgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
inline constexpr ColorRef RGB_LIGHT_GREY = rgb(192, 192, 192), RGB_GREY = rgb(128, 128, 128);
constexpr unsigned redOf(ColorRef c) { return c & 0xFF; }
constexpr unsigned greenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr unsigned blueOf(ColorRef c) { return (c >> 16) & 0xFF; }

// Two 16-bit halves in one long parameter, low word first.
constexpr LParam makeLParam(unsigned low, unsigned high) {
  return static_cast<LParam>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr unsigned loWord(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
constexpr unsigned hiWord(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// A 16-bit half read as signed (list indexes, -1 meaning none).
constexpr int loShort(uintptr_t v) { return static_cast<int16_t>(v & 0xFFFF); }
constexpr int hiShort(uintptr_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int cx = 0;
  int cy = 0;
};

// Right and bottom lie just outside the rectangle.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// One message as the queue holds it.
struct Msg {
  Wnd wnd = 0;
  unsigned message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  uint32_t time = 0;  // milliseconds, as getTickCount counts
  Point pt;           // the mouse position in screen pixels when it was queued
};

}  // namespace usr
