// Message boxes: a text, a picture and a row of buttons.
#include "platform/user/msgbox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/internal.h"

namespace usr {
namespace detail {
namespace {

// The icon's and the text's controls: statics that send nothing, no id.
constexpr unsigned STATIC_ID = loWord(static_cast<unsigned>(ID_NONE));

struct BoxButton {
  int id;
  const char* text;
};

// Kept in the box's DWL_USER slot by messageBox, so boxProc can tell which buttons the box has
// without looking them up.
enum : intptr_t { BOX_HAS_CANCEL = 1, BOX_OK_ONLY = 2 };

// The order here is the order on screen and also what the MB_DEFBUTTON index counts through. A
// type outside the known ones gets a lone OK, so the list is never empty.
std::vector<BoxButton> buttonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// Null means no picture; messageBox then reserves no columns for one and creates no icon control.
const char* iconOf(unsigned type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

LResult boxProc(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  if (msg != WM_COMMAND) return 0;
  int id = static_cast<int>(commandId(wParam));
  intptr_t kind = getWindowPtr(dlg, DWL_USER);
  // A cancel command can come without a Cancel button. An OK-only box takes it as OK, while a box
  // such as Yes/No stays open, because it has no answer that means cancel. Either way the command
  // counts as handled.
  if (id == IDCANCEL && !(kind & BOX_HAS_CANCEL)) {
    if (kind & BOX_OK_ONLY) endDialog(dlg, IDOK);
    return 1;
  }
  endDialog(dlg, id);
  return 1;
}

// The lines of a text wrapped at width cells.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Text with CR LF line ends would otherwise keep the CR as a visible character and count it in
    // the width.
    if (!para.empty() && para.back() == '\r') para.pop_back();
    while (static_cast<int>(para.size()) > width) {
      // The search may find a space at index width itself, so a word ending exactly at the limit
      // stays on its line: at width 10, "0123456789 ab" is cut at 10 into "0123456789" and "ab".
      size_t cut = para.rfind(' ', static_cast<size_t>(width));
      // With no space to break at, or only a leading one, the word is split at the limit. A cut of
      // 0 would put out an empty line, and npos would make the later substr throw.
      if (cut == std::string::npos || cut == 0) cut = static_cast<size_t>(width);
      out.push_back(para.substr(0, cut));
      para = para.substr(cut);
      while (!para.empty() && para.front() == ' ') para.erase(0, 1);
    }
    // Pushed even when empty, which keeps blank lines and gives an empty text one line.
    out.push_back(para);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace
}  // namespace detail

using namespace detail;

int messageBox(Wnd owner, const char* text, const char* caption, unsigned type) {
  if (!started()) return 0;
  // A stale owner handle is treated like no owner.
  if (!owner || !isWindow(owner)) owner = getActiveWindow();
  std::string body = text ? text : "";
  const char* iconName = iconOf(type);
  int cols = backend().columns(), rows = backend().rows();
  int iconCols = iconName ? 5 : 0;
  constexpr int MOST_TEXT_COLS = 60, LEAST_COLS = 12;
  // In cells: with an icon, 80 columns give min(60, 67) = 60 and 40 columns give 27.
  int maxText = std::max(10, std::min(MOST_TEXT_COLS, cols - 8 - iconCols));
  std::vector<std::string> lines = wrap(body, maxText);
  int textW = 0;
  for (const std::string& l : lines) textW = std::max(textW, static_cast<int>(l.size()));
  std::vector<BoxButton> buttons = buttonsOf(type);
  int buttonsW = 0;
  std::vector<int> widths;
  for (const BoxButton& b : buttons) {
    int w = std::max(10, textCells(b.text, static_cast<int>(std::strlen(b.text)), true) + 4);
    widths.push_back(w);
    buttonsW += w;
  }
  // Two cells between neighbours, matching the step of x below: three buttons of 10 take 34.
  buttonsW += 2 * (static_cast<int>(buttons.size()) - 1);
  std::string title = caption ? caption : "Error";
  // The widest of text, button row and title decides: with 35, 22 and 11 the client is 35 + 4 = 39
  // cells wide.
  int clientW = std::max({iconCols + textW, buttonsW, static_cast<int>(title.size()) + 6}) + 4;
  clientW = std::min(clientW, std::max(LEAST_COLS, cols - 2));
  // Lines beyond this are not shown; a 25-row screen leaves room for 17.
  int textRows = std::min(static_cast<int>(lines.size()), std::max(1, rows - 8));
  // Blank row, text, blank row, buttons, blank row. The buttons therefore sit at clientH - 2,
  // which is row 3 of 5 for a single line of text.
  int clientH = 1 + textRows + 1 + 1 + 1;

  Wnd dlg = createBareDialog(title.c_str(), clientW, clientH, owner, boxProc, 0);
  if (!dlg) return 0;
  intptr_t kind = 0;
  for (const BoxButton& b : buttons)
    if (b.id == IDCANCEL) kind |= BOX_HAS_CANCEL;
  if ((type & MB_TYPEMASK) == MB_OK) kind |= BOX_OK_ONLY;
  setWindowPtr(dlg, DWL_USER, kind);
  if (iconName)
    createWindow("static", iconName, WS_CHILD | WS_VISIBLE | SS_ICON, 2 * CELL_WIDTH, CELL_HEIGHT, 3 * CELL_WIDTH,
                 CELL_HEIGHT, dlg, STATIC_ID);
  std::string shown;
  for (int i = 0; i < textRows; ++i) shown += (i ? "\n" : "") + lines[static_cast<size_t>(i)];
  createWindow("static", shown.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, (2 + iconCols) * CELL_WIDTH,
               CELL_HEIGHT, std::max(1, clientW - 4 - iconCols) * CELL_WIDTH, textRows * CELL_HEIGHT, dlg, STATIC_ID);
  // MB_DEFBUTTON2 is 0x0100 and gives index 1. An index past the row, such as MB_DEFBUTTON3 with
  // two buttons, falls back to the first.
  size_t defIndex = ((type & MB_DEFMASK) >> 8);
  if (defIndex >= buttons.size()) defIndex = 0;
  // The row can be wider than a client capped to the screen; it then starts at the left edge.
  int x = std::max(0, (clientW - buttonsW) / 2);
  Wnd defButton = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    uint32_t style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (i == 0) style |= WS_GROUP;
    Wnd b = createWindow("button", buttons[i].text, style, x * CELL_WIDTH, (clientH - 2) * CELL_HEIGHT,
                         widths[i] * CELL_WIDTH, CELL_HEIGHT, dlg, static_cast<unsigned>(buttons[i].id));
    if (i == defIndex) defButton = b;
    x += widths[i] + 2;
  }
  // Set before the modal loop starts, so the default id and the remembered focus name the same
  // button from the beginning.
  if (Window* d = win(dlg)) {
    d->dialog->defId = buttons[defIndex].id;
    d->dialog->hasDefId = true;
    d->dialog->lastFocus = defButton;
  }
  return static_cast<int>(runModal(dlg, owner));
}

}  // namespace usr
