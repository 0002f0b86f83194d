// The conversion queue: every file selected in the source pane goes through
// a few steps, one step per WM_QUEUE_STEP message to the main window, so
// the window stays responsive between steps and modal dialogs can run
// inside a step. The conversion itself runs when the progress dialog asks
// for it (WM_RUN_CONVERSION, caught by the message loop, which then posts
// the step that follows). queue_hooks.h holds what the main window calls.
#pragma once
#include "shell/ui/ids.h"
#include "shell/ui/queue_hooks.h"

// 1 when the finished conversion may start the destination program.
int autoLaunchApplicable();

// The current file could not be read for identification. A PC file gone
// since the list was read is named in a box, logged with its path and
// dropped from the source list (the files still selected stay selected);
// any other failure shows "Source file cannot be opened.".
void queueReportUnreadableSource();
