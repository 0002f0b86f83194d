// Dialogs: made from templates, modal and modeless, and the standard
// dialog behaviour.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user/internal.h"

namespace usr {
namespace detail {

const char* const DIALOG_CLASS = "#dialog";

namespace {

LResult dialogClassProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  return defDlgProc(wnd, msg, wParam, lParam);
}

// Where a dialog's focus goes back to: the control it last had, else the
// first tab stop.
Wnd focusTarget(Window* d) {
  if (d->dialog && isChild(d->handle, d->dialog->lastFocus)) return d->dialog->lastFocus;
  Wnd first = getNextDlgTabItem(d->handle, 0, false);
  return first ? first : d->handle;
}

int duToPxX(double du) { return snapX(du * st().pxPerDuX); }
int duToPxY(double du) { return snapY(du * st().pxPerDuY); }

// A dialog that fills the screen sets the scale of the dialog units: the
// frame and the menu take whole cells, the rest is shared by the units.
void scaleToFill(const DialogTemplate& t, uint32_t style, bool hasMenu) {
  UserState& s = st();
  s.fillCx = std::max(1, t.cx);
  s.fillCy = std::max(1, t.cy);
  int ncCols = (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || (style & DS_MODALFRAME) ? 2 : 0;
  int ncRows = ncCols + (hasMenu ? 1 : 0);
  rescale(std::max(1, backend().columns() - ncCols) * static_cast<double>(CELL_WIDTH) / s.fillCx,
          std::max(1, backend().rows() - ncRows) * static_cast<double>(CELL_HEIGHT) / s.fillCy);
}

// Sizes the dialog so its client area is the template's (the frame comes
// on top), and places it: a child where the template says in its owner's
// client area, a centred one in the middle of the screen, the others from
// the owner's client origin (or the screen's), kept on the screen.
void placeDialog(Wnd dlg, const DialogTemplate& t, uint32_t style, Wnd owner, int cw, int ch) {
  NcLayout l = ncLayout(win(dlg));
  int fw = cw + (l.w - l.client.width()) * CELL_WIDTH, fh = ch + (l.h - l.client.height()) * CELL_HEIGHT;
  int sw = backend().columns() * CELL_WIDTH, sh = backend().rows() * CELL_HEIGHT;
  int x = duToPxX(t.x), y = duToPxY(t.y);
  if (!(style & WS_CHILD)) {
    if (t.style & DS_CENTER) {
      x = (sw - fw) / 2;
      y = (sh - fh) / 2;
    } else if (owner && !(t.style & DS_ABSALIGN)) {
      Point o{0, 0};
      clientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
    x = std::max(0, std::min(x, sw - fw));
    y = std::max(0, std::min(y, sh - fh));
  }
  moveWindow(dlg, x, y, fw, fh, false);
}

bool columnsMeet(const Rect& a, const Rect& b) { return a.left < b.right && b.left < a.right; }

constexpr double SLACK = 1e-6;
// Controls the design overlaps by this little stand one above the other:
// in a proportional font their texts pass each other, in cells they meet.
constexpr double STACKED_OVERLAP_DU = 2;

// A control the design puts inside a group box's frame.
bool designedInside(const Window* k, const Window* g) {
  return k != g && k->du[0] >= g->du[0] - SLACK && k->du[2] <= g->du[2] + SLACK && k->du[1] >= g->du[1] - SLACK &&
         k->du[3] <= g->du[3] + SLACK;
}

// The cells a check box's or radio button's mark and text take on their row.
int checkTextWidth(const Window* w) {
  if (!isCheckOrRadio(w)) return 0;
  constexpr int MARK_CELLS = 4;  // "(•) " or "[ ] "
  return (MARK_CELLS + textCells(w->text.c_str(), static_cast<int>(w->text.size()), true)) * CELL_WIDTH;
}

}  // namespace

void fitTexts(Window* d) {
  if (!d || !d->dialog) return;
  std::vector<Window*> kids;
  for (Wnd h : d->children)
    if (Window* k = win(h)) kids.push_back(k);
  int rightmost = 0, widest = 0;
  for (Window* k : kids) rightmost = std::max(rightmost, k->rect.right);
  // A text cut at its control's end is no text: the control takes the
  // cells its text needs, and the group box around it grows with it.
  for (Window* k : kids) {
    int need = checkTextWidth(k);
    if (need > k->rect.width()) k->rect.right = k->rect.left + need;
  }
  for (Window* g : kids) {
    if (!isGroupBox(g)) continue;
    for (const Window* k : kids)
      if (designedInside(k, g) && k->rect.right > g->rect.right - CELL_WIDTH)
        g->rect.right = k->rect.right + CELL_WIDTH;
  }
  // Group boxes the design ends at one edge keep ending together.
  for (Window* g : kids)
    for (const Window* h : kids)
      if (isGroupBox(g) && isGroupBox(h) && std::abs(g->du[2] - h->du[2]) < SLACK)
        g->rect.right = std::max(g->rect.right, h->rect.right);
  for (Window* k : kids) widest = std::max(widest, k->rect.right);
  // The dialog keeps its right margin.
  NcLayout l = ncLayout(d);
  int clientRight = l.client.width() * CELL_WIDTH;
  if (widest > rightmost) d->rect.right += widest - rightmost + std::max(0, rightmost - clientRight);
}

void keepRowsApart(Window* d) {
  if (!d || !d->dialog) return;
  std::vector<Window*> kids;
  for (Wnd h : d->children)
    if (Window* k = win(h)) kids.push_back(k);
  std::stable_sort(kids.begin(), kids.end(), [](const Window* a, const Window* b) { return a->du[1] < b->du[1]; });
  int lowest = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Window* b = kids[i];
    int need = b->rect.top;
    for (size_t j = 0; j < i; ++j) {
      Window* a = kids[j];
      bool above = a->du[3] <= b->du[1] + SLACK ||
                   (a->du[1] < b->du[1] && a->du[3] <= b->du[1] + STACKED_OVERLAP_DU && !isGroupBox(a));
      if (above && columnsMeet(a->rect, b->rect)) need = std::max(need, a->rect.bottom);
      // Inside a group box: below its top frame.
      if (isGroupBox(a) && designedInside(b, a)) need = std::max(need, a->rect.top + CELL_HEIGHT);
    }
    if (need > b->rect.top) {
      int h = b->rect.height();
      b->rect.top = need;
      b->rect.bottom = need + h;
    }
    // A group box's bottom frame stays below what it holds.
    for (size_t j = 0; j < i; ++j) {
      Window* g = kids[j];
      if (isGroupBox(g) && designedInside(b, g) && b->rect.bottom > g->rect.bottom - CELL_HEIGHT)
        g->rect.bottom = b->rect.bottom + CELL_HEIGHT;
    }
    lowest = std::max(lowest, b->rect.bottom);
  }
  for (Window* k : kids) lowest = std::max(lowest, k->rect.bottom);
  // The dialog grows by the rows the moves added.
  NcLayout l = ncLayout(d);
  int clientBottom = l.client.height() * CELL_HEIGHT;
  if (lowest > clientBottom) d->rect.bottom += lowest - clientBottom;
  for (Window* k : kids) syncClient(k);
  syncClient(d);
}

namespace {

// The template's controls, in its order; the first default push button
// gives the dialog its default id. False when the dialog is gone (a control
// that cannot be made takes the dialog with it).
bool makeItems(Wnd dlg, const DialogTemplate& t, double fitX, double fitY) {
  bool hasDef = false;
  for (const DialogItem& item : t.items) {
    double x = item.x * fitX, y = item.y * fitY, x1 = (item.x + item.cx) * fitX, y1 = (item.y + item.cy) * fitY;
    int l0 = duToPxX(x), t0 = duToPxY(y);
    int r0 = duToPxX(x1), b0 = duToPxY(y1);
    Wnd k =
        createWindow(item.className, item.text ? item.text : "", item.style | WS_CHILD, l0, t0,
                     std::max(r0 - l0, item.cx > 0 ? CELL_WIDTH : 0), std::max(b0 - t0, item.cy > 0 ? CELL_HEIGHT : 0),
                     dlg, static_cast<unsigned>(static_cast<uint16_t>(item.id)), 0);
    if (!win(dlg)) return false;
    if (!k) {
      destroyWindow(dlg);
      return false;
    }
    Window* kw = win(k);
    if (kw) {
      Rect one = kw->rect;
      keepEditToOneRow(kw, &one, y * st().pxPerDuY, y1 * st().pxPerDuY);
      if (one.top != kw->rect.top || one.bottom != kw->rect.bottom)
        moveWindow(k, one.left, one.top, one.width(), one.height(), false);
    }
    // A combo box keeps the design size of its one-row field: the
    // template's height is that of its dropped list.
    if (kw && !(kw->cls->name == "combobox")) {
      kw->du[0] = x;
      kw->du[1] = y;
      kw->du[2] = x1;
      kw->du[3] = y1;
    }
    if (!hasDef && kw && isDefPushButton(kw)) {
      hasDef = true;
      Window* d = win(dlg);
      d->dialog->defId = item.id;
      d->dialog->hasDefId = true;
    }
  }
  return true;
}

// Makes the dialog window and its controls; answers 0 when one cannot be made.
Wnd makeDialog(const DialogTemplate& t, Wnd owner, WndProc dlgProc, LParam initParam, bool modal, bool* show) {
  UserState& s = st();
  const char* cls = t.className ? t.className : DIALOG_CLASS;
  ClassRec* c = findClass(cls);
  if (!c || c->cls.wndExtra < DLG_WINDOW_EXTRA) return 0;
  Menu menu = t.menu ? loadMenu(t.menu) : 0;
  uint32_t style = t.style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  bool fill = (t.style & DS_FILLSCREEN) && !(style & WS_CHILD);
  if (fill) scaleToFill(t, style, menu != 0);
  int cw = std::max(CELL_WIDTH, duToPxX(t.cx)), ch = std::max(CELL_HEIGHT, duToPxY(t.cy));
  auto state = std::make_unique<DialogState>();
  state->dlgProc = dlgProc;
  state->modal = modal;
  s.pendingDialog = std::move(state);
  Wnd dlg = createWindow(cls, t.caption, style, 0, 0, cw, ch, owner, style & WS_CHILD ? 0 : menu, 0);
  s.pendingDialog.reset();
  if (!dlg) {
    if (menu) destroyMenu(menu);
    return 0;
  }
  placeDialog(dlg, t, style, owner, cw, ch);
  if (fill) {
    s.fillDialog = dlg;
    fitFillDialog();
  }
  // A dialog over the program's main window stays inside its frame: one
  // the scale makes larger is drawn smaller.
  double fitX = 1, fitY = 1;
  Window* main = win(s.fillDialog);
  if (!fill && !(style & WS_CHILD) && main) {
    Window* d = win(dlg);
    int ncw = d->rect.width() - cw, nch = d->rect.height() - ch;
    int roomW = main->rect.width() - 2 * CELL_WIDTH - ncw, roomH = main->rect.height() - 2 * CELL_HEIGHT - nch;
    if (cw > roomW && roomW > 0) fitX = static_cast<double>(roomW) / cw;
    if (ch > roomH && roomH > 0) fitY = static_cast<double>(roomH) / ch;
    if (fitX < 1 || fitY < 1) {
      cw = std::min(cw, std::max(CELL_WIDTH, roomW));
      ch = std::min(ch, std::max(CELL_HEIGHT, roomH));
      placeDialog(dlg, t, style, owner, cw, ch);
    }
  }
  if (!makeItems(dlg, t, fitX, fitY)) return 0;
  if (!fill) {
    fitTexts(win(dlg));
    keepRowsApart(win(dlg));
    // Kept on the screen when it grew.
    Window* d = win(dlg);
    int sh = backend().rows() * CELL_HEIGHT;
    if (d->rect.bottom > sh)
      moveWindow(dlg, d->rect.left, std::max(0, sh - d->rect.height()), d->rect.width(), d->rect.height(), false);
  }
  Wnd first = getNextDlgTabItem(dlg, 0, false);
  LResult r = sendMessage(dlg, WM_INITDIALOG, first, initParam);
  Window* d = win(dlg);
  if (!d) return 0;
  if (r && first && isWindow(first)) d->dialog->lastFocus = first;
  *show = modal || (t.style & WS_VISIBLE);
  return dlg;
}

}  // namespace

void sendCommand(Wnd dlg, int id, Wnd ctl) {
  sendMessage(dlg, WM_COMMAND, static_cast<WParam>(static_cast<uint16_t>(id)), makeLParam(ctl, BN_CLICKED));
}

void registerDialogClass() {
  WndClass c;
  c.className = DIALOG_CLASS;
  c.proc = dialogClassProc;
  c.wndExtra = DLG_WINDOW_EXTRA;
  c.background = COLOR_WINDOW + 1;
  registerClass(c);
}

Window* dialogOf(Window* w) {
  for (; w; w = parentOf(w))
    if (w->dialog) return w;
  return nullptr;
}

void dialogFocusChanged(Window* dlg, Wnd focus) {
  Window* f = win(focus);
  if (!f || f->parent != dlg->handle) return;
  bool toButton = isPushButton(f) && !(f->style & BS_OWNERDRAW);
  for (Wnd k : std::vector<Wnd>(dlg->children)) {
    Window* kw = win(k);
    if (!kw || !isPushButton(kw)) continue;
    bool def = toButton ? k == focus : (dlg->dialog->hasDefId && kw->id == dlg->dialog->defId);
    if (def != isDefPushButton(kw)) buttonSetDefault(kw, def);
  }
}

intptr_t runModal(Wnd dlg, Wnd) {
  Window* d = win(dlg);
  if (!d) return -1;
  Wnd owner = d->owner;
  bool ownerWasEnabled = owner && isWindowEnabled(owner);
  if (ownerWasEnabled) {
    enableWindow(owner, false);
    if ((d = win(dlg))) d->dialog->reenableOwner = true;
  }
  if ((d = win(dlg)) && !d->dialog->ended) showWindow(dlg, SW_SHOW);
  intptr_t result = IDCANCEL;
  for (;;) {
    d = win(dlg);
    if (!d) break;
    if (d->dialog->ended) {
      result = d->dialog->result;
      break;
    }
    Msg m;
    if (!getMessage(&m)) {
      // The program is ending: the loop that called the dialog sees the quit too.
      postQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!isDialogMessage(dlg, &m)) {
      translateMessage(&m);
      dispatchMessage(&m);
    }
  }
  if (ownerWasEnabled) enableWindow(owner, true);
  if (isWindow(dlg)) destroyWindow(dlg);
  if (ownerWasEnabled && isWindow(owner) && getActiveWindow() != owner) setActiveWindow(owner);
  return result;
}

Wnd createBareDialog(const char* caption, int colsWide, int rowsHigh, Wnd owner, WndProc dlgProc, uint32_t style) {
  auto state = std::make_unique<DialogState>();
  state->dlgProc = dlgProc;
  state->modal = true;
  st().pendingDialog = std::move(state);
  uint32_t ws = WS_POPUP | WS_CAPTION | DS_MODALFRAME | style;
  Wnd dlg = createWindow(DIALOG_CLASS, caption, ws, 0, 0, colsWide * CELL_WIDTH, rowsHigh * CELL_HEIGHT, owner, 0, 0);
  st().pendingDialog.reset();
  Window* d = win(dlg);
  if (!d) return 0;
  NcLayout l = ncLayout(d);
  int fw = (colsWide + l.w - l.client.width()) * CELL_WIDTH;
  int fh = (rowsHigh + l.h - l.client.height()) * CELL_HEIGHT;
  int sw = backend().columns() * CELL_WIDTH, sh = backend().rows() * CELL_HEIGHT;
  int x = std::max(0, (sw - fw) / 2), y = std::max(0, (sh - fh) / 2);
  moveWindow(dlg, snapX(x), snapY(y), fw, fh, false);
  return dlg;
}

}  // namespace detail

using namespace detail;

Wnd createDialogIndirect(const DialogTemplate& tmpl, Wnd owner, WndProc dlgProc, LParam initParam) {
  if (!started()) return 0;
  bool show = false;
  Wnd dlg = makeDialog(tmpl, owner, dlgProc, initParam, false, &show);
  if (dlg && show && isWindow(dlg)) showWindow(dlg, SW_SHOW);
  return isWindow(dlg) ? dlg : 0;
}

Wnd createDialog(ResName name, Wnd owner, WndProc dlgProc, LParam initParam) {
  const DialogTemplate* t = findDialog(name);
  return t ? createDialogIndirect(*t, owner, dlgProc, initParam) : 0;
}

intptr_t dialogBoxIndirect(const DialogTemplate& tmpl, Wnd owner, WndProc dlgProc, LParam initParam) {
  if (!started()) return -1;
  bool show = false;
  Wnd dlg = makeDialog(tmpl, owner, dlgProc, initParam, true, &show);
  if (!dlg) return -1;
  return runModal(dlg, owner);
}

intptr_t dialogBox(ResName name, Wnd owner, WndProc dlgProc, LParam initParam) {
  const DialogTemplate* t = findDialog(name);
  return t ? dialogBoxIndirect(*t, owner, dlgProc, initParam) : -1;
}

bool endDialog(Wnd dlg, intptr_t result) {
  Window* d = win(dlg);
  if (!d || !d->dialog) return false;
  d->dialog->ended = true;
  d->dialog->result = result;
  if (d->dialog->modal && d->dialog->reenableOwner) {
    // The owner comes back before the dialog goes, so it takes the activation.
    d->dialog->reenableOwner = false;
    if (isWindow(d->owner)) enableWindow(d->owner, true);
  }
  showWindow(dlg, SW_HIDE);
  return true;
}

LResult defDlgProc(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  Window* d = win(dlg);
  if (!d) return 0;
  if (d->dialog && d->dialog->dlgProc) {
    setWindowPtr(dlg, DWL_MSGRESULT, 0);
    LResult r = callWindowProc(d->dialog->dlgProc, dlg, msg, wParam, lParam);
    if (!(d = win(dlg))) return r;
    switch (msg) {
      case WM_INITDIALOG:
      case WM_VKEYTOITEM:
      case WM_CHARTOITEM:
      case WM_COMPAREITEM: return r;
      default: break;
    }
    if (r) return getWindowPtr(dlg, DWL_MSGRESULT);
  }
  switch (msg) {
    case WM_INITDIALOG: return 1;
    case WM_HELP:
      if (d->owner && isWindow(d->owner)) return sendMessage(d->owner, WM_HELP, wParam, lParam);
      return 0;
    case WM_CLOSE: {
      Wnd cancel = getDlgItem(dlg, IDCANCEL);
      if (cancel && !isWindowEnabled(cancel)) {
        messageBeep(0);
        return 0;
      }
      sendCommand(dlg, IDCANCEL, cancel);
      return 0;
    }
    case WM_ACTIVATE:
      if (!d->dialog) return defWindowProc(dlg, msg, wParam, lParam);
      if (loWord(wParam) == WA_INACTIVE) {
        if (isChild(dlg, st().focus)) d->dialog->lastFocus = st().focus;
      } else if (!isChild(dlg, st().focus)) {
        setFocus(focusTarget(d));
      }
      return 0;
    case WM_SETFOCUS:
      if (d->dialog) {
        Wnd t = focusTarget(d);
        if (t != dlg) setFocus(t);
      }
      return 0;
    case WM_NEXTDLGCTL: {
      Wnd to = lParam ? static_cast<Wnd>(wParam) : getNextDlgTabItem(dlg, st().focus, wParam != 0);
      if (to) {
        if (sendMessage(to, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) sendMessage(to, EM_SETSEL, 0, EM_SEL_ALL);
        setFocus(to);
      }
      return 0;
    }
    case DM_GETDEFID:
      if (d->dialog && d->dialog->hasDefId) return makeLParam(static_cast<unsigned>(d->dialog->defId), DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (!d->dialog) return 0;
      d->dialog->defId = static_cast<int>(static_cast<int16_t>(loWord(wParam)));
      d->dialog->hasDefId = true;
      for (Wnd k : std::vector<Wnd>(d->children)) {
        Window* kw = win(k);
        if (kw && isPushButton(kw) && !(kw->style & BS_OWNERDRAW)) buttonSetDefault(kw, kw->id == d->dialog->defId);
      }
      return 1;
    case WM_COMPAREITEM: return 0;
    default: return defWindowProc(dlg, msg, wParam, lParam);
  }
}

bool mapDialogRect(Wnd dlg, Rect* r) {
  if (!win(dlg) || !r) return false;
  UserState& s = st();
  *r = Rect{static_cast<int>(r->left * s.pxPerDuX), static_cast<int>(r->top * s.pxPerDuY),
            static_cast<int>(r->right * s.pxPerDuX), static_cast<int>(r->bottom * s.pxPerDuY)};
  return true;
}

Point dialogUnitsToPixels(int x, int y) {
  UserState& s = st();
  return Point{static_cast<int>(x * s.pxPerDuX), static_cast<int>(y * s.pxPerDuY)};
}

Wnd getDlgItem(Wnd dlg, int id) {
  Window* d = win(dlg);
  if (!d) return 0;
  for (Wnd k : d->children)
    if (Window* kw = win(k); kw && kw->id == static_cast<int16_t>(id)) return k;
  return 0;
}

int getDlgCtrlId(Wnd wnd) {
  Window* w = win(wnd);
  return w ? w->id : 0;
}

LResult sendDlgItemMessage(Wnd dlg, int id, unsigned msg, WParam wParam, LParam lParam) {
  Wnd k = getDlgItem(dlg, id);
  return k ? sendMessage(k, msg, wParam, lParam) : 0;
}

bool setDlgItemText(Wnd dlg, int id, const char* text) {
  Wnd k = getDlgItem(dlg, id);
  return k && setWindowText(k, text);
}

int getDlgItemText(Wnd dlg, int id, char* buf, size_t size) {
  Wnd k = getDlgItem(dlg, id);
  if (!k) {
    if (buf && size) buf[0] = 0;
    return 0;
  }
  return getWindowText(k, buf, size);
}

bool setDlgItemInt(Wnd dlg, int id, int value, bool isSigned) {
  std::string t = isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value));
  return setDlgItemText(dlg, id, t.c_str());
}

int getDlgItemInt(Wnd dlg, int id, bool* ok, bool isSigned) {
  char buf[64];
  if (ok) *ok = false;
  if (!getDlgItem(dlg, id)) return 0;
  getDlgItemText(dlg, id, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  if (!*p || (!isSigned && *p == '-')) return 0;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(p, &end, 10);
  while (end && *end == ' ') ++end;
  if (errno || !end || *end || v > INT_MAX || v < INT_MIN) return 0;
  if (ok) *ok = true;
  return static_cast<int>(v);
}

bool checkDlgButton(Wnd dlg, int id, unsigned check) {
  Wnd k = getDlgItem(dlg, id);
  if (!k) return false;
  sendMessage(k, BM_SETCHECK, check, 0);
  return true;
}

unsigned isDlgButtonChecked(Wnd dlg, int id) {
  return static_cast<unsigned>(sendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0));
}

bool checkRadioButton(Wnd dlg, int first, int last, int check) {
  if (!win(dlg)) return false;
  for (int id = first; id <= last; ++id)
    if (Wnd k = getDlgItem(dlg, id)) sendMessage(k, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

}  // namespace usr
