/*
 * Runs the two modal dialogs that settle the name of a result. Both take the panes, the current
 * file and resultName from shellState(), so these have to be set before newNameRun or
 * overwriteFileRun is called. The New File Name field stores each valid change in resultName while
 * the user types, and OK has nothing left to save. nameDialogsRegister has to run first, since
 * dialogBox finds the templates by their registered names.
 */
#include "shell/ui/name_dlgs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/oemansi.h"
#include "shell/convert/result_name.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_entry.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"
#include "shell/ui/main_paint.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

constexpr DialogItem NEWNAME_ITEMS[] = {
    ltext("Old Name:", ID_NONE, 8, 8, 48, 8),   ltext("", IDC_NN_OLD_NAME, 60, 8, 150, 8, SS_NOPREFIX),
    ltext("&New Name:", ID_NONE, 8, 22, 48, 8), editText(IDC_NN_NEW_NAME, 60, 20, 140, 12),
    ltext("Directory:", ID_NONE, 8, 38, 48, 8), ltext("", IDC_NN_DIRECTORY, 60, 38, 150, 16, SS_NOPREFIX),
    defPushButton("OK", IDOK, 45, 60, 50, 14),  pushButton("Cancel", IDCANCEL, 125, 60, 50, 14),
};
constexpr DialogTemplate NEWNAME{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                 0,
                                 0,
                                 220,
                                 82,
                                 "New File Name",
                                 nullptr,
                                 nullptr,
                                 "MS Sans Serif",
                                 8,
                                 NEWNAME_ITEMS};

// The caution picture is an owner-drawn button, disabled so that it cannot be clicked or take the
// focus. No is the default button, so Enter does not replace a file by accident.
constexpr DialogItem OVERWRITE_ITEMS[] = {
    control("", IDC_OW_CAUTION, "button", BS_OWNERDRAW | WS_DISABLED, 8, 8, 20, 24),
    ltext("Replace File:", ID_NONE, 34, 8, 80, 8),
    ltext("", IDC_OW_REPLACE_PATH, 34, 18, 200, 8, SS_NOPREFIX),
    ltext("", IDC_OW_REPLACE_DETAIL, 34, 28, 200, 8, SS_NOPREFIX),
    ltext("With File:", IDC_OW_WITH_LABEL, 34, 42, 80, 8),
    ltext("", IDC_OW_WITH_PATH, 34, 52, 200, 8, SS_NOPREFIX),
    ltext("", IDC_OW_WITH_DETAIL, 34, 62, 200, 8, SS_NOPREFIX),
    pushButton("&Yes", IDYES, 30, 80, 50, 14),
    defPushButton("&No", IDNO, 95, 80, 50, 14),
    pushButton("Cancel", IDCANCEL, 160, 80, 50, 14),
};
constexpr DialogTemplate OVERWRITEFILE{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                       0,
                                       0,
                                       242,
                                       102,
                                       "File Already Exists",
                                       nullptr,
                                       nullptr,
                                       "MS Sans Serif",
                                       8,
                                       OVERWRITE_ITEMS};

bool onMac(const PaneLocation* p) { return p && p->onMac(); }

// Works on its own copy of the text and converts it in place, byte for byte, so the length stays
// the same.
std::string oemToAnsi(std::string s) {
  kern::oemToAnsiBuff(s.data(), s.data(), s.size());
  return s;
}

