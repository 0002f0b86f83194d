/*
 * Deletes files, creates directories, formats Macintosh floppies and stages Macintosh files for
 * identification, each behind a dialog. The first three do their work while handling OK and hand
 * the result code to the caller through endDialog. Staging differs: uiIdentifyCurrentFile gives
 * stageToTemp to fmtIdentify as a callback, the copy is started from READMACDISK's WM_INITDIALOG,
 * and XLRMSTATUS keeps messages moving meanwhile. Panes and the current file come from shellState,
 * and g_readMacDialog tells XLRMSTATUS which window gets the progress.
 */
#include "shell/ui/disk_dlgs.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/hfs/fmtmac.h"
#include "platform/hfs/hfs.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "shell/convert/binding.h"
#include "shell/convert/temp_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/formats/format_table.h"
#include "shell/formats/identify.h"
#include "shell/panes/floppy_use.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/pane_items.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"
#include "shell/transfer/xfer_mac.h"
#include "shell/ui/app.h"
#include "shell/ui/hourglass.h"
#include "shell/ui/ids.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/resources.h"
#include "shell/ui/templates.h"

using namespace usr;

namespace {

constexpr int FLOPPY_SECTORS = 2880;
constexpr int SUB_NAME_DOS = 12;
constexpr int LABEL_MAX = 26;

// Lets the screen show a status line while a long step runs without
// taking messages.
void showNow(Wnd dlg) {
  // updateWindow paints at once; the peek takes nothing off the queue, so pending input still
  // reaches the normal message loop.
  updateWindow(dlg);
  Msg m;
  peekMessage(&m, 0, 0, 0, PM_NOREMOVE);
}

std::string itemText(Wnd dlg, int id, size_t max) {
  // max counts characters without the terminator, so a label limit of 26 asks for 27 bytes; larger
  // requests are capped at the 64 of buf.
  char buf[64] = {};
  getDlgItemText(dlg, id, buf, max + 1 < sizeof buf ? max + 1 : sizeof buf);
  return buf;
}

// ---- Confirm Deletion ----------------------------------------------------

int deleteSelected(Wnd dlg) {
  ShellState& s = shellState();
  PaneLocation* src = s.sourceLocation;
  if (src->onMac()) {
    showWindow(getDlgItem(dlg, IDOK), SW_HIDE);
    showWindow(getDlgItem(dlg, IDCANCEL), SW_HIDE);
    setDlgItemText(dlg, IDC_DEL_TEXT, strText(STR_DELETING_MAC_FILES));
    setWindowText(dlg, "File Delete");
    showNow(dlg);
  }
  Hourglass wait;
  Wnd list = getDlgItem(shellUi().main, paneSourceSide().fileList);
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  int r = PANE_DONE;
  // The first result other than PANE_DONE ends the loop and is returned, so files selected further
  // down stay. With nothing selected the result is PANE_DONE.
  for (int i = 0; i < n && r == PANE_DONE; ++i) {
    if (sendMessage(list, LB_GETSEL, static_cast<WParam>(i)) <= 0) continue;
    auto* item = reinterpret_cast<PaneItem*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
    r = paneDeleteItem(src, item);
  }
  return r;
}

// ---- Format Mac Disk -----------------------------------------------------

// The formatter's three commands over the unit's 2,880 sectors.
int runFormatter(MformatProc mformat, int unit, const char* label, Wnd dlg) {
  // The zeroed buffer is one longer than the copy, so a label of 26 characters still ends in a
  // null, which strncpy alone would not add.
  char name[LABEL_MAX + 1] = {};
  std::strncpy(name, label, LABEL_MAX);
  if (mformat(MFORMAT_BUILD, static_cast<int16_t>(unit), name) != 0) return 0;
  setDlgItemText(dlg, IDC_FMT_STATUS1, strText(STR_WRITING_DIRECTORY));
  setDlgItemText(dlg, IDC_FMT_STATUS2, "");
  showNow(dlg);
  // The second argument was the unit for the build command but is a sector number here, 0 to 2879;
  // one nonzero answer ends the format as failed.
  for (int s = 0; s < FLOPPY_SECTORS; ++s)
    if (mformat(MFORMAT_WRITE, static_cast<int16_t>(s), nullptr) != 0) return 0;
  setDlgItemText(dlg, IDC_FMT_STATUS1, strText(STR_VERIFYING_DIRECTORY));
  showNow(dlg);
  for (int s = 0; s < FLOPPY_SECTORS; ++s)
    if (mformat(MFORMAT_VERIFY, static_cast<int16_t>(s), nullptr) != 0) return 0;
  return 1;
}

intptr_t formatDisk(Wnd dlg) {
  std::string drive = itemText(dlg, IDC_FMT_DRIVE, 16);
  // Character 6 of the text set by FORMATMACDLG is the letter: "Drive B:" gives 66 - 64 = 2, and
  // "Drive @:", shown when no drive was found, gives 0.
  int d = drive.size() > 6 ? std::toupper(static_cast<unsigned char>(drive[6])) - 64 : 0;
  std::string label = itemText(dlg, IDC_FMT_LABEL, LABEL_MAX);
  if (!label.empty() && !nameIsValidMac(label.c_str())) {
    msgError(dlg, PANE_ERR_BAD_MAC_LABEL);
    return 0;
  }
  if (messageBox(dlg, strText(STR_CONFIRM_MAC_FORMAT), "Confirm Mac Disk Format", MB_YESNO | MB_ICONEXCLAMATION) !=
      IDYES)
    return -1;
  showWindow(getDlgItem(dlg, IDOK), SW_HIDE);
  showWindow(getDlgItem(dlg, IDCANCEL), SW_HIDE);
  Cursor before = setCursor(loadCursor(IDC_WAIT));
  setDlgItemText(dlg, IDC_FMT_STATUS1, strText(STR_PREPARING_FORMAT));
  showNow(dlg);
  // Drive numbers count from 1 here and from 0 in the probe; without a drive the probe is skipped
  // and the answer is taken as no disk.
  int p = d >= 1 ? hfsProbeDrive(d - 1) : HFS_PROBE_NO_DISK;
  if (p == HFS_PROBE_DOS || p == HFS_PROBE_MAC || p == HFS_PROBE_NOT_HD) {
    int r = xferFormatMacDisk(d, label.c_str(), dlg);
    setCursor(before);
    if (r == -1)
      msgError(dlg, PANE_ERR_NO_FORMATTER);
    else if (r == 0)
      msgError(dlg, PANE_ERR_FORMAT_FAILED);
    return r;
  }
  setCursor(before);
  // The probe gave none of the three states that can be formatted: a write-protected disk gets its
  // own message and -3, the rest -2.
  if (p & HFS_PROBE_WRITE_PROTECTED) {
    msgError(dlg, PANE_ERR_FORMAT_PROTECTED);
    return -3;
  }
  msgError(dlg, PANE_ERR_NOT_HD_PC_DISK);
  return -2;
}

// ---- Reading Macintosh Disk ----------------------------------------------

// The dialog XLRMSTATUS posts to.
Wnd g_readMacDialog = 0;

// createDialog does not return until READMACDISK's WM_INITDIALOG has, so the copy call is over by
// then. The path stays empty when there is no current file or the temporary file cannot be
// created.
void stageToTemp(std::string* stagedPath) {
  ShellState& s = shellState();
  ShellUi& ui = shellUi();
  stagedPath->clear();
  if (!s.currentFile || tempCreate(TEMP_QX2) != 0) return;
  *stagedPath = tempPath(TEMP_QX2);
  // A modeless dialog does not block its owner, so the main window is disabled by hand; otherwise
  // the messages XLRMSTATUS dispatches could let the user start something else in the middle of
  // the copy.
  if (ui.main) enableWindow(ui.main, false);
  Wnd dlg = createDialog(DLG_READMACDISK, ui.main, READMACDISK);
  // The main window takes input again before the dialog goes, so that it
  // is the one made active.
  if (ui.main) enableWindow(ui.main, true);
  // The dialog may already have been destroyed through its buttons or WM_CLOSE during the copy.
  // The handle is cleared last because each message to READMACDISK, those of the destruction
  // included, sets it again.
  if (isWindow(dlg)) destroyWindow(dlg);
  g_readMacDialog = 0;
}

}  // namespace

