// The dialog manager's keyboard: Tab and the arrows move the focus, Enter
// and Escape press the default and the Cancel button, mnemonics find their
// control.
#include <cctype>
#include <vector>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// A control the user cannot see takes no focus: hidden, of no size, or
// wholly outside its dialog (where a small terminal may leave it).
bool focusable(const Window* w) {
  if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->rect.empty()) return false;
  const Window* p = parentOf(w);
  if (!p) return true;
  Rect inside{0, 0, p->client.width() * CELL_WIDTH, p->client.height() * CELL_HEIGHT};
  return !intersect(w->rect, inside).empty();
}

unsigned dlgCode(Wnd h, Msg* m) {
  return static_cast<unsigned>(sendMessage(h, WM_GETDLGCODE, 0, reinterpret_cast<LParam>(m)));
}

// The dialog's direct child that holds wnd.
Wnd childOf(Wnd dlg, Wnd wnd) {
  for (Window* w = win(wnd); w; w = parentOf(w))
    if (w->parent == dlg) return w->handle;
  return 0;
}

void focusControl(Wnd ctl) {
  if (!ctl) return;
  if (dlgCode(ctl, nullptr) & DLGC_HASSETSEL) sendMessage(ctl, EM_SETSEL, 0, EM_SEL_ALL);
  setFocus(ctl);
}

bool isTextLabel(const Window* w) {
  uint32_t k = w->style & SS_TYPEMASK;
  bool text = k == SS_LEFT || k == SS_CENTER || k == SS_RIGHT || k == SS_SIMPLE || k == SS_LEFTNOWORDWRAP;
  return text && !(w->style & SS_NOPREFIX);
}

bool isButtonClass(const Window* w) { return w && w->cls && w->cls->name == "button"; }
uint32_t buttonKind(const Window* w) { return w->style & BS_TYPEMASK; }

// With the Tab key a group of radio buttons is entered at its checked one.
Wnd checkedRadioOf(Wnd dlg, Wnd radio) {
  Wnd k = radio;
  for (int guard = 0; guard < 1000; ++guard) {
    Window* kw = win(k);
    if (kw && isButtonClass(kw) && (dlgCode(k, nullptr) & DLGC_RADIOBUTTON) && sendMessage(k, BM_GETCHECK, 0, 0))
      return k;
    k = getNextDlgGroupItem(dlg, k, false);
    if (!k || k == radio) break;
  }
  return radio;
}

bool mnemonic(Wnd dlg, unsigned ch) {
  Window* d = win(dlg);
  if (!d) return false;
  char c = static_cast<char>(std::toupper(static_cast<int>(charOf(ch))));
  if (!c || c == ' ') return false;
  const std::vector<Wnd> kids = d->children;
  size_t n = kids.size();
  if (n == 0) return false;
  size_t start = 0;
  Wnd cur = childOf(dlg, st().focus);
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == cur) start = i + 1;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (start + k) % n;
    Window* w = win(kids[i]);
    if (!focusable(w)) continue;
    bool label = w->cls->name == "static";
    if (label && !isTextLabel(w)) continue;
    if (!label && !isButtonClass(w)) continue;
    if (mnemonicOf(w->text.c_str()) != c) continue;
    Wnd h = w->handle;
    if (label || isGroupBox(w)) {
      // A label gives the focus to the control that follows it.
      for (size_t j = 1; j < n; ++j) {
        Window* next = win(kids[(i + j) % n]);
        if (!focusable(next)) continue;
        if (next->cls->name == "static" || isGroupBox(next)) continue;
        focusControl(next->handle);
        return true;
      }
      return true;
    }
    unsigned code = dlgCode(h, nullptr);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      sendMessage(h, BM_CLICK, 0, 0);
    } else {
      setFocus(h);
      if (isWindow(h)) sendMessage(h, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

}  // namespace
}  // namespace detail

using namespace detail;

Wnd getNextDlgTabItem(Wnd dlg, Wnd ctl, bool previous) {
  Window* d = win(dlg);
  if (!d) return 0;
  const std::vector<Wnd>& kids = d->children;
  size_t n = kids.size();
  if (n == 0) return 0;
  Wnd cur = childOf(dlg, ctl);
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == cur) at = i;
  for (size_t k = 1; k <= n; ++k) {
    size_t i;
    if (at == n)
      i = previous ? n - k : k - 1;
    else
      i = previous ? (at + n - k) % n : (at + k) % n;
    Window* w = win(kids[i]);
    if (focusable(w) && (w->style & WS_TABSTOP)) return kids[i];
  }
  return cur;
}

