// Menus: the menu bar of a window, its pop-ups, and the keyboard and mouse
// while a menu is open.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/internal.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource_store.h"

namespace usr {
namespace detail {

namespace {

// Keeps menus in a table looked up by handle and runs the one menu interaction that can be open at
// a time, held in the shared MenuTrack of the user state. Menus are built with appendMenu, and
// activating a bar fills the track. Keys and mouse events then move its bar index and item until
// choose closes the menu and posts the command to the owner. Owners are notified by sent messages
// while a menu opens, so their handlers may change or close it, and state is looked up again
// afterwards. Drawing reads the same track.
Menu newMenu(bool bar) {
  UserState& s = st();
  Menu h = freeHandle(&s.nextMenu, FIRST_HANDLE, s.menus);
  if (h) s.menus[h].bar = bar;
  return h;
}

// The item of a command anywhere in the menu, or at a position of it.
MenuItem* findItem(Menu m, unsigned item, unsigned flags, int depth = 0) {
  // By position, only the direct items of this menu count, separators included. By command,
  // entries with a pop-up are searched through and never match themselves, and the first hit in
  // depth-first order wins. The depth limit ends the search when menus are nested in a cycle.
  MenuRec* r = menuOf(m);
  if (!r || depth > 8) return nullptr;
  if (flags & MF_BYPOSITION) return item < r->items.size() ? &r->items[item] : nullptr;
  for (MenuItem& i : r->items) {
    if (i.popup) {
      if (MenuItem* f = findItem(i.popup, item, flags, depth + 1)) return f;
    } else if (!(i.flags & MF_SEPARATOR) && i.id == item) {
      return &i;
    }
  }
  return nullptr;
}

bool selectable(const MenuItem& i) { return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// The two extra cells are a blank on each side of the text; drawMenuBar puts the text at x + 1 to
// match.
int barItemWidth(const MenuItem& i) { return textCells(i.text.c_str(), static_cast<int>(i.text.size()), true) + 2; }

MenuRec* popupRec() {
  MenuTrack& t = st().menu;
  MenuRec* bar = menuOf(t.bar);
  if (!bar || t.barIndex < 0 || t.barIndex >= static_cast<int>(bar->items.size())) return nullptr;
  return menuOf(bar->items[static_cast<size_t>(t.barIndex)].popup);
}

// Places the open pop-up under its bar item by adding up the widths of the items before it. It
// needs a valid barIndex and must run again when the items change, since drawing and mouse hits
// both use the stored rectangle.
void layoutPopup() {
  MenuTrack& t = st().menu;
  Window* w = win(t.owner);
  MenuRec* p = popupRec();
  MenuRec* bar = menuOf(t.bar);
  if (!w || !p || !bar) return;
  Rect wc = screenCellsOf(w);
  NcLayout l = ncLayout(w);
  int x = wc.left + l.client.left + 1;
  for (int i = 0; i < t.barIndex; ++i) x += barItemWidth(bar->items[static_cast<size_t>(i)]);
  int widest = 0;
  for (const MenuItem& i : p->items)
    widest = std::max(widest, textCells(i.text.c_str(), static_cast<int>(i.text.size()), true));
  // Five extra columns hold two frame sides, the check mark, and a blank on each side of the text;
  // two extra rows hold the frame. A widest text of 10 gives a width of 15.
  int width = widest + 5, height = static_cast<int>(p->items.size()) + 2;
  int cols = backend().columns();
  // Shifts a pop-up that would pass the right edge: with 80 columns, x 70 and width 15 it moves to
  // 65. One wider than the screen starts at 0.
  if (x + width > cols) x = std::max(0, cols - width);
  int y = wc.top + l.menuRow + 1;
  t.popupCells = Rect{x, y, x + width, y + height};
}

// Skips separators only, so greyed and disabled items can still be highlighted. Gives -1 for an
// empty menu or one with nothing but separators.
int firstSelectable(const MenuRec* p, int from, int step) {
  int n = static_cast<int>(p->items.size());
  for (int k = 0; k < n; ++k) {
    // The double modulo keeps a negative index in range: with n = 4, going up from item 0 passes
    // from = -1, which becomes 3.
    int i = ((from + step * k) % n + n) % n;
    if (!(p->items[static_cast<size_t>(i)].flags & MF_SEPARATOR)) return i;
  }
  return -1;
}

void openPopup() {
  MenuTrack& t = st().menu;
  MenuRec* bar = menuOf(t.bar);
  if (!bar || t.barIndex < 0 || t.barIndex >= static_cast<int>(bar->items.size())) return;
  Menu popup = bar->items[static_cast<size_t>(t.barIndex)].popup;
  if (!popup) return;
  // Sent before the record is fetched and measured, so that items the owner adds, greys or checks
  // in its handler are taken into account.
  sendMessage(t.owner, WM_INITMENUPOPUP, popup, makeLParam(static_cast<unsigned>(t.barIndex), 0));
  MenuRec* p = menuOf(popup);
  // The handler may have closed the menu or destroyed the pop-up, so both are checked before
  // anything is marked open.
  if (!st().menu.active || !p) return;
  t.popupOpen = true;
  t.item = firstSelectable(p, 0, 1);
  layoutPopup();
}

void choose(unsigned id, bool enabled) {
  // The owner is copied first because menuClose wipes the track it is read from.
  Wnd owner = st().menu.owner;
  menuClose();
  if (enabled)
    postMessage(owner, WM_COMMAND, id, makeLParam(0, CMD_FROM_MENU));
  else
    messageBeep(0);
}

// Chooses the bar item: its pop-up opens, or its command goes.
void enterBarItem() {
  MenuTrack& t = st().menu;
  MenuRec* bar = menuOf(t.bar);
  if (!bar || t.barIndex < 0 || t.barIndex >= static_cast<int>(bar->items.size())) return;
  const MenuItem& i = bar->items[static_cast<size_t>(t.barIndex)];
  if (i.popup)
    openPopup();
  else
    choose(i.id, selectable(i));
}

int mnemonicIndex(const MenuRec* r, char c) {
  if (!r || !c) return -1;
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF. When several items share a mnemonic, the first one wins.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < r->items.size(); ++i)
    if (!(r->items[i].flags & MF_SEPARATOR) && mnemonicOf(r->items[i].text.c_str()) == c) return static_cast<int>(i);
  return -1;
}

void put(Surface* s, int x, int y, char32_t ch, ColorRef fg, ColorRef bg) {
  // Positions for which the surface yields no cell are skipped. Attributes and lines are cleared
  // so that nothing of the cell drawn earlier shows through.
  if (Cell* c = s->at(x, y)) {
    c->ch = ch;
    c->fg = fg;
    c->bg = bg;
    c->attr = 0;
    c->lines = 0;
  }
}

}  // namespace

MenuRec* menuOf(Menu m) {
  auto it = st().menus.find(m);
  return it == st().menus.end() ? nullptr : &it->second;
}

void menuActivateBar(Window* top) {
  if (!top || !top->menu || !menuOf(top->menu)) return;
  MenuTrack& t = st().menu;
  // Activating the bar of the same window a second time closes it, so the call works as a toggle.
  // For another window the old track is simply replaced.
  if (t.active && t.owner == top->handle) {
    menuClose();
    return;
  }
  t = MenuTrack{};
  t.active = true;
  t.owner = top->handle;
  t.bar = top->menu;
  t.barIndex = 0;
  // Sent last, when the track is complete. The handler may close the menu, so callers have to
  // check active again afterwards.
  sendMessage(top->handle, WM_INITMENU, top->menu, 0);
}

void menuOpenIndex(Window* top, int index) {
  if (!top) return;
  MenuTrack& t = st().menu;
  if (!t.active || t.owner != top->handle) {
    menuActivateBar(top);
    if (!st().menu.active) return;
  }
  // Choosing the bar item whose pop-up is already open closes the whole menu.
  if (t.popupOpen && t.barIndex == index) {
    menuClose();
    return;
  }
  t.barIndex = index;
  // Cleared first because openPopup sets it only on success; otherwise a failed opening would
  // leave the flag set for the new index.
  t.popupOpen = false;
  enterBarItem();
}

void menuOpenByMnemonic(Window* top, char c) {
  if (!top || !top->menu) return;
  int i = mnemonicIndex(menuOf(top->menu), c);
  if (i < 0) {
    messageBeep(0);
    return;
  }
  menuOpenIndex(top, i);
}

// Resets the whole track in place, so references to it stay valid but the values read through them
// are gone.
void menuClose() { st().menu = MenuTrack{}; }

// Answers true when the menu consumed the key, and false when the key should go on to the window.
bool menuTakeKey(const InputEvent& e) {
  MenuTrack& t = st().menu;
  MenuRec* bar = menuOf(t.bar);
  // The owner window or its bar can vanish while the menu is open; the track is then dropped and
  // the key passed on.
  if (!win(t.owner) || !bar) {
    menuClose();
    return false;
  }
  int nbar = static_cast<int>(bar->items.size());
  MenuRec* p = t.popupOpen ? popupRec() : nullptr;
  switch (e.vk) {
    case VK_ESCAPE:
      // Escape works in two steps: the first closes the pop-up and leaves the bar active, the next
      // closes the bar.
      if (t.popupOpen)
        t.popupOpen = false;
      else
        menuClose();
      return true;
    case VK_F10: menuClose(); return true;
    case VK_LEFT:
    case VK_RIGHT: {
      bool wasOpen = t.popupOpen;
      // Wraps at both ends: with three items, Left from index 0 gives (-1 % 3 + 3) % 3 = 2.
      t.barIndex = ((t.barIndex + (e.vk == VK_LEFT ? -1 : 1)) % nbar + nbar) % nbar;
      t.popupOpen = false;
      // A neighbour opens only if a pop-up was open before; otherwise just the highlight on the
      // bar moves.
      if (wasOpen) openPopup();
      return true;
    }
    case VK_UP:
    case VK_DOWN:
      if (!p) {
        openPopup();
      } else {
        int step = e.vk == VK_UP ? -1 : 1;
        t.item = firstSelectable(p, t.item + step, step);
      }
      return true;
    case VK_RETURN:
      if (!p) {
        enterBarItem();
      } else if (t.item >= 0 && t.item < static_cast<int>(p->items.size())) {
        const MenuItem& i = p->items[static_cast<size_t>(t.item)];
        choose(i.id, selectable(i));
      }
      return true;
    default: break;
  }
  if (e.ch < CHAR_FIRST_PRINTABLE) {
    // A key the menu has no use for (a function key, Tab) closes it and
    // goes on to the window.
    menuClose();
    return false;
  }
  {
    char c = static_cast<char>(e.ch);
    // With a pop-up open, a character is matched against its items alone; the bar's mnemonics
    // count only while no pop-up is open.
    if (p) {
      int i = mnemonicIndex(p, c);
      if (i >= 0) {
        const MenuItem& it = p->items[static_cast<size_t>(i)];
        choose(it.id, selectable(it));
      } else {
        messageBeep(0);
      }
    } else {
      int i = mnemonicIndex(bar, c);
      if (i >= 0) {
        t.barIndex = i;
        enterBarItem();
      } else {
        messageBeep(0);
      }
    }
  }
  return true;
}

bool menuTakeMouse(const InputEvent& e) {
  MenuTrack& t = st().menu;
  Window* w = win(t.owner);
  MenuRec* bar = menuOf(t.bar);
  if (!w || !bar) {
    menuClose();
    return false;
  }
  Point at{e.col, e.row};
  MenuRec* p = t.popupOpen ? popupRec() : nullptr;
  // The pop-up is tested before the bar because it is drawn on top. Every event inside it is
  // consumed, also on the frame and on separators.
  if (p && t.popupCells.contains(at)) {
    // Takes off the top frame row: with top 2, row 2 gives -1 (the frame) and row 3 gives item 0.
    int i = e.row - t.popupCells.top - 1;
    bool onItem =
        i >= 0 && i < static_cast<int>(p->items.size()) && !(p->items[static_cast<size_t>(i)].flags & MF_SEPARATOR);
    if (onItem) t.item = i;
    // The choice is made on release, so the button can be pressed on the bar, dragged down and let
    // go over an item.
    if (onItem && e.kind == InputEvent::MOUSE_UP) {
      const MenuItem& it = p->items[static_cast<size_t>(i)];
      choose(it.id, selectable(it));
    }
    return true;
  }
  Rect wc = screenCellsOf(w);
  NcLayout l = ncLayout(w);
  bool onBar = l.menuRow >= 0 && e.row == wc.top + l.menuRow && e.col >= wc.left && e.col < wc.right;
  // Only a press opens or closes here. The release that follows a click on the bar does nothing,
  // which leaves the new pop-up open.
  if (e.kind == InputEvent::MOUSE_DOWN || e.kind == InputEvent::MOUSE_DOUBLE) {
    if (onBar) {
      int i = menuBarHit(w, e.col - wc.left);
      if (i >= 0)
        menuOpenIndex(w, i);
      else
        menuClose();
    } else {
      menuClose();
    }
  }
  return true;
}

// col is relative to the window's left edge. The walk must use the same start and widths as
// drawMenuBar: starting at x = 2 with two items of width 6, column 8 hits index 1. Gives -1 beside
// the items.
int menuBarHit(const Window* w, int col) {
  MenuRec* bar = menuOf(w->menu);
  if (!bar) return -1;
  NcLayout l = ncLayout(w);
  int x = l.client.left + 1;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    int wdt = barItemWidth(bar->items[i]);
    if (col >= x && col < x + wdt) return static_cast<int>(i);
    x += wdt;
  }
  return -1;
}

void drawMenuBar(Surface* screen, const Window* w, const Rect& row) {
  if (row.empty()) return;
  MenuRec* bar = menuOf(w->menu);
  ColorRef fg = getSysColor(COLOR_MENUTEXT), bg = getSysColor(COLOR_MENU);
  // The row is filled before the check for a bar, so it is blanked even when the menu handle is no
  // longer known.
  for (int x = row.left; x < row.right; ++x) put(screen, x, row.top, U' ', fg, bg);
  if (!bar) return;
  const MenuTrack& t = st().menu;
  Rect wc = screenCellsOf(w);
  NcLayout l = ncLayout(w);
  int x = wc.left + l.client.left + 1;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    const MenuItem& it = bar->items[i];
    int wdt = barItemWidth(it);
    // The owner is compared too, so that only the window being tracked shows a highlight.
    bool hot = t.active && t.owner == w->handle && t.barIndex == static_cast<int>(i);
    ColorRef ifg = hot ? getSysColor(COLOR_HIGHLIGHTTEXT) : (selectable(it) ? fg : getSysColor(COLOR_GRAYTEXT));
    ColorRef ibg = hot ? getSysColor(COLOR_HIGHLIGHT) : bg;
    for (int k = 0; k < wdt; ++k)
      if (row.contains(Point{x + k, row.top})) put(screen, x + k, row.top, U' ', ifg, ibg);
    putText(screen, row, x + 1, row.top, it.text.c_str(), static_cast<int>(it.text.size()), ifg, ibg, 0, true);
    x += wdt;
  }
}

