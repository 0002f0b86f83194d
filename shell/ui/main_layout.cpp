#include "shell/ui/main_layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/user/user.h"
#include "shell/ui/ids.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/templates.h"

using namespace usr;

namespace {

// The arrow between the panes, in pixels; it takes one row.
constexpr int ARROW_WIDTH = 150;
// The grey frame around the instruction lines, in dialog units.
constexpr Rect INSTRUCTION_FRAME{27, 5, 27 + 245, 5 + 25};
constexpr int INSTRUCTION_LINES = 3;
// Laid out by rows: the rows of the caption line, the family choice, the
// directory label, the "Files:" line, the buttons and the mode; the box
// rows of the instructions; the fewest rows of a directory list, and the
// most it takes before the file lists get the rest.
constexpr int FIXED_ROWS = 6;
constexpr int LIST_FRAME_ROWS = 2;
constexpr int INSTRUCTION_BOX_ROWS = INSTRUCTION_LINES + 2;
constexpr int MIN_DIR_ROWS = 2;
constexpr int ENOUGH_DIR_ROWS = 6;

MainLines g_lines;

// Puts a control's centre on (cx, cy) with the given size, in pixels of
// the main window's client area.
void centreOn(Wnd main, int id, int cx, int cy, int width, int height) {
  moveWindow(getDlgItem(main, id), cx - width / 2, cy - height / 2, width, height, true);
}

// The grey frame around the instruction lines (it has no id of its own).
Wnd staticOfType(Wnd main, uint32_t type) {
  for (Wnd w = getWindow(main, GW_CHILD); w; w = getWindow(w, GW_HWNDNEXT)) {
    char cls[16];
    getClassName(w, cls, sizeof cls);
    if (std::strcmp(cls, "static") == 0 && (getWindowLong(w, GWL_STYLE) & SS_TYPEMASK) == type) return w;
  }
  return 0;
}

Wnd instructionFrame(Wnd main) { return staticOfType(main, SS_GRAYFRAME); }
Wnd mainIcon(Wnd main) { return staticOfType(main, SS_ICON); }

// The frame's lines take whole cells here: the frame grows, up to the top
// of the window and down to the captions' line, until its inside holds the
// three instruction lines, and the text goes inside it.
void fitInstructions(Wnd main, int captionLine) {
  Rect frame{INSTRUCTION_FRAME.left, INSTRUCTION_FRAME.top, INSTRUCTION_FRAME.right, INSTRUCTION_FRAME.bottom};
  mapDialogRect(main, &frame);
  int lineTop = captionLine / CELL_HEIGHT * CELL_HEIGHT;
  int need = (INSTRUCTION_LINES + 2) * CELL_HEIGHT;
  if (frame.height() < need) {
    frame.top = std::max(0, std::min(frame.top, lineTop - need));
    frame.bottom = std::max(frame.bottom, std::min(lineTop, frame.top + need));
  }
  // The captions' row stays clear of the frame.
  if (frame.bottom > lineTop && lineTop - frame.top >= 3 * CELL_HEIGHT) frame.bottom = lineTop;
  if (Wnd f = instructionFrame(main)) moveWindow(f, frame.left, frame.top, frame.width(), frame.height(), true);
  Wnd text = getDlgItem(main, IDC_INSTRUCTIONS);
  Rect r;
  getWindowRect(text, &r);
  Point p{r.left, r.top};
  screenToClient(main, &p);
  int top = frame.top + CELL_HEIGHT;
  int bottom = std::max(top + CELL_HEIGHT, frame.bottom - CELL_HEIGHT);
  int right = std::min(p.x + r.width(), frame.right - CELL_WIDTH);
  moveWindow(text, p.x, top, std::max(CELL_WIDTH, right - p.x), bottom - top, true);
}

// A control at least as wide as its text and what it draws around it,
// when the window has room: a radio button grows to the right, a push
// button about its centre.
void fitToText(Wnd main, int id, int around, bool centred) {
  Wnd w = getDlgItem(main, id);
  char text[64];
  getWindowText(w, text, sizeof text);
  Dc dc = getDC(w);
  int need = getTextExtent(dc, text).cx + around * CELL_WIDTH;
  releaseDC(w, dc);
  Rect r, client;
  getWindowRect(w, &r);
  getClientRect(main, &client);
  Point p{r.left, r.top};
  screenToClient(main, &p);
  if (r.width() >= need) return;
  int x = centred ? std::max(0, p.x - (need - r.width()) / 2) : p.x;
  moveWindow(w, x, p.y, std::min(need, client.width() - x), r.height(), true);
}

int rowsOf(Wnd w) {
  Rect r;
  getWindowRect(w, &r);
  return r.height() / CELL_HEIGHT;
}

Point topLeftIn(Wnd main, Wnd w) {
  Rect r;
  getWindowRect(w, &r);
  Point p{r.left, r.top};
  screenToClient(main, &p);
  return p;
}

// Every control back where the template puts it at the present scale (a
// combo box's field is one row): the layout starts from there each time,
// whatever an earlier one at another size did.
void placeByTemplate(Wnd main) {
  const DialogTemplate& t = uiMainTemplate();
  size_t i = 0;
  for (Wnd w = getWindow(main, GW_CHILD); w && i < t.items.size(); w = getWindow(w, GW_HWNDNEXT), ++i) {
    const DialogItem& item = t.items[i];
    Rect r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    mapDialogRect(main, &r);
    bool combo = std::strcmp(item.className, "combobox") == 0;
    moveWindow(w, r.left, r.top, std::max(CELL_WIDTH, r.width()),
               combo ? CELL_HEIGHT : std::max(CELL_HEIGHT, r.height()), true);
  }
}

void showDecorations(Wnd main, bool show) {
  for (Wnd w : {getDlgItem(main, IDC_INSTRUCTIONS), instructionFrame(main), mainIcon(main)})
    if (w) showWindow(w, show ? SW_SHOW : SW_HIDE);
}

// Moves a control to a row, keeping its columns; rows 0 keeps its height.
void toRow(Wnd main, int id, int row, int rows = 0) {
  Wnd w = getDlgItem(main, id);
  if (!w) return;
  Rect r;
  getWindowRect(w, &r);
  Point p = topLeftIn(main, w);
  moveWindow(w, p.x, row * CELL_HEIGHT, r.width(),
             (rows > 0 ? rows : std::max(1, r.height() / CELL_HEIGHT)) * CELL_HEIGHT, true);
}

// The proportions of the template, as the program always had them.
void layOutScaled(Wnd main) {
  Rect client;
  getClientRect(main, &client);
  int line = static_cast<int>(client.height() * MAIN_CAPTION_LINE);
  fitInstructions(main, line);
  for (int id : {IDC_MODE_CONVERT, IDC_MODE_AS_IS}) fitToText(main, id, 4, false);
  for (int id : {IDC_LEFT_BUTTON, IDC_RIGHT_BUTTON}) fitToText(main, id, 2, true);
  // The captions and the direction button sit on the line's row.
  int lineTop = line / CELL_HEIGHT * CELL_HEIGHT;
  Rect caption;
  for (int id : {IDC_LEFT_ROLE, IDC_RIGHT_ROLE}) {
    Wnd w = getDlgItem(main, id);
    getWindowRect(w, &caption);
    Point p{caption.left, caption.top};
    screenToClient(main, &p);
    moveWindow(w, p.x, lineTop, caption.width(), CELL_HEIGHT, true);
  }
  // The direction button is a little wider than a caption, and 22 of 16
  // pixels high, to the nearest row.
  constexpr int WIDTH_OF = 131, WIDTH_PER = 102, BUTTON_HEIGHT = 22, DESIGN_CELL = 16;
  int width = caption.width() * WIDTH_OF / WIDTH_PER;
  int rows = std::max(1, (CELL_HEIGHT * BUTTON_HEIGHT / DESIGN_CELL + CELL_HEIGHT / 2) / CELL_HEIGHT);
  moveWindow(getDlgItem(main, IDC_DIRECTION), client.width() / 2 - width / 2, lineTop - (rows - 1) / 2 * CELL_HEIGHT,
             width, rows * CELL_HEIGHT, true);
  // The arrow takes the one row of its middle: taller, its empty rows would
  // cut the divider between the panes. The divider runs down to the end of
  // the file lists.
  Wnd arrow = getDlgItem(main, IDC_DIR_ARROW);
  Rect a;
  getWindowRect(arrow, &a);
  Point p{a.left, a.top};
  screenToClient(main, &p);
  int arrowRow = (p.y + a.height() / 2) / CELL_HEIGHT;
  centreOn(main, IDC_DIR_ARROW, client.width() / 2, arrowRow * CELL_HEIGHT + CELL_HEIGHT / 2, ARROW_WIDTH, CELL_HEIGHT);
  Rect files;
  getWindowRect(getDlgItem(main, IDC_LEFT_FILES), &files);
  Point filesEnd{files.left, files.bottom};
  screenToClient(main, &filesEnd);
  g_lines = MainLines{line, static_cast<int>(client.height() * MAIN_DIVIDER_TOP), filesEnd.y};
}

// By rows, top to bottom: the instructions when there is room for their
// box, the caption line, the family choice, the directory labels and
// lists, the "Files:" line with the arrow, the file lists, the buttons
// and the mode.
void layOutByRows(Wnd main) {
  Rect client;
  getClientRect(main, &client);
  int rows = client.height() / CELL_HEIGHT;
  int free = std::max(0, rows - FIXED_ROWS - 2 * LIST_FRAME_ROWS);
  int box = free >= MAIN_MIN_FILE_ROWS + 3 + INSTRUCTION_BOX_ROWS ? INSTRUCTION_BOX_ROWS : 0;
  int dirRows = std::max(MIN_DIR_ROWS, std::min(ENOUGH_DIR_ROWS, free - box - MAIN_MIN_FILE_ROWS));
  int fileRows = std::max(1, free - box - dirRows);
  showDecorations(main, box > 0);
  if (box > 0) {
    Rect frame{INSTRUCTION_FRAME.left, 0, INSTRUCTION_FRAME.right, 0};
    mapDialogRect(main, &frame);
    if (Wnd f = instructionFrame(main)) moveWindow(f, frame.left, 0, frame.width(), box * CELL_HEIGHT, true);
    Wnd text = getDlgItem(main, IDC_INSTRUCTIONS);
    Point p = topLeftIn(main, text);
    moveWindow(text, p.x, CELL_HEIGHT, std::max(CELL_WIDTH, frame.right - CELL_WIDTH - p.x),
               INSTRUCTION_LINES * CELL_HEIGHT, true);
    if (Wnd icon = mainIcon(main)) {
      Point ip = topLeftIn(main, icon);
      moveWindow(icon, ip.x, CELL_HEIGHT, 4 * CELL_WIDTH, INSTRUCTION_LINES * CELL_HEIGHT, true);
    }
  }
  int row = box;
  int captionRow = row++;
  for (int id : {IDC_LEFT_ROLE, IDC_RIGHT_ROLE, IDC_DIRECTION}) toRow(main, id, captionRow, 1);
  for (int id : {IDC_LEFT_FAMILY, IDC_RIGHT_FAMILY}) toRow(main, id, row, 1);
  ++row;
  for (int id : {IDC_LEFT_DIR_LABEL, IDC_RIGHT_DIR_LABEL}) toRow(main, id, row, 1);
  ++row;
  int dirTop = row;
  for (int id : {IDC_LEFT_DIRS, IDC_RIGHT_DIRS}) toRow(main, id, row, dirRows + LIST_FRAME_ROWS);
  row += dirRows + LIST_FRAME_ROWS;
  for (int id : {IDC_LEFT_FILES_LABEL, IDC_RIGHT_FILES_LABEL, IDC_LEFT_STATUS, IDC_RIGHT_STATUS})
    toRow(main, id, row, 1);
  centreOn(main, IDC_DIR_ARROW, client.width() / 2, row * CELL_HEIGHT + CELL_HEIGHT / 2, ARROW_WIDTH, CELL_HEIGHT);
  ++row;
  for (int id : {IDC_LEFT_FILES, IDC_RIGHT_FILES}) toRow(main, id, row, fileRows + LIST_FRAME_ROWS);
  row += fileRows + LIST_FRAME_ROWS;
  for (int id : {IDC_LEFT_BUTTON, IDC_RIGHT_BUTTON, IDC_COPY}) toRow(main, id, row, 1);
  ++row;
  for (int id : {IDC_MODE_CONVERT, IDC_MODE_AS_IS}) toRow(main, id, row, 1);
  for (int id : {IDC_MODE_CONVERT, IDC_MODE_AS_IS}) fitToText(main, id, 4, false);
  for (int id : {IDC_LEFT_BUTTON, IDC_RIGHT_BUTTON}) fitToText(main, id, 2, true);
  g_lines = MainLines{captionRow * CELL_HEIGHT + CELL_HEIGHT / 2, dirTop * CELL_HEIGHT, (row - 1) * CELL_HEIGHT};
}

}  // namespace

void appLayOut(Wnd main) {
  placeByTemplate(main);
  showDecorations(main, true);
  layOutScaled(main);
  if (rowsOf(getDlgItem(main, IDC_LEFT_FILES)) - LIST_FRAME_ROWS < MAIN_MIN_FILE_ROWS) layOutByRows(main);
  invalidateRect(main, nullptr, true);
}

MainLines mainLines(Wnd) { return g_lines; }
