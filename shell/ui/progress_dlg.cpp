/*
 * Runs the conversion dialog and keeps it alive while a converter is busy on the same call stack.
 * Opening it plugs in a status hook, and filling it posts the message that starts the conversion.
 * From then on each status call posts a percentage to the dialog and handles pending messages, so
 * button clicks are acted on inside the converter's own call. The buttons steer the conversion
 * only through ShellState: paused holds it in the hook, abortCode tells it to end, and queueChoice
 * says what was asked for. Destroying the dialog unplugs the hook.
 */
#include "shell/ui/progress_dlg.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "framework/common/result.h"
#include "shell/convert/status.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/formats/format_entry.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/dlg_items.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/queue.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

constexpr int STATUS_CAPTION_SIZE = 128;

struct ProgressState {
  // -1 lies outside 0 to 100, so the first report repaints the bar even when it is 0.
  int lastPainted = -1;
  // What the conversion roads see of the dialog: its progress bar.
  ProgressWindow window;
  // One caption for every progress bar: only one shows at a time.
  char caption[STATUS_CAPTION_SIZE] = {};
  // Set when a new caption arrives and cleared by the paint that wipes the old one.
  bool eraseCaption = false;
  // The converters' messages about the file under way.
  std::vector<std::string> messages;
};

// The one instance is shared by the dialog procedure, the bar's procedure and the status hook's
// messages. It outlives each dialog, so initDialog resets what must not carry over.
ProgressState& state() {
  static ProgressState s;
  return s;
}

// The texts in parentheses are placeholders that initDialog replaces; items with ID_NONE are fixed
// labels.
constexpr DialogItem INXLATE_ITEMS[] = {
    ltext("From:", ID_NONE, 36, 6, 30, 8),
    ltext("To:", ID_NONE, 155, 8, 30, 8),
    ltext("Filename:", ID_NONE, 8, 15, 60, 8),
    ltext("Filename:", ID_NONE, 115, 15, 60, 8),
    ltext("(From File Name)", IDC_XL_FROM_NAME, 8, 24, 91, 10, SS_NOPREFIX),
    ltext("(To File Name)", IDC_XL_TO_NAME, 115, 24, 91, 10, SS_NOPREFIX),
    ltext("Format:", ID_NONE, 8, 37, 60, 8),
    ltext("Format:", ID_NONE, 115, 37, 60, 8),
    ltext("(From Format)", IDC_XL_FROM_FORMAT, 8, 47, 91, 10, SS_NOPREFIX),
    ltext("(To Format)", IDC_XL_TO_FORMAT, 115, 47, 91, 10, SS_NOPREFIX),
    ltext("Result Directory:", ID_NONE, 8, 64, 80, 8),
    ltext("(Result Path)", IDC_XL_RESULT_PATH, 30, 75, 161, 25, SS_NOPREFIX),
    control("", IDC_XL_BAR, STATUS_CLASS, 0, 30, 108, 161, 24),
    ltext("", IDC_XL_MESSAGE, 8, 132, 205, 18, SS_NOPREFIX),
    ctext("", IDC_XL_COUNT, 86, 150, 49, 8),
    checkBox("&Launch Program after Conversion", IDC_XL_LAUNCH, 49, 160, 123, 10),
    checkBox("Change &Result Format", IDC_XL_CHANGE_FORMAT, 17, 170, 110, 10),
    checkBox("Change Result File &Name", IDC_XL_CHANGE_NAME, 17, 182, 110, 12),
    checkBox("Skip this &File", IDC_XL_SKIP, 17, 195, 110, 11),
    pushButton("&Interrupt", IDC_XL_INTERRUPT, 159, 173, 45, 14),
    pushButton("&Stop", IDC_XL_STOP, 159, 192, 45, 14),
};
constexpr DialogTemplate INXLATE{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                 68,
                                 5,
                                 221,
                                 214,
                                 "Conversion In Progress",
                                 nullptr,
                                 nullptr,
                                 "MS Sans Serif",
                                 8,
                                 INXLATE_ITEMS};

constexpr ColorRef BAR_BLUE = rgb(0, 0, 255);
constexpr ColorRef BAR_WHITE = rgb(255, 255, 255);

// Used both when a report arrives and when the bar is painted, so the split between done and rest
// stays inside the bar.
int clampPercent(int p) { return p < 0 ? 0 : p > 100 ? 100 : p; }

// The entries still selected in the source file list.
int stillSelected() {
  return static_cast<int>(sendDlgItemMessage(shellUi().main, paneSourceSide().fileList, LB_GETSELCOUNT));
}

void setButtonText(Wnd dlg, unsigned stringId) { setDlgItemText(dlg, IDC_XL_INTERRUPT, strText(stringId)); }

