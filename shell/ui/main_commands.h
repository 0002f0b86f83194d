// The main window's commands (menu, buttons, accelerators) and the helpers
// the conversion queue shares: the current file, the focus cycle.
#pragma once
#include "platform/user/types.h"

class FileItem;

void mainCommand(usr::Wnd wnd, unsigned id, unsigned code);

// currentFile := the first selected entry of the source file list that is
// a file; null when there is none. Answers it.
FileItem* mainFindSelectedFile();
// Unselects the file's entry in the source file list; nothing when it is
// not listed.
void mainDeselectFile(FileItem* file);
// Tab: moves the focus along the cycle of the panes and the Copy button;
// other keys do nothing.
void mainCycleFocus(unsigned key, bool backward = false);
// The queue's start: only while Copy is enabled.
void mainStartQueue(usr::Wnd wnd);

// The About box's procedure.
usr::LResult ABOUT(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
