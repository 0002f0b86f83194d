// Control operations the shell's dialogs share: each changes a control
// only when it is not in that state already, so nothing repaints for
// nothing; and the command of a dialog that only shows something.
#pragma once
#include "platform/user/user.h"

// Enables the control when it is disabled.
void dlgEnableItem(usr::Wnd dlg, int id);
// Enables it, and checks it when it is unchecked.
void dlgCheckItem(usr::Wnd dlg, int id);
// Enables it, and unchecks it when it is checked.
void dlgUncheckItem(usr::Wnd dlg, int id);
// Unchecks it, then disables it when it is enabled.
void dlgDisableItem(usr::Wnd dlg, int id);

// A WM_COMMAND of a dialog that only shows something: OK and Cancel end it
// (with 1). True when the command was one of them.
bool dlgEndOnOkOrCancel(usr::Wnd dlg, usr::WParam wParam);