void drawMenuPopup(Surface* screen) {
  const MenuTrack& t = st().menu;
  if (!t.active || !t.popupOpen) return;
  MenuRec* p = popupRec();
  if (!p) return;
  const Rect& b = t.popupCells;
  ColorRef fg = getSysColor(COLOR_MENUTEXT), bg = getSysColor(COLOR_MENU);
  ColorRef frame = getSysColor(COLOR_WINDOWFRAME);
  // Text is clipped to the screen and to the inside of the frame, so a long item cannot overwrite
  // the right border.
  Rect clip{0, 0, screen->width(), screen->height()};
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) put(screen, x, y, U' ', fg, bg);
  for (int x = b.left + 1; x < b.right - 1; ++x) {
    put(screen, x, b.top, U'─', frame, bg);
    put(screen, x, b.bottom - 1, U'─', frame, bg);
  }
  for (int y = b.top + 1; y < b.bottom - 1; ++y) {
    put(screen, b.left, y, U'│', frame, bg);
    put(screen, b.right - 1, y, U'│', frame, bg);
  }
  put(screen, b.left, b.top, U'┌', frame, bg);
  put(screen, b.right - 1, b.top, U'┐', frame, bg);
  put(screen, b.left, b.bottom - 1, U'└', frame, bg);
  put(screen, b.right - 1, b.bottom - 1, U'┘', frame, bg);
  for (size_t i = 0; i < p->items.size(); ++i) {
    int y = b.top + 1 + static_cast<int>(i);
    const MenuItem& it = p->items[i];
    // A separator's line ends in tee pieces that replace the side frame drawn above, and it takes
    // no highlight.
    if (it.flags & MF_SEPARATOR) {
      put(screen, b.left, y, U'├', frame, bg);
      for (int x = b.left + 1; x < b.right - 1; ++x) put(screen, x, y, U'─', frame, bg);
      put(screen, b.right - 1, y, U'┤', frame, bg);
      continue;
    }
    bool hot = t.item == static_cast<int>(i);
    ColorRef ifg = hot ? getSysColor(COLOR_HIGHLIGHTTEXT) : (selectable(it) ? fg : getSysColor(COLOR_GRAYTEXT));
    ColorRef ibg = hot ? getSysColor(COLOR_HIGHLIGHT) : bg;
    for (int x = b.left + 1; x < b.right - 1; ++x) put(screen, x, y, U' ', ifg, ibg);
    if (it.flags & MF_CHECKED) put(screen, b.left + 1, y, U'√', ifg, ibg);
    Rect row{b.left + 1, y, b.right - 1, y + 1};
    putText(screen, intersect(row, clip), b.left + 3, y, it.text.c_str(), static_cast<int>(it.text.size()), ifg, ibg, 0,
            true);
  }
}

}  // namespace detail