void initDialog(Wnd dlg) {
  ShellState& s = shellState();
  state().lastPainted = -1;
  uiCenterDialog(dlg);
  s.abortCode = 0;
  s.progressPercent = 0;
  s.queueChoice = 0;
  // These choices are open only while the conversion is paused; onInterrupt enables them and
  // disables them again.
  for (int id : {IDC_XL_CHANGE_FORMAT, IDC_XL_CHANGE_NAME, IDC_XL_SKIP}) dlgDisableItem(dlg, id);

  std::string from = s.currentFile ? s.currentFile->name : "";
  std::string to = s.resultName;
  // Only the local copy is shortened; the name in currentFile stays whole.
  uiShortenName(&from, getDlgItem(dlg, IDC_XL_FROM_NAME));
  setDlgItemText(dlg, IDC_XL_FROM_NAME, from.c_str());
  setDlgItemText(dlg, IDC_XL_TO_NAME, to.c_str());
  setDlgItemText(dlg, IDC_XL_FROM_FORMAT, s.sourceEntry ? s.sourceEntry->name : "");
  setDlgItemText(dlg, IDC_XL_TO_FORMAT, s.destEntry ? s.destEntry->name : "");
  // A path too long for its field loses its middle, never its end.
  std::string resultDir = s.destLocation ? itemFullPath(s.destLocation) : "";
  uiShortenPath(&resultDir, getDlgItem(dlg, IDC_XL_RESULT_PATH));
  setDlgItemText(dlg, IDC_XL_RESULT_PATH, resultDir.c_str());

  if (s.selectedCount > 1) {
    // The file under way still counts as selected, hence the + 1: with 5 chosen and 3 still
    // selected, 5 - 3 + 1 shows the third file.
    int number = s.selectedCount - stillSelected() + 1;
    std::string count = std::to_string(number) + strText(STR_COUNT_OF) + std::to_string(s.selectedCount);
    setDlgItemText(dlg, IDC_XL_COUNT, count.c_str());
  }
  if (autoLaunchApplicable())
    checkDlgButton(dlg, IDC_XL_LAUNCH, s.autoLaunchOn ? BST_CHECKED : BST_UNCHECKED);
  else
    showWindow(getDlgItem(dlg, IDC_XL_LAUNCH), SW_HIDE);
  setFocus(getDlgItem(dlg, IDC_XL_INTERRUPT));
  // state() outlives the dialog, so this callback may be called after the window is gone; isWindow
  // guards against that.
  state().window.setCaption = [dlg](const char* caption) {
    if (isWindow(dlg)) setDlgItemText(dlg, IDC_XL_BAR, caption);
  };
  // What the result cannot hold is said while the file converts, not only
  // in the log; the error box after a failure says it again.
  state().messages.clear();
  // The message is kept even when there is no window left to show it, so progressMessages() still
  // has it after the dialog closes.
  state().window.showMessage = [dlg](const char* text) {
    state().messages.emplace_back(text);
    if (isWindow(dlg)) setDlgItemText(dlg, IDC_XL_MESSAGE, text);
  };
  shellUi().progressWindow = &state().window;
  // Posted rather than sent, so that dialog creation finishes and progressOpen stores
  // progressDialog before the conversion begins.
  postMessage(shellUi().main, WM_RUN_CONVERSION, 0, 0);
}

// One button plays two parts, told apart by paused. The first press holds the conversion and opens
// the choices; the second lets it go on. If a choice is ticked by then, the current file is
// cancelled and queueChoice stays set to say why.
void onInterrupt(Wnd dlg) {
  ShellState& s = shellState();
  if (!s.paused) {
    // A plain copy has no format to change.
    if (!(s.copyMode & COPY_MODE_AS_IS)) dlgEnableItem(dlg, IDC_XL_CHANGE_FORMAT);
    for (int id : {IDC_XL_CHANGE_NAME, IDC_XL_SKIP, IDC_XL_LAUNCH}) dlgEnableItem(dlg, id);
    s.paused = true;
    setButtonText(dlg, STR_CONTINUE);
    return;
  }
  s.paused = false;
  for (int id : {IDC_XL_CHANGE_FORMAT, IDC_XL_CHANGE_NAME, IDC_XL_SKIP}) dlgDisableItem(dlg, id);
  if (s.queueChoice == 0)
    setButtonText(dlg, STR_INTERRUPT);
  else
    s.abortCode = ERR_CANCELLED;
}

