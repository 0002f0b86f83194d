// Window classes, windows, the message queue, timers, focus and painting.
//
// Coordinates are pixels. The screen is a grid of character cells of
// CELL_WIDTH x CELL_HEIGHT pixels; every window's rectangle is kept on whole
// cells, and drawing lands on the cell that holds (or is centred in) the
// pixels named.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/user/keys.h"
#include "platform/user/messages.h"
#include "platform/user/styles.h"
#include "platform/user/types.h"

namespace usr {

inline constexpr int CELL_WIDTH = 8;
inline constexpr int CELL_HEIGHT = 16;
inline constexpr int CELL_DESCENT = 4;  // of a cell's height, below the baseline
// Bytes of window extra a class must give a dialog of its own class.
inline constexpr int DLG_WINDOW_EXTRA = 30;
// Offsets into a dialog's window extra bytes (getWindowPtr).
inline constexpr int DWL_MSGRESULT = 0;  // a dialog procedure's answer to a message
inline constexpr int DWL_USER = 8;       // free for the dialog procedure
// Negative offsets reach the window's own fields (getWindowLong).
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWW_ID = -12;

inline constexpr int CW_USEDEFAULT = INT32_MIN;

// ---- classes ----------------------------------------------------------

struct WndClass {
  uint32_t style = 0;  // CS_
  WndProc proc = nullptr;
  int classExtra = 0;          // bytes, at most 256
  int wndExtra = 0;            // bytes, at most 256
  const char* icon = nullptr;  // picture name
  Cursor cursor = 0;
  Brush background = 0;  // 0: not erased; COLOR_x + 1: that system colour
  const char* menuName = nullptr;
  const char* className = nullptr;  // compared without case
};

// False when the name is taken or the record is incomplete.
bool registerClass(const WndClass& cls);
bool unregisterClass(const char* className);
bool getClassInfo(const char* className, WndClass* out);
int getClassName(Wnd wnd, char* buf, size_t size);

// ---- windows ----------------------------------------------------------

// What WM_CREATE receives.
struct CreateStruct {
  LParam createParam = 0;
  Menu menu = 0;
  Wnd parent = 0;
  int cy = 0, cx = 0, y = 0, x = 0;
  uint32_t style = 0;
  const char* name = nullptr;
  const char* className = nullptr;
};

// A child (WS_CHILD) is placed in its parent's client area and takes
// menuOrId as its id; any other window is placed on the screen, owned by
// parent, with menuOrId as its menu (0: the class menu).
Wnd createWindow(const char* className, const char* text, uint32_t style, int x, int y, int width, int height,
                 Wnd parent, unsigned menuOrId, LParam createParam = 0);
// Destroys the window, its children and the windows it owns.
bool destroyWindow(Wnd wnd);
bool isWindow(Wnd wnd);
bool isChild(Wnd parent, Wnd wnd);
Wnd getParent(Wnd wnd);  // the parent of a child, the owner of any other window

inline constexpr unsigned GW_HWNDFIRST = 0;
inline constexpr unsigned GW_HWNDLAST = 1;
inline constexpr unsigned GW_HWNDNEXT = 2;
inline constexpr unsigned GW_HWNDPREV = 3;
inline constexpr unsigned GW_OWNER = 4;
inline constexpr unsigned GW_CHILD = 5;
Wnd getWindow(Wnd wnd, unsigned relation);
Wnd getDesktopWindow();

int getWindowText(Wnd wnd, char* buf, size_t size);
int getWindowTextLength(Wnd wnd);
bool setWindowText(Wnd wnd, const char* text);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWMINIMIZED = 2;
// The previous visibility.
bool showWindow(Wnd wnd, int how);
bool isWindowVisible(Wnd wnd);
// The previous state: true when the window was disabled.
bool enableWindow(Wnd wnd, bool enable);
bool isWindowEnabled(Wnd wnd);

// Window extra bytes by offset; negative offsets for the window's fields.
long getWindowLong(Wnd wnd, int offset);
long setWindowLong(Wnd wnd, int offset, long value);
uint16_t getWindowWord(Wnd wnd, int offset);
uint16_t setWindowWord(Wnd wnd, int offset, uint16_t value);
intptr_t getWindowPtr(Wnd wnd, int offset);  // 8 bytes
intptr_t setWindowPtr(Wnd wnd, int offset, intptr_t value);
WndProc getWindowProc(Wnd wnd);
WndProc setWindowProc(Wnd wnd, WndProc proc);  // subclassing: answers the old procedure
LResult callWindowProc(WndProc proc, Wnd wnd, unsigned msg, WParam wParam, LParam lParam);

// ---- geometry ----------------------------------------------------------

// A child's position is in its parent's client pixels, any other window's
// on the screen. Sizes include the frame.
bool moveWindow(Wnd wnd, int x, int y, int width, int height, bool repaint = true);
bool getWindowRect(Wnd wnd, Rect* r);  // screen pixels
bool getClientRect(Wnd wnd, Rect* r);  // left and top are 0
bool clientToScreen(Wnd wnd, Point* p);
bool screenToClient(Wnd wnd, Point* p);
void mapWindowPoints(Wnd from, Wnd to, Point* points, int count);
Wnd windowFromPoint(Point screen);
Wnd childWindowFromPoint(Wnd parent, Point client);

// ---- messages ----------------------------------------------------------

LResult sendMessage(Wnd wnd, unsigned msg, WParam wParam = 0, LParam lParam = 0);
// wnd 0 posts a message for the task that getMessage returns with wnd 0.
bool postMessage(Wnd wnd, unsigned msg, WParam wParam = 0, LParam lParam = 0);
void postQuitMessage(int exitCode);
// Waits for a message (posted, input, paint, timer); false for WM_QUIT.
// filter 0 takes any window; first and last 0 take any message.
bool getMessage(Msg* msg, Wnd filter = 0, unsigned first = 0, unsigned last = 0);
inline constexpr unsigned PM_NOREMOVE = 0;
inline constexpr unsigned PM_REMOVE = 1;
// Never waits. Screen updates are shown before it answers that nothing is
// pending, so a long job that pumps messages keeps the screen current.
bool peekMessage(Msg* msg, Wnd filter, unsigned first, unsigned last, unsigned remove);
// Waits until a message is pending.
void waitMessage();
// A key message that types a character posts WM_CHAR (WM_SYSCHAR with Alt).
bool translateMessage(const Msg* msg);
LResult dispatchMessage(const Msg* msg);
LResult defWindowProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam);
// Whether msg's time has come: for use inside loops that pump by peeking.
uint32_t getTickCount();
uint32_t getMessageTime();

