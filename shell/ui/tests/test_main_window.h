// A small main window for the queue's tests: the two file lists, the two
// family combo boxes, the Copy button and the Auto Launch menu item, with
// the message loop the program runs. It plays the main window's part for
// the queue (its host) and shows the pane errors as boxes.
#pragma once
#include "platform/user/user.h"

class PaneLocation;

enum : int {
  IDC_TM_COPY = 1009,
  IDC_TM_RIGHT_FILES = 1001,
  IDC_TM_LEFT_FILES = 1002,
  IDC_TM_LEFT_FAMILY = 1010,
  IDC_TM_RIGHT_FAMILY = 1011,
};

// The program's main function: the window over shellState()'s panes (the
// left one the source), its loop until the window is gone.
int testMainProgram();
usr::Wnd testMainWindow();
// The list of a pane in the test window.
int testFileListOf(const PaneLocation* pane);
