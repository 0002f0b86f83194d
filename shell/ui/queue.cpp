#include "shell/ui/queue.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dosfile.h"
#include "platform/user/user.h"
#include "shell/convert/convert.h"
#include "shell/convert/result_name.h"
#include "shell/convert/xfer_shell.h"
#include "shell/core/cnv_log.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/windows_version.h"
#include "shell/formats/format_table.h"
#include "shell/formats/queue_pick.h"
#include "shell/panes/dirlist.h"
#include "shell/panes/pane_errors.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"
#include "shell/ui/app.h"
#include "shell/ui/auto_launch.h"
#include "shell/ui/disk_dlgs.h"
#include "shell/ui/hourglass.h"
#include "shell/ui/main_commands.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/name_dlgs.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/progress_dlg.h"
#include "shell/ui/set_formats_dlg.h"

using namespace usr;

namespace {

Wnd mainWindow() { return shellUi().main; }

void post(QueueStep step) { postMessage(mainWindow(), WM_QUEUE_STEP, step, 0); }

Wnd sourceFileList() { return getDlgItem(mainWindow(), paneSourceSide().fileList); }

void fillLists(PaneLocation* pane) {
  if (!pane) return;
  const ShellState& s = shellState();
  int list = pane == s.sourceLocation ? paneSourceSide().fileList : paneDestSide().fileList;
  paneFillLists(mainWindow(), pane, list);
}

void rescanDestination() {
  Hourglass wait;
  PaneLocation* dest = shellState().destLocation;
  if (!dest) return;
  paneScan(dest);
  fillLists(dest);
}

// Both panes show one directory: the same disk and the same level.
bool panesShowSameDirectory() {
  const ShellState& s = shellState();
  const PaneLocation* a = s.sourceLocation;
  const PaneLocation* b = s.destLocation;
  if (!a || !b || a->onMac() != b->onMac() || panePathDepth(a) != panePathDepth(b)) return false;
  const VolumeItem* va = paneVolume(a);
  const VolumeItem* vb = paneVolume(b);
  if (!va || !vb || va->drive != vb->drive) return false;
  if (a->onMac()) return paneMacFolder(a) == paneMacFolder(b);
  return nameCompareNoCase(panePathText(a).c_str(), panePathText(b).c_str()) == 0;
}

void selectSourceFile(const std::string& name) {
  Wnd list = sourceFileList();
  int n = static_cast<int>(sendMessage(list, LB_GETCOUNT));
  for (int i = 0; i < n; ++i) {
    auto* item = reinterpret_cast<PaneItem*>(sendMessage(list, LB_GETITEMDATA, static_cast<WParam>(i)));
    if (item && item->kind == ITEM_FILE && name == item->name) sendMessage(list, LB_SETSEL, 1, i);
  }
}

// Reading the source pane again replaces its items, the current file's
// among them: the files still to do are found again by name, so the run
// goes on with them.
void rescanSourceKeepingSelection() {
  ShellState& s = shellState();
  std::vector<std::string> pending;
  mainDeselectFile(s.currentFile);
  while (FileItem* f = mainFindSelectedFile()) {
    pending.emplace_back(f->name);
    mainDeselectFile(f);
  }
  s.currentFile = nullptr;
  paneScan(s.sourceLocation);
  fillLists(s.sourceLocation);
  for (const std::string& name : pending) selectSourceFile(name);
  paneSyncMarks();
}

// The current file is done: it leaves the selection and the next selected
// file becomes the current one. Answers the next file, or null.
FileItem* moveToNextFile() {
  ShellState& s = shellState();
  if (panesShowSameDirectory())
    rescanSourceKeepingSelection();
  else
    mainDeselectFile(s.currentFile);
  return mainFindSelectedFile();
}

void endOfSelection() {
  ShellState& s = shellState();
  if (s.sourceLocation) paneClearMarks(s.sourceLocation);
  s.selectedCount = 0;
  mainUpdateButtons(mainWindow());
}

void endRunState() {
  ShellState& s = shellState();
  s.multiFileRun = false;
  s.settledKinds = 0;
}

void firstStepOfFile() { post((shellState().copyMode & COPY_MODE_AS_IS) ? QSTEP_IDENTIFY : QSTEP_SET_FORMATS); }

void stepIdentify() {
  ShellState& s = shellState();
  if (!mainFindSelectedFile()) return;
  int r = uiIdentifyCurrentFile();
  queuePickSourceFormat();
  s.destEntry = queueAsIsResult(s.copyMode);
  s.conversionKind = CONV_AS_IS;
  s.nameCounter = 0;
  if (r == -1) {
    queueReportUnreadableSource();
    post(QSTEP_CANCEL);
  } else {
    post(QSTEP_NAME);
  }
}

void stepSetFormats() {
  ShellState& s = shellState();
  if (!mainFindSelectedFile()) return;
  if (setFormatsRun(mainWindow()) == 0) {
    s.nameCounter = 0;
    post(QSTEP_NAME);
  } else {
    s.queueChoice = 0;
    post(QSTEP_CANCEL);
  }
}

void askNewName() {
  ShellState& s = shellState();
  s.queueChoice &= static_cast<uint16_t>(~QCHOICE_CHANGE_NAME);
  if (newNameRun(mainWindow()) == 0) {
    post(QSTEP_START);
  } else {
    s.queueChoice = 0;
    post(QSTEP_CANCEL);
  }
}

void stepName() {
  ShellState& s = shellState();
  if (!s.currentFile) return;
  cnvMakeResultName(s.nameCounter);
  if ((s.fileControl & FILECTL_PROMPT_NAME) || (s.queueChoice & QCHOICE_CHANGE_NAME))
    askNewName();
  else
    post(QSTEP_START);
}

// The DOS path of a file listed in the destination pane.
std::string inDestination(const PaneItem* item) { return panePathText(shellState().destLocation) + "\\" + item->name; }

// The existing PC file (the result's, or a companion's that holds its
// name) must open for reading and writing, and must not be marked
// read-only (which a privileged user could otherwise replace).
bool pcResultWritable(const PaneItem* existing) {
  std::string path = inDestination(existing);
  int attributes = kern::dosGetAttributes(path.c_str());
  if (attributes >= 0 && (attributes & kern::DOS_ATTR_READONLY)) return false;
  kern::DosHandle h = kern::dosOpen(path.c_str(), kern::DOS_OPEN_READWRITE);
  if (h == kern::DOS_INVALID_HANDLE) return false;
  kern::dosClose(h);
  return true;
}

void startConversion() {
  ShellState& s = shellState();
  s.progressPercent = 0;
  if (!progressOpen(mainWindow())) {
    // Without its dialog the file cannot run: it ends as a failure would.
    post(QSTEP_NEXT);
    return;
  }
  enableWindow(mainWindow(), false);
}

// A listed file that holds the result's name but that another program has
// taken away since the list was read: the list is read again, and the user
// told; the name is free then.
bool resultNameWentAway(const PaneItem* existing) {
  const ShellState& s = shellState();
  if (s.destLocation->onMac()) return false;
  if (kern::dosExists(inDestination(existing).c_str())) return false;
  std::string name = existing->name;
  rescanDestination();
  mainUpdateButtons(mainWindow());
  msgErrorNaming(mainWindow(), PANE_ERR_RESULT_GONE, name);
  return true;
}

void stepStart() {
  ShellState& s = shellState();
  if (!s.currentFile || !s.destLocation) return;
  PaneItem* existing = cnvResultTaken();
  if (existing && resultNameWentAway(existing)) {
    post(QSTEP_START);
    return;
  }
  if (!existing) {
    startConversion();
    return;
  }
  if (!s.destLocation->onMac() && !pcResultWritable(existing)) {
    msgError(mainWindow(), PANE_ERR_CANNOT_OVERWRITE);
    post(QSTEP_RENAME);
    return;
  }
  if ((s.fileControl & FILECTL_NOTIFY_CONFLICT) || s.nameCounter > NAME_COUNTER_MAX) {
    if (existing->kind != ITEM_FILE) {
      // The user is told to choose another name, and then asked for it.
      msgError(mainWindow(), PANE_ERR_NAME_IS_FOLDER);
      s.queueChoice |= QCHOICE_CHANGE_NAME;
      post(QSTEP_NAME);
      return;
    }
    switch (overwriteFileRun(mainWindow())) {
      case usr::IDYES: startConversion(); return;
      case usr::IDNO:
        s.queueChoice |= QCHOICE_CHANGE_NAME;
        post(QSTEP_NAME);
        return;
      default: post(QSTEP_CANCEL); return;
    }
  }
  if (s.fileControl & FILECTL_OK_OVERWRITE) {
    startConversion();
    return;
  }
  ++s.nameCounter;
  post(QSTEP_NAME);
}

void stepNext(QueueStep step) {
  ShellState& s = shellState();
  s.queueChoice = 0;
  FileItem* next = moveToNextFile();
  if (next) {
    rescanDestination();
    if (step == QSTEP_NEXT)
      firstStepOfFile();
    else
      endRunState();  // the run ends after a failure: the rest stays selected
    return;
  }
  {
    rescanDestination();
    Hourglass wait;
    endOfSelection();
  }
  bool launch = step == QSTEP_NEXT && autoLaunchApplicable() && s.autoLaunchOn && s.destLocation &&
                paneFindChild(s.resultName, s.destLocation);
  endRunState();
  if (launch) autoLaunch(mainWindow());
}

void stepStop(QueueStep step) {
  ShellState& s = shellState();
  s.queueChoice = 0;
  // A stopped copy to a Macintosh disk removes its own partial file; the
  // item that holds the result's name now is whatever was there before.
  if (step == QSTEP_STOP && s.destLocation && s.destLocation->onMac()) {
    Hourglass wait;
    paneScan(s.destLocation);
  }
  FileItem* next = moveToNextFile();
  endRunState();
  rescanDestination();
  if (!next) endOfSelection();
}

}  // namespace

