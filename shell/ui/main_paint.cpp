/*
 * Paints the main window's lines and its two owner-drawn buttons, and draws masked pictures for
 * them and for other callers. Both buttons read shellState().leftIsSource each time they are
 * drawn, so a change of direction shows as soon as they are redrawn. The positions of the lines
 * come from mainLines, which means a layout has to run before painting can put them in the right
 * place.
 */
#include "shell/ui/main_paint.h"

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/ui/main_layout.h"
#include "shell/ui/resources.h"

using namespace usr;

void uiDrawMasked(Dc dc, Bitmap picture, Bitmap mask, int x, int y) {
  BitmapInfo bi;
  if (!getBitmapInfo(picture, &bi)) return;
  uiDrawMaskedStretched(dc, picture, mask, x, y, bi.width, bi.height);
}

void uiDrawMaskedStretched(Dc dc, Bitmap picture, Bitmap mask, int x, int y, int width, int height) {
  BitmapInfo bi;
  if (!getBitmapInfo(picture, &bi)) return;
  Dc mem = createCompatibleDC(dc);
  GdiObj old = selectObject(mem, mask);
  // Where the mask is black, AND clears the background; where it is white, the background stays.
  // The OR below then adds the picture to the cleared area. In the other order the AND would cut
  // away the picture just drawn.
  stretchBlt(dc, x, y, width, height, mem, 0, 0, bi.width, bi.height, SRCAND);
  selectObject(mem, picture);
  stretchBlt(dc, x, y, width, height, mem, 0, 0, bi.width, bi.height, SRCPAINT);
  // The earlier bitmap goes back first, so that the picture is no longer selected in a DC that is
  // being deleted.
  selectObject(mem, old);
  deleteDC(mem);
}

void mainPaint(Wnd wnd) {
  PaintStruct ps;
  Dc dc = beginPaint(wnd, &ps);
  Rect r;
  getClientRect(wnd, &r);
  int w = r.width();
  Pen pen = createPen(PS_SOLID, 1, rgb(0, 0, 0));
  GdiObj old = selectObject(dc, pen);
  // Where the layout put the captions and the panes.
  MainLines lines = mainLines(wnd);
  // One line on each side of the middle: a client area 640 pixels wide gets them at x = 316 and x
  // = 324.
  for (int x : {w / 2 - 4, w / 2 + 4}) {
    moveTo(dc, x, lines.dividerTop);
    lineTo(dc, x, lines.dividerBottom);
  }
  int line = lines.caption;
  moveTo(dc, 0, line);
  // At a width of 640 the line runs from 0 to 256 and again from 384 to 640.
  lineTo(dc, static_cast<int>(w * MAIN_CAPTION_GAP_LEFT), line);
  moveTo(dc, static_cast<int>(w * MAIN_CAPTION_GAP_RIGHT), line);
  lineTo(dc, w, line);
  selectObject(dc, old);
  deleteObject(pen);
  endPaint(wnd, &ps);
}

void drawDirectionButton(const DrawItemStruct* di) {
  bool right = shellState().leftIsSource;
  Bitmap mask = uiPicture(right ? PIC_DIRRM : PIC_DIRLM);
  Bitmap picture;
  if (di->itemAction == ODA_SELECT) {
    picture = uiPicture(right ? PIC_DIRRSEL : PIC_DIRLSEL);
  } else {
    fillRect(di->hdc, &di->rcItem, getSysColorBrush(COLOR_WINDOW));
    picture = uiPicture(right ? PIC_DIRR : PIC_DIRL);
  }
  // The arrow runs the button's width along its middle: the picture at its
  // own size at the end its head points to, its line drawn on to the other end.
  const Rect& r = di->rcItem;
  int y = r.top + (r.height() - CELL_HEIGHT) / 2;
  BitmapInfo bi;
  // A button 120 pixels wide with a picture of 32 gets 88 pixels of line, stretched from the
  // single cell at x = CELL_WIDTH in the picture. Pointing right, the line starts at r.left and
  // the picture at r.right - 32. A button that is at most one cell wider than its picture, or a
  // failed getBitmapInfo, takes the branch that stretches the whole picture.
  if (getBitmapInfo(picture, &bi) && bi.width + CELL_WIDTH < r.width()) {
    int x = right ? r.right - bi.width : r.left;
    int lineLeft = right ? r.left : r.left + bi.width;
    Dc mem = createCompatibleDC(di->hdc);
    GdiObj old = selectObject(mem, mask);
    stretchBlt(di->hdc, lineLeft, y, r.width() - bi.width, CELL_HEIGHT, mem, CELL_WIDTH, 0, CELL_WIDTH, CELL_HEIGHT,
               SRCAND);
    selectObject(mem, picture);
    stretchBlt(di->hdc, lineLeft, y, r.width() - bi.width, CELL_HEIGHT, mem, CELL_WIDTH, 0, CELL_WIDTH, CELL_HEIGHT,
               SRCPAINT);
    selectObject(mem, old);
    deleteDC(mem);
    uiDrawMasked(di->hdc, picture, mask, x, y);
  } else {
    uiDrawMaskedStretched(di->hdc, picture, mask, r.left, y, r.width(), CELL_HEIGHT);
  }
  if (di->itemState & ODS_FOCUS) {
    Rect f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    drawFocusRect(di->hdc, &f);
  }
  Rect t = r;
  // The caption is drawn over the arrow, which an opaque text background would cover.
  setBkMode(di->hdc, TRANSPARENT);
  setTextColor(di->hdc, getSysColor(COLOR_WINDOWTEXT));
  drawText(di->hdc, strText(STR_CHANGE_DIRECTION), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void drawArrowButton(const DrawItemStruct* di) {
  bool right = shellState().leftIsSource;
  fillRect(di->hdc, &di->rcItem, getSysColorBrush(COLOR_WINDOW));
  Bitmap picture = uiPicture(right ? PIC_RARR : PIC_LARR);
  BitmapInfo bi;
  if (!getBitmapInfo(picture, &bi)) return;
  const Rect& r = di->rcItem;
  uiDrawMasked(di->hdc, picture, uiPicture(right ? PIC_RARRM : PIC_LARRM), r.left + (r.width() - bi.width) / 2,
               r.top + (r.height() - bi.height) / 2);
}