// Toggles one bit of queueChoice. The label tests run before the toggle and so see the old value:
// ticking Change Name from 0 gives Change, and unticking it while it is the only bit gives
// Continue. Ticking Skip from 0 leaves the label alone.
void onChoice(Wnd dlg, int id, uint16_t bit) {
  ShellState& s = shellState();
  bool adding = !(s.queueChoice & bit);
  checkDlgButton(dlg, id, adding ? BST_CHECKED : BST_UNCHECKED);
  if (s.queueChoice == 0 && (bit == QCHOICE_CHANGE_FORMAT || bit == QCHOICE_CHANGE_NAME))
    setButtonText(dlg, STR_CHANGE);
  else if (s.queueChoice == bit)
    setButtonText(dlg, STR_CONTINUE);
  s.queueChoice ^= bit;
}

// Acts at once and leaves queueChoice alone, so Continue carries on with the same file. The main
// menu's check mark is kept in step with the box.
void onLaunch(Wnd dlg) {
  ShellState& s = shellState();
  s.autoLaunchOn = !s.autoLaunchOn;
  checkDlgButton(dlg, IDC_XL_LAUNCH, s.autoLaunchOn ? BST_CHECKED : BST_UNCHECKED);
  checkMenuItem(shellUi().menu, CMD_AUTO_LAUNCH, MF_BYCOMMAND | (s.autoLaunchOn ? MF_CHECKED : MF_UNCHECKED));
}

void onCommand(Wnd dlg, unsigned id, unsigned code) {
  ShellState& s = shellState();
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_XL_INTERRUPT: onInterrupt(dlg); break;
    case IDC_XL_STOP:
      // Clearing paused releases the hook's wait loop if Stop is pressed during a pause. The
      // assignment to queueChoice replaces any ticked choices instead of adding to them.
      s.paused = false;
      s.queueChoice = QCHOICE_STOP;
      s.abortCode = ERR_CANCELLED;
      break;
    case IDC_XL_CHANGE_FORMAT: onChoice(dlg, IDC_XL_CHANGE_FORMAT, QCHOICE_CHANGE_FORMAT); break;
    case IDC_XL_CHANGE_NAME: onChoice(dlg, IDC_XL_CHANGE_NAME, QCHOICE_CHANGE_NAME); break;
    case IDC_XL_SKIP: onChoice(dlg, IDC_XL_SKIP, QCHOICE_SKIP); break;
    case IDC_XL_LAUNCH: onLaunch(dlg); break;
    default: break;
  }
}

// Takes every pending message; false once the program is ending (the quit
// message is passed on and the conversion told to stop).
bool pumpPending() {
  ShellState& s = shellState();
  Msg m;
  while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // PM_REMOVE has already taken the quit message off the queue, so it is posted again for the
      // outer message loop to find.
      postQuitMessage(static_cast<int>(m.wParam));
      s.paused = false;
      s.abortCode = ERR_CANCELLED;
      return false;
    }
    // Read afresh for each message, since the one before may have destroyed the dialog. WM_DESTROY
    // does not clear the handle here, hence the isWindow test.
    Wnd dlg = shellUi().progressDialog;
    if (dlg && isWindow(dlg) && isDialogMessage(dlg, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
  return true;
}

// Centres the text on the whole bar but clips it to one part. Two calls with different parts thus
// draw the same text in the same place, and its colour changes exactly at the split, even in the
// middle of a digit.
void textInPart(Dc dc, const Rect& part, const Rect& bar, const char* text, ColorRef colour) {
  if (part.empty()) return;
  Size ext = getTextExtent(dc, text);
  int x = bar.left + (bar.width() - ext.cx) / 2;
  setTextColor(dc, colour);
  extTextOut(dc, x, bar.top, ETO_CLIPPED, &part, text);
}

}  // namespace

LResult INXLATEDLG(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: initDialog(dlg); return 0;  // the focus is on Interrupt already
    case WM_COMMAND: onCommand(dlg, commandId(wParam), commandCode(lParam)); return 1;
    case WM_PROGRESS: {
      int percent = clampPercent(loShort(wParam));
      // Stored before the bar is invalidated, because statusPaint takes the percentage from
      // ShellState and not from the message.
      shellState().progressPercent = static_cast<uint16_t>(percent);
      if (percent != state().lastPainted) {
        invalidateRect(getDlgItem(dlg, IDC_XL_BAR), nullptr, false);
        state().lastPainted = percent;
      }
      return 1;
    }
    case WM_CLOSE: destroyWindow(dlg); return 1;
    case WM_DESTROY:
      // The converters' status calls show nothing once the dialog is gone.
      cnvSetStatusHook(nullptr);
      // Cleared only if it still points at this dialog's window object, so another one put there
      // is left alone.
      if (shellUi().progressWindow == &state().window) shellUi().progressWindow = nullptr;
      return 0;
    default: return 0;
  }
}

