// Buttons: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
#include <string>

#include "platform/user/internal.h"

namespace usr::detail {
namespace {

struct ButtonControl : ControlState {
  unsigned check = BST_UNCHECKED;
  bool pushed = false;
  bool tracking = false;
};

ButtonControl* buttonOf(Window* w) { return controlOf<ButtonControl>(w); }
uint32_t kindOf(const Window* w) { return w->style & BS_TYPEMASK; }
bool isCheck(uint32_t k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool isRadio(uint32_t k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

void ownerDraw(Window* w, unsigned action) {
  Window* p = parentOf(w);
  ButtonControl* b = buttonOf(w);
  if (!p || !b) return;
  Dc dc = getDC(w->handle);
  if (w->font) selectObject(dc, w->font);
  DrawItemStruct di;
  di.ctlType = ODT_BUTTON;
  di.ctlId = static_cast<unsigned>(w->id);
  di.itemId = 0;
  di.itemAction = action;
  di.itemState =
      (b->pushed ? ODS_SELECTED : 0) | (st().focus == w->handle ? ODS_FOCUS : 0) | (enabledChain(w) ? 0 : ODS_DISABLED);
  di.hwndItem = w->handle;
  di.hdc = dc;
  getClientRect(w->handle, &di.rcItem);
  Wnd h = w->handle;
  callProc(p, WM_DRAWITEM, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&di));
  releaseDC(h, dc);
}

void paintPush(Window* w, ButtonControl* b) {
  Surface& s = w->client;
  int cw = s.width(), ch = s.height();
  bool enabled = enabledChain(w);
  bool focus = st().focus == w->handle;
  bool def = kindOf(w) == BS_DEFPUSHBUTTON;
  ColorRef face = b->pushed ? getSysColor(COLOR_BTNSHADOW) : getSysColor(COLOR_BTNFACE);
  ColorRef fg = getSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  s.fill(Cell{U' ', fg, face, 0, 0});
  int row = (ch - 1) / 2;
  if (cw >= 2) {
    for (int y = 0; y < ch; ++y) {
      s.at(0, y)->ch = y == row ? (def ? U'«' : U'[') : U' ';
      s.at(cw - 1, y)->ch = y == row ? (def ? U'»' : U']') : U' ';
    }
  }
  uint8_t attr = (fontIsBold(w->font) ? ATTR_BOLD : 0) | (focus ? ATTR_FOCUS : 0);
  int n = textCells(w->text.c_str(), static_cast<int>(w->text.size()), true);
  int inner = cw >= 2 ? cw - 2 : cw;
  int col = (cw >= 2 ? 1 : 0) + (inner - n > 0 ? (inner - n) / 2 : 0);
  Rect clip{cw >= 2 ? 1 : 0, 0, cw >= 2 ? cw - 1 : cw, ch};
  putText(&s, clip, col, row, w->text.c_str(), static_cast<int>(w->text.size()), fg, face, attr, true);
}

void paintCheck(Window* w, ButtonControl* b) {
  Surface& s = w->client;
  s.fill(transparentCell());
  bool enabled = enabledChain(w);
  bool focus = st().focus == w->handle;
  uint32_t k = kindOf(w);
  ColorRef fg = getSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  std::string mark;
  if (isRadio(k)) {
    mark = b->check ? "(\x95)" : "( )";  // 0x95 is the bullet in ANSI
  } else {
    mark = b->check == BST_CHECKED ? "[X]" : b->check == BST_INDETERMINATE ? "[-]" : "[ ]";
  }
  int row = (s.height() - 1) / 2;
  Rect clip{0, 0, s.width(), s.height()};
  uint8_t bold = fontIsBold(w->font) ? ATTR_BOLD : 0;
  uint8_t attr = bold | (focus ? ATTR_FOCUS : 0);
  int tl = static_cast<int>(w->text.size());
  if (w->style & BS_LEFTTEXT) {
    int used = putText(&s, clip, 0, row, w->text.c_str(), tl, fg, CLR_NONE, attr, true);
    putText(&s, clip, used + 1, row, mark.c_str(), 3, fg, CLR_NONE, bold, false);
  } else {
    putText(&s, clip, 0, row, mark.c_str(), 3, fg, CLR_NONE, bold, false);
    putText(&s, clip, 4, row, w->text.c_str(), tl, fg, CLR_NONE, attr, true);
  }
}

void paintGroup(Window* w) {
  Surface& s = w->client;
  s.fill(transparentCell());
  int cw = s.width(), ch = s.height();
  ColorRef fg = getSysColor(COLOR_WINDOWFRAME);
  ColorRef tfg = getSysColor(enabledChain(w) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (ch >= 2 && cw >= 2) {
    for (int x = 0; x < cw; ++x) {
      uint8_t h = (x > 0 ? LINE_LEFT : 0) | (x + 1 < cw ? LINE_RIGHT : 0);
      s.addLines(x, 0, h | (x == 0 || x + 1 == cw ? LINE_DOWN : 0), fg, CLR_NONE);
      s.addLines(x, ch - 1, h | (x == 0 || x + 1 == cw ? LINE_UP : 0), fg, CLR_NONE);
    }
    for (int y = 1; y < ch - 1; ++y) {
      s.addLines(0, y, LINE_UP | LINE_DOWN, fg, CLR_NONE);
      s.addLines(cw - 1, y, LINE_UP | LINE_DOWN, fg, CLR_NONE);
    }
  } else {
    for (int x = 0; x < cw; ++x) s.addLines(x, 0, LINE_LEFT | LINE_RIGHT, fg, CLR_NONE);
  }
  if (!w->text.empty()) {
    uint8_t attr = fontIsBold(w->font) ? ATTR_BOLD : 0;
    Rect tclip{1, 0, cw > 1 ? cw - 1 : cw, 1};
    putText(&s, tclip, 1, 0, w->text.c_str(), static_cast<int>(w->text.size()), tfg, CLR_NONE, attr, true);
  }
}

// The radio buttons of w's group: from the control with WS_GROUP before it
// up to the next one.
std::vector<Wnd> groupOf(Window* w) {
  std::vector<Wnd> out;
  Window* p = parentOf(w);
  if (!p) return out;
  const auto& c = p->children;
  size_t i = 0;
  while (i < c.size() && c[i] != w->handle) ++i;
  if (i == c.size()) return out;
  size_t start = i;
  while (start > 0) {
    Window* k = win(c[start]);
    if (k && (k->style & WS_GROUP)) break;
    --start;
  }
  for (size_t j = start; j < c.size(); ++j) {
    Window* k = win(c[j]);
    if (!k) continue;
    if (j > start && (k->style & WS_GROUP)) break;
    out.push_back(c[j]);
  }
  return out;
}

void click(Window* w) {
  ButtonControl* b = buttonOf(w);
  if (!b) return;
  uint32_t k = kindOf(w);
  Wnd h = w->handle;
  if (k == BS_GROUPBOX) return;
  if (k == BS_AUTOCHECKBOX) {
    sendMessage(h, BM_SETCHECK, b->check ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (k == BS_AUTO3STATE) {
    sendMessage(h, BM_SETCHECK, (b->check + 1) % 3, 0);
  } else if (k == BS_AUTORADIOBUTTON) {
    for (Wnd other : groupOf(w)) {
      Window* o = win(other);
      if (o && other != h && o->cls == w->cls && kindOf(o) == BS_AUTORADIOBUTTON)
        sendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    sendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
  }
  if ((w = win(h))) notifyParent(w, BN_CLICKED);
}

void setPushed(Window* w, bool pushed) {
  ButtonControl* b = buttonOf(w);
  if (!b || b->pushed == pushed) return;
  b->pushed = pushed;
  if (kindOf(w) == BS_OWNERDRAW)
    ownerDraw(w, ODA_SELECT);
  else
    invalidateAll(w, false);
}

void paintButton(Window* w, ButtonControl* b) {
  uint32_t k = kindOf(w);
  if (k == BS_OWNERDRAW)
    ownerDraw(w, ODA_DRAWENTIRE);
  else if (k == BS_GROUPBOX)
    paintGroup(w);
  else if (isCheck(k) || isRadio(k))
    paintCheck(w, b);
  else
    paintPush(w, b);
}

LResult dialogCode(uint32_t k) {
  if (k == BS_GROUPBOX) return DLGC_STATIC;
  if (isRadio(k)) return DLGC_RADIOBUTTON | DLGC_BUTTON;
  if (isCheck(k)) return DLGC_BUTTON;
  if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
}

// Losing the focus lets a held button go without a click.
LResult onFocus(Wnd wnd, Window* w, ButtonControl* b, bool gained) {
  if (!gained) {
    b->tracking = false;
    setPushed(w, false);
  }
  if ((w = win(wnd))) {
    if (kindOf(w) == BS_OWNERDRAW)
      ownerDraw(w, ODA_FOCUS);
    else
      invalidateAll(w, false);
  }
  return 0;
}

LResult onSetCheck(Window* w, ButtonControl* b, WParam state) {
  uint32_t k = kindOf(w);
  if (!isCheck(k) && !isRadio(k)) return 0;
  unsigned v = static_cast<unsigned>(state);
  b->check = (k == BS_3STATE || k == BS_AUTO3STATE) ? v % 3 : (v ? BST_CHECKED : BST_UNCHECKED);
  invalidateAll(w, false);
  return 0;
}

LResult onSetStyle(Window* w, WParam style, LParam redraw) {
  w->style = (w->style & ~BS_TYPEMASK) | (static_cast<uint32_t>(style) & BS_TYPEMASK);
  if (redraw) invalidateAll(w, false);
  return 0;
}

// Space pushes the button down and clicks it when let go.
LResult onKeyUp(Wnd wnd, Window* w, ButtonControl* b, WParam vk) {
  if (vk != VK_SPACE || !b->pushed) return 0;
  setPushed(w, false);
  if ((w = win(wnd))) click(w);
  return 0;
}

LResult onButtonDown(Wnd wnd, Window* w, ButtonControl* b) {
  if (kindOf(w) == BS_GROUPBOX) return 0;
  setFocus(wnd);
  if (!(w = win(wnd))) return 0;
  b->tracking = true;
  setCapture(wnd);
  setPushed(w, true);
  return 0;
}

// While the mouse holds the button it shows pushed only with the mouse on it.
LResult onMouseMove(Wnd wnd, Window* w, ButtonControl* b, LParam lParam) {
  if (!b->tracking) return 0;
  Rect r;
  getClientRect(wnd, &r);
  setPushed(w, r.contains(Point{loShort(lParam), hiShort(lParam)}));
  return 0;
}

// Let go on the button, the mouse clicks it.
LResult onButtonUp(Wnd wnd, Window* w, ButtonControl* b) {
  if (!b->tracking) return 0;
  b->tracking = false;
  releaseCapture();
  bool was = b->pushed;
  setPushed(w, false);
  if (was && (w = win(wnd))) click(w);
  return 0;
}

LResult buttonProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  if (msg == WM_CREATE) {
    w->control = std::make_unique<ButtonControl>();
    return 0;
  }
  ButtonControl* b = buttonOf(w);
  if (!b) return defWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: return paintControl<ButtonControl>(wnd, paintButton);
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return dialogCode(kindOf(w));
    case WM_SETTEXT:
      defWindowProc(wnd, msg, wParam, lParam);
      invalidateAll(w, true);
      return 1;
    case WM_ENABLE: invalidateAll(w, true); return 0;
    case WM_SETFOCUS: return onFocus(wnd, w, b, true);
    case WM_KILLFOCUS: return onFocus(wnd, w, b, false);
    case BM_GETCHECK: return b->check;
    case BM_SETCHECK: return onSetCheck(w, b, wParam);
    case BM_GETSTATE: return b->check | (b->pushed ? BST_PUSHED : 0) | (st().focus == wnd ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(w, wParam != 0); return 0;
    case BM_SETSTYLE: return onSetStyle(w, wParam, lParam);
    case BM_CLICK: click(w); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && kindOf(w) != BS_GROUPBOX) setPushed(w, true);
      return 0;
    case WM_KEYUP: return onKeyUp(wnd, w, b, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(wnd, w, b);
    case WM_MOUSEMOVE: return onMouseMove(wnd, w, b, lParam);
    case WM_LBUTTONUP: return onButtonUp(wnd, w, b);
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace

bool isPushButton(const Window* w) {
  if (!w || !w->cls || w->cls->name != "button") return false;
  uint32_t k = kindOf(w);
  return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_OWNERDRAW;
}

bool isDefPushButton(const Window* w) {
  return w && w->cls && w->cls->name == "button" && kindOf(w) == BS_DEFPUSHBUTTON;
}

bool isCheckOrRadio(const Window* w) {
  return w && w->cls && w->cls->name == "button" && (isCheck(kindOf(w)) || isRadio(kindOf(w)));
}

bool isGroupBox(const Window* w) { return w && w->cls && w->cls->name == "button" && kindOf(w) == BS_GROUPBOX; }

void buttonSetDefault(Window* w, bool isDefault) {
  if (!w || !w->cls || w->cls->name != "button") return;
  uint32_t k = kindOf(w);
  if (k != BS_PUSHBUTTON && k != BS_DEFPUSHBUTTON) return;
  sendMessage(w->handle, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

void registerButtonClass() {
  WndClass c;
  c.className = "button";
  c.proc = buttonProc;
  c.style = CS_DBLCLKS;
  registerClass(c);
}

}  // namespace usr::detail
