// The numbers of the main window's controls and commands, of the dialogs'
// controls, and of the shell's private messages.
#pragma once

// Controls of the main window (template KVWMAIN).
enum : int {
  IDC_DIRECTION = 1000,  // owner-drawn Change Direction button
  IDC_RIGHT_FILES = 1001,
  IDC_LEFT_FILES = 1002,
  IDC_RIGHT_DIRS = 1003,
  IDC_LEFT_DIRS = 1004,
  IDC_COPY = 1009,
  IDC_LEFT_FAMILY = 1010,
  IDC_RIGHT_FAMILY = 1011,
  IDC_MODE_CONVERT = 1013,
  IDC_MODE_AS_IS = 1014,
  IDC_DIR_ARROW = 1024,  // owner-drawn arrow between the panes, disabled
  IDC_RIGHT_ROLE = 1051,
  IDC_RIGHT_DIR_LABEL = 1053,
  IDC_LEFT_STATUS = 1054,
  IDC_LEFT_ROLE = 1055,
  IDC_LEFT_DIR_LABEL = 1058,
  IDC_LEFT_BUTTON = 1059,
  IDC_RIGHT_BUTTON = 1060,
  IDC_INSTRUCTIONS = 1061,
  IDC_RIGHT_FILES_LABEL = 1062,
  IDC_LEFT_FILES_LABEL = 1063,
  IDC_RIGHT_STATUS = 1064,
};

// The controls of one side of the main window.
struct PaneSideIds {
  int dirList, fileList, dirLabel, status, family, role, button, filesLabel;
};
inline constexpr PaneSideIds LEFT_SIDE{IDC_LEFT_DIRS,   IDC_LEFT_FILES, IDC_LEFT_DIR_LABEL, IDC_LEFT_STATUS,
                                       IDC_LEFT_FAMILY, IDC_LEFT_ROLE,  IDC_LEFT_BUTTON,    IDC_LEFT_FILES_LABEL};
inline constexpr PaneSideIds RIGHT_SIDE{IDC_RIGHT_DIRS,   IDC_RIGHT_FILES, IDC_RIGHT_DIR_LABEL, IDC_RIGHT_STATUS,
                                        IDC_RIGHT_FAMILY, IDC_RIGHT_ROLE,  IDC_RIGHT_BUTTON,    IDC_RIGHT_FILES_LABEL};

// Commands of the menu KVWMENU and the accelerators kvwAcc.
enum : int {
  CMD_ABOUT = 100,
  CMD_SAVE_PREFS = 101,
  CMD_CLEAR_PREFS = 102,
  CMD_EXIT = 103,
  CMD_NOTHING = 104,
  CMD_HELP = 105,
  CMD_AUTO_LAUNCH = 106,
  CMD_DELETE = 107,
  CMD_GRAPHICS = 108,
  CMD_FORMAT_MAC = 200,
  CMD_FILE_CONTROL = 300,
  CMD_DEST_FORMATS = 301,
  CMD_VIEW_LOG = 400,
  CMD_CLEAR_LOG = 402,
  CMD_CYCLE_FOCUS = 500,
  CMD_CYCLE_FOCUS_BACK = 501,  // Shift+Tab
  CMD_SELECT_ALL = 502,
  CMD_CREATE_DIR = 503,
};

// About Kalvex: the version line.
enum : int { IDC_ABOUT_VERSION = 101 };

// Destination Formats (FMTPREF).
enum : int {
  IDC_PREF_GROUP = 1200,
  IDC_PREF_WP = 1201,
  IDC_PREF_SS = 1202,
  IDC_PREF_DB = 1203,
  IDC_PREF_GR = 1204,
  IDC_PREF_AS_IS = 1205,
  IDC_PREF_TEXT = 1206,
};

// File Naming & Controls (FileCtlPref).
enum : int {
  IDC_FC_PROMPT = 1100,
  IDC_FC_DEFAULT_NAMES = 1101,
  IDC_FC_NOTIFY = 1102,
  IDC_FC_RESOLVE = 1103,
  IDC_FC_OVERWRITE = 1104,
  IDC_FC_STOP = 1105,
  IDC_FC_SKIP = 1106,
};

// Graphics (GrOptions).
enum : int { IDC_GR_SKIP = 2100, IDC_GR_INCLUDE = 2101 };

// View Log: the log window.
enum : int { IDC_LOG_VIEW = 1601 };

// Confirm Deletion, Create Subdirectory, Format Mac Disk, Reading Macintosh Disk.
enum : int {
  IDC_DEL_TEXT = 1420,
  IDC_DEL_CAUTION = 1455,
  IDC_SUB_NAME = 1800,
  IDC_SUB_CURRENT = 1801,
  IDC_FMT_DRIVE = 1850,
  IDC_FMT_LABEL = 1851,
  IDC_FMT_STATUS1 = 1852,
  IDC_FMT_STATUS2 = 1853,
  IDC_READMAC_BAR = 1500,
};

// Private messages.
enum : unsigned {
  WM_PROGRESS = 0x7FFD,        // wParam: percent; to the dialog that shows progress
  WM_RUN_CONVERSION = 0x7FFE,  // posted by the progress dialog; the message loop runs the file
  WM_QUEUE_STEP = 0x7FFF,      // wParam: QueueStep; to the main window
};

// The steps of the conversion queue.
enum QueueStep : unsigned {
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