LResult VIEWSTATUSPROC(Wnd wnd, unsigned msg, WParam wParam, LParam lParam) {
  ProgressState& st = state();
  switch (msg) {
    case WM_CREATE: st.caption[0] = '\0'; return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A caption longer than 127 characters is cut to fit, and a null text becomes an empty
      // caption.
      std::snprintf(st.caption, sizeof st.caption, "%s", text ? text : "");
      st.eraseCaption = true;
      // The window keeps its text too, for whoever reads it back.
      defWindowProc(wnd, msg, wParam, lParam);
      invalidateRect(wnd, nullptr, false);
      return 0;
    }
    case WM_PAINT: statusPaint(wnd); return 0;
    default: return defWindowProc(wnd, msg, wParam, lParam);
  }
}

void statusPaint(Wnd bar) {
  ProgressState& st = state();
  PaintStruct ps;
  Dc dc = beginPaint(bar, &ps);
  // The font is selected before the metrics are read, so the line height h matches the text that
  // is drawn.
  GdiObj oldFont = shellUi().boldFont ? selectObject(dc, shellUi().boldFont) : 0;
  TextMetrics tm;
  getTextMetrics(dc, &tm);
  int h = tm.height + tm.externalLeading;
  Rect client;
  getClientRect(bar, &client);
  int percent = clampPercent(shellState().progressPercent);
  setBkMode(dc, TRANSPARENT);

  // The caption line, cleared when a new caption came or a file begins.
  Rect captionBand{client.left, client.top, client.right, client.top + h};
  // The caption is drawn with a transparent background, so without this fill a new one would
  // appear on top of the old.
  if (percent == 0 || st.eraseCaption) {
    fillRect(dc, &captionBand, getSysColorBrush(COLOR_WINDOW));
    st.eraseCaption = false;
  }
  setTextColor(dc, getSysColor(COLOR_WINDOWTEXT));
  Size ext = getTextExtent(dc, st.caption);
  textOut(dc, client.left + (client.width() - ext.cx) / 2, client.top, st.caption);

  // The bar: its frame, then the part done in blue with the percentage in
  // white, and the rest in the window colour with the percentage in blue.
  Rect band{client.left, client.top + h, client.right, client.top + 2 * h};
  frameRect(dc, &band, getSysColorBrush(COLOR_WINDOWFRAME));
  Rect inner{band.left + CELL_WIDTH, band.top, band.right - CELL_WIDTH, band.bottom};
  // Multiplies before dividing to keep the precision: an inner width of 200 at 25 percent puts the
  // split 50 pixels from the left. At 0 the done part is empty and at 100 the rest is, and empty
  // parts are skipped.
  int split = inner.left + inner.width() * percent / 100;
  Rect done{inner.left, inner.top, split, inner.bottom};
  Rect rest{split, inner.top, inner.right, inner.bottom};
  char text[8];
  std::snprintf(text, sizeof text, "%d%%", percent);
  Brush blue = createSolidBrush(BAR_BLUE);
  if (!rest.empty()) fillRect(dc, &rest, getSysColorBrush(COLOR_WINDOW));
  if (!done.empty()) fillRect(dc, &done, blue);
  textInPart(dc, rest, inner, text, BAR_BLUE);
  textInPart(dc, done, inner, text, BAR_WHITE);
  deleteObject(blue);

  // The device context gets its earlier font back before endPaint releases it.
  if (oldFont) selectObject(dc, oldFont);
  endPaint(bar, &ps);
}

void progressRegister() { registerDialog("InXlate", INXLATE); }

bool progressOpen(Wnd main) {
  // Plugged in before the dialog exists; the hook copes with having no dialog. If creation fails
  // it is removed here, as there is no dialog whose WM_DESTROY could do it.
  cnvSetStatusHook(progressStatusHook);
  Wnd dlg = createDialog("InXlate", main, INXLATEDLG);
  if (!dlg) {
    cnvSetStatusHook(nullptr);
    return false;
  }
  shellUi().progressDialog = dlg;
  return true;
}

// The reference stays valid, but the next dialog empties the list when it opens; copy whatever
// must last longer.
const std::vector<std::string>& progressMessages() { return state().messages; }

void progressStatusHook(int16_t percent) {
  ShellState& s = shellState();
  Wnd dlg = shellUi().progressDialog;
  // Posted, then normally delivered by the pumpPending call just below, so the bar can move while
  // the converter is still working.
  if (dlg && isWindow(dlg)) postMessage(dlg, WM_PROGRESS, static_cast<uint16_t>(percent), 0);
  if (!pumpPending()) return;
  // The converter waits inside this call for as long as paused is set. waitMessage sleeps until
  // something arrives, and pumpPending then runs the handler that may clear paused, such as
  // Continue or Stop.
  while (s.paused) {
    waitMessage();
    if (!pumpPending()) return;
  }
}
