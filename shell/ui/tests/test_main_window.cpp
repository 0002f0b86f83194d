/*
 * Runs a dialog as the queue's main window. testMainProgram creates it, hands the queue a
 * QueueHost filled with the functions here, and loops over messages until the window is destroyed.
 * Copy starts the queue, WM_QUEUE_STEP messages carry it on, and the queue reaches the lists
 * through the host. The helpers share g_main and read the panes' roles from shellState() at each
 * call, so both must be set before they run.
 */
#include "test_main_window.h"

#include <cstring>
#include <string>

#include "shell/cnv_codes.h"
#include "shell/format_table.h"
#include "shell/pane_errors.h"
#include "shell/panes.h"
#include "shell/shell_state.h"
#include "shell/strings.h"
#include "shell/ui/queue.h"
#include "shell/ui/ui_util.h"

using namespace usr;

namespace {

Wnd g_main = 0;

constexpr DialogItem TESTMAIN_ITEMS[] = {
    comboBox(IDC_TM_LEFT_FAMILY, 4, 4, 100, 40),
    comboBox(IDC_TM_RIGHT_FAMILY, 200, 4, 100, 40),
    listBox(IDC_TM_LEFT_FILES, 4, 20, 150, 150, LBS_EXTENDEDSEL),
    listBox(IDC_TM_RIGHT_FILES, 200, 20, 150, 150, LBS_EXTENDEDSEL),
    defPushButton("&Copy", IDC_TM_COPY, 160, 190, 36, 14),
};
constexpr DialogTemplate TESTMAIN{
    WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 380, 220, "Queue Test", nullptr, "TestMenu", nullptr, 0,
    TESTMAIN_ITEMS};

constexpr MenuItemResource FILE_ITEMS[] = {{CMD_EXIT, "E&xit", 0}};
constexpr MenuItemResource PREF_ITEMS[] = {{CMD_AUTO_LAUNCH, "&Auto Launch", 0}};
constexpr MenuPopupResource MENU[] = {{"&File", FILE_ITEMS, 0}, {"&Preferences", PREF_ITEMS, 0}};

// Source and destination follow leftIsSource at the moment of the call, so no list id may be kept
// across a change of sides.
int sourceList() { return shellState().leftIsSource ? IDC_TM_LEFT_FILES : IDC_TM_RIGHT_FILES; }
int destCombo() { return shellState().leftIsSource ? IDC_TM_RIGHT_FAMILY : IDC_TM_LEFT_FAMILY; }

// The pointer is the one fillLists stored with the row, so i must lie below countOf(list). It is
// borrowed from the pane: once the pane's items are replaced, the list must be filled again before
// this is used.
PaneItem* itemAt(int list, int i) {
  return reinterpret_cast<PaneItem*>(sendDlgItemMessage(g_main, list, LB_GETITEMDATA, static_cast<WParam>(i)));
}
int countOf(int list) { return static_cast<int>(sendDlgItemMessage(g_main, list, LB_GETCOUNT)); }

// Gives the topmost selected file, or null when none is left. With rows 1 and 3 selected it
// returns row 1, and after deselectFile on that one, row 3.
FileItem* findSelectedFile() {
  int list = sourceList();
  for (int i = 0, n = countOf(list); i < n; ++i) {
    PaneItem* item = itemAt(list, i);
    if (sendDlgItemMessage(g_main, list, LB_GETSEL, static_cast<WParam>(i)) > 0 && item && item->kind == ITEM_FILE)
      return static_cast<FileItem*>(item);
  }
  return nullptr;
}

void setSel(int list, int i, bool on) { sendDlgItemMessage(g_main, list, LB_SETSEL, on ? 1 : 0, i); }

// Matches by pointer, so f must come from the list's current filling.
void deselectFile(FileItem* f) {
  int list = sourceList();
  for (int i = 0, n = countOf(list); i < n; ++i)
    if (itemAt(list, i) == f) setSel(list, i, false);
}

// Adds to the selection without clearing it. The name must match exactly, case included, and a
// name not in the list changes nothing.
void selectFile(const char* name) {
  int list = sourceList();
  for (int i = 0, n = countOf(list); i < n; ++i)
    if (PaneItem* item = itemAt(list, i); item && std::strcmp(item->name, name) == 0) setSel(list, i, true);
}

void fillLists(PaneLocation* pane) {
  int list = testFileListOf(pane);
  sendDlgItemMessage(g_main, list, LB_RESETCONTENT);
  for (PaneItem* c = pane->firstChild(); c; c = c->nextItem()) {
    if (c->kind != ITEM_FILE) continue;
    // The returned index tells where the row landed, so the item pointer goes to the right row
    // even if the list orders its strings itself.
    LResult i = sendDlgItemMessage(g_main, list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(c->name));
    sendDlgItemMessage(g_main, list, LB_SETITEMDATA, static_cast<WParam>(i), reinterpret_cast<LParam>(c));
  }
}

// Indexes 0 and 1 follow the order in which testMainProgram adds the PC and Macintosh strings. Any
// other result, such as no selection, makes destGroup null.
void updateButtons() {
  LResult family = sendDlgItemMessage(g_main, destCombo(), CB_GETCURSEL);
  shellState().destGroup = family == 0 ? fmtPcGroup() : family == 1 ? fmtMacGroup() : nullptr;
}

void conversionError(Wnd owner, ResultCode code) {
  std::string caption = strFormat(STR_ERROR_CAPTION, {static_cast<int>(code)});
  messageBox(owner, cnvResultText(code).c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

// n picks the message and, for PANE_BOX_ERROR, the caption too, so the two runs of string ids must
// keep the same order. The other boxes have a fixed caption.
void paneError(PaneErrorBox box, int n) {
  const char* caption = box == PANE_BOX_ERROR     ? strText(STR_PANE_CAPTION_BASE + n)
                        : box == PANE_BOX_MAC_DISK ? strText(STR_MAC_DISK_ERROR)
                                                   : strText(STR_DISK_ERROR);
  messageBox(g_main, strText(STR_PANE_ERROR_BASE + n), caption, MB_OK | MB_ICONEXCLAMATION);
}

LResult TESTMAINPROC(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return 1;
    case WM_COMMAND:
      if (commandId(wParam) == IDC_TM_COPY && commandCode(lParam) == BN_CLICKED) queueStart();
      else if (commandId(wParam) == CMD_EXIT) destroyWindow(dlg);
      return 1;
    case WM_QUEUE_STEP:
      queueStep(wParam);
      return 1;
    case WM_CLOSE:
      destroyWindow(dlg);
      return 1;
    // This ends the loop in testMainProgram: the quit message makes getMessage return false.
    case WM_DESTROY:
      postQuitMessage(0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

Wnd testMainWindow() { return g_main; }

int testFileListOf(const PaneLocation* pane) {
  const ShellState& s = shellState();
  // Tests only the left pane's location. Whatever is not that one, null included, gets the right
  // list.
  bool left = s.leftIsSource ? pane == s.sourceLocation : pane == s.destLocation;
  return left ? IDC_TM_LEFT_FILES : IDC_TM_RIGHT_FILES;
}

int testMainProgram() {
  ShellState& s = shellState();
  registerMenu("TestMenu", MENU);
  registerDialog("TestMain", TESTMAIN);
  g_main = createDialog("TestMain", 0, TESTMAINPROC);
  if (!g_main) return 1;
  uiSetMainWindow(g_main);
  QueueHost host;
  host.main = g_main;
  host.findSelectedFile = findSelectedFile;
  host.deselectFile = deselectFile;
  host.selectFile = selectFile;
  host.selectedCount = [] { return static_cast<int>(sendDlgItemMessage(g_main, sourceList(), LB_GETSELCOUNT)); };
  host.fillLists = fillLists;
  host.updateButtons = updateButtons;
  host.conversionError = conversionError;
  queueSetHost(host);
  paneSetErrorSink(paneError);
  for (int id : {IDC_TM_LEFT_FAMILY, IDC_TM_RIGHT_FAMILY}) {
    sendDlgItemMessage(g_main, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_FAMILY_PC)));
    sendDlgItemMessage(g_main, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_FAMILY_MAC)));
  }
  // A missing destination counts as PC, index 0.
  sendDlgItemMessage(g_main, destCombo(), CB_SETCURSEL, s.destLocation && s.destLocation->onMac() ? 1 : 0);
  // Must follow the selection above, which it reads back to set destGroup.
  updateButtons();
  checkMenuItem(getMenu(g_main), CMD_AUTO_LAUNCH, s.autoLaunchOn ? MF_CHECKED : MF_UNCHECKED);
  if (s.sourceLocation) fillLists(s.sourceLocation);
  if (s.destLocation) fillLists(s.destLocation);

  Msg m;
  while (getMessage(&m)) {
    // Asked anew for each message, since the progress dialog can come and go while the loop runs.
    Wnd progress = queueProgressDialog();
    if (progress && isDialogMessage(progress, &m)) continue;
    // Handled here in the loop, because TESTMAINPROC has no case for this message.
    if (m.message == WM_RUN_CONVERSION) {
      queueRunConversion();
      continue;
    }
    // g_main keeps its old handle after the window is destroyed, until the loop has ended, hence
    // the isWindow test.
    if (isWindow(g_main) && isDialogMessage(g_main, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
  // The sink and the host functions use g_main, so they are taken back before it is cleared.
  paneSetErrorSink(nullptr);
  queueSetHost(QueueHost{});
  g_main = 0;
  return 0;
}
