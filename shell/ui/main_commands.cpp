/*
 * Carries out the main window's commands. An id is tried as a menu command first and as a control
 * second. Which list is the source is looked up on each use, so the commands follow a change of
 * direction. Those that alter a pane's contents refill its lists and then update the buttons.
 * Starting a copy only posts the first queue step; the queue then finds its files through the
 * list's selection.
 */
#include "shell/ui/main_commands.h"

#include <string>

#include "platform/user/user.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/pane_items.h"
#include "shell/panes/panes.h"
#include "shell/ui/app.h"
#include "shell/ui/dest_formats_dlg.h"
#include "shell/ui/disk_dlgs.h"
#include "shell/ui/dlg_items.h"
#include "shell/ui/graphics_dlg.h"
#include "shell/ui/hourglass.h"
#include "shell/ui/ids.h"
#include "shell/ui/log_window.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/naming_dlg.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/preferences.h"
#include "shell/ui/resources.h"
#include "shell/ui/templates.h"

using namespace usr;

namespace {

Wnd sourceFiles() { return getDlgItem(shellUi().main, paneSourceSide().fileList); }

int selectedCount(Wnd list) { return static_cast<int>(sendMessage(list, LB_GETSELCOUNT)); }

bool copyEnabled(Wnd wnd) { return isWindowEnabled(getDlgItem(wnd, IDC_COPY)); }

// The first two lines are the same in both modes; last is the string id of the third.
void setInstructions(Wnd wnd, unsigned last) {
  std::string t = std::string(strText(STR_INSTRUCTION_1)) + strText(STR_INSTRUCTION_2) + strText(last);
  setDlgItemText(wnd, IDC_INSTRUCTIONS, t.c_str());
}

void copyConvertMode(Wnd wnd) {
  // Clears this one bit and leaves the others in copyMode as they are.
  shellState().copyMode &= static_cast<uint16_t>(~COPY_MODE_AS_IS);
  checkDlgButton(wnd, IDC_MODE_CONVERT, BST_CHECKED);
  checkDlgButton(wnd, IDC_MODE_AS_IS, BST_UNCHECKED);
  setDlgItemText(wnd, IDC_COPY, strText(STR_COPY_CONVERT_BUTTON));
  setInstructions(wnd, STR_INSTRUCTION_CONVERT);
}

void copyAsIsMode(Wnd wnd) {
  shellState().copyMode |= COPY_MODE_AS_IS;
  checkDlgButton(wnd, IDC_MODE_AS_IS, BST_CHECKED);
  checkDlgButton(wnd, IDC_MODE_CONVERT, BST_UNCHECKED);
  setDlgItemText(wnd, IDC_COPY, strText(STR_COPY_AS_IS_BUTTON));
  setInstructions(wnd, STR_INSTRUCTION_AS_IS);
}

// Run after the Destination Formats dialog closes, so that the radio button's text agrees with the
// COPY_AS_IS_BINARY bit.
void relabelAsIs(Wnd wnd) {
  bool binary = shellState().copyMode & COPY_AS_IS_BINARY;
  setDlgItemText(wnd, IDC_MODE_AS_IS, strText(binary ? STR_COPY_AS_IS_BINARY_RADIO : STR_COPY_AS_IS_TEXT_RADIO));
}

void selectAll(Wnd wnd) {
  ShellState& s = shellState();
  Wnd list = sourceFiles();
  // Index -1 applies the selection to every entry in the list.
  sendMessage(list, LB_SETSEL, 1, -1);
  mainUpdateButtons(wnd);
  s.selectedCount = static_cast<uint16_t>(selectedCount(list));
  // A depth above 1 means the destination is below the drives level, where files can be put.
  if (s.selectedCount > 0 && panePathDepth(s.destLocation) > 1) enableWindow(getDlgItem(wnd, IDC_COPY), true);
}

// Both refusals come before the dialog opens: first for an empty selection, then for a
// write-protected source. A result that is neither done nor one of the two delete errors, such as
// a cancel, leaves the lists alone.
void deleteFiles(Wnd wnd) {
  ShellState& s = shellState();
  PaneLocation* src = s.sourceLocation;
  if (selectedCount(sourceFiles()) == 0) {
    msgError(wnd, PANE_ERR_NOTHING_TO_DELETE);
    return;
  }
  if (src->flags & ITEM_WRITE_PROTECTED) {
    msgError(wnd, PANE_ERR_DELETE_PROTECTED);
    return;
  }
  intptr_t r = dialogBox(DLG_DELETE, wnd, DELETEDLG);
  if (r == PANE_ERR_PC_DELETE)
    msgError(wnd, PANE_ERR_PC_DELETE);
  else if (r == PANE_ERR_MAC_DELETE)
    msgMacDiskError(PANE_ERR_MAC_DELETE);
  // The files deleted before a failure are gone too: the list shows the pane as it is.
  if (r == PANE_DONE || r == PANE_ERR_PC_DELETE || r == PANE_ERR_MAC_DELETE) {
    // The deletion may have changed the free space, so it is read again before the lists are
    // filled.
    paneRefreshFreeSpace(src);
    paneFillLists(wnd, src, paneSourceSide().fileList);
    mainUpdateButtons(wnd);
  }
}

void createDirectory(Wnd wnd) {
  PaneLocation* dest = shellState().destLocation;
  if (dest->flags & ITEM_WRITE_PROTECTED) {
    msgError(wnd, PANE_ERR_CREATE_PROTECTED);
    return;
  }
  // At the drives level there is no directory to create one in.
  if (panePathDepth(dest) <= 1) {
    msgError(wnd, PANE_ERR_CREATE_AT_DRIVES);
    return;
  }
  intptr_t r = dialogBox(DLG_CREATESUB, wnd, CREATESUBDLG);
  if (r == PANE_DONE) {
    paneFillLists(wnd, dest, paneDestSide().fileList);
    mainUpdateButtons(wnd);
  } else if (r == PANE_ERR_PATH_TOO_LONG || r == PANE_ERR_PC_CREATE) {
    // The dialog's result is itself the error number here; the Macintosh error goes through its
    // own box instead.
    msgError(wnd, static_cast<int>(r));
  } else if (r == PANE_ERR_MAC_CREATE) {
    msgMacDiskError(PANE_ERR_MAC_CREATE);
  }
}

// Unlike creating a directory, this needs the destination to be exactly at the drives level, depth
// 1. After a successful format the destination pane moves into the item that was found before the
// dialog opened.
void formatMacDisk(Wnd wnd) {
  PaneLocation* dest = shellState().destLocation;
  if (panePathDepth(dest) != 1) {
    msgMacDiskError(PANE_ERR_FORMAT_NOT_AT_DRIVES);
    return;
  }
  DriveItem* item = fmtFindFormatItem();
  if (!item) {
    msgMacDiskError(PANE_ERR_NO_FORMAT_DRIVE);
    return;
  }
  intptr_t r = dialogBox(DLG_FORMATMAC, wnd, FORMATMACDLG);
  // Zero or less means nothing was formatted, so the pane stays at the drives.
  if (r <= 0) return;
  // Lives until the function returns, so the cursor covers both opening the disk and filling the
  // lists.
  Hourglass wait;
  paneOpenChild(dest, item);
  paneFillLists(wnd, dest, paneDestSide().fileList);
  mainUpdateButtons(wnd);
}

void toggleAutoLaunch(Wnd wnd) {
  ShellState& s = shellState();
  s.autoLaunchOn = !s.autoLaunchOn;
  checkMenuItem(getMenu(wnd), CMD_AUTO_LAUNCH, MF_BYCOMMAND | (s.autoLaunchOn ? MF_CHECKED : MF_UNCHECKED));
}

void clearLog() {
  const ShellState& s = shellState();
  // The old log goes first, so that logStart begins a new one with its title and version.
  kern::dosDelete(s.logPath.c_str());
  logStart(s.logPath.c_str(), strText(STR_LOG_TITLE), strText(STR_LOG_VERSION));
}

void showHelp(Wnd wnd) {
  std::string path = shellState().programDir + HELP_FILE;
  winHelp(wnd, path.c_str(), HELP_INDEX, 0);
}

// Copy asked for while it cannot start (its key works while the button is
// disabled): the box says what is missing.
void sayWhatCopyNeeds(Wnd wnd) {
  // The selection is checked before the destination, so when both are lacking only the missing
  // files are reported. When neither is lacking no box appears.
  const ShellState& s = shellState();
  if (selectedCount(sourceFiles()) == 0)
    msgError(wnd, PANE_ERR_NOTHING_TO_COPY);
  else if (!s.destLocation || panePathDepth(s.destLocation) <= 1)
    msgError(wnd, PANE_ERR_COPY_AT_DRIVES);
}

// The menu's commands (their accelerators too); false for any other id.
bool menuCommand(Wnd wnd, unsigned id) {
  switch (id) {
    case CMD_ABOUT: dialogBox(DLG_ABOUT, wnd, ABOUT); break;
    case CMD_SAVE_PREFS:
      shellState().prefsSaved = true;
      uiWritePreferences();
      break;
    // Only the flag in memory changes here; nothing is written at this point.
    case CMD_CLEAR_PREFS: shellState().prefsSaved = false; break;
    case CMD_EXIT: destroyWindow(wnd); break;
    case CMD_HELP: showHelp(wnd); break;
    case CMD_AUTO_LAUNCH: toggleAutoLaunch(wnd); break;
    case CMD_DELETE: deleteFiles(wnd); break;
    case CMD_GRAPHICS: dialogBox(DLG_GROPTIONS, wnd, GROPTIONSDLG); break;
    case CMD_FORMAT_MAC: formatMacDisk(wnd); break;
    case CMD_FILE_CONTROL: dialogBox(DLG_FILECTL, wnd, FILECTLDLG); break;
    case CMD_DEST_FORMATS:
      dialogBox(DLG_FMTPREF, wnd, FMTPREFDLG);
      relabelAsIs(wnd);
      break;
    case CMD_VIEW_LOG: dialogBox(DLG_VIEWLOG, wnd, VIEWLOGDLG); break;
    case CMD_CLEAR_LOG: clearLog(); break;
    case CMD_CYCLE_FOCUS: mainCycleFocus(VK_TAB); break;
    case CMD_CYCLE_FOCUS_BACK: mainCycleFocus(VK_TAB, true); break;
    case CMD_SELECT_ALL: selectAll(wnd); break;
    case CMD_CREATE_DIR: createDirectory(wnd); break;
    default: return false;
  }
  return true;
}

// The main window's controls: the direction button, the panes' lists and
// buttons, the copy button and the copy mode.
void controlCommand(Wnd wnd, unsigned id, unsigned code) {
  // Each side's button depends on its pane's role: on the source side it selects all files, on the
  // destination side it creates a directory.
  const bool leftSource = shellState().leftIsSource;
  switch (id) {
    case IDC_DIRECTION:
      mainChangeDirection(wnd, IDC_COPY);
      mainUpdateButtons(wnd);
      break;
    case IDC_LEFT_FILES:
    case IDC_RIGHT_FILES:
      // Updated before the double-click is looked at, because mainStartQueue goes by whether Copy
      // is enabled at that moment.
      mainUpdateButtons(wnd);
      if (code == LBN_DBLCLK) mainStartQueue(wnd);
      break;
    case IDC_LEFT_DIRS:
    case IDC_RIGHT_DIRS:
      if (code == LBN_DBLCLK) {
        mainOpenDirectory(wnd, static_cast<int>(id));
        mainUpdateButtons(wnd);
      }
      break;
    case IDC_COPY:
      if (copyEnabled(wnd))
        mainStartQueue(wnd);
      else
        sayWhatCopyNeeds(wnd);
      break;
    case IDC_LEFT_FAMILY:
    case IDC_RIGHT_FAMILY: mainUpdateButtons(wnd); break;
    case IDC_MODE_CONVERT: copyConvertMode(wnd); break;
    case IDC_MODE_AS_IS: copyAsIsMode(wnd); break;
    case IDC_LEFT_BUTTON:
      if (leftSource)
        selectAll(wnd);
      else
        createDirectory(wnd);
      break;
    case IDC_RIGHT_BUTTON:
      if (leftSource)
        createDirectory(wnd);
      else
        selectAll(wnd);
      break;
    default: break;
  }
}

}  // namespace

