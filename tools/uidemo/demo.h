// The windowing layer's demo: a dialog with every control kind, a menu,
// accelerators, a modal dialog, message boxes, a long job with a progress
// dialog that pumps messages, the file-open dialog and the help viewer.
#pragma once
#include <string>

#include "platform/user/types.h"

namespace uidemo {

// Control and command ids.
enum : int {
  IDC_ICON = 100,
  IDC_TITLE = 101,
  IDC_NAME = 110,
  IDC_BOLD = 111,
  IDC_ITALIC = 112,
  IDC_LEFT = 113,
  IDC_CENTRE = 114,
  IDC_RIGHT = 115,
  IDC_FAMILY = 116,
  IDC_VALUE = 117,
  IDC_VALUE_TEXT = 118,
  IDC_DIRECTION = 119,
  IDC_ARROW = 120,
  IDC_FRUIT = 121,
  IDC_FILES = 122,
  IDC_FORMATS = 123,
  IDC_STATUS = 124,
  IDC_CLOCK = 125,
  IDC_MODAL = 130,
  IDC_JOB = 131,
  IDC_ASK = 132,
  IDC_OPEN = 133,
  IDC_EXIT = 134,
  CMD_SOUND = 140,
  CMD_GREYED = 141,
  CMD_HELP = 142,
  CMD_ABOUT = 143,
  // The settings dialog.
  IDC_SET_TITLE = 201,
  IDC_SET_UPPER = 202,
  IDC_SET_NESTED = 203,
  // The job dialog.
  IDC_JOB_BAR = 300,
  IDC_JOB_STOP = 302,
};

// Private messages, as the system's program uses them.
enum : unsigned { WM_RUN_JOB = 0x7FFE, WM_JOB_PROGRESS = 0x7FFD };

// What the owner-drawn lists were asked, for tests.
struct DemoStats {
  int measureCalls = 0;
  int compareCalls = 0;
  int drawCalls = 0;
  int drawSelected = 0;  // WM_DRAWITEM with ODS_SELECTED
  int drawFocus = 0;     // with ODS_FOCUS
  int directionDraws = 0;
  int directionSelectDraws = 0;  // ODA_SELECT of the direction button
  int lastJobPercent = -1;
  bool jobPaused = false;
  bool jobRunning = false;
};

// Registers the demo's classes and resources, makes the main dialog, runs
// its message loop; answers the exit code.
int demoMain();
usr::Wnd demoMainWindow();
usr::Wnd demoJobWindow();
const DemoStats& demoStats();
std::string demoStatus();
// The help file (a DOS path); default: UIDEMO.HLP in the program's directory.
void demoSetHelpFile(const std::string& dosPath);

}  // namespace uidemo
