// Pane and disk errors: numbers n whose text is string 11000 + n. The
// engine reports them here; the program's windows plug in the boxes that
// show them. Nothing is reported while start-up restores the panes.
#pragma once
#include <functional>
#include <string>

enum : int {
  PANE_ERR_ONE_MAC_DISK = 1,
  PANE_ERR_MAC_IN_BOTH = 2,
  PANE_ERR_NO_FORMAT_DRIVE = 3,  // no high-density drive free to format in
  PANE_ERR_NO_DISK = 4,
  PANE_ERR_UNREADABLE_MAC = 5,
  PANE_ERR_UNREADABLE = 6,
  PANE_ERR_FORMAT_NOT_AT_DRIVES = 7,  // the destination must be at the drives level
  PANE_ERR_NOTHING_TO_DELETE = 10,
  PANE_ERR_BAD_DIR_NAME = 11,
  PANE_ERR_NAME_EXISTS = 12,
  PANE_ERR_BAD_MAC_LABEL = 14,
  PANE_ERR_NAME_IS_FOLDER = 15,
  PANE_ERR_NO_FORMATTER = 16,
  PANE_ERR_FORMAT_FAILED = 17,
  PANE_ERR_CREATE_PROTECTED = 20,  // the destination is write-protected
  PANE_ERR_CREATE_AT_DRIVES = 21,
  PANE_ERR_DELETE_PROTECTED = 22,  // the source is write-protected
  PANE_ERR_NO_DIR_NAME = 23,
  PANE_ERR_SOURCE_UNOPENED = 24,
  PANE_ERR_NOT_HD_PC_DISK = 25,
  PANE_ERR_PATH_TOO_LONG = 26,
  PANE_ERR_PC_CREATE = 28,
  PANE_ERR_MAC_CREATE = 29,
  PANE_ERR_PC_DELETE = 30,
  PANE_ERR_MAC_DELETE = 31,
  PANE_ERR_CANNOT_OVERWRITE = 32,  // the result is in use or read-only
  PANE_ERR_FORMAT_PROTECTED = 33,  // the disk to format is write-protected
  PANE_ERR_SOURCE_GONE = 34,       // the source file went after the list was read (%s: its name)
  PANE_ERR_RESULT_GONE = 35,       // a destination file of the result's name went after the list was read (%s)
  PANE_ERR_NOTHING_TO_COPY = 36,   // Copy with no file selected in the source
  PANE_ERR_COPY_AT_DRIVES = 37,    // Copy with the destination at the drives level
  PANE_ERR_NOT_A_FILE = 38,        // the source's name holds a pipe, a device or a folder (%s: its name)
};

enum PaneErrorBox {
  PANE_BOX_ERROR,     // captioned by string 16000 + n
  PANE_BOX_MAC_DISK,  // captioned "Mac Disk Error"
  PANE_BOX_DISK,      // captioned "Disk Error"
};

using PaneErrorSink = std::function<void(PaneErrorBox box, int n)>;
// Replaces the sink (an empty one drops the reports).
void paneSetErrorSink(PaneErrorSink sink);

void msgMacDiskError(int n);
void msgDiskError(int n);
// The captioned box (owner: the main window).
void msgPaneError(int n);
// The text of error n with the name in place of its %s.
std::string paneErrorText(int n, const std::string& name);