void queueRegisterResources() {
  progressRegister();
  setFormatsRegister();
  nameDialogsRegister();
  autoLaunchRegister();
}

void queueStep(Wnd, unsigned step) {
  switch (step) {
    case QSTEP_SET_FORMATS: stepSetFormats(); break;
    case QSTEP_NAME: stepName(); break;
    case QSTEP_START: stepStart(); break;
    case QSTEP_NEXT:
    case QSTEP_NEXT_AFTER_ERROR: stepNext(static_cast<QueueStep>(step)); break;
    case QSTEP_RENAME: askNewName(); break;
    case QSTEP_STOP:
    case QSTEP_CANCEL: stepStop(static_cast<QueueStep>(step)); break;
    case QSTEP_IDENTIFY: stepIdentify(); break;
    default: break;
  }
}

void queueReportUnreadableSource() {
  ShellState& s = shellState();
  std::string path = cnvSourcePath();
  bool onPc = s.currentFile && s.sourceLocation && !s.sourceLocation->onMac();
  bool gone = onPc && !kern::dosExists(path.c_str());
  // A file listed may have given its name to a pipe, a device or a folder
  // since: none is ever opened.
  bool notAFile = onPc && kern::dosIsNotAFile(path.c_str());
  if (!gone && !notAFile) {
    msgError(mainWindow(), PANE_ERR_SOURCE_UNOPENED);
    return;
  }
  std::string name = s.currentFile->name;
  if (gone) {
    cnvLogFailure(ERR_NOT_FOUND, path.c_str());
  } else {
    logLine(s.logPath.c_str(), paneErrorText(PANE_ERR_NOT_A_FILE, name).c_str());
    logContinue(s.logPath.c_str(), path.c_str());
  }
  rescanSourceKeepingSelection();
  mainUpdateButtons(mainWindow());
  msgErrorNaming(mainWindow(), gone ? PANE_ERR_SOURCE_GONE : PANE_ERR_NOT_A_FILE, name);
}

int autoLaunchApplicable() {
  const ShellState& s = shellState();
  if (winIs30()) return 0;
  if (s.multiFileRun) return 0;
  if (s.conversionKind == CONV_GRAPHICS || s.conversionKind == CONV_TEXT) return 0;
  if (s.copyMode & COPY_MODE_AS_IS) return 0;
  if (s.conversionKind == CONV_AS_IS && (!s.sourceEntry || !s.sourceEntry->program[0])) return 0;
  if (!s.destGroup || s.destGroup != fmtPcGroup()) return 0;
  if (!s.destEntry || !s.destEntry->program[0]) return 0;
  // A program is handed a PC path; a result on a Macintosh disk has none.
  if (!s.destLocation || s.destLocation->onMac()) return 0;
  return 1;
}
