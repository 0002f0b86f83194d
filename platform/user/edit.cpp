// The single-line edit control.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/user/internal.h"

namespace usr::detail {
namespace {

constexpr int DEFAULT_LIMIT = 30000;
constexpr WParam MAX_LIMIT = 0x7FFFFFFE;

struct EditControl : ControlState {
  int anchor = 0;  // the selection runs from anchor to caret
  int caret = 0;
  int scroll = 0;  // the first character shown
  int limit = DEFAULT_LIMIT;
  bool modified = false;
  bool tracking = false;
};

EditControl* editOf(Window* w) { return controlOf<EditControl>(w); }

int textLen(Window* w) { return static_cast<int>(w->text.size()); }

void keepCaretShown(Window* w, EditControl* e) {
  int cols = std::max(1, w->client.width());
  if (e->caret < e->scroll) e->scroll = e->caret;
  if (e->caret >= e->scroll + cols) e->scroll = e->caret - cols + 1;
  e->scroll = std::clamp(e->scroll, 0, std::max(0, textLen(w)));
  if (st().caret.wnd == w->handle) setCaretPos((e->caret - e->scroll) * CELL_WIDTH, 0);
  invalidateAll(w, false);
}

void setSel(Window* w, EditControl* e, int anchor, int caret) {
  int n = textLen(w);
  e->anchor = std::clamp(anchor, 0, n);
  e->caret = std::clamp(caret, 0, n);
  keepCaretShown(w, e);
}

void changed(Window* w) {
  if (EditControl* e = editOf(w)) e->modified = true;
  notifyParent(w, EN_CHANGE);
}

// Replaces the selection by text (cut to the limit); false when nothing fitted.
bool replaceSel(Window* w, EditControl* e, const std::string& in, bool notify) {
  std::string add = in;
  if (w->style & ES_UPPERCASE)
    for (char& c : add) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (w->style & ES_LOWERCASE)
    for (char& c : add) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int a = std::min(e->anchor, e->caret), b = std::max(e->anchor, e->caret);
  int room = e->limit - (textLen(w) - (b - a));
  bool cut = false;
  if (room < static_cast<int>(add.size())) {
    add.resize(static_cast<size_t>(std::max(0, room)));
    cut = true;
  }
  if (add.empty() && a == b) {
    if (cut) {
      messageBeep(0);
      notifyParent(w, EN_MAXTEXT);
    }
    return false;
  }
  w->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), add);
  int pos = a + static_cast<int>(add.size());
  setSel(w, e, pos, pos);
  Wnd h = w->handle;
  if (cut) {
    messageBeep(0);
    notifyParent(w, EN_MAXTEXT);
  }
  if (notify && (w = win(h))) changed(w);
  return true;
}

void paint(Window* w, EditControl* e) {
  Surface& s = w->client;
  bool enabled = enabledChain(w);
  bool focus = st().focus == w->handle;
  ColorRef bg = getSysColor(COLOR_WINDOW);
  ColorRef fg = getSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  s.fill(Cell{U' ', fg, bg, 0, 0});
  int cols = s.width();
  std::string shown = w->text;
  if (w->style & ES_PASSWORD) shown.assign(shown.size(), '*');
  int start = e->scroll;
  int x = 0;
  uint32_t align = w->style & (ES_CENTER | ES_RIGHT);
  int n = static_cast<int>(shown.size());
  if (align && n <= cols) {
    start = 0;
    x = (w->style & ES_RIGHT) ? cols - n : (cols - n) / 2;
  }
  int a = std::min(e->anchor, e->caret), b = std::max(e->anchor, e->caret);
  Rect clip{0, 0, cols, s.height()};
  uint8_t bold = fontIsBold(w->font) ? ATTR_BOLD : 0;
  for (int i = start; i < n && x < cols; ++i, ++x) {
    bool sel = focus && i >= a && i < b;
    putText(&s, clip, x, 0, shown.c_str() + i, 1, sel ? getSysColor(COLOR_HIGHLIGHTTEXT) : fg,
            sel ? getSysColor(COLOR_HIGHLIGHT) : bg, bold, false);
  }
}

// Deletes the selection, or with none the character after the caret
// (forward) or before it.
void deleteAtCaret(Window* w, EditControl* e, bool forward) {
  if (e->anchor == e->caret) {
    if (forward ? e->caret >= textLen(w) : e->caret == 0) return;
    e->anchor = e->caret + (forward ? 1 : -1);
  }
  replaceSel(w, e, "", true);
}

LResult onSetText(Wnd wnd, Window* w, EditControl* e, WParam wParam, LParam lParam) {
  defWindowProc(wnd, WM_SETTEXT, wParam, lParam);
  e->scroll = 0;
  setSel(w, e, 0, 0);
  e->modified = false;
  notifyParent(w, EN_CHANGE);
  return 1;
}

LResult onSetFocus(Wnd wnd, Window* w, EditControl* e) {
  createCaret(wnd, 1, CELL_HEIGHT);
  keepCaretShown(w, e);
  showCaret(wnd);
  notifyParent(w, EN_SETFOCUS);
  return 0;
}

