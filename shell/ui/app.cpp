#include "shell/ui/app.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "framework/common/result.h"
#include "platform/hfs/hfs.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/dospath.h"
#include "platform/user/user.h"
#include "shell/convert/convert.h"
#include "shell/convert/temp_files.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/core/windows_version.h"
#include "shell/formats/format_table.h"
#include "shell/panes/floppy_use.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/panes.h"
#include "shell/ui/ids.h"
#include "shell/ui/log_window.h"
#include "shell/ui/main_layout.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/main_window.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/preferences.h"
#include "shell/ui/progress_dlg.h"
#include "shell/ui/queue_hooks.h"
#include "shell/ui/resources.h"
#include "shell/ui/templates.h"

using namespace usr;

namespace {

constexpr int FONT_POINTS = 8;
constexpr int NORMAL_WEIGHT = 500;
constexpr int BOLD_WEIGHT = 700;

// The kit keeps the directory buffer it is handed and has no call that
// lets go of it, so the block stays for the process and every start
// clears it.
uint8_t* kitEntryBuffer() {
  static kern::GlobalHandle block = kern::globalAlloc(kern::GMEM_MOVEABLE | kern::GMEM_ZEROINIT, HFS_ENTRY_BUFFER_SIZE);
  static void* locked = block ? kern::globalLock(block) : nullptr;
  return static_cast<uint8_t*>(locked);
}

// The lock file is held open, exclusively, while the program runs: the
// handle, or -1 when another instance holds it.
kern::DosHandle takeInstanceLock() {
  std::string path = appInstanceLockPath();
  unsigned mode = kern::DOS_OPEN_READWRITE | kern::DOS_SHARE_EXCLUSIVE;
  kern::DosHandle h = kern::dosOpen(path.c_str(), mode);
  if (h == kern::DOS_INVALID_HANDLE && !kern::dosExists(path.c_str())) {
    kern::DosHandle made = kern::dosCreateNew(path.c_str());
    if (made != kern::DOS_INVALID_HANDLE) kern::dosClose(made);
    h = kern::dosOpen(path.c_str(), mode);
  }
  return h;
}

// The holder's process number, in a field of fixed width, so that a second
// start can say which process it is (the lock is advisory: reading works).
void markInstanceLock(kern::DosHandle h) {
  char mark[32];
  int n = std::snprintf(mark, sizeof mark, "%10d\r\n", static_cast<int>(getpid()));
  if (n > 0 && kern::dosSeek(h, 0, kern::DOS_SEEK_SET) == 0) kern::dosWrite(h, mark, static_cast<uint32_t>(n));
}

std::string instanceLockHolder() {
  std::string host;
  if (!kern::hostPathOf(appInstanceLockPath().c_str(), &host)) return {};
  std::ifstream in(host);
  long pid = 0;
  return in >> pid && pid > 0 ? std::to_string(pid) : std::string();
}

// The file goes while it is still held: a start in between finds it held
// or finds none, never one it could take from under a running program.
void releaseInstanceLock() {
  ShellUi& ui = shellUi();
  if (ui.instanceLock == kern::DOS_INVALID_HANDLE) return;
  kern::dosDelete(appInstanceLockPath().c_str());
  kern::dosClose(ui.instanceLock);
  ui.instanceLock = kern::DOS_INVALID_HANDLE;
}

void setFonts(Wnd main) {
  ShellUi& ui = shellUi();
  Dc dc = getDC(main);
  constexpr int POINTS_PER_INCH = 72;
  int height = -(FONT_POINTS * getDeviceCaps(dc, LOGPIXELSY) / POINTS_PER_INCH);
  releaseDC(main, dc);
  ui.normalFont = createFont(height, 0, NORMAL_WEIGHT, "MS Sans Serif");
  ui.boldFont = createFont(height, 0, BOLD_WEIGHT, "MS Sans Serif");
  sendMessage(main, WM_SETFONT, ui.boldFont, 0);
  for (const PaneSideIds* side : {&LEFT_SIDE, &RIGHT_SIDE})
    for (int id : {side->dirList, side->fileList, side->filesLabel, side->button, side->dirLabel, side->status,
                   side->role, side->family})
      sendDlgItemMessage(main, id, WM_SETFONT, ui.boldFont, 0);
  for (int id : {IDC_COPY, IDC_MODE_CONVERT, IDC_MODE_AS_IS, IDC_DIRECTION})
    sendDlgItemMessage(main, id, WM_SETFONT, ui.boldFont, 0);
  sendDlgItemMessage(main, IDC_INSTRUCTIONS, WM_SETFONT, ui.normalFont, 0);
}

void setTexts(Wnd main) {
  std::string instructions =
      std::string(strText(STR_INSTRUCTION_1)) + strText(STR_INSTRUCTION_2) + strText(STR_INSTRUCTION_CONVERT);
  setDlgItemText(main, IDC_INSTRUCTIONS, instructions.c_str());
  setDlgItemText(main, IDC_COPY, strText(STR_COPY_CONVERT_BUTTON));
  setDlgItemText(main, IDC_MODE_CONVERT, strText(STR_COPY_CONVERT_RADIO));
  checkDlgButton(main, IDC_MODE_CONVERT, BST_CHECKED);
  shellState().copyMode = COPY_AS_IS_BINARY;
  setDlgItemText(main, IDC_MODE_AS_IS, strText(STR_COPY_AS_IS_BINARY_RADIO));
  bool left = shellState().leftIsSource;
  setDlgItemText(main, IDC_LEFT_BUTTON, strText(left ? STR_SELECT_ALL_FILES : STR_CREATE_DIRECTORY));
  setDlgItemText(main, IDC_RIGHT_BUTTON, strText(left ? STR_CREATE_DIRECTORY : STR_SELECT_ALL_FILES));
  for (int id : {IDC_LEFT_FAMILY, IDC_RIGHT_FAMILY}) {
    sendDlgItemMessage(main, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_FAMILY_PC)));
    sendDlgItemMessage(main, id, CB_ADDSTRING, 0, reinterpret_cast<LParam>(strText(STR_FAMILY_MAC)));
    sendDlgItemMessage(main, id, CB_SETCURSEL, static_cast<WParam>(-1));
  }
}

}  // namespace

