// The conversion queue: every file selected in the source pane goes through
// a few steps, one step per WM_QUEUE_STEP message to the main window, so
// the window stays responsive between steps and modal dialogs can run
// inside a step. The conversion itself runs when the progress dialog asks
// for it (WM_RUN_CONVERSION, caught by the message loop).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "framework/common/result.h"
#include "platform/user/types.h"

class FileItem;
class PaneLocation;

// The main window's private messages.
inline constexpr unsigned WM_QUEUE_STEP = 0x7FFF;      // wParam: QueueStep
inline constexpr unsigned WM_RUN_CONVERSION = 0x7FFE;  // posted by the progress dialog
inline constexpr unsigned WM_PROGRESS = 0x7FFD;        // wParam: percent, to the progress dialog

enum QueueStep : uint16_t {
  QSTEP_SET_FORMATS = 1,
  QSTEP_NAME = 2,
  QSTEP_START = 3,
  QSTEP_NEXT = 4,
  QSTEP_RENAME = 5,
  QSTEP_STOP = 6,
  QSTEP_IDENTIFY = 7,
  QSTEP_CANCEL = 8,
  QSTEP_NEXT_AFTER_ERROR = 9,
};

// The main window's commands the queue sends.
inline constexpr unsigned CMD_EXIT = 103;
inline constexpr unsigned CMD_AUTO_LAUNCH = 106;

// What the queue needs of the main window; the main window fills it in
// once it exists. A missing function does nothing (answers none, 0).
struct QueueHost {
  usr::Wnd main = 0;
  // The first selected file of the source file list, or null.
  std::function<FileItem*()> findSelectedFile;
  // Unselects the file's entry in the source file list.
  std::function<void(FileItem*)> deselectFile;
  // Selects the source file list's entry of that name.
  std::function<void(const char* name)> selectFile;
  // The number of entries selected in the source file list.
  std::function<int()> selectedCount;
  // Refills the pane's lists and labels from its children.
  std::function<void(PaneLocation*)> fillLists;
  // Enables the Copy button as the panes allow and reads the family combo
  // boxes into destGroup.
  std::function<void()> updateButtons;
  // The box for a failed conversion (shown with "Stop on Errors").
  std::function<void(usr::Wnd owner, ResultCode code)> conversionError;
  // Copies the current Macintosh file to $$qx2 (the Reading Macintosh Disk
  // dialog); empty: copied without a window.
  std::function<void(std::string* stagedPath)> stageMacFile;
};
void queueSetHost(QueueHost host);
const QueueHost& queueHost();

// The Copy command: counts the selected files and posts the first step.
void queueStart();
// WM_QUEUE_STEP: runs one step; values outside 1 to 9 do nothing.
void queueStep(uintptr_t step);
// WM_RUN_CONVERSION: converts the current file, closes the progress dialog
// and posts the step that follows.
void queueRunConversion();
// The open progress dialog, for the message loop's dialog-message handling;
// 0 when none is open.
usr::Wnd queueProgressDialog();

// 1 when the finished conversion may start the destination program.
int autoLaunchApplicable();