std::string macDisplay(const std::string& s) {
  // One byte more than the name leaves room for the terminator; the resize below then cuts the
  // string at the terminator actually written.
  std::string out(s.size() + 1, '\0');
  nameToAnsiDisplay(s.c_str(), out.data());
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string pathWithName(const PaneLocation* pane, const char* name) {
  std::string path = pane ? itemFullPath(pane) : "";
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + name;
}

// Set while the dialog puts a name back, so that change is not checked again.
bool& puttingBack() {
  static bool on = false;
  return on;
}

void initNewName(Wnd dlg) {
  const ShellState& s = shellState();
  uiCenterDialog(dlg);
  std::string old = s.currentFile ? s.currentFile->name : "";
  // Host names show as the host has them: two names that differ in case
  // only are two files here.
  old = onMac(s.sourceLocation) ? macDisplay(old) : oemToAnsi(old);
  // Shortening follows the conversion, because the width has to be measured on the text that is
  // shown.
  uiShortenName(&old, getDlgItem(dlg, IDC_NN_OLD_NAME));
  setDlgItemText(dlg, IDC_NN_OLD_NAME, old.c_str());
  std::string edit = s.resultName;
  if (!onMac(s.sourceLocation)) edit = oemToAnsi(edit);
  std::string dir = s.destLocation ? itemFullPath(s.destLocation) : "";
  uiShortenPath(&dir, getDlgItem(dlg, IDC_NN_DIRECTORY));
  setDlgItemText(dlg, IDC_NN_DIRECTORY, dir.c_str());
  // A DOS name is written in upper case: the field shows it so as it is typed.
  Wnd field = getDlgItem(dlg, IDC_NN_NEW_NAME);
  // The new bit is added to the style already there, so the field keeps its other settings.
  if (!onMac(s.destLocation)) setWindowLong(field, GWL_STYLE, getWindowLong(field, GWL_STYLE) | ES_UPPERCASE);
  // The limit matches the buffer in newNameChanged, which holds NAME_MAC_MAX characters and a
  // terminator. It is the same for a DOS destination, where nameIsValidDos judges each change.
  sendDlgItemMessage(dlg, IDC_NN_NEW_NAME, EM_LIMITTEXT, NAME_MAC_MAX);
  // Filling the field raises EN_CHANGE as typing does, so newNameChanged also sees the proposed
  // name and sets the state of OK.
  setDlgItemText(dlg, IDC_NN_NEW_NAME, edit.c_str());
  sendDlgItemMessage(dlg, IDC_NN_NEW_NAME, EM_SETSEL, 0, EM_SEL_ALL);
  setFocus(getDlgItem(dlg, IDC_NN_NEW_NAME));
}

// Keeps resultName at the last valid name. Valid text is copied to it after each change; text that
// is not valid brings a beep, and the field goes back to what resultName holds.
void newNameChanged(Wnd dlg) {
  ShellState& s = shellState();
  if (puttingBack()) return;
  char text[NAME_MAC_MAX + 1] = {};
  getDlgItemText(dlg, IDC_NN_NEW_NAME, text, sizeof text);
  bool mac = onMac(s.destLocation);
  bool valid = mac ? nameIsValidMac(text) : nameIsValidDos(text);
  if (!valid) {
    messageBeep(0);
    // Putting the name back is itself a change of the field. Without the flag it would be checked
    // in turn, and a stored name that fails the check would be put back again and again.
    puttingBack() = true;
    setDlgItemText(dlg, IDC_NN_NEW_NAME, s.resultName);
    puttingBack() = false;
    // Typing goes on at the end of the name put back.
    unsigned end = static_cast<unsigned>(std::strlen(s.resultName));
    // Equal start and end make an empty selection, which is just the caret: after a name of 8
    // characters it stands at 8.
    sendDlgItemMessage(dlg, IDC_NN_NEW_NAME, EM_SETSEL, 0, makeLParam(end, end));
  } else {
    std::snprintf(s.resultName, sizeof s.resultName, "%s", text);
  }
  // A DOS name that begins with a dot can stand in the field while it is being typed, but cannot
  // be confirmed. The test reads resultName, which at this point is the name in the field whether
  // it was accepted or put back.
  enableWindow(getDlgItem(dlg, IDOK), mac || s.resultName[0] != '.');
}

void initOverwrite(Wnd dlg) {
  const ShellState& s = shellState();
  uiCenterDialog(dlg);
  std::string source = pathWithName(s.sourceLocation, s.currentFile ? s.currentFile->name : "");
  // What would be replaced: the result's file, or the companion that holds
  // the result's name.
  const PaneItem* existing = cnvResultTaken();
  std::string dest = pathWithName(s.destLocation, existing ? existing->name : s.resultName);
  if (onMac(s.sourceLocation)) {
    source = macDisplay(source);
  } else {
    source = oemToAnsi(source);
    dest = oemToAnsi(dest);
  }
  uiShortenPath(&dest, getDlgItem(dlg, IDC_OW_REPLACE_PATH));
  uiShortenPath(&source, getDlgItem(dlg, IDC_OW_WITH_PATH));
  setDlgItemText(dlg, IDC_OW_REPLACE_PATH, dest.c_str());
  // Only a file has details to show, and the cast to FileItem is valid for that kind alone. For
  // any other item the line stays empty.
  if (existing && existing->kind == ITEM_FILE)
    setDlgItemText(dlg, IDC_OW_REPLACE_DETAIL, itemDetailText(static_cast<const FileItem*>(existing)).c_str());
  // The source's path and details describe the new file only when it is copied unchanged. For a
  // conversion the three controls of that part are hidden, and the box shows just what would be
  // replaced.
  bool copy = (s.copyMode & COPY_MODE_AS_IS) || (s.destEntry && s.destEntry->id == FMT_ID_AS_IS);
  if (copy) {
    setDlgItemText(dlg, IDC_OW_WITH_PATH, source.c_str());
    if (s.currentFile) setDlgItemText(dlg, IDC_OW_WITH_DETAIL, itemDetailText(s.currentFile).c_str());
  } else {
    for (int id : {IDC_OW_WITH_PATH, IDC_OW_WITH_DETAIL, IDC_OW_WITH_LABEL}) showWindow(getDlgItem(dlg, id), SW_HIDE);
  }
  setFocus(getDlgItem(dlg, IDNO));
}

void drawCaution(const DrawItemStruct* di) {
  uiDrawMasked(di->hdc, uiPicture(PIC_CAU), uiPicture(PIC_CAUM), di->rcItem.left, di->rcItem.top);
}

}  // namespace

