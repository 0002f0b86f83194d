// The layer's own state and the helpers its files share. Not for programs.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/backend.h"
#include "platform/user/dialog.h"
#include "platform/user/gdi.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/owner_draw.h"
#include "platform/user/surface.h"
#include "platform/user/window.h"

namespace usr::detail {

// Messages the layer sends among its own windows.
// To a list box: lParam makeLParam(x, y) of its client; answers the index there or -1.
inline constexpr unsigned UM_LIST_HITTEST = 0x03F0;
// To a list box: wParam the window its notifications go to (a combo box's drop-down).
inline constexpr unsigned UM_LIST_SETOWNER = 0x03F1;

// ---- classes and windows --------------------------------------------------

struct ClassRec {
  std::string name;
  WndClass cls;
  std::string menuName;
  std::string icon;
  std::vector<uint8_t> extra;
  bool builtin = false;
  // Cells the window leaves undrawn show what lies beneath (labels, group boxes).
  bool seeThrough = false;
};

struct ScrollBarState {
  int min = 0;
  int max = 0;
  int pos = 0;
  bool alwaysShown = false;  // shown (disabled) even with nothing to scroll
  bool hidden = false;       // showScrollBar(false)
};

struct ControlState {
  virtual ~ControlState() = default;
};

struct DialogState {
  WndProc dlgProc = nullptr;
  bool modal = false;
  bool ended = false;
  intptr_t result = 0;
  Wnd lastFocus = 0;
  int defId = 0;
  bool hasDefId = false;
  bool reenableOwner = false;  // a modal dialog disabled its owner
  Font font = 0;
};

struct Window {
  Wnd handle = 0;
  ClassRec* cls = nullptr;
  WndProc proc = nullptr;
  uint32_t style = 0;
  int id = 0;
  std::string text;
  Wnd parent = 0;             // a child's parent; 0 for a top-level window
  Wnd owner = 0;              // a top-level window's owner
  std::vector<Wnd> children;  // the top of the z-order first
  Rect rect;                  // pixels: a child's in the parent's client area, else on the screen
  double du[4] = {};          // the same in dialog units, for a new scale
  Surface client;             // the client area's cells
  bool hasUpdate = false;
  bool erase = false;
  Rect update;         // client pixels
  bool redraw = true;  // WM_SETREDRAW
  bool alive = true;
  int busy = 0;  // calls of its procedure under way
  std::vector<uint8_t> extra;
  Menu menu = 0;
  Font font = 0;
  bool topmost = false;  // drop-downs: above every other window, never activated
  bool destroying = false;
  Wnd notifyTo = 0;  // where a control's notifications go when not to its parent
  ScrollBarState vbar;
  ScrollBarState hbar;
  std::unique_ptr<ControlState> control;
  std::unique_ptr<DialogState> dialog;
};

// Where a window's parts lie, in cells of the window.
struct NcLayout {
  int w = 0, h = 0;
  bool box = false;       // a frame all round
  bool brackets = false;  // a one-row control's border: a column each side
  bool caption = false;   // the title in the top frame line
  int menuRow = -1;
  bool vbar = false, hbar = false;
  Rect vbarCells, hbarCells;
  Rect client;
};

struct Timer {
  Wnd wnd = 0;
  unsigned id = 0;
  unsigned elapse = 0;
  uint32_t due = 0;
  TimerProc proc = nullptr;
};

struct Caret {
  Wnd wnd = 0;
  int x = 0, y = 0;
  int hideCount = 1;
};

// ---- drawing objects ------------------------------------------------------

struct GdiRec {
  enum Kind : uint8_t { PEN, BRUSH, FONT, BITMAP };
  Kind kind = PEN;
  bool stock = false;
  ColorRef color = 0;
  int style = 0;  // pen style; NULL_BRUSH has style 1
  bool bold = false;
  bool underline = false;
  Surface bits;       // a bitmap's cells
  int sysColor = -1;  // a system-colour brush follows the colour
};

struct DcState {
  Pen pen = 0;
  Brush brush = 0;
  Font font = 0;
  Bitmap bitmap = 0;
  ColorRef text = 0;
  ColorRef bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  Point pos;
  bool hasClip = false;
  Rect clip;  // pixels of the context
};

struct DcRec {
  enum Kind : uint8_t { WINDOW, MEMORY };
  Kind kind = WINDOW;
  Wnd wnd = 0;  // WINDOW: 0 is the desktop
  DcState s;
  std::vector<DcState> saved;
};

// ---- menus ------------------------------------------------------------------

struct MenuItem {
  unsigned id = 0;
  std::string text;
  unsigned flags = 0;
  Menu popup = 0;
};

struct MenuRec {
  bool bar = false;
  std::vector<MenuItem> items;
};

struct MenuTrack {
  bool active = false;
  Wnd owner = 0;
  Menu bar = 0;
  int barIndex = -1;
  bool popupOpen = false;
  int item = -1;
  Rect popupCells;  // screen cells of the open pop-up
};

// ---- the state of the layer ---------------------------------------------------

struct ScrollDrag {
  bool active = false;
  Wnd wnd = 0;
  int bar = SB_VERT;
  bool thumb = false;
};

// Handles are 16-bit, 0 for none. Window handles start above the few the
// layer keeps for itself, drawing objects above the stock ones.
inline constexpr uint16_t FIRST_HANDLE = 1;
inline constexpr uint16_t FIRST_WINDOW_HANDLE = 0x10;
inline constexpr uint16_t FIRST_GDI_HANDLE = 0x100;

// The next free handle from the counter next, which wraps back to first;
// 0 when every handle is taken.
template <typename Table>
uint16_t freeHandle(uint16_t* next, uint16_t first, const Table& taken) {
  for (uint32_t tries = 0; tries <= UINT16_MAX; ++tries) {
    uint16_t h = (*next)++;
    if (*next == 0) *next = first;
    if (h >= first && !taken.count(h)) return h;
  }
  return 0;
}

struct UserState {
  std::unique_ptr<Backend> backend;
  std::vector<std::unique_ptr<ClassRec>> classes;
  std::unordered_map<Wnd, std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<Window>> dead;  // destroyed while their procedure ran
  uint16_t nextHandle = FIRST_WINDOW_HANDLE;
  Wnd desktop = 0;
  std::vector<Wnd> topLevels;  // the top of the z-order first
  Wnd focus = 0, active = 0, capture = 0;
  std::deque<Msg> posted;
  uint32_t postCount = 0;     // grows with every message posted, so a waiting loop looks again
  std::deque<Msg> inputHeld;  // input turned into messages that a filter left
  std::deque<InputEvent> raw;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  double pxPerDuX = 2.0, pxPerDuY = 2.0;
  Wnd fillDialog = 0;
  int fillCx = 0, fillCy = 0;  // its template size in dialog units
  unsigned mods = 0;
  bool leftDown = false;
  int mouseCol = -1, mouseRow = -1;
  Cursor cursor = IDC_ARROW;
  Caret caret;
  uint32_t messageTime = 0;
  uint32_t lastPresent = 0;
  uint32_t lastPoll = 0;
  ScrollDrag drag;
  MenuTrack menu;
  std::unordered_map<GdiObj, GdiRec> gdi;
  uint16_t nextGdi = FIRST_GDI_HANDLE;
  std::unordered_map<Dc, DcRec> dcs;
  uint16_t nextDc = FIRST_HANDLE;
  std::unordered_map<Menu, MenuRec> menus;
  uint16_t nextMenu = FIRST_HANDLE;
  std::unordered_map<Accel, std::vector<AccelResource>> accels;
  uint16_t nextAccel = FIRST_HANDLE;
  int beeps = 0;
  Wnd helpWindow = 0;
  std::unique_ptr<DialogState> pendingDialog;  // for the dialog window being made
};

UserState& st();
bool started();
Backend& backend();

Window* win(Wnd h);
ClassRec* findClass(const char* name);
Window* parentOf(const Window* w);
Window* topLevelOf(Window* w);
bool isTopLevel(const Window* w);
bool visibleOnScreen(const Window* w);  // it and every ancestor shown
bool enabledChain(const Window* w);     // it and every ancestor enabled

// Calls the window's procedure, keeping the window alive meanwhile.
LResult callProc(Window* w, unsigned msg, WParam wParam, LParam lParam);
LResult notifyParent(Window* w, unsigned code);  // WM_COMMAND to the parent (or list owner)

NcLayout ncLayout(const Window* w);
Rect screenCellsOf(const Window* w);  // the whole window
Rect clientScreenCells(const Window* w);
Point clientOriginPx(const Window* w);  // screen pixels of the client area's corner
// Makes the client buffer match the layout (after a size, menu or scroll-bar change).
void syncClient(Window* w);
void invalidateAll(Window* w, bool erase);

// Snaps a pixel coordinate to a cell edge.
int snapX(double px);
int snapY(double px);
void setDesignRect(Window* w);  // du from rect at the current scale
void rescale(double sx, double sy);
// An edit control's rectangle cut to the one row that holds the middle of
// its design height (y0 to y1, pixels at the current scale).
void keepEditToOneRow(const Window* w, Rect* r, double y0, double y1);
void fitFillDialog();
// Controls that lie one below another in a dialog's design stay so: at a
// scale of fewer than eight dialog units a row, rounding may put two on one
// row, and then the lower one, with what lies below it, moves down a row;
// the dialog grows by the rows that adds.
void keepRowsApart(Window* dialog);
// A check box's or radio button's text is never cut at the control's end:
// the control widens to it, and the group box around it and the dialog
// with it.
void fitTexts(Window* dialog);

// Focus and activation.
void activateTopLevel(Window* top, bool byClick);
void focusLeaving(Window* w);  // w is hidden, disabled or destroyed
void zOrderRaise(Window* top);

// Input.
bool takeInput(Msg* msg, Wnd filter, unsigned first, unsigned last, bool remove);
bool isAncestorOrSelf(Wnd ancestor, Wnd w);
void startScrollTracking(Window* w, int bar, int row, int col);

// Painting.
bool takePaint(Msg* msg, Wnd filter);
void present(bool force);
void compose(Surface* screen, CursorState* cursor);
ColorRef backgroundColor(const Window* w);
Cell blankCell(const Window* w);

// Drawing helpers on a device context.
Dc makeDc(DcRec::Kind kind, Wnd wnd);
DcRec* dcOf(Dc dc);
GdiRec* gdiOf(GdiObj obj);
GdiObj newGdiObject(GdiRec rec);  // 0 when no handle is left
Surface* targetOf(DcRec* d);
Rect dcClipCells(DcRec* d, Surface* s);
bool fontIsBold(Font f);
// Draws a run of ANSI text with mnemonic handling, in cells; answers cells used.
int putText(Surface* s, const Rect& clip, int col, int row, const char* text, int length, ColorRef fg, ColorRef bg,
            uint8_t attr, bool prefix);
int textCells(const char* text, int length, bool prefix);
inline constexpr int TAB_COLUMNS = 8;  // tab stops, in cells
// The text with each tab widened to the next tab stop.
std::string expandTabs(const char* text, int length);
char mnemonicOf(const char* text);  // the upper-cased character after '&', or 0

// Scroll bars (window bars and the control).
void drawScrollBar(Surface* s, const Rect& cells, bool vertical, const ScrollBarState& sb, bool enabled, ColorRef bg);
// Which request a cell of a bar means; -1 for none. thumb set for the thumb.
int scrollHit(const Rect& cells, bool vertical, const ScrollBarState& sb, int col, int row, bool* thumb);
int scrollThumbPos(const Rect& cells, bool vertical, const ScrollBarState& sb, int col, int row);
// Where a window's WM_VSCROLL or WM_HSCROLL asks it to go from pos: a line
// or a page back or on, the thumb's position (from lParam), the start or
// last. False for a request that moves nothing (SB_ENDSCROLL).
bool scrollRequest(WParam wParam, LParam lParam, int pos, int page, int last, int* to);

// Menus.
MenuRec* menuOf(Menu m);
void menuOpenByMnemonic(Window* top, char c);
void menuOpenIndex(Window* top, int index);
void menuActivateBar(Window* top);
bool menuTakeKey(const InputEvent& e);
bool menuTakeMouse(const InputEvent& e);
void menuClose();
void drawMenuBar(Surface* screen, const Window* w, const Rect& rowCells);
void drawMenuPopup(Surface* screen);
int menuBarHit(const Window* w, int col);  // the bar item at a column of the window

// Controls and built-in classes.
// The state of a control of kind C; null for no window or one of another kind.
template <typename C>
C* controlOf(Window* w) {
  return w ? dynamic_cast<C*>(w->control.get()) : nullptr;
}

// WM_PAINT of a control that draws its whole client area itself: the update
// region is taken, then draw runs while the window and its state live.
template <typename C, typename Draw>
LResult paintControl(Wnd wnd, Draw draw) {
  PaintStruct ps;
  beginPaint(wnd, &ps);
  endPaint(wnd, &ps);
  Window* w = win(wnd);
  if (C* c = controlOf<C>(w)) draw(w, c);
  return 0;
}

// The end of a mouse drag a control tracks: the capture goes.
inline void endTracking(bool* tracking) {
  if (!*tracking) return;
  *tracking = false;
  releaseCapture();
}

void registerBuiltinClasses();
void registerStaticClass();
void registerButtonClass();
void registerEditClass();
void registerListBoxClass();
void registerComboBoxClass();
void registerScrollBarClass();
void registerDialogClass();
extern const char* const DIALOG_CLASS;
void dialogFocusChanged(Window* dlg, Wnd focus);
void sendCommand(Wnd dlg, int id, Wnd ctl);  // WM_COMMAND with BN_CLICKED
Window* dialogOf(Window* w);                 // the dialog a control belongs to, if any
void buttonSetDefault(Window* w, bool isDefault);
bool isPushButton(const Window* w);
bool isDefPushButton(const Window* w);
bool isCheckOrRadio(const Window* w);  // a check box or a radio button, of any style
bool isGroupBox(const Window* w);
// Runs a modal loop for a dialog already made; answers its result.
intptr_t runModal(Wnd dlg, Wnd owner);
Wnd createBareDialog(const char* caption, int colsWide, int rowsHigh, Wnd owner, WndProc dlgProc, uint32_t style);

// Pictures.
bool pictureSurface(const char* name, Surface* out);

// Layer life.
void startLayer(std::unique_ptr<Backend> b);
void stopLayer();

}  // namespace usr::detail
