// The list box: strings or item data, sorted or not, single, multiple or
// extended selection, owner-drawn at a fixed or a variable height.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/internal.h"

namespace usr::detail {
namespace {

struct ListItem {
  std::string text;
  LParam data = 0;
  bool selected = false;
  int rows = 1;
};

struct ListControl : ControlState {
  std::vector<ListItem> items;
  int top = 0;
  int caret = 0;
  int anchor = 0;
  int cur = -1;  // single selection
  int itemRows = 1;
  bool tracking = false;
};

ListControl* listOf(Window* w) { return controlOf<ListControl>(w); }

bool ownerDrawn(const Window* w) { return w->style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
bool hasStrings(const Window* w) { return !ownerDrawn(w) || (w->style & LBS_HASSTRINGS); }
bool multiSel(const Window* w) { return w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool extended(const Window* w) { return w->style & LBS_EXTENDEDSEL; }
int count(const ListControl* l) { return static_cast<int>(l->items.size()); }
bool valid(const ListControl* l, int i) { return i >= 0 && i < count(l); }

Window* ownerOf(Window* w) {
  if (Window* n = win(w->notifyTo)) return n;
  return parentOf(w);
}

int rowsOf(const Window* w, const ListControl* l, int i) {
  if (w->style & LBS_OWNERDRAWVARIABLE) return valid(l, i) ? l->items[static_cast<size_t>(i)].rows : 1;
  return l->itemRows;
}

int visibleRows(const Window* w) { return std::max(1, w->client.height()); }

// The row (from the client's top) where item i starts; -1 above the top.
int rowOfItem(const Window* w, const ListControl* l, int i) {
  if (i < l->top) return -1;
  int row = 0;
  for (int k = l->top; k < i; ++k) row += rowsOf(w, l, k);
  return row;
}

Rect itemRect(const Window* w, const ListControl* l, int i) {
  int row = rowOfItem(w, l, i);
  if (row < 0) {
    int up = 0;
    for (int k = i; k < l->top; ++k) up += rowsOf(w, l, k);
    row = -up;
  }
  return Rect{0, row * CELL_HEIGHT, w->client.width() * CELL_WIDTH, (row + rowsOf(w, l, i)) * CELL_HEIGHT};
}

// The largest top index at which the last item still shows.
int maxTop(const Window* w, const ListControl* l) {
  int rows = visibleRows(w), used = 0, t = count(l);
  while (t > 0 && used + rowsOf(w, l, t - 1) <= rows) used += rowsOf(w, l, --t);
  return std::max(0, t);
}

int itemsPerPage(const Window* w, const ListControl* l) {
  int rows = visibleRows(w), used = 0, n = 0;
  for (int i = l->top; i < count(l) && used + rowsOf(w, l, i) <= rows; ++i) {
    used += rowsOf(w, l, i);
    ++n;
  }
  return std::max(1, n);
}

void updateBar(Window* w, ListControl* l) {
  if (!(w->style & WS_VSCROLL)) return;
  l->top = std::clamp(l->top, 0, maxTop(w, l));
  w->vbar.alwaysShown = (w->style & LBS_DISABLENOSCROLL) != 0;
  w->vbar.min = 0;
  w->vbar.max = maxTop(w, l);
  w->vbar.pos = l->top;
  syncClient(w);
}

void redrawAll(Window* w) { invalidateAll(w, true); }

void drawItem(Window* w, ListControl* l, int i, unsigned action) {
  if (!valid(l, i) || !w->redraw || !visibleOnScreen(w)) {
    invalidateAll(w, false);
    return;
  }
  Rect r = itemRect(w, l, i);
  if (r.bottom <= 0 || r.top >= w->client.height() * CELL_HEIGHT) return;
  const ListItem& it = l->items[static_cast<size_t>(i)];
  bool focus = st().focus == w->handle && l->caret == i;
  bool selected = multiSel(w) ? it.selected : l->cur == i;
  if (ownerDrawn(w)) {
    Window* p = ownerOf(w);
    if (!p) return;
    Dc dc = getDC(w->handle);
    intersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (w->font) selectObject(dc, w->font);
    DrawItemStruct di;
    di.ctlType = ODT_LISTBOX;
    di.ctlId = static_cast<unsigned>(w->id);
    di.itemId = i;
    di.itemAction = action;
    di.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabledChain(w) ? 0 : ODS_DISABLED);
    di.hwndItem = w->handle;
    di.hdc = dc;
    di.rcItem = r;
    di.itemData = it.data;
    Wnd h = w->handle;
    callProc(p, WM_DRAWITEM, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&di));
    releaseDC(h, dc);
    return;
  }
  Surface& s = w->client;
  ColorRef bg = selected ? getSysColor(COLOR_HIGHLIGHT) : getSysColor(COLOR_WINDOW);
  ColorRef fg =
      selected ? getSysColor(COLOR_HIGHLIGHTTEXT) : getSysColor(enabledChain(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  Rect cells = cellsOf(r);
  Rect clip = intersect(cells, Rect{0, 0, s.width(), s.height()});
  for (int y = clip.top; y < clip.bottom; ++y)
    for (int x = clip.left; x < clip.right; ++x) *s.at(x, y) = Cell{U' ', fg, bg, 0, 0};
  std::string text = it.text;
  if (w->style & LBS_USETABSTOPS) text = expandTabs(text.c_str(), static_cast<int>(text.size()));
  uint8_t attr = (fontIsBold(w->font) ? ATTR_BOLD : 0) | (focus ? ATTR_FOCUS : 0);
  putText(&s, clip, cells.left, cells.top, text.c_str(), static_cast<int>(text.size()), fg, bg, attr, false);
  if (focus)
    for (int x = clip.left; x < clip.right; ++x) s.at(x, cells.top)->attr |= ATTR_FOCUS;
}

void paint(Window* w, ListControl* l) {
  Surface& s = w->client;
  Cell blank{U' ', getSysColor(COLOR_WINDOWTEXT), getSysColor(COLOR_WINDOW), 0, 0};
  int row = 0;
  int rows = s.height();
  Wnd h = w->handle;
  for (int i = l->top; i < count(l) && row < rows; ++i) {
    int n = rowsOf(w, l, i);
    for (int y = row; y < std::min(rows, row + n); ++y)
      for (int x = 0; x < s.width(); ++x) *s.at(x, y) = blank;
    drawItem(w, l, i, ODA_DRAWENTIRE);
    if (!(w = win(h))) return;
    row += n;
  }
  for (int y = row; y < rows; ++y)
    for (int x = 0; x < s.width(); ++x) *s.at(x, y) = blank;
  // An empty list with the focus shows it on its first row.
  if (count(l) == 0 && st().focus == h && rows > 0)
    for (int x = 0; x < s.width(); ++x) s.at(x, 0)->attr |= ATTR_FOCUS;
}

void ensureVisible(Window* w, ListControl* l, int i) {
  if (!valid(l, i)) return;
  int old = l->top;
  if (i < l->top) {
    l->top = i;
  } else {
    while (l->top < i) {
      int row = rowOfItem(w, l, i);
      if (row + rowsOf(w, l, i) <= visibleRows(w)) break;
      ++l->top;
    }
  }
  if (l->top != old) {
    updateBar(w, l);
    redrawAll(w);
  }
}

void notify(Window* w, unsigned code) {
  if (w->style & LBS_NOTIFY || w->notifyTo) notifyParent(w, code);
}

bool setSelected(Window* w, ListControl* l, int i, bool sel) {
  if (!valid(l, i)) return false;
  ListItem& it = l->items[static_cast<size_t>(i)];
  if (it.selected == sel) return false;
  it.selected = sel;
  drawItem(w, l, i, ODA_SELECT);
  return true;
}

void moveCaret(Window* w, ListControl* l, int i) {
  if (!valid(l, i)) return;
  int old = l->caret;
  l->caret = i;
  if (old != i && st().focus == w->handle) {
    drawItem(w, l, old, ODA_FOCUS);
    drawItem(w, l, i, ODA_FOCUS);
  }
  ensureVisible(w, l, i);
}

void setCur(Window* w, ListControl* l, int i) {
  int old = l->cur;
  l->cur = valid(l, i) ? i : -1;
  if (old != l->cur) {
    drawItem(w, l, old, ODA_SELECT);
    drawItem(w, l, l->cur, ODA_SELECT);
  }
  if (l->cur >= 0) moveCaret(w, l, l->cur);
}

// Selects exactly the items from a to b (either order).
void selectOnly(Window* w, ListControl* l, int a, int b) {
  if (a > b) std::swap(a, b);
  for (int k = 0; k < count(l); ++k) setSelected(w, l, k, k >= a && k <= b);
}

// The user moves to item i: what it selects depends on the style and keys.
void userMove(Window* w, ListControl* l, int i, bool shift, bool ctrl) {
  if (!valid(l, i)) return;
  Wnd h = w->handle;
  if (!multiSel(w)) {
    bool changed = l->cur != i;
    setCur(w, l, i);
    if (changed && (w = win(h))) notify(w, LBN_SELCHANGE);
    return;
  }
  if (!extended(w) || ctrl) {
    moveCaret(w, l, i);
    return;
  }
  if (!shift) l->anchor = i;
  selectOnly(w, l, l->anchor, i);
  moveCaret(w, l, i);
  if ((w = win(h))) notify(w, LBN_SELCHANGE);
}

void userToggle(Window* w, ListControl* l, int i) {
  if (!valid(l, i) || !multiSel(w)) return;
  Wnd h = w->handle;
  setSelected(w, l, i, !l->items[static_cast<size_t>(i)].selected);
  l->anchor = i;
  moveCaret(w, l, i);
  if ((w = win(h))) notify(w, LBN_SELCHANGE);
}

int itemAt(const Window* w, const ListControl* l, int y) {
  int row = rowOf(y);
  if (row < 0) return -1;
  int r = 0;
  for (int i = l->top; i < count(l); ++i) {
    int n = rowsOf(w, l, i);
    if (row < r + n) return i;
    r += n;
  }
  return -1;
}

int compareStrings(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool startsWith(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

int insertItem(Window* w, ListControl* l, int index, LParam value, bool sortIt) {
  ListItem it;
  if (hasStrings(w)) {
    const char* t = reinterpret_cast<const char*>(value);
    it.text = t ? t : "";
  } else {
    it.data = value;
  }
  Wnd h = w->handle;
  if (sortIt && (w->style & LBS_SORT)) {
    index = count(l);
    if (hasStrings(w)) {
      for (int k = 0; k < count(l); ++k)
        if (compareStrings(it.text, l->items[static_cast<size_t>(k)].text) < 0) {
          index = k;
          break;
        }
    } else if (Window* p = ownerOf(w)) {
      for (int k = 0; k < count(l); ++k) {
        CompareItemStruct ci;
        ci.ctlType = ODT_LISTBOX;
        ci.ctlId = static_cast<unsigned>(w->id);
        ci.hwndItem = h;
        ci.itemId1 = -1;
        ci.itemData1 = it.data;
        ci.itemId2 = k;
        ci.itemData2 = l->items[static_cast<size_t>(k)].data;
        LResult r = callProc(p, WM_COMPAREITEM, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&ci));
        if (!(w = win(h)) || !(l = listOf(w))) return LB_ERR;
        if (r < 0) {
          index = k;
          break;
        }
      }
    }
  }
  if (index < 0 || index > count(l)) index = count(l);
  if (w->style & LBS_OWNERDRAWVARIABLE) {
    if (Window* p = ownerOf(w)) {
      MeasureItemStruct mi;
      mi.ctlType = ODT_LISTBOX;
      mi.ctlId = static_cast<unsigned>(w->id);
      mi.itemId = index;
      mi.itemWidth = static_cast<unsigned>(w->client.width() * CELL_WIDTH);
      mi.itemHeight = CELL_HEIGHT;
      mi.itemData = it.data;
      callProc(p, WM_MEASUREITEM, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&mi));
      if (!(w = win(h)) || !(l = listOf(w))) return LB_ERR;
      it.rows = std::max(1, static_cast<int>((mi.itemHeight + CELL_HEIGHT / 2) / CELL_HEIGHT));
    }
  }
  l->items.insert(l->items.begin() + index, it);
  if (l->cur >= index) ++l->cur;
  if (l->caret >= index && count(l) > 1) ++l->caret;
  if (l->anchor >= index && count(l) > 1) ++l->anchor;
  updateBar(w, l);
  redrawAll(w);
  return index;
}

void sendDelete(Window* w, ListControl* l, int i) {
  if (!ownerDrawn(w)) return;
  Window* p = ownerOf(w);
  if (!p) return;
  DeleteItemStruct di;
  di.ctlType = ODT_LISTBOX;
  di.ctlId = static_cast<unsigned>(w->id);
  di.itemId = i;
  di.hwndItem = w->handle;
  di.itemData = l->items[static_cast<size_t>(i)].data;
  callProc(p, WM_DELETEITEM, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&di));
}

int deleteItem(Window* w, ListControl* l, int i) {
  if (!valid(l, i)) return LB_ERR;
  Wnd h = w->handle;
  sendDelete(w, l, i);
  if (!(w = win(h)) || !(l = listOf(w)) || !valid(l, i)) return LB_ERR;
  l->items.erase(l->items.begin() + i);
  if (l->cur == i)
    l->cur = -1;
  else if (l->cur > i)
    --l->cur;
  if (l->caret > i || l->caret >= count(l)) l->caret = std::max(0, l->caret - 1);
  if (l->anchor > i || l->anchor >= count(l)) l->anchor = std::max(0, l->anchor - 1);
  updateBar(w, l);
  redrawAll(w);
  return count(l);
}

void resetContent(Window* w, ListControl* l) {
  Wnd h = w->handle;
  for (int i = 0; i < count(l); ++i) {
    sendDelete(w, l, i);
    if (!(w = win(h)) || !(l = listOf(w))) return;
  }
  l->items.clear();
  l->top = 0;
  l->caret = 0;
  l->anchor = 0;
  l->cur = -1;
  updateBar(w, l);
  redrawAll(w);
}

int findString(Window* w, ListControl* l, int start, LParam value, bool exact) {
  int n = count(l);
  if (n == 0) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const ListItem& it = l->items[static_cast<size_t>(i)];
    if (!hasStrings(w)) {
      if (it.data == value) return i;
      continue;
    }
    const char* t = reinterpret_cast<const char*>(value);
    if (!t) return LB_ERR;
    if (exact ? compareStrings(it.text, t) == 0 : startsWith(it.text, t)) return i;
  }
  return LB_ERR;
}

void scrollTo(Window* w, ListControl* l, int top) {
  int t = std::clamp(top, 0, maxTop(w, l));
  if (t == l->top) return;
  l->top = t;
  updateBar(w, l);
  redrawAll(w);
}

// ---- window messages --------------------------------------------------------

LResult onCreate(Wnd wnd, Window* w) {
  w->control = std::make_unique<ListControl>();
  if ((w->style & WS_VSCROLL) && (w->style & LBS_DISABLENOSCROLL)) {
    w->vbar.alwaysShown = true;
    syncClient(w);
  }
  if (!(w->style & LBS_OWNERDRAWFIXED)) return 0;
  Window* p = ownerOf(w);
  if (!p) return 0;
  MeasureItemStruct mi;
  mi.ctlType = ODT_LISTBOX;
  mi.ctlId = static_cast<unsigned>(w->id);
  mi.itemWidth = static_cast<unsigned>(w->client.width() * CELL_WIDTH);
  mi.itemHeight = CELL_HEIGHT;
  callProc(p, WM_MEASUREITEM, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&mi));
  ListControl* l;
  if ((w = win(wnd)) && (l = listOf(w)))
    l->itemRows = std::max(1, static_cast<int>((mi.itemHeight + CELL_HEIGHT / 2) / CELL_HEIGHT));
  return 0;
}

LResult onFocus(Wnd wnd, Window* w, ListControl* l, unsigned code) {
  drawItem(w, l, l->caret, ODA_FOCUS);
  if ((w = win(wnd))) notify(w, code);
  return 0;
}

// ---- list messages ----------------------------------------------------------

LResult onSetSel(Window* w, ListControl* l, WParam wParam, LParam lParam) {
  if (!multiSel(w)) return LB_ERR;
  int i = static_cast<int>(static_cast<int16_t>(loWord(static_cast<uintptr_t>(lParam))));
  if (i == -1) {
    for (int k = 0; k < count(l); ++k) setSelected(w, l, k, wParam != 0);
    return 0;
  }
  if (!valid(l, i)) return LB_ERR;
  setSelected(w, l, i, wParam != 0);
  return 0;
}

LResult onGetSel(Window* w, ListControl* l, int index) {
  if (!valid(l, index)) return LB_ERR;
  bool selected = multiSel(w) ? l->items[static_cast<size_t>(index)].selected : l->cur == index;
  return selected ? 1 : 0;
}

LResult onGetSelItems(Window* w, ListControl* l, WParam room, LParam lParam) {
  if (!multiSel(w)) return LB_ERR;
  auto* out = reinterpret_cast<int*>(lParam);
  int n = 0;
  for (int k = 0; k < count(l) && static_cast<WParam>(n) < room; ++k)
    if (l->items[static_cast<size_t>(k)].selected) {
      if (out) out[n] = k;
      ++n;
    }
  return n;
}

LResult onSelItemRange(Window* w, ListControl* l, WParam wParam, LParam lParam) {
  if (!multiSel(w)) return LB_ERR;
  int a = loShort(static_cast<uintptr_t>(lParam)), b = hiShort(static_cast<uintptr_t>(lParam));
  if (a > b) std::swap(a, b);
  for (int k = std::max(0, a); k <= std::min(b, count(l) - 1); ++k) setSelected(w, l, k, wParam != 0);
  return 0;
}

LResult onGetText(Window* w, ListControl* l, int index, LParam lParam) {
  if (!valid(l, index)) return LB_ERR;
  const ListItem& it = l->items[static_cast<size_t>(index)];
  auto* out = reinterpret_cast<char*>(lParam);
  if (!hasStrings(w)) {
    if (out) std::memcpy(out, &it.data, sizeof it.data);
    return sizeof it.data;
  }
  if (out) std::memcpy(out, it.text.c_str(), it.text.size() + 1);
  return static_cast<LResult>(it.text.size());
}

LResult onGetTextLen(Window* w, ListControl* l, int index) {
  if (!valid(l, index)) return LB_ERR;
  return hasStrings(w) ? static_cast<LResult>(l->items[static_cast<size_t>(index)].text.size())
                       : static_cast<LResult>(sizeof(LParam));
}

LResult onSelectString(Window* w, ListControl* l, int index, LParam lParam) {
  int i = findString(w, l, index, lParam, false);
  if (i < 0) return LB_ERR;
  if (multiSel(w))
    setSelected(w, l, i, true);
  else
    setCur(w, l, i);
  return i;
}

LResult onGetItemRect(Window* w, ListControl* l, int index, LParam lParam) {
  auto* r = reinterpret_cast<Rect*>(lParam);
  if (!valid(l, index) || !r) return LB_ERR;
  *r = itemRect(w, l, index);
  return 1;
}

LResult onSetItemHeight(Window* w, ListControl* l, int index, LParam height) {
  int rows = std::max(1, static_cast<int>((height + CELL_HEIGHT / 2) / CELL_HEIGHT));
  if (w->style & LBS_OWNERDRAWVARIABLE) {
    if (!valid(l, index)) return LB_ERR;
    l->items[static_cast<size_t>(index)].rows = rows;
  } else {
    l->itemRows = rows;
  }
  updateBar(w, l);
  redrawAll(w);
  return 0;
}

// The LB_ messages; the other messages are the window's.
LResult listMessage(Window* w, ListControl* l, unsigned msg, WParam wParam, LParam lParam) {
  int index = static_cast<int16_t>(loWord(wParam));
  switch (msg) {
    case LB_ADDSTRING: return insertItem(w, l, -1, lParam, true);
    case LB_INSERTSTRING: return insertItem(w, l, index, lParam, false);
    case LB_DELETESTRING: return deleteItem(w, l, index);
    case LB_RESETCONTENT: resetContent(w, l); return 0;
    case LB_GETCOUNT: return count(l);
    case LB_SETSEL: return onSetSel(w, l, wParam, lParam);
    case LB_SETCURSEL:
      if (multiSel(w)) return LB_ERR;
      setCur(w, l, index);
      return valid(l, index) ? index : LB_ERR;
    case LB_GETCURSEL:
      if (multiSel(w)) return count(l) ? l->caret : LB_ERR;
      return l->cur;
    case LB_GETSEL: return onGetSel(w, l, index);
    case LB_GETSELCOUNT:
      if (!multiSel(w)) return LB_ERR;
      return std::count_if(l->items.begin(), l->items.end(), [](const ListItem& it) { return it.selected; });
    case LB_GETSELITEMS: return onGetSelItems(w, l, wParam, lParam);
    case LB_SELITEMRANGE: return onSelItemRange(w, l, wParam, lParam);
    case LB_GETTEXT: return onGetText(w, l, index, lParam);
    case LB_GETTEXTLEN: return onGetTextLen(w, l, index);
    case LB_FINDSTRING: return findString(w, l, index, lParam, false);
    case LB_FINDSTRINGEXACT: return findString(w, l, index, lParam, true);
    case LB_SELECTSTRING: return onSelectString(w, l, index, lParam);
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX:
      if (!valid(l, index) && index != 0) return LB_ERR;
      scrollTo(w, l, index);
      return 0;
    case LB_GETITEMRECT: return onGetItemRect(w, l, index, lParam);
    case LB_GETITEMDATA: return valid(l, index) ? l->items[static_cast<size_t>(index)].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(l, index)) return LB_ERR;
      l->items[static_cast<size_t>(index)].data = lParam;
      return 0;
    case LB_SETCARETINDEX:
      if (!valid(l, index)) return LB_ERR;
      moveCaret(w, l, index);
      return 0;
    case LB_GETCARETINDEX: return l->caret;
    case LB_SETANCHORINDEX:
      if (!valid(l, index)) return LB_ERR;
      l->anchor = index;
      return 0;
    case LB_GETANCHORINDEX: return l->anchor;
    case LB_SETITEMHEIGHT: return onSetItemHeight(w, l, index, lParam);
    case LB_GETITEMHEIGHT: return LResult{rowsOf(w, l, (w->style & LBS_OWNERDRAWVARIABLE) ? index : 0)} * CELL_HEIGHT;
    case UM_LIST_HITTEST: return itemAt(w, l, hiShort(static_cast<uintptr_t>(lParam)));
    case UM_LIST_SETOWNER: w->notifyTo = static_cast<Wnd>(wParam); return 0;
    default: return defWindowProc(w->handle, msg, wParam, lParam);
  }
}