using namespace detail;

Menu loadMenu(ResName name) {
  const std::vector<OwnedPopup>* r = findMenuResource(name);
  if (!r || !started()) return 0;
  Menu bar = createMenu();
  for (const OwnedPopup& p : *r) {
    // Each pop-up must exist before it is appended to the bar, since appendMenu refuses an unknown
    // pop-up handle.
    Menu pop = createPopupMenu();
    for (const OwnedMenuItem& i : p.items) appendMenu(pop, i.flags, i.id, i.text.c_str());
    appendMenu(bar, MF_POPUP | p.flags, pop, p.text.c_str());
  }
  return bar;
}

Menu createMenu() { return newMenu(true); }
Menu createPopupMenu() { return newMenu(false); }

bool appendMenu(Menu menu, unsigned flags, unsigned idOrPopup, const char* text) {
  MenuRec* r = menuOf(menu);
  if (!r) return false;
  MenuItem i;
  // MF_POPUP is not stored; a nonzero popup handle marks such an item, and getMenuState adds the
  // flag back.
  i.flags = flags & ~MF_POPUP;
  if (flags & MF_POPUP) {
    if (!menuOf(static_cast<Menu>(idOrPopup))) return false;
    i.popup = static_cast<Menu>(idOrPopup);
  } else {
    i.id = idOrPopup;
  }
  if (!(flags & MF_SEPARATOR)) i.text = text ? text : "";
  r->items.push_back(i);
  return true;
}

