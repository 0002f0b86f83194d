#include "shell/ui/queue.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dosfile.h"
#include "platform/user/user.h"
#include "shell/convert.h"
#include "shell/dirlist.h"
#include "shell/format_table.h"
#include "shell/names.h"
#include "shell/pane_errors.h"
#include "shell/panes.h"
#include "shell/queue_pick.h"
#include "shell/shell_state.h"
#include "shell/state_bits.h"
#include "shell/ui/auto_launch.h"
#include "shell/ui/identify_current.h"
#include "shell/ui/name_dlgs.h"
#include "shell/ui/progress_dlg.h"
#include "shell/ui/set_formats_dlg.h"
#include "shell/ui/ui_util.h"
#include "shell/xfer_shell.h"

namespace {

enum : int {
  PANE_ERR_NAME_IS_FOLDER = 15,
  PANE_ERR_SOURCE_UNOPENED = 24,
  PANE_ERR_CANNOT_OVERWRITE = 32,
};

QueueHost& host() {
  static QueueHost h;
  return h;
}

void post(QueueStep step) { usr::postMessage(host().main, WM_QUEUE_STEP, step, 0); }

FileItem* findSelected() {
  ShellState& s = shellState();
  s.currentFile = host().findSelectedFile ? host().findSelectedFile() : nullptr;
  return s.currentFile;
}

void fillLists(PaneLocation* pane) {
  if (host().fillLists && pane) host().fillLists(pane);
}

void updateButtons() {
  if (host().updateButtons) host().updateButtons();
}

void rescanDestination() {
  UiHourglass wait;
  PaneLocation* dest = shellState().destLocation;
  if (!dest) return;
  paneScan(dest);
  fillLists(dest);
}

bool namesEqualNoCase(const std::string& a, const std::string& b) {
  return nameCompareNoCase(a.c_str(), b.c_str()) == 0;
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
  return namesEqualNoCase(panePathText(a), panePathText(b));
}

// Reading the source pane again replaces its items, the current file's
// among them: the files still to do are found again by name, so the run
// goes on with them.
void rescanSourceKeepingSelection() {
  ShellState& s = shellState();
  std::vector<std::string> pending;
  if (host().findSelectedFile && host().deselectFile) {
    FileItem* current = s.currentFile;
    if (current) host().deselectFile(current);
    while (FileItem* f = host().findSelectedFile()) {
      pending.emplace_back(f->name);
      host().deselectFile(f);
    }
  }
  s.currentFile = nullptr;
  paneScan(s.sourceLocation);
  fillLists(s.sourceLocation);
  if (host().selectFile)
    for (const std::string& name : pending) host().selectFile(name.c_str());
}

// The current file is done: it leaves the selection and the next selected
// file becomes the current one. Answers the next file, or null.
FileItem* moveToNextFile() {
  ShellState& s = shellState();
  if (panesShowSameDirectory()) rescanSourceKeepingSelection();
  else if (s.currentFile && host().deselectFile) host().deselectFile(s.currentFile);
  return findSelected();
}

void endOfSelection() {
  ShellState& s = shellState();
  if (s.sourceLocation) paneClearMarks(s.sourceLocation);
  s.selectedCount = 0;
  updateButtons();
}

void endRunState() {
  ShellState& s = shellState();
  s.multiFileRun = false;
  s.settledKinds = 0;
}

void firstStepOfFile() { post((shellState().copyMode & COPY_MODE_AS_IS) ? QSTEP_IDENTIFY : QSTEP_SET_FORMATS); }

void stepIdentify() {
  ShellState& s = shellState();
  if (!findSelected()) return;
  int r = queueIdentifyCurrent();
  queuePickSourceFormat();
  s.destEntry = queueAsIsResult(s.copyMode);
  s.conversionKind = CONV_AS_IS;
  s.nameCounter = 0;
  if (r == -1) {
    msgPaneError(PANE_ERR_SOURCE_UNOPENED);
    post(QSTEP_CANCEL);
  } else {
    post(QSTEP_NAME);
  }
}

void stepSetFormats() {
  ShellState& s = shellState();
  if (!findSelected()) return;
  if (setFormatsRun(host().main) == 0) {
    s.nameCounter = 0;
    post(QSTEP_NAME);
  } else {
    s.queueChoice = 0;
    post(QSTEP_CANCEL);
  }
}

void buildResultName() {
  ShellState& s = shellState();
  std::snprintf(s.resultName, sizeof s.resultName, "%s", s.currentFile ? s.currentFile->name : "");
  if (s.destLocation && s.destLocation->onMac()) nameMakeMacResult(s.resultName, s.nameCounter);
  else nameMakePcResult(s.resultName, s.nameCounter);
}

void askNewName() {
  ShellState& s = shellState();
  s.queueChoice &= static_cast<uint16_t>(~QCHOICE_CHANGE_NAME);
  if (newNameRun(host().main) == 0) {
    post(QSTEP_START);
  } else {
    s.queueChoice = 0;
    post(QSTEP_CANCEL);
  }
}

void stepName() {
  ShellState& s = shellState();
  if (!s.currentFile) return;
  buildResultName();
  if ((s.fileControl & FILECTL_PROMPT_NAME) || (s.queueChoice & QCHOICE_CHANGE_NAME)) askNewName();
  else post(QSTEP_START);
}

// The existing PC file must open for reading and writing, and must not be
// marked read-only (which a privileged user could otherwise replace).
bool pcResultWritable() {
  std::string path = cnvResultPath();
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
  if (!progressOpen(host().main)) {
    // Without its dialog the file cannot run: it ends as a failure would.
    post(QSTEP_NEXT);
    return;
  }
  usr::enableWindow(host().main, false);
}

void stepStart() {
  ShellState& s = shellState();
  if (!s.currentFile || !s.destLocation) return;
  PaneItem* existing = paneFindChild(s.resultName, s.destLocation);
  if (!existing) {
    startConversion();
    return;
  }
  if (!s.destLocation->onMac() && !pcResultWritable()) {
    msgPaneError(PANE_ERR_CANNOT_OVERWRITE);
    post(QSTEP_RENAME);
    return;
  }
  if ((s.fileControl & FILECTL_NOTIFY_CONFLICT) || s.nameCounter > 999) {
    if (existing->kind != ITEM_FILE) {
      // The user is told to choose another name, and then asked for it.
      msgPaneError(PANE_ERR_NAME_IS_FOLDER);
      s.queueChoice |= QCHOICE_CHANGE_NAME;
      post(QSTEP_NAME);
      return;
    }
    switch (overwriteFileRun(host().main)) {
      case usr::IDYES:
        startConversion();
        return;
      case usr::IDNO:
        s.queueChoice |= QCHOICE_CHANGE_NAME;
        post(QSTEP_NAME);
        return;
      default:
        post(QSTEP_CANCEL);
        return;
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
    if (step == QSTEP_NEXT) firstStepOfFile();
    else endRunState();  // the run ends after a failure: the rest stays selected
    return;
  }
  {
    rescanDestination();
    UiHourglass wait;
    endOfSelection();
  }
  bool launch = step == QSTEP_NEXT && autoLaunchApplicable() && s.autoLaunchOn && s.destLocation &&
                paneFindChild(s.resultName, s.destLocation);
  endRunState();
  if (launch) autoLaunch(host().main);
}

void stepStop(QueueStep step) {
  ShellState& s = shellState();
  s.queueChoice = 0;
  // A stopped copy to a Macintosh disk removes its own partial file; the
  // item that holds the result's name now is whatever was there before.
  if (step == QSTEP_STOP && s.destLocation && s.destLocation->onMac()) {
    UiHourglass wait;
    paneScan(s.destLocation);
  }
  FileItem* next = moveToNextFile();
  endRunState();
  rescanDestination();
  if (!next) endOfSelection();
}

}  // namespace

void queueSetHost(QueueHost h) { host() = std::move(h); }
const QueueHost& queueHost() { return host(); }

void queueStart() {
  ShellState& s = shellState();
  if (queueProgressDialog()) return;
  int n = host().selectedCount ? host().selectedCount() : 0;
  s.selectedCount = static_cast<uint16_t>(n < 0 ? 0 : n);
  firstStepOfFile();
}

void queueStep(uintptr_t step) {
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

void queueRunConversion() {
  ShellState& s = shellState();
  if (!queueProgressDialog()) return;
  ProgressWindow window = progressWindow();
  ResultCode r = cnvConvertFile(&window);
  usr::enableWindow(host().main, true);
  progressClose();
  QueueStep next = QSTEP_NEXT;
  if (r != 0 && r != ERR_CANCELLED && (s.fileControl & FILECTL_STOP_ON_ERRORS)) {
    if (host().conversionError) host().conversionError(host().main, r);
    next = QSTEP_NEXT_AFTER_ERROR;
  }
  if (s.queueChoice & QCHOICE_STOP) next = QSTEP_STOP;
  else if (s.queueChoice & QCHOICE_CHANGE_FORMAT) next = QSTEP_SET_FORMATS;
  else if (s.queueChoice & QCHOICE_CHANGE_NAME) next = QSTEP_RENAME;
  post(next);
}

usr::Wnd queueProgressDialog() { return progressDialog(); }

int autoLaunchApplicable() {
  const ShellState& s = shellState();
  unsigned version = usr::getVersion();
  if (((version >> 8) & 0xFF) == 0) return 0;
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