void mainStartQueue(Wnd wnd) {
  // Checked here as well, since a double-click in a file list comes straight to this function.
  if (!copyEnabled(wnd)) return;
  ShellState& s = shellState();
  s.selectedCount = static_cast<uint16_t>(selectedCount(sourceFiles()));
  // Posted rather than sent, so the current command finishes before the queue's first step runs.
  // Copying as is begins with identification and skips the step that sets formats; converting
  // begins with that step.
  postMessage(wnd, WM_QUEUE_STEP, (s.copyMode & COPY_MODE_AS_IS) ? QSTEP_IDENTIFY : QSTEP_SET_FORMATS);
}

void mainCommand(Wnd wnd, unsigned id, unsigned code) {
  if (!menuCommand(wnd, id)) controlCommand(wnd, id, code);
}

FileItem* mainFindSelectedFile() {
  ShellState& s = shellState();
  // Cleared first, so a search that finds nothing does not leave the previous file as the current
  // one.
  s.currentFile = nullptr;
  Wnd list = sourceFiles();
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    // Zero is an unselected entry and a negative answer an error; both are passed over.
    if (sendMessage(list, LB_GETSEL, static_cast<WParam>(i)) <= 0) continue;
    auto* item = reinterpret_cast<PaneItem*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
    // The order matters: kind is read only once paneHolds has confirmed that the pointer belongs
    // to the source pane.
    if (item && paneHolds(s.sourceLocation, item) && item->kind == ITEM_FILE) {
      s.currentFile = static_cast<FileItem*>(item);
      break;
    }
  }
  return s.currentFile;
}

