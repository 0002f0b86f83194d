// The headless back end: the layer renders into an in-memory grid of cells.
// Tests post input, run the queue until it waits, read control state and
// take the grid as text. Time stands still until advance() moves it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/user/types.h"

namespace usr::headless {

// Starts the layer anew (every window, class and resource of an earlier
// start is gone) on a grid of cols x rows cells.
void start(int cols = 80, int rows = 25);

// Input, queued for the program. vk is a virtual key; the character it
// types is worked out as a keyboard would (Shift for capitals).
void key(unsigned vk, unsigned mods = 0);
void typeText(const char* text);  // each character as its key
void mouseDown(int col, int row, unsigned mods = 0);
void mouseUp(int col, int row, unsigned mods = 0);
void mouseMove(int col, int row, unsigned mods = 0);
void click(int col, int row, unsigned mods = 0);        // down and up
void doubleClick(int col, int row, unsigned mods = 0);  // down, up, double, up
void wheel(int col, int row, int lines);
void resize(int cols, int rows);
void advance(uint32_t ms);  // moves the clock: due timers fire at the next pump

// The screen cell rectangle of a window (whole window, or its client area).
Rect windowCells(Wnd wnd, bool clientOnly = false);
// Clicks a cell of a window's client area (col, row relative to it).
void clickWindow(Wnd wnd, int col = 0, int row = 0, unsigned mods = 0);

// Handles every pending message in the calling thread (accelerators and
// dialog messages of the top-level dialogs included) until nothing is left.
// For programs that never wait inside a nested loop; see Program.
void pumpUntilIdle();

// The composed screen.
std::string screenText();
struct ScreenCell {
  char32_t ch = U' ';
  ColorRef fg = 0;
  ColorRef bg = 0;
  bool bold = false;
  bool underline = false;
  bool focus = false;
};
ScreenCell cellAt(int col, int row);
// Rows [top, top + count) of columns [left, left + width), joined by '\n'.
std::string screenTextOf(Rect cells);
int beepCount();
bool waitCursorShown();
bool caretAt(int* col, int* row);

// Runs a program (its main function with its own message loops) on a
// thread of its own, in lockstep with the test: while the test runs the
// program waits, and settle() lets the program run until it waits for input
// again (or ends). Input functions and reads of state are called between
// settles.
class Program {
 public:
  explicit Program(std::function<int()> main);
  ~Program();  // asks the program to quit, and waits for it
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  // False when the program did not come back to wait within a long safety
  // limit (a program that never waits).
  bool settle();
  bool finished() const;
  int exitCode() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace usr::headless
