// What the layer asks of a back end: the screen's size, input, showing the
// composed screen, the clock and the bell.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/user/surface.h"

namespace usr::detail {

struct InputEvent {
  enum Kind : uint8_t { KEY, MOUSE_DOWN, MOUSE_UP, MOUSE_DOUBLE, MOUSE_MOVE, WHEEL, RESIZE };
  Kind kind = KEY;
  unsigned vk = 0;       // KEY: virtual key
  uint8_t ch = 0;        // KEY: the ANSI character it types, 0 for none
  unsigned mods = 0;     // MOD_ bits
  int col = 0, row = 0;  // mouse: screen cell
  int button = 0;        // 0 left, 1 right
  int delta = 0;         // WHEEL: lines, positive away from the user
};

struct CursorState {
  bool visible = false;
  int col = 0, row = 0;
  bool wait = false;  // the hourglass
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int columns() const = 0;
  virtual int rows() const = 0;
  // Waits up to timeoutMs (-1: without limit, 0: only looks) for input and
  // hands what arrived to queueInput; true when something arrived.
  virtual bool waitInput(int timeoutMs) = 0;
  virtual void present(const Surface& screen, const CursorState& cursor) = 0;
  virtual void beep() = 0;
  virtual uint32_t now() = 0;  // milliseconds
  virtual bool isHeadless() const = 0;
};

// The layer's side: input from the back end.
void queueInput(const InputEvent& e);

}  // namespace usr::detail

namespace usr::detail {
// The terminal back end; null when standard input or output is no terminal.
std::unique_ptr<Backend> makeTerminalBackend();
}  // namespace usr::detail
