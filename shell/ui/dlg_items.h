// Control operations the shell's dialogs share: each changes a control
// only when it is not in that state already, so nothing repaints for
// nothing.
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