LResult onKillFocus(Wnd wnd, Window* w) {
  if (st().caret.wnd == wnd) destroyCaret();
  invalidateAll(w, false);
  notifyParent(w, EN_KILLFOCUS);
  return 0;
}

// A start below 0 takes the selection away; an end below 0 or past the
// text runs to the text's end.
LResult onSetSel(Window* w, EditControl* e, LParam lParam) {
  int a = loShort(static_cast<uintptr_t>(lParam)), b = hiShort(static_cast<uintptr_t>(lParam));
  if (a < 0) {
    setSel(w, e, e->caret, e->caret);
    return 1;
  }
  int n = textLen(w);
  if (b < 0 || b > n) b = n;
  setSel(w, e, a, b);
  return 1;
}

// The caret position a movement key goes to; false for any other key.
bool keyTarget(Window* w, EditControl* e, WParam vk, int* to) {
  switch (vk) {
    case VK_LEFT: *to = std::max(0, e->caret - 1); break;
    case VK_RIGHT: *to = std::min(textLen(w), e->caret + 1); break;
    case VK_HOME: *to = 0; return true;
    case VK_END: *to = textLen(w); return true;
    default: return false;
  }
  // Without Shift an arrow ends a selection at its side.
  if (!(st().mods & MOD_SHIFT) && e->anchor != e->caret)
    *to = vk == VK_LEFT ? std::min(e->anchor, e->caret) : std::max(e->anchor, e->caret);
  return true;
}

LResult onKeyDown(Window* w, EditControl* e, WParam vk) {
  if (vk == VK_DELETE) {
    if (!(w->style & ES_READONLY)) deleteAtCaret(w, e, true);
    return 0;
  }
  int to;
  if (keyTarget(w, e, vk, &to)) setSel(w, e, (st().mods & MOD_SHIFT) ? e->anchor : to, to);
  return 0;
}

LResult onChar(Window* w, EditControl* e, unsigned c) {
  if (w->style & ES_READONLY) return 0;
  if (c == CHAR_BACKSPACE)
    deleteAtCaret(w, e, false);
  else if (c >= CHAR_FIRST_PRINTABLE && c != CHAR_DELETE)
    replaceSel(w, e, std::string(1, static_cast<char>(c)), true);
  return 0;
}

// A click puts the caret under the mouse (Shift: stretches the selection to
// it) and starts a drag; a double click selects everything.
LResult onButtonDown(Wnd wnd, EditControl* e, unsigned msg, WParam wParam, LParam lParam) {
  setFocus(wnd);
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_LBUTTONDBLCLK) {
    setSel(w, e, 0, textLen(w));
    return 0;
  }
  int pos = std::min(textLen(w), e->scroll + std::max(0, colOf(loShort(lParam))));
  setSel(w, e, (wParam & MK_SHIFT) ? e->anchor : pos, pos);
  e->tracking = true;
  setCapture(wnd);
  return 0;
}

LResult onMouseMove(Window* w, EditControl* e, LParam lParam) {
  if (e->tracking) setSel(w, e, e->anchor, std::clamp(e->scroll + colOf(loShort(lParam)), 0, textLen(w)));
  return 0;
}

LResult editProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_CREATE) {
    w->control = std::make_unique<EditControl>();
    return 0;
  }
  EditControl* e = editOf(w);
  if (!e) return defWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: return paintControl<EditControl>(wnd, paint);
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: keepCaretShown(w, e); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: return onSetText(wnd, w, e, wParam, lParam);
    case WM_ENABLE: invalidateAll(w, false); return 0;
    case WM_SETFOCUS: return onSetFocus(wnd, w, e);
    case WM_KILLFOCUS: return onKillFocus(wnd, w);
    case EM_GETSEL:
      return makeLParam(static_cast<unsigned>(std::min(e->anchor, e->caret)),
                        static_cast<unsigned>(std::max(e->anchor, e->caret)));
    case EM_SETSEL: return onSetSel(w, e, lParam);
    case EM_LIMITTEXT:
      e->limit = wParam == 0 ? DEFAULT_LIMIT : static_cast<int>(std::min<WParam>(wParam, MAX_LIMIT));
      return 0;
    case EM_REPLACESEL: {
      const char* t = reinterpret_cast<const char*>(lParam);
      replaceSel(w, e, t ? t : "", true);
      return 0;
    }
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_SETREADONLY:
      if (wParam)
        w->style |= ES_READONLY;
      else
        w->style &= ~ES_READONLY;
      return 1;
    case WM_KEYDOWN: return onKeyDown(w, e, wParam);
    case WM_CHAR: return onChar(w, e, charOf(wParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(wnd, e, msg, wParam, lParam);
    case WM_MOUSEMOVE: return onMouseMove(w, e, lParam);
    case WM_LBUTTONUP: endTracking(&e->tracking); return 0;
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerEditClass() {
  WndClass c;
  c.className = "edit";
  c.proc = editProc;
  c.style = CS_DBLCLKS;
  c.background = COLOR_WINDOW + 1;
  registerClass(c);
}

}  // namespace usr::detail
