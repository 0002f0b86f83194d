/*
 * Receives the main window's messages and hands the work on: commands to mainCommand, queue steps
 * to queueStep, keys in the lists to mainListKey, drawing to the paint functions. WM_INITDIALOG
 * stores the window in shellUi().main, which other code uses to reach the controls. Closing the
 * window goes through the Exit command, while the clean-up itself waits for WM_DESTROY. Messages
 * that no case answers end in defDlgProc.
 */
#include "shell/ui/main_window.h"

#include <cctype>

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/panes/pane_items.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/help_topics.h"
#include "shell/ui/ids.h"
#include "shell/ui/main_commands.h"
#include "shell/ui/main_layout.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/preferences.h"
#include "shell/ui/queue_hooks.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

bool isDirList(int id) { return id == IDC_LEFT_DIRS || id == IDC_RIGHT_DIRS; }
bool isFileList(int id) { return id == IDC_LEFT_FILES || id == IDC_RIGHT_FILES; }

// Gives the same row height to each control that asks: the line height of the font in the window's
// DC plus its external leading.
void measureItem(Wnd wnd, MeasureItemStruct* mi) {
  TextMetrics tm;
  Dc dc = getDC(wnd);
  getTextMetrics(dc, &tm);
  releaseDC(wnd, dc);
  mi->itemHeight = static_cast<unsigned>(tm.height + tm.externalLeading);
}

void drawItem(const DrawItemStruct* di) {
  switch (di->ctlId) {
    case IDC_DIRECTION: drawDirectionButton(di); break;
    case IDC_DIR_ARROW: drawArrowButton(di); break;
    case IDC_LEFT_FILES:
    case IDC_RIGHT_FILES: drawFileEntry(di); break;
    case IDC_LEFT_DIRS:
    case IDC_RIGHT_DIRS: drawDirectoryEntry(di); break;
    default: break;
  }
}

// Orders list entries by name without regard to case. An entry without an item compares as equal,
// and the result is reduced to the -1, 0 or 1 that WM_COMPAREITEM expects.
LResult compareItems(const CompareItemStruct* ci) {
  const auto* a = reinterpret_cast<const PaneItem*>(ci->itemData1);
  const auto* b = reinterpret_cast<const PaneItem*>(ci->itemData2);
  if (!a || !b) return 0;
  int c = nameCompareNoCase(a->name, b->name);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Shut-down: the preferences unless they were saved, the pictures and the fonts.
void destroyMain(Wnd wnd) {
  ShellState& s = shellState();
  ShellUi& ui = shellUi();
  if (!s.prefsSaved) uiWritePreferences();
  winHelp(wnd, nullptr, HELP_QUIT, 0);
  uiFreePictures();
  if (ui.normalFont) deleteObject(ui.normalFont);
  if (ui.boldFont) deleteObject(ui.boldFont);
  // Zeroed so that a later look at the handles finds no deleted font.
  ui.normalFont = ui.boldFont = 0;
  postQuitMessage(0);
}

}  // namespace

// The two messages split the keyboard: WM_VKEYTOITEM deals with Space and Enter, WM_CHARTOITEM
// with the letters and digits that jump to an entry. Other keys get -1 and keep the list's own
// behaviour, such as moving the caret.
LResult mainListKey(Wnd wnd, unsigned msg, unsigned key, Wnd list, int caret) {
  int id = getDlgCtrlId(list);
  if (msg == WM_VKEYTOITEM) {
    if (key != VK_SPACE && key != VK_RETURN) return -1;
    // Space in a file list selects the file under the caret (Ctrl+Space
    // adds or takes it away), as lists do; the selection updates the buttons.
    if (isFileList(id) && key == VK_SPACE) return -1;
    if (isDirList(id)) {
      mainOpenDirectory(wnd, id);
      mainUpdateButtons(wnd);
    }
    // Reached by both keys in a directory list, but in a file list only by Enter, which is
    // swallowed there without any effect.
    return -2;
  }
  unsigned char c = static_cast<unsigned char>(key & 0xFF);
  if (!std::isalnum(c)) return -1;
  if (isFileList(id)) {
    // The search comes before the selection is cleared, because it asks whether the caret's entry
    // is selected to decide on moving to the next entry with the same letter.
    int i = listFindFile(list, c, caret);
    // Index -1 addresses all entries, so the entry found ends up as the only one selected.
    sendMessage(list, LB_SETSEL, 0, -1);
    if (i >= 0) {
      sendMessage(list, LB_SETSEL, 1, i);
      sendMessage(list, LB_SETCARETINDEX, static_cast<WParam>(i));
    }
  } else if (isDirList(id)) {
    int i = listFindDirectory(list, c, caret);
    if (i >= 0) {
      // Typing a letter only moves the selection to the directory; opening it takes Space or
      // Enter.
      sendMessage(list, LB_SETTOPINDEX, static_cast<WParam>(i));
      sendMessage(list, LB_SETCURSEL, static_cast<WParam>(i));
    }
  }
  mainUpdateButtons(wnd);
  return -1;
}

LResult MAINWNDPROC(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: shellUi().main = wnd; return 1;
    case WM_COMMAND: mainCommand(wnd, commandId(wParam), commandCode(lParam)); return 0;
    case WM_QUEUE_STEP: queueStep(wnd, static_cast<unsigned>(wParam)); return 0;
    case WM_HELP: uiDialogHelp(wnd, static_cast<Wnd>(lParam)); return 1;
    case WM_MEASUREITEM: measureItem(wnd, reinterpret_cast<MeasureItemStruct*>(lParam)); return 1;
    case WM_DRAWITEM: drawItem(reinterpret_cast<const DrawItemStruct*>(lParam)); return 1;
    case WM_COMPAREITEM: return compareItems(reinterpret_cast<const CompareItemStruct*>(lParam));
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      // The low word of lParam holds the list's handle and the high word its caret index.
      return mainListKey(wnd, msg, static_cast<unsigned>(wParam),
                         static_cast<Wnd>(loWord(static_cast<uintptr_t>(lParam))),
                         static_cast<int>(hiWord(static_cast<uintptr_t>(lParam))));
    case WM_PAINT: mainPaint(wnd); return 0;
    case WM_SIZE:
      // Sizes that arrive before the first layout are left to the default handling, as are those
      // for a window other than the stored one.
      if (shellUi().laidOut && wnd == shellUi().main) appLayOut(wnd);
      break;
    case WM_CLOSE:
      // The close box ends the program as Exit does.
      mainCommand(wnd, CMD_EXIT, 0);
      return 0;
    case WM_DESTROY: destroyMain(wnd); return 0;
    default: break;
  }
  return defDlgProc(wnd, msg, wParam, lParam);
}
