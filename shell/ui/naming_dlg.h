// File Naming & Controls (FileCtlPref): how result names are made and what
// a conflict or an error does.
#pragma once
#include <cstdint>

#include "platform/user/types.h"

usr::LResult FILECTLDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
void filectlShowChoices(usr::Wnd dlg, uint16_t bits);
// The working copy's change for a click on one of the dialog's buttons.
uint16_t filectlClick(uint16_t bits, int id);
