// The static control: labels, pictures, frames and filled rectangles.
#include "platform/user/internal.h"

namespace usr::detail {
namespace {

// Runs the static control, which draws by the kind in its low style bits: a picture, a filled or
// framed rectangle, or text. Only the picture needs state beyond the window: loadPicture loads the
// icon at creation and again when the text changes, and WM_DESTROY deletes it. A change of text or
// enabling just invalidates the window, and the drawing is done on WM_PAINT.
struct StaticControl : ControlState {
  Icon icon = 0;
};

// Null for no window, no state yet or another control's state, so callers test the result.
StaticControl* staticOf(Window* w) { return w ? dynamic_cast<StaticControl*>(w->control.get()) : nullptr; }

void loadPicture(Window* w) {
  StaticControl* s = staticOf(w);
  if (!s) return;
  // The control owns its icon, so the old one is deleted before its handle is overwritten.
  if (s->icon) deleteObject(s->icon);
  s->icon = loadIcon(w->text.c_str());
}

void paint(Window* w, Dc dc) {
  Rect r;
  getClientRect(w->handle, &r);
  uint32_t kind = w->style & SS_TYPEMASK;
  bool enabled = enabledChain(w);
  switch (kind) {
    case SS_ICON:
      if (StaticControl* s = staticOf(w); s && s->icon) drawIcon(dc, 0, 0, s->icon);
      return;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      int color = kind == SS_BLACKRECT ? COLOR_WINDOWFRAME : kind == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW;
      fillRect(dc, &r, getSysColorBrush(color));
      return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      int color = kind == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                  : kind == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                         : COLOR_BTNHIGHLIGHT;
      frameRect(dc, &r, getSysColorBrush(color));
      return;
    }
    default: {
      // Takes SS_LEFT and every kind not listed above. The one-line kinds replace this value
      // instead of adding to it, which drops the word break.
      unsigned fmt = DT_WORDBREAK;
      if (kind == SS_CENTER)
        fmt |= DT_CENTER;
      else if (kind == SS_RIGHT)
        fmt |= DT_RIGHT;
      else if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
        fmt = DT_SINGLELINE;
      // Added after the kinds are sorted out, since the one-line kinds overwrite fmt.
      if (w->style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
      setBkMode(dc, TRANSPARENT);
      setTextColor(dc, getSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      if (w->font) selectObject(dc, w->font);
      drawText(dc, w->text.c_str(), -1, &r, fmt);
      return;
    }
  }
}

LResult staticProc(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  Window* w = win(wnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CREATE:
      w->control = std::make_unique<StaticControl>();
      if ((w->style & SS_TYPEMASK) == SS_ICON) loadPicture(w);
      return 0;
    case WM_DESTROY:
      if (StaticControl* s = staticOf(w); s && s->icon) deleteObject(s->icon);
      return 0;
    case WM_PAINT: {
      PaintStruct ps;
      Dc dc = beginPaint(wnd, &ps);
      // Looked up again in case the window went away during beginPaint; endPaint is called either
      // way.
      if ((w = win(wnd))) paint(w, dc);
      endPaint(wnd, &ps);
      return 0;
    }
    case WM_SETTEXT:
      defWindowProc(wnd, msg, wParam, lParam);
      // Comes after the default handling, because loadPicture takes the picture's name from
      // w->text.
      if ((w->style & SS_TYPEMASK) == SS_ICON) loadPicture(w);
      invalidateAll(w, true);
      return 1;
    case WM_ENABLE: invalidateAll(w, true); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerStaticClass() {
  WndClass c;
  c.className = "static";
  c.proc = staticProc;
  registerClass(c);
  // Must follow registerClass, as the result of findClass is used without a test.
  findClass("static")->seeThrough = true;
}

}  // namespace usr::detail
