/*
 * Places dialogs, draws masked pictures and shortens paths for the shell's dialogs. The main
 * window's handle sits in one function static, which uiSetMainWindow writes and uiCenterDialog
 * reads; until it is set, dialogs stay where they are.
 */
#include "shell/ui/ui_util.h"

namespace {

usr::Wnd& mainWindow() {
  static usr::Wnd w = 0;
  return w;
}

int textWidth(usr::Wnd wnd, const std::string& text) {
  usr::Dc dc = usr::getDC(wnd);
  usr::Size size = usr::getTextExtent(dc, text.c_str(), static_cast<int>(text.size()));
  usr::releaseDC(wnd, dc);
  return size.cx;
}

}  // namespace

void uiSetMainWindow(usr::Wnd main) { mainWindow() = main; }
usr::Wnd uiMainWindow() { return mainWindow(); }

void uiCenterDialog(usr::Wnd wnd) {
  usr::Rect m, r;
  usr::Wnd main = mainWindow();
  if (!usr::isWindow(main) || !usr::getWindowRect(main, &m) || !usr::getWindowRect(wnd, &r)) return;
  // A main window at 100, 400 wide, puts a dialog 200 wide at 100 + 200 / 2 = 200.
  int x = m.left + (m.width() - r.width()) / 2;
  int y = m.top + (m.height() - r.height()) / 2;
  usr::moveWindow(wnd, x, y, r.width(), r.height(), true);
}

void uiDrawMasked(usr::Dc dc, usr::Bitmap picture, usr::Bitmap mask, int x, int y) {
  usr::BitmapInfo bi;
  if (!usr::getBitmapInfo(picture, &bi)) return;
  usr::Dc mem = usr::createCompatibleDC(dc);
  usr::selectObject(mem, mask);
  // Mask bits of 1 keep the background and bits of 0 clear it, so the picture must be 0 wherever
  // the background should show.
  usr::bitBlt(dc, x, y, bi.width, bi.height, mem, 0, 0, usr::SRCAND);
  usr::selectObject(mem, picture);
  usr::bitBlt(dc, x, y, bi.width, bi.height, mem, 0, 0, usr::SRCPAINT);
  usr::deleteDC(mem);
}

void uiShortenPath(std::string* text, usr::Wnd wnd) {
  usr::Rect r;
  if (!usr::getWindowRect(wnd, &r)) return;
  while (textWidth(wnd, *text) > r.width()) {
    size_t b = text->find('\\');
    if (b == std::string::npos) return;
    // Steps over an ellipsis from an earlier pass, so that the next folder goes. In
    // c:\...\dir2\file, b is 2, from is 7 and next is 11, which gives c:\...\file.
    size_t from = text->compare(b, 5, "\\...\\") == 0 ? b + 5 : b + 1;
    size_t next = from <= text->size() ? text->find('\\', from) : std::string::npos;
    std::string shorter;
    if (next != std::string::npos) shorter = text->substr(0, b + 1) + "..." + text->substr(next);
    else shorter = text->substr(0, b + 1) + "...";
    // The shortest form: nothing more to take away.
    if (shorter == *text) return;
    *text = shorter;
  }
}