// Once a file is unselected, the next mainFindSelectedFile passes it by, so the two together can
// walk through the selection one file at a time.
void mainDeselectFile(FileItem* file) {
  if (!file) return;
  Wnd list = sourceFiles();
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    // Entries are compared by the pointer they carry, not by name.
    if (sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)) == reinterpret_cast<LParam>(file)) {
      sendMessage(list, LB_SETSEL, 0, i);
      return;
    }
  }
}

// Forward, the stops are the source's directories and files, then the destination's family,
// directories and files, then Copy if enabled. A pane's button counts as its file list. With Copy
// disabled, Tab from the destination's files goes straight to the source's directories. A hidden
// family choice is passed over in the direction of travel.
void mainCycleFocus(unsigned key, bool backward) {
  if (key != VK_TAB) return;
  Wnd main = shellUi().main;
  const PaneSideIds& src = paneSourceSide();
  const PaneSideIds& dst = paneDestSide();
  bool copy = copyEnabled(main);
  Wnd focus = getFocus();
  // With no focus, or focus outside the main window, this is 0, which matches no stop and leaves
  // the default target.
  int at = focus && isChild(main, focus) ? getDlgCtrlId(focus) : 0;
  int to;
  if (!backward) {
    // Also the way round from Copy, which has no branch of its own below.
    to = src.dirList;
    if (at == src.dirList)
      to = src.fileList;
    else if (at == src.fileList || at == src.button)
      to = dst.family;
    else if (at == dst.family)
      to = dst.dirList;
    else if (at == dst.dirList)
      to = dst.fileList;
    else if (at == dst.fileList || at == dst.button)
      to = copy ? IDC_COPY : src.dirList;
  } else {
    // The same cycle the other way round; from outside it, its last stop.
    to = copy ? IDC_COPY : dst.fileList;
    // The source's directories have no branch here, so going back from them wraps to the default
    // above.
    if (at == IDC_COPY)
      to = dst.fileList;
    else if (at == dst.fileList || at == dst.button)
      to = dst.dirList;
    else if (at == dst.dirList)
      to = dst.family;
    else if (at == dst.family)
      to = src.fileList;
    else if (at == src.fileList || at == src.button)
      to = src.dirList;
  }
  // The family choice is hidden while the destination is at the drives level.
  if (to == dst.family && !isWindowVisible(getDlgItem(main, to))) to = backward ? src.fileList : dst.dirList;
  setFocus(getDlgItem(main, to));
}

LResult ABOUT(Wnd dlg, unsigned msg, WParam wParam, LParam) {
  switch (msg) {
    case WM_INITDIALOG:
      uiCenterDialog(dlg);
      setDlgItemText(dlg, IDC_ABOUT_VERSION, strText(STR_LOG_VERSION));
      // Nonzero lets the dialog manager set the first focus itself.
      return 1;
    case WM_COMMAND: return dlgEndOnOkOrCancel(dlg, wParam) ? 1 : 0;
    default: return 0;
  }
}