// ---- keyboard and mouse ---------------------------------------------------------

// Where a navigation key moves the caret, before it is kept inside the
// list; false for any other key.
bool keyTarget(Window* w, ListControl* l, unsigned vk, int* to) {
  int c = l->caret, page = itemsPerPage(w, l);
  // With nothing selected yet an arrow selects the entry at the caret.
  int step = (!multiSel(w) && l->cur < 0) ? 0 : 1;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: *to = c - step; return true;
    case VK_DOWN:
    case VK_RIGHT: *to = c + step; return true;
    case VK_PRIOR: *to = c - std::max(1, page - 1); return true;
    case VK_NEXT: *to = c + std::max(1, page - 1); return true;
    case VK_HOME: *to = 0; return true;
    case VK_END: *to = count(l) - 1; return true;
    default: return false;
  }
}

LResult onKeyDown(Wnd wnd, Window* w, ListControl* l, unsigned vk) {
  bool shift = st().mods & MOD_SHIFT, ctrl = st().mods & MOD_CONTROL;
  if (w->style & LBS_WANTKEYBOARDINPUT) {
    // The owner may take the key, move to an item of its own (>= 0) or
    // leave the key to the list.
    Window* p = ownerOf(w);
    LResult r = p ? callProc(p, WM_VKEYTOITEM, vk, makeLParam(wnd, static_cast<unsigned>(l->caret))) : LIST_KEY_DEFAULT;
    if (!(w = win(wnd)) || !(l = listOf(w))) return 0;
    if (r == LIST_KEY_DONE) return 0;
    if (r >= 0) {
      userMove(w, l, std::min(static_cast<int>(r), count(l) - 1), shift, ctrl);
      return 0;
    }
  }
  if (count(l) == 0) return 0;
  if (vk == VK_SPACE) {
    // Space selects the entry under the caret; in an extended list Ctrl
    // with it (and in a multiple-selection list Space alone) toggles it.
    if (multiSel(w) && (!extended(w) || ctrl))
      userToggle(w, l, l->caret);
    else
      userMove(w, l, l->caret, false, false);
    return 0;
  }
  int to;
  if (keyTarget(w, l, vk, &to)) userMove(w, l, std::clamp(to, 0, count(l) - 1), shift, ctrl);
  return 0;
}