bool appConversionErrorShown(int result, uint16_t fileControl) {
  return result != 0 && result != ERR_CANCELLED && (fileControl & FILECTL_STOP_ON_ERRORS);
}

unsigned appStepAfterConversion(int result, uint16_t fileControl, uint16_t queueChoice) {
  unsigned step = appConversionErrorShown(result, fileControl) ? QSTEP_NEXT_AFTER_ERROR : QSTEP_NEXT;
  if (queueChoice & QCHOICE_STOP)
    step = QSTEP_STOP;
  else if (queueChoice & QCHOICE_CHANGE_FORMAT)
    step = QSTEP_SET_FORMATS;
  else if (queueChoice & QCHOICE_CHANGE_NAME)
    step = QSTEP_RENAME;
  return step;
}

namespace {

void runConversion() {
  ShellUi& ui = shellUi();
  // Only the progress dialog asks for a conversion; a stray request is dropped.
  if (!ui.progressDialog || !isWindow(ui.progressDialog)) return;
  int result = cnvConvertFile(ui.progressWindow);
  if (isWindow(ui.main)) enableWindow(ui.main, true);
  if (isWindow(ui.progressDialog)) sendMessage(ui.progressDialog, WM_CLOSE);
  ui.progressDialog = 0;
  ui.progressWindow = nullptr;
  const ShellState& s = shellState();
  if (appConversionErrorShown(result, s.fileControl)) msgConversionError(ui.main, result, progressMessages());
  postMessage(ui.main, WM_QUEUE_STEP, appStepAfterConversion(result, s.fileControl, s.queueChoice));
}

int messageLoop() {
  ShellUi& ui = shellUi();
  Msg m;
  while (getMessage(&m)) {
    if (ui.progressDialog && isWindow(ui.progressDialog) && isDialogMessage(ui.progressDialog, &m)) continue;
    if (m.message == WM_RUN_CONVERSION) {
      runConversion();
      continue;
    }
    // The accelerators are the main window's: keys meant for another window
    // of the program (the help viewer) are not taken for them.
    bool forMain = isWindow(ui.main) && (m.wnd == ui.main || isChild(ui.main, m.wnd));
    if (forMain && translateAccelerator(ui.main, ui.accel, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

// What start-up made and the window's destruction did not take.
void endProgram() {
  ShellUi& ui = shellUi();
  if (ui.main && isWindow(ui.main)) destroyWindow(ui.main);
  paneSetErrorSink(nullptr);
  if (ui.left) paneLocationDestroy(ui.left);
  if (ui.right) paneLocationDestroy(ui.right);
  ShellState& s = shellState();
  s.sourceLocation = s.destLocation = nullptr;
  s.currentFile = nullptr;
  hfsUnmountVolume();
  fmtFreeTable();
  releaseInstanceLock();
  ui = ShellUi{};
}

}  // namespace

ShellUi& shellUi() {
  static ShellUi ui;
  return ui;
}

std::string appInstanceLockPath() { return kern::windowsDirectory() + "\\KVW.LCK"; }

bool appAnotherInstanceRuns() {
  kern::DosHandle h = takeInstanceLock();
  if (h == kern::DOS_INVALID_HANDLE) return kern::dosExists(appInstanceLockPath().c_str());
  kern::dosClose(h);
  return false;
}

std::string appAnotherInstanceText() {
  std::string dir;
  if (!kern::hostPathOf(kern::windowsDirectory().c_str(), &dir)) dir = kern::windowsDirectory();
  std::string holder = instanceLockHolder();
  return "another Kalvex" + (holder.empty() ? std::string() : " (process " + holder + ")") +
         " is running with the settings directory " + dir +
         ": quit it first, or give this one a settings directory of its own with KALVEX_WINDIR";
}

bool appRegisterClasses(int) {
  WndClass main;
  main.style = CS_HREDRAW | CS_VREDRAW;
  main.proc = MAINWNDPROC;
  main.wndExtra = DLG_WINDOW_EXTRA;
  main.icon = "kvwIcon";
  main.background = COLOR_WINDOW + 1;
  main.menuName = MAIN_MENU;
  main.className = MAIN_CLASS;
  WndClass log;
  log.proc = VIEWLOGPROC;
  log.background = COLOR_WINDOW + 1;
  log.className = LOG_CLASS;
  WndClass status;
  status.proc = VIEWSTATUSPROC;
  status.background = COLOR_WINDOW + 1;
  status.className = STATUS_CLASS;
  return registerClass(main) && registerClass(log) && registerClass(status);
}

int appWinMain(int instance, int prevInstance, const char*, int show) {
  // A second instance ends before it touches anything of the first.
  if (prevInstance) return APP_EXIT_ANOTHER_INSTANCE;
  kern::DosHandle lock = takeInstanceLock();
  if (lock == kern::DOS_INVALID_HANDLE) return APP_EXIT_ANOTHER_INSTANCE;
  markInstanceLock(lock);
  shellStateReset();
  floppyUseReset();
  shellUi() = ShellUi{};
  shellUi().instanceLock = lock;
  shellState().programDir = kern::programDirectory();
  int code = 0;
  if (appRegisterClasses(instance) && appInit(instance, show)) code = messageLoop();
  endProgram();
  return code;
}

bool appInit(int, int show) {
  ShellState& s = shellState();
  ShellUi& ui = shellUi();
  s.settingsPath = kern::windowsDirectory() + "\\KV.INI";
  s.logPath = s.programDir + "KV.LOG";
  uiRegisterResources();
  queueRegisterResources();
  paneSetErrorSink(msgShowPaneBox);
  logStart(s.logPath.c_str(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION));
  // Critical disk errors come back to the program as results here: the
  // kernel has no box of its own to suppress.
  ui.accel = loadAccelerators(MAIN_ACCELERATORS);
  uiLoadPictures();

  ui.main = createDialog(DLG_MAIN, 0, nullptr);
  if (!ui.main) return false;
  ui.menu = getMenu(ui.main);
  setFonts(ui.main);
  setTexts(ui.main);
  appLayOut(ui.main);
  ui.laidOut = true;
  showWindow(ui.main, show);
  updateWindow(ui.main);
  Cursor before = setCursor(loadCursor(IDC_WAIT));

  if (winIs30()) enableMenuItem(ui.menu, CMD_AUTO_LAUNCH, MF_BYCOMMAND | MF_GRAYED);

  uint8_t* buffer = kitEntryBuffer();
  if (buffer) {
    std::memset(buffer, 0, HFS_ENTRY_BUFFER_SIZE);
    hfsSetEntryBuffer(buffer, HFS_ENTRY_BUFFER_SIZE);
  }
  s.hdFloppyUnit = hfsFirstHdFloppy() + 1;
  s.hdDriveLetter = hfsFindHdDriveLetter() + 1;

  s.startingUp = true;
  fmtBuildTable(s.programDir, s.logPath);
  ui.left = paneLocationInit(strText(STR_LEFT_FILES), ITEM_HD_DRIVE);
  ui.right = paneLocationInit(strText(STR_RIGHT_FILES), ITEM_HD_DRIVE);
  s.sourceLocation = ui.left;
  s.destLocation = ui.right;
  s.currentFile = nullptr;
  s.resultName[0] = '\0';
  appCleanTemp();
  uiReadPreferences();
  if (ui.left && ui.right && panePathDepth(ui.left) <= 1 && panePathDepth(ui.right) <= 1)
    appInitialLocations(ui.left, ui.right);
  if (s.autoLaunchOn) checkMenuItem(ui.menu, CMD_AUTO_LAUNCH, MF_BYCOMMAND | MF_CHECKED);
  s.leftIsSource = !s.leftIsSource;
  mainChangeDirection(ui.main, IDC_COPY);
  if (ui.left) paneFillLists(ui.main, ui.left, IDC_LEFT_FILES);
  if (ui.right) paneFillLists(ui.main, ui.right, IDC_RIGHT_FILES);
  mainUpdateButtons(ui.main);
  setFocus(getDlgItem(ui.main, s.leftIsSource ? IDC_LEFT_DIRS : IDC_RIGHT_DIRS));
  s.startingUp = false;
  setCursor(before);
  // Log writes never fail aloud: a log that cannot be written is said once.
  if (!logWritable(s.logPath.c_str())) {
    std::string text = strFormat(STR_LOG_UNWRITABLE, {s.logPath});
    messageBox(ui.main, text.c_str(), strText(STR_LOG_CAPTION), MB_OK | MB_ICONEXCLAMATION);
  }
  return true;
}

void appInitialLocations(PaneLocation* left, PaneLocation* right) {
  ShellState& s = shellState();
  s.leftIsSource = true;
  s.autoLaunchOn = false;
  std::string drive = kern::windowsDirectory().substr(0, 2);
  PaneItem* item = paneFindChild(drive.c_str(), right);
  if (item) paneOpenChild(right, item);
  if (!item || panePathDepth(right) < 2 || nameCompareNoCase(itemName(right->last()), drive.c_str()) != 0)
    paneListDrives(right);
  if (panePathDepth(left) > 1) {
    paneListDrives(left);
    return;
  }
  for (PaneItem* c = left->firstChild(); c; c = c->nextItem()) {
    if (c->kind == ITEM_DRIVE && (c->flags & ITEM_HD_DRIVE)) {
      paneOpenChild(left, c);
      break;
    }
  }
}