bool destroyMenu(Menu menu) {
  MenuRec* r = menuOf(menu);
  if (!r) return false;
  // The pop-up handles are collected first because erasing the record invalidates r. Erasing
  // before the recursion also ends it when menus contain each other, as an erased handle is no
  // longer found.
  std::vector<Menu> pops;
  for (const MenuItem& i : r->items)
    if (i.popup) pops.push_back(i.popup);
  st().menus.erase(menu);
  for (Menu p : pops) destroyMenu(p);
  if (st().menu.bar == menu) menuClose();
  return true;
}

Menu getMenu(Wnd wnd) {
  Window* w = win(wnd);
  return w && isTopLevel(w) ? w->menu : 0;
}

// A menu of 0 removes the bar. The previous menu is not destroyed and stays with the caller.
bool setMenu(Wnd wnd, Menu menu) {
  Window* w = win(wnd);
  if (!w || !isTopLevel(w) || (menu && !menuOf(menu))) return false;
  // The track still refers to the old bar, so it is closed before the switch.
  if (st().menu.owner == wnd) menuClose();
  w->menu = menu;
  syncClient(w);
  return true;
}

void drawMenuBar(Wnd) {}

// Gives 0 both for a position out of range and for an item without a pop-up.
Menu getSubMenu(Menu menu, int position) {
  MenuRec* r = menuOf(menu);
  if (!r || position < 0 || position >= static_cast<int>(r->items.size())) return 0;
  return r->items[static_cast<size_t>(position)].popup;
}