LResult onChar(Wnd wnd, Window* w, ListControl* l, unsigned ch) {
  if (ch < CHAR_FIRST_PRINTABLE || (count(l) == 0 && hasStrings(w))) return 0;
  int to = -1;
  if (hasStrings(w)) {
    char pre[2] = {static_cast<char>(ch), 0};
    to = findString(w, l, l->caret, reinterpret_cast<LParam>(pre), false);
  } else if (w->style & LBS_WANTKEYBOARDINPUT) {
    Window* p = ownerOf(w);
    LResult r = p ? callProc(p, WM_CHARTOITEM, ch, makeLParam(wnd, static_cast<unsigned>(l->caret))) : LIST_KEY_DEFAULT;
    if (!(w = win(wnd)) || !(l = listOf(w))) return 0;
    to = static_cast<int>(r);
  }
  if (to >= 0 && count(l) > 0) userMove(w, l, std::min(to, count(l) - 1), false, false);
  return 0;
}

LResult onButtonDown(Wnd wnd, Window* w, LParam lParam) {
  bool shift = st().mods & MOD_SHIFT, ctrl = st().mods & MOD_CONTROL;
  if (!w->topmost) setFocus(wnd);
  ListControl* l;
  if (!(w = win(wnd)) || !(l = listOf(w))) return 0;
  int i = itemAt(w, l, hiShort(static_cast<uintptr_t>(lParam)));
  if (i < 0) return 0;
  l->tracking = true;
  setCapture(wnd);
  if (multiSel(w) && (!extended(w) || ctrl))
    userToggle(w, l, i);
  else
    userMove(w, l, i, shift, false);
  return 0;
}