LResult DELETEDLG(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: uiCenterDialog(dlg); return 1;
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DrawItemStruct*>(lParam);
      if (di->ctlId == IDC_DEL_CAUTION)
        uiDrawMasked(di->hdc, uiPicture(PIC_CAU), uiPicture(PIC_CAUM), di->rcItem.left, di->rcItem.top);
      return 1;
    }
    case WM_COMMAND:
      if (commandId(wParam) == IDOK) {
        endDialog(dlg, deleteSelected(dlg));
        return 1;
      }
      if (commandId(wParam) == IDCANCEL) {
        endDialog(dlg, 2);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

LResult CREATESUBDLG(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  PaneLocation* dest = shellState().destLocation;
  switch (msg) {
    case WM_INITDIALOG: {
      uiCenterDialog(dlg);
      std::string current = std::string(strText(STR_CURRENT_DIRECTORY)) + itemFullPath(dest);
      uiShortenPath(&current, getDlgItem(dlg, IDC_SUB_CURRENT));
      sendDlgItemMessage(dlg, IDC_SUB_CURRENT, EM_REPLACESEL, 0, reinterpret_cast<LParam>(current.c_str()));
      sendDlgItemMessage(dlg, IDC_SUB_NAME, EM_LIMITTEXT, dest->onMac() ? NAME_MAC_MAX : SUB_NAME_DOS);
      setFocus(getDlgItem(dlg, IDC_SUB_NAME));
      return 0;
    }
    case WM_COMMAND:
      if (commandId(wParam) == IDOK) {
        char name[NAME_MAC_MAX + 1] = {};
        getDlgItemText(dlg, IDC_SUB_NAME, name, sizeof name);
        // Each failed check leaves the dialog open for another try. Which naming rules apply
        // depends on whether the destination is a Macintosh location.
        if (!name[0]) {
          msgError(dlg, PANE_ERR_NO_DIR_NAME);
        } else if (dest->onMac() ? !nameIsValidMac(name) : !nameIsValidDos(name)) {
          msgError(dlg, PANE_ERR_BAD_DIR_NAME);
        } else if (paneFindChild(name, dest)) {
          msgError(dlg, PANE_ERR_NAME_EXISTS);
        } else {
          int r;
          {
            // The inner block ends the Hourglass object's life before endDialog is called.
            Hourglass wait;
            r = paneCreateDirectory(dest, name);
          }
          endDialog(dlg, r);
        }
        return 1;
      }
      if (commandId(wParam) == IDCANCEL) {
        endDialog(dlg, 1);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

LResult FORMATMACDLG(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      uiCenterDialog(dlg);
      int d = fmtFindFormatDrive();
      // '@' is the character before 'A', so drive 1 shows A and drive 0, none found, shows '@'.
      std::string text = "Drive " + std::string(1, static_cast<char>('@' + d)) + ":";
      setDlgItemText(dlg, IDC_FMT_DRIVE, text.c_str());
      sendDlgItemMessage(dlg, IDC_FMT_LABEL, EM_LIMITTEXT, LABEL_MAX);
      setFocus(getDlgItem(dlg, IDC_FMT_LABEL));
      return 0;
    }
    case WM_COMMAND:
      if (commandId(wParam) == IDOK) {
        endDialog(dlg, formatDisk(dlg));
        return 1;
      }
      if (commandId(wParam) == IDCANCEL) {
        endDialog(dlg, 0);
        return 1;
      }
      return 0;
    default: return 0;
  }
}

int xferFormatMacDisk(int drive, const char* label, Wnd dlg) {
  int h = cnvLoadDll(FMTMAC_MODULE);
  if (h < 32) return -1;
  auto module = static_cast<kern::ModuleHandle>(h);
  auto mformat = reinterpret_cast<MformatProc>(kern::getProcAddress(module, FMTMAC_ENTRY));
  setDlgItemText(dlg, IDC_FMT_STATUS1, strText(STR_PREPARING_FORMAT));
  int r = 0;
  if (mformat) {
    // The kit must read the new volume afresh.
    hfsUnmountVolume();
    // drive counts from 1 and the formatter's unit from 0. A module without the entry point leaves
    // r at 0, a failed format, and is still freed below.
    r = runFormatter(mformat, drive - 1, label, dlg);
  }
  kern::freeModule(module);
  return r;
}

DriveItem* fmtFindFormatItem() {
  PaneLocation* dest = shellState().destLocation;
  if (!dest) return nullptr;
  for (PaneItem* c = dest->firstChild(); c; c = c->nextItem()) {
    // The kind test comes first: it is what makes the cast to DriveItem below valid.
    if (c->kind != ITEM_DRIVE || !(c->flags & ITEM_HD_DRIVE)) continue;
    auto* d = static_cast<DriveItem*>(c);
    if (floppyUse(d->drive) == 0) return d;
  }
  return nullptr;
}

int fmtFindFormatDrive() {
  DriveItem* d = fmtFindFormatItem();
  // 'A' is 65, so A: gives 1, and 0 is free to mean none.
  return d ? std::toupper(static_cast<unsigned char>(d->name[0])) - 64 : 0;
}

LResult READMACDISK(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  g_readMacDialog = dlg;
  ShellState& s = shellState();
  switch (msg) {
    case WM_INITDIALOG: {
      uiCenterDialog(dlg);
      s.abortCode = 0;
      s.progressPercent = 0;
      s.queueChoice = 0;
      Wnd bar = getDlgItem(dlg, IDC_READMAC_BAR);
      invalidateRect(bar, nullptr, true);
      ConversionBlock block{};
      block.statusProc = XLRMSTATUS;
      ProgressWindow window;
      window.setCaption = [bar](const char* caption) { setWindowText(bar, caption); };
      XferFromMacJob job;
      job.pane = s.sourceLocation;
      job.file = s.currentFile;
      // block is a local captured by reference, so the report must not be called after this
      // handler returns.
      job.report = [&block](int16_t percent) { return XLRMSTATUS(&block, percent); };
      showWindow(dlg, SW_SHOW);
      showNow(dlg);
      if (job.pane && job.file) xferCopyFromMac(&window, tempPath(TEMP_QX2), job);
      return 1;
    }
    case WM_PROGRESS:
      s.progressPercent = static_cast<uint16_t>(wParam);
      invalidateRect(getDlgItem(dlg, IDC_READMAC_BAR), nullptr, false);
      return 1;
    case WM_COMMAND:
      if (commandId(wParam) != IDOK && commandId(wParam) != IDCANCEL) return 0;
      destroyWindow(dlg);
      return 1;
    case WM_CLOSE: destroyWindow(dlg); return 1;
    default: return 0;
  }
}

extern "C" int16_t XLRMSTATUS(ConversionBlock*, int16_t percent) {
  Wnd dlg = g_readMacDialog;
  if (dlg) postMessage(dlg, WM_PROGRESS, static_cast<WParam>(percent));
  Msg m;
  while (peekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    // WM_QUIT is put back for the outer message loop; without the break this loop would take it
    // out again at once.
    if (m.message == WM_QUIT) {
      postQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (dlg && isWindow(dlg) && isDialogMessage(dlg, &m)) continue;
    translateMessage(&m);
    dispatchMessage(&m);
  }
  // Read after the messages have run, so an abort code set by one of them is returned from this
  // same call.
  return shellState().abortCode;
}

int uiIdentifyCurrentFile() {
  ShellState& s = shellState();
  FileItem* file = s.currentFile;
  PaneLocation* pane = s.sourceLocation;
  if (!file || !pane || !fmtSourceGroup()) return -1;
  IdSubject subject;
  subject.onMac = pane->onMac();
  subject.staged = &file->staged;
  if (!subject.onMac) {
    // Host names are the pane's own text: the path is used as it stands.
    subject.path = panePathText(pane) + "\\" + file->name;
  } else {
    subject.readMacHead = [pane, file](IdHead* head) {
      int count = 0;
      xferReadMacHead(pane, file, head->bytes, ID_HEAD_SIZE, &count);
      head->count = static_cast<int16_t>(count);
    };
    subject.stage = stageToTemp;
  }
  return fmtIdentify(subject, fmtSourceGroup(), s.copyMode);
}