int getMenuItemCount(Menu menu) {
  MenuRec* r = menuOf(menu);
  return r ? static_cast<int>(r->items.size()) : -1;
}

// flags does two jobs: MF_BYPOSITION selects the lookup and MF_CHECKED gives the new state.
// Leaving MF_CHECKED out removes the mark.
int checkMenuItem(Menu menu, unsigned item, unsigned flags) {
  MenuItem* i = findItem(menu, item, flags);
  if (!i) return -1;
  int old = static_cast<int>(i->flags & MF_CHECKED);
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

int enableMenuItem(Menu menu, unsigned item, unsigned flags) {
  MenuItem* i = findItem(menu, item, flags);
  if (!i) return -1;
  int old = static_cast<int>(i->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing neither enables the item.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

int getMenuState(Menu menu, unsigned item, unsigned flags) {
  MenuItem* i = findItem(menu, item, flags);
  if (!i) return -1;
  return static_cast<int>(i->flags | (i->popup ? MF_POPUP : 0));
}

int getMenuString(Menu menu, unsigned item, char* buf, size_t size, unsigned flags) {
  MenuItem* i = findItem(menu, item, flags);
  if (!i || !buf || size == 0) return 0;
  // One byte is kept for the terminator, which string::copy does not write: "Open" with size 3
  // yields "Op" and the answer 2.
  size_t n = std::min(size - 1, i->text.size());
  i->text.copy(buf, n);
  buf[n] = 0;
  return static_cast<int>(n);
}

bool menuIsActive() { return st().menu.active; }

}  // namespace usr