LResult onMouseMove(Window* w, ListControl* l, LParam lParam) {
  if (!l->tracking) return 0;
  int y = hiShort(static_cast<uintptr_t>(lParam));
  int i = itemAt(w, l, std::max(0, y));
  if (i < 0) i = y < 0 ? l->top : count(l) - 1;
  if (i < 0 || i == l->caret) return 0;
  if (!multiSel(w))
    userMove(w, l, i, false, false);
  else if (extended(w) && !(st().mods & MOD_CONTROL))
    userMove(w, l, i, true, false);
  return 0;
}

LResult onVScroll(Window* w, ListControl* l, WParam wParam, LParam lParam) {
  int to;
  if (scrollRequest(wParam, lParam, l->top, itemsPerPage(w, l), maxTop(w, l), &to)) scrollTo(w, l, to);
  return 0;
}

LResult listProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_CREATE) return onCreate(wnd, w);
  ListControl* l = listOf(w);
  if (!l) return defWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_DESTROY:
      if (ownerDrawn(w)) resetContent(w, l);
      return 0;
    case WM_PAINT: return paintControl<ListControl>(wnd, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      updateBar(w, l);
      redrawAll(w);
      return 0;
    case WM_ENABLE:
    case WM_SETREDRAW:
      defWindowProc(wnd, msg, wParam, lParam);
      redrawAll(w);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: return onFocus(wnd, w, l, LBN_SETFOCUS);
    case WM_KILLFOCUS: return onFocus(wnd, w, l, LBN_KILLFOCUS);
    case WM_KEYDOWN: return onKeyDown(wnd, w, l, static_cast<unsigned>(wParam));
    case WM_CHAR: return onChar(wnd, w, l, charOf(wParam));
    case WM_LBUTTONDOWN: return onButtonDown(wnd, w, lParam);
    case WM_MOUSEMOVE: return onMouseMove(w, l, lParam);
    case WM_LBUTTONUP: endTracking(&l->tracking); return 0;
    case WM_LBUTTONDBLCLK:
      if (itemAt(w, l, hiShort(static_cast<uintptr_t>(lParam))) >= 0) notify(w, LBN_DBLCLK);
      return 0;
    case WM_MOUSEWHEEL: scrollTo(w, l, l->top - static_cast<int>(static_cast<intptr_t>(wParam))); return 0;
    case WM_VSCROLL: return onVScroll(w, l, wParam, lParam);
    default: return listMessage(w, l, msg, wParam, lParam);
  }
}

}  // namespace

void registerListBoxClass() {
  WndClass c;
  c.className = "listbox";
  c.proc = listProc;
  c.style = CS_DBLCLKS;
  c.background = COLOR_WINDOW + 1;
  registerClass(c);
}

}  // namespace usr::detail