// ---- timers ------------------------------------------------------------

// WM_TIMER to wnd every elapse milliseconds, or proc called; answers the id.
unsigned setTimer(Wnd wnd, unsigned id, unsigned elapse, TimerProc proc = nullptr);
bool killTimer(Wnd wnd, unsigned id);

// ---- focus, activation, capture -----------------------------------------

Wnd setFocus(Wnd wnd);  // answers the window that had it
Wnd getFocus();
Wnd setActiveWindow(Wnd wnd);
Wnd getActiveWindow();
bool bringWindowToTop(Wnd wnd);
Wnd setCapture(Wnd wnd);
void releaseCapture();
Wnd getCapture();
// High bit set while the key is down (for the input being handled):
// VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON.
int16_t getKeyState(unsigned vk);

// ---- painting ----------------------------------------------------------

struct PaintStruct {
  Dc hdc = 0;
  bool erase = false;
  Rect rcPaint;
};

bool invalidateRect(Wnd wnd, const Rect* r, bool erase);  // r null: the whole client area
bool validateRect(Wnd wnd, const Rect* r);
bool getUpdateRect(Wnd wnd, Rect* r, bool erase);
// Sends WM_PAINT now when the window has something to paint.
bool updateWindow(Wnd wnd);
Dc beginPaint(Wnd wnd, PaintStruct* ps);
bool endPaint(Wnd wnd, const PaintStruct* ps);
// Scrolls the client area (or r): the window repaints what moved.
bool scrollWindow(Wnd wnd, int dx, int dy, const Rect* r, const Rect* clip);

// ---- scroll bars ---------------------------------------------------------

// bar: SB_VERT or SB_HORZ for a window's own bars (WS_VSCROLL, WS_HSCROLL),
// SB_CTL for a scroll-bar control. A window's bar shows while its range is
// not empty. The bar does not move by itself: its owner sets the position.
bool setScrollRange(Wnd wnd, int bar, int min, int max, bool redraw = true);
bool getScrollRange(Wnd wnd, int bar, int* min, int* max);
int setScrollPos(Wnd wnd, int bar, int pos, bool redraw = true);  // answers the old position
int getScrollPos(Wnd wnd, int bar);
bool showScrollBar(Wnd wnd, int bar, bool show);

// ---- caret -------------------------------------------------------------

bool createCaret(Wnd wnd, int width, int height);
bool destroyCaret();
bool setCaretPos(int x, int y);  // client pixels of the caret's window
bool showCaret(Wnd wnd);
bool hideCaret(Wnd wnd);

// ---- cursors -----------------------------------------------------------

inline constexpr unsigned IDC_ARROW = 1;
inline constexpr unsigned IDC_WAIT = 2;
inline constexpr unsigned IDC_IBEAM = 3;
Cursor loadCursor(unsigned id);
Cursor setCursor(Cursor c);  // answers the previous one
Cursor getCursor();

// ---- system ------------------------------------------------------------

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CYMENU = 7;
inline constexpr int SM_CXDLGFRAME = 8;
inline constexpr int SM_CYDLGFRAME = 9;
inline constexpr int SM_CXCHAR = 10;  // one cell
inline constexpr int SM_CYCHAR = 11;
int getSystemMetrics(int index);
// The system version word: major in the low byte, minor in the high (3.10).
unsigned getVersion();

}  // namespace usr
