// Where the main window's controls go on the terminal. The template's
// dialog units, scaled to fill the terminal, place them; the program then
// puts the captions and the direction button on the line it paints, fits the
// instruction frame to whole cells and widens buttons to their texts. When
// that leaves the file lists fewer than MAIN_MIN_FILE_ROWS rows (a small
// terminal, 80 x 24 the most common), the window is laid out by rows
// instead: the panes get the rows, the instruction box shrinks or hides.
#pragma once
#include "platform/user/types.h"

inline constexpr int MAIN_MIN_FILE_ROWS = 8;

// Lays the window out for its present size: at start-up and after every
// change of the terminal's size.
void appLayOut(usr::Wnd main);

// Where the painted lines run, in pixels of the client area, as the last
// layout left them.
struct MainLines {
  int caption = 0;     // the horizontal line through the captions
  int dividerTop = 0;  // the two vertical lines between the panes
  int dividerBottom = 0;
};
MainLines mainLines(usr::Wnd main);
