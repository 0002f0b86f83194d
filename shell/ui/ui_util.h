// Small window routines the shell's dialogs share: centring over the main
// window, masked pictures, shortening a path to a control's width, and the
// hourglass.
#pragma once
#include <string>

#include "platform/user/user.h"

// The main window dialogs centre over (set once it exists).
void uiSetMainWindow(usr::Wnd main);
usr::Wnd uiMainWindow();

// Moves the window so that it is centred over the main window, keeping its size.
void uiCenterDialog(usr::Wnd wnd);
// The mask with AND, then the picture with OR, at the picture's own size.
void uiDrawMasked(usr::Dc dc, usr::Bitmap picture, usr::Bitmap mask, int x, int y);
// Shortens a path until it fits the window's width: c:\dir1\dir2\file
// becomes c:\...\dir2\file, then c:\...\file, then c:\... .
void uiShortenPath(std::string* text, usr::Wnd wnd);

// The hourglass while it lives.
class UiHourglass {
 public:
  UiHourglass() : previous_(usr::setCursor(usr::loadCursor(usr::IDC_WAIT))) {}
  ~UiHourglass() { usr::setCursor(previous_); }
  UiHourglass(const UiHourglass&) = delete;
  UiHourglass& operator=(const UiHourglass&) = delete;

 private:
  usr::Cursor previous_;
};