Wnd getNextDlgGroupItem(Wnd dlg, Wnd ctl, bool previous) {
  Window* d = win(dlg);
  if (!d) return 0;
  const std::vector<Wnd>& kids = d->children;
  size_t n = kids.size();
  Wnd cur = childOf(dlg, ctl);
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == cur) at = i;
  if (at == n) return 0;
  size_t first = at;
  while (first > 0 && !(win(kids[first]) && (win(kids[first])->style & WS_GROUP))) --first;
  size_t last = at + 1;
  while (last < n && !(win(kids[last]) && (win(kids[last])->style & WS_GROUP))) ++last;
  size_t len = last - first;
  for (size_t k = 1; k < len; ++k) {
    size_t i = first + (previous ? (at - first + len - k) % len : (at - first + k) % len);
    if (focusable(win(kids[i]))) return kids[i];
  }
  return cur;
}

namespace {

// Tab moves to the next tab stop (Shift: the one before); into a group of
// radio buttons it goes to the checked one.
void tabKey(Wnd dlg) {
  Wnd next = getNextDlgTabItem(dlg, st().focus, st().mods & MOD_SHIFT);
  if (next && (dlgCode(next, nullptr) & DLGC_RADIOBUTTON)) next = checkedRadioOf(dlg, next);
  focusControl(next);
}

// The arrows move inside the group, and check an automatic radio button.
void arrowKey(Wnd dlg, WParam vk) {
  Wnd next = getNextDlgGroupItem(dlg, st().focus, vk == VK_LEFT || vk == VK_UP);
  if (!next) return;
  focusControl(next);
  Window* nw = win(next);
  if (nw && isButtonClass(nw) && buttonKind(nw) == BS_AUTORADIOBUTTON) sendMessage(next, BM_CLICK, 0, 0);
}

// Enter pushes the push button that has the focus, else the default one.
void returnKey(Wnd dlg) {
  Window* f = win(st().focus);
  if (f && isChild(dlg, f->handle) && (dlgCode(f->handle, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
      enabledChain(f)) {
    sendCommand(dlg, f->id, f->handle);
    return;
  }
  LResult def = sendMessage(dlg, DM_GETDEFID, 0, 0);
  int id = hiWord(static_cast<uintptr_t>(def)) == DC_HASDEFID
               ? static_cast<int16_t>(loWord(static_cast<uintptr_t>(def)))
               : IDOK;
  Wnd b = getDlgItem(dlg, id);
  if (b && !isWindowEnabled(b)) {
    messageBeep(0);
    return;
  }
  sendCommand(dlg, id, b);
}

void escapeKey(Wnd dlg) {
  Wnd b = getDlgItem(dlg, IDCANCEL);
  if (b && !isWindowEnabled(b)) return;
  sendCommand(dlg, IDCANCEL, b);
}

// The keys the dialog takes itself, unless the control wants them.
bool dialogKey(Wnd dlg, Msg* m) {
  unsigned code = dlgCode(m->wnd, m);
  if (code & DLGC_WANTALLKEYS) return false;
  switch (m->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      tabKey(dlg);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      arrowKey(dlg, m->wParam);
      return true;
    case VK_RETURN: returnKey(dlg); return true;
    case VK_ESCAPE: escapeKey(dlg); return true;
    case VK_F1: sendMessage(dlg, WM_HELP, 0, static_cast<LParam>(dlg)); return true;
    default: return false;
  }
}

// Control characters go nowhere; a character may be a control's mnemonic.
bool dialogChar(Wnd dlg, Msg* m) {
  if (dlgCode(m->wnd, m) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
  if (charOf(m->wParam) < CHAR_FIRST_PRINTABLE) return true;
  return mnemonic(dlg, static_cast<unsigned>(m->wParam));
}

}  // namespace

bool isDialogMessage(Wnd dlg, Msg* m) {
  Window* d = win(dlg);
  if (!d || !m) return false;
  if (m->wnd != dlg && !isChild(dlg, m->wnd)) return false;
  bool taken = false;
  if (m->message == WM_KEYDOWN)
    taken = dialogKey(dlg, m);
  else if (m->message == WM_CHAR)
    taken = dialogChar(dlg, m);
  else if (m->message == WM_SYSCHAR)
    taken = mnemonic(dlg, static_cast<unsigned>(m->wParam));
  if (taken) return true;
  translateMessage(m);
  dispatchMessage(m);
  return true;
}

}  // namespace usr