LResult NEWNAMEDLG(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    // Returning 0 leaves the focus where initNewName put it; 1 would let the dialog manager choose
    // the control.
    case WM_INITDIALOG: initNewName(dlg); return 0;
    case WM_COMMAND:
      switch (commandId(wParam)) {
        // The field's other notifications are answered as handled too, but only EN_CHANGE leads to
        // a check.
        case IDC_NN_NEW_NAME:
          if (commandCode(lParam) == EN_CHANGE) newNameChanged(dlg);
          return 1;
        case IDOK: endDialog(dlg, 0); return 1;
        case IDCANCEL: endDialog(dlg, -1); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

LResult OVERWRITEFILEDLG(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: initOverwrite(dlg); return 0;
    case WM_DRAWITEM:
      if (reinterpret_cast<const DrawItemStruct*>(lParam)->ctlId == IDC_OW_CAUTION)
        drawCaution(reinterpret_cast<const DrawItemStruct*>(lParam));
      return 1;
    case WM_COMMAND:
      switch (commandId(wParam)) {
        case IDYES:
        case IDNO:
        // The button's id is itself the dialog's result, which overwriteFileRun passes on to its
        // caller.
        case IDCANCEL: endDialog(dlg, static_cast<intptr_t>(commandId(wParam))); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

// The names given here have to match those passed to dialogBox below.
void nameDialogsRegister() {
  registerDialog("NewName", NEWNAME);
  registerDialog("OverwriteFile", OVERWRITEFILE);
}

int newNameRun(Wnd main) { return static_cast<int>(dialogBox("NewName", main, NEWNAMEDLG)); }

int overwriteFileRun(Wnd main) { return static_cast<int>(dialogBox("OverwriteFile", main, OVERWRITEFILEDLG)); }
