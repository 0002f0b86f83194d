// The drop-down list combo box: a one-row field showing the selected item,
// with a list that drops below it.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/user/internal.h"

namespace usr::detail {
namespace {

constexpr int MAX_DROP_ROWS = 8;

struct ComboControl : ControlState {
  Wnd list = 0;
  bool dropped = false;
  bool ignoreUp = false;  // the release of the click that dropped the list
  int selAtDrop = -1;
};

ComboControl* comboOf(Window* w) { return controlOf<ComboControl>(w); }

LResult toList(ComboControl* c, unsigned msg, WParam wParam = 0, LParam lParam = 0) {
  return sendMessage(c->list, msg, wParam, lParam);
}

int curSel(ComboControl* c) { return static_cast<int>(toList(c, LB_GETCURSEL)); }
int itemCount(ComboControl* c) { return static_cast<int>(toList(c, LB_GETCOUNT)); }

std::string itemText(ComboControl* c, int i) {
  LResult n = toList(c, LB_GETTEXTLEN, static_cast<WParam>(i));
  if (n < 0) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  toList(c, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

void closeUp(Window* w, ComboControl* c, bool ok) {
  if (!c->dropped) return;
  c->dropped = false;
  Wnd h = w->handle;
  showWindow(c->list, SW_HIDE);
  if (getCapture() == h) releaseCapture();
  invalidateAll(w, false);
  if (!ok && curSel(c) != c->selAtDrop) toList(c, LB_SETCURSEL, static_cast<WParam>(c->selAtDrop));
  notifyParent(w, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if ((w = win(h))) notifyParent(w, CBN_CLOSEUP);
}

void dropDown(Window* w, ComboControl* c) {
  if (c->dropped) return;
  Wnd h = w->handle;
  notifyParent(w, CBN_DROPDOWN);
  if (!(w = win(h))) return;
  Rect cc = screenCellsOf(w);
  int rows = std::clamp(itemCount(c), 1, MAX_DROP_ROWS) + 2;
  int screenRows = backend().rows();
  int top = cc.bottom;
  if (top + rows > screenRows && cc.top - rows >= 0) top = cc.top - rows;
  rows = std::min(rows, std::max(3, screenRows - top));
  moveWindow(c->list, cc.left * CELL_WIDTH, top * CELL_HEIGHT, cc.width() * CELL_WIDTH, rows * CELL_HEIGHT);
  c->selAtDrop = curSel(c);
  if (c->selAtDrop >= 0) toList(c, LB_SETTOPINDEX, static_cast<WParam>(c->selAtDrop));
  showWindow(c->list, SW_SHOWNA);
  if (Window* lw = win(c->list)) zOrderRaise(lw);
  c->dropped = true;
  setCapture(h);
  invalidateAll(w, false);
}

void select(Window* w, ComboControl* c, int i, bool notify) {
  int n = itemCount(c);
  if (n == 0) return;
  i = std::clamp(i, 0, n - 1);
  if (i == curSel(c)) return;
  toList(c, LB_SETCURSEL, static_cast<WParam>(i));
  invalidateAll(w, false);
  if (notify) notifyParent(w, CBN_SELCHANGE);
}

void paint(Window* w, ComboControl* c) {
  Surface& s = w->client;
  bool enabled = enabledChain(w);
  bool focus = st().focus == w->handle;
  ColorRef bg = getSysColor(COLOR_WINDOW);
  ColorRef fg = getSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  s.fill(Cell{U' ', fg, bg, 0, 0});
  int cw = s.width();
  if (cw <= 0 || s.height() <= 0) return;
  bool frame = cw >= 4;
  int left = frame ? 1 : 0, right = frame ? cw - 2 : cw;  // [left, right): the text
  if (frame) {
    s.at(0, 0)->ch = U'[';
    s.at(cw - 1, 0)->ch = U']';
    Cell* arrow = s.at(cw - 2, 0);
    arrow->ch = U'▼';
    arrow->bg = getSysColor(COLOR_BTNFACE);
  }
  std::string text = itemText(c, curSel(c));
  bool hot = focus && !c->dropped && curSel(c) >= 0;
  ColorRef tfg = hot ? getSysColor(COLOR_HIGHLIGHTTEXT) : fg;
  ColorRef tbg = hot ? getSysColor(COLOR_HIGHLIGHT) : bg;
  for (int x = left; x < right && hot; ++x) s.at(x, 0)->bg = tbg;
  uint8_t attr = (fontIsBold(w->font) ? ATTR_BOLD : 0) | (focus ? ATTR_FOCUS : 0);
  putText(&s, Rect{left, 0, right, 1}, left, 0, text.c_str(), static_cast<int>(text.size()), tfg, tbg, attr, false);
}

// A captured mouse message while the list is down.
void droppedMouse(Window* w, ComboControl* c, unsigned msg, LParam lParam) {
  Point p{loShort(static_cast<uintptr_t>(lParam)), hiShort(static_cast<uintptr_t>(lParam))};
  clientToScreen(w->handle, &p);
  Window* lw = win(c->list);
  if (!lw) return;
  Rect lc = screenCellsOf(lw);
  int col = colOf(p.x), row = rowOf(p.y);
  bool inList = lc.contains(Point{col, row});
  if (msg == WM_MOUSEWHEEL) return;
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    if (!inList) {
      closeUp(w, c, false);
      return;
    }
    NcLayout l = ncLayout(lw);
    if (l.vbar && col == lc.left + l.vbarCells.left) startScrollTracking(lw, SB_VERT, row, col);
    return;
  }
  if (msg == WM_LBUTTONUP) {
    if (c->ignoreUp) {
      c->ignoreUp = false;
      return;
    }
    if (!inList) return;
    Point lp = p;
    screenToClient(c->list, &lp);
    int i = static_cast<int>(
        sendMessage(c->list, UM_LIST_HITTEST, 0, makeLParam(static_cast<unsigned>(lp.x), static_cast<unsigned>(lp.y))));
    if (i < 0) return;
    Wnd h = w->handle;
    select(w, c, i, true);
    if ((w = win(h))) closeUp(w, c, true);
  }
}

void toggleDrop(Window* w, ComboControl* c) {
  if (c->dropped)
    closeUp(w, c, true);
  else
    dropDown(w, c);
}

// ---- window messages --------------------------------------------------------

LResult onCreate(Wnd wnd, Window* w) {
  w->control = std::make_unique<ComboControl>();
  uint32_t ls = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | ((w->style & CBS_SORT) ? LBS_SORT : 0);
  Wnd list = createWindow("listbox", "", ls, 0, 0, w->rect.width(), 3 * CELL_HEIGHT, wnd, 0);
  if (!list) return -1;
  Window* lw = win(list);
  lw->topmost = true;
  zOrderRaise(lw);
  lw->id = w->id;
  sendMessage(list, UM_LIST_SETOWNER, wnd, 0);
  ComboControl* c;
  if (!(w = win(wnd)) || !(c = comboOf(w))) return -1;
  c->list = list;
  // The field is one row; the height asked for is the dropped list's.
  Rect r = w->rect;
  w->rect.bottom = r.top + CELL_HEIGHT;
  setDesignRect(w);
  syncClient(w);
  return 0;
}

LResult onGetText(ComboControl* c, WParam size, LParam lParam) {
  auto* buf = reinterpret_cast<char*>(lParam);
  if (!buf || size == 0) return 0;
  std::string t = itemText(c, curSel(c));
  size_t n = std::min(static_cast<size_t>(size) - 1, t.size());
  t.copy(buf, n);
  buf[n] = 0;
  return static_cast<LResult>(n);
}

LResult onKillFocus(Wnd wnd, Window* w, ComboControl* c) {
  closeUp(w, c, false);
  if ((w = win(wnd))) {
    invalidateAll(w, false);
    notifyParent(w, CBN_KILLFOCUS);
  }
  return 0;
}

// ---- combo box messages -----------------------------------------------------

// The CB_ messages the list answers: its message, and whether the field
// shows the change.
struct Forward {
  unsigned combo, list;
  bool repaint;
};
constexpr Forward FORWARDED[] = {
    {CB_ADDSTRING, LB_ADDSTRING, true},
    {CB_INSERTSTRING, LB_INSERTSTRING, true},
    {CB_DELETESTRING, LB_DELETESTRING, true},
    {CB_SETCURSEL, LB_SETCURSEL, true},
    {CB_SELECTSTRING, LB_SELECTSTRING, true},
    {CB_GETCOUNT, LB_GETCOUNT, false},
    {CB_GETCURSEL, LB_GETCURSEL, false},
    {CB_GETLBTEXT, LB_GETTEXT, false},
    {CB_GETLBTEXTLEN, LB_GETTEXTLEN, false},
    {CB_FINDSTRING, LB_FINDSTRING, false},
    {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT, false},
    {CB_GETITEMDATA, LB_GETITEMDATA, false},
    {CB_SETITEMDATA, LB_SETITEMDATA, false},
};

// A CB_ message; false for any other message.
bool comboMessage(Window* w, ComboControl* c, unsigned msg, WParam wParam, LParam lParam, LResult* result) {
  for (const Forward& f : FORWARDED) {
    if (f.combo != msg) continue;
    *result = toList(c, f.list, wParam, lParam);
    if (f.repaint) invalidateAll(w, false);
    return true;
  }
  switch (msg) {
    case CB_RESETCONTENT:
      toList(c, LB_RESETCONTENT);
      invalidateAll(w, false);
      *result = CB_OKAY;
      return true;
    case CB_SHOWDROPDOWN:
      if (wParam)
        dropDown(w, c);
      else
        closeUp(w, c, true);
      *result = 1;
      return true;
    case CB_GETDROPPEDSTATE: *result = c->dropped ? 1 : 0; return true;
    default: return false;
  }
}

// ---- keyboard and mouse ---------------------------------------------------------

// The item a navigation key selects; false for any other key.
bool keyTarget(ComboControl* c, unsigned vk, int* to) {
  int cur = curSel(c);
  switch (vk) {
    case VK_UP:
    case VK_LEFT: *to = cur < 0 ? 0 : cur - 1; return true;
    case VK_DOWN:
    case VK_RIGHT: *to = cur + 1; return true;
    case VK_HOME: *to = 0; return true;
    case VK_END: *to = itemCount(c) - 1; return true;
    case VK_PRIOR: *to = cur - (MAX_DROP_ROWS - 1); return true;
    case VK_NEXT: *to = cur + MAX_DROP_ROWS - 1; return true;
    default: return false;
  }
}

LResult onKeyDown(Wnd wnd, Window* w, ComboControl* c, WParam vk) {
  switch (vk) {
    case VK_F4: toggleDrop(w, c); return 0;
    case VK_RETURN:
    case VK_TAB: closeUp(w, c, true); return 0;
    case VK_ESCAPE: closeUp(w, c, false); return 0;
    default: break;
  }
  int to;
  if (!keyTarget(c, static_cast<unsigned>(vk), &to)) return 0;
  select(w, c, to, true);
  // The dropped list follows the choice.
  if ((w = win(wnd)) && (c = comboOf(w)) && c->dropped && curSel(c) >= 0)
    toList(c, LB_SETCARETINDEX, static_cast<WParam>(curSel(c)));
  return 0;
}

LResult onChar(Window* w, ComboControl* c, unsigned ch) {
  if (ch < CHAR_FIRST_PRINTABLE) return 0;
  char pre[2] = {static_cast<char>(ch), 0};
  int i = static_cast<int>(toList(c, LB_FINDSTRING, static_cast<WParam>(curSel(c)), reinterpret_cast<LParam>(pre)));
  if (i >= 0) select(w, c, i, true);
  return 0;
}

// A click on the field drops the list, or closes it again; a click
// elsewhere while the list is down goes to the list.
LResult onButtonDown(Wnd wnd, Window* w, ComboControl* c, unsigned msg, LParam lParam) {
  if (c->dropped) {
    Point p{loShort(static_cast<uintptr_t>(lParam)), hiShort(static_cast<uintptr_t>(lParam))};
    Rect r;
    getClientRect(wnd, &r);
    if (r.contains(p))
      closeUp(w, c, true);
    else
      droppedMouse(w, c, msg, lParam);
    return 0;
  }
  setFocus(wnd);
  if ((w = win(wnd)) && (c = comboOf(w))) {
    dropDown(w, c);
    c->ignoreUp = true;
  }
  return 0;
}

LResult onMouseWheel(Window* w, ComboControl* c, WParam wParam) {
  if (c->dropped)
    sendMessage(c->list, WM_MOUSEWHEEL, wParam, 0);
  else
    select(w, c, curSel(c) - static_cast<int>(static_cast<intptr_t>(wParam) > 0 ? 1 : -1), true);
  return 0;
}

LResult comboProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_CREATE) return onCreate(wnd, w);
  ComboControl* c = comboOf(w);
  if (!c) return defWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY: destroyWindow(c->list); return 0;
    case WM_PAINT: return paintControl<ComboControl>(wnd, paint);
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_GETTEXT: return onGetText(c, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LResult>(itemText(c, curSel(c)).size());
    case WM_SETFOCUS:
      invalidateAll(w, false);
      notifyParent(w, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: return onKillFocus(wnd, w, c);
    case WM_ENABLE: invalidateAll(w, false); return 0;
    case WM_SETFONT:
      defWindowProc(wnd, msg, wParam, lParam);
      sendMessage(c->list, WM_SETFONT, wParam, 0);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam != VK_DOWN && wParam != VK_UP) return defWindowProc(wnd, msg, wParam, lParam);
      toggleDrop(w, c);
      return 0;
    case WM_KEYDOWN: return onKeyDown(wnd, w, c, wParam);
    case WM_CHAR: return onChar(w, c, charOf(wParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(wnd, w, c, msg, lParam);
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      if (c->dropped) droppedMouse(w, c, msg, lParam);
      return 0;
    case WM_MOUSEWHEEL: return onMouseWheel(w, c, wParam);
    case WM_COMMAND: return 0;
    default: break;
  }
  LResult result;
  if (comboMessage(w, c, msg, wParam, lParam, &result)) return result;
  return defWindowProc(wnd, msg, wParam, lParam);
}

}  // namespace

void registerComboBoxClass() {
  WndClass c;
  c.className = "combobox";
  c.proc = comboProc;
  c.style = CS_DBLCLKS;
  c.background = COLOR_WINDOW + 1;
  registerClass(c);
}

}  // namespace usr::detail
