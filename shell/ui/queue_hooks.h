// Where the main window meets the conversion queue and its progress
// dialog. The queue's side (queue.cpp, progress_dlg.cpp and the naming
// dialogs) defines these.
#pragma once
#include "platform/user/types.h"

// One step of the queue: the main window's WM_QUEUE_STEP, wParam as it came
// (steps outside 1 to 9 do nothing).
void queueStep(usr::Wnd main, unsigned step);
// Registers the queue's dialog templates and texts (InXlate, SetXlate,
// NewName, OverwriteFile, LocateApp); called once at start-up with the
// program's own resources.
void queueRegisterResources();
// The progress bar's window procedure (class kvwStatusClass): its caption
// is its window text, its value ShellState's progressPercent.
usr::LResult VIEWSTATUSPROC(usr::Wnd wnd, unsigned msg, usr::WParam wParam, usr::LParam lParam);
