// The Conversion In Progress dialog ("InXlate"): what is converted to what,
// the progress bar, and Interrupt / Continue / Change, Stop and the choices
// to skip the file or change its result's format or name. Its status hook
// makes the converters' status calls show progress and let the dialog's
// buttons act while a conversion runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/user.h"
#include "shell/core/progress.h"

enum : int {
  IDC_XL_INTERRUPT = 2,  // Interrupt / Continue / Change
  IDC_XL_BAR = 1500,     // the progress bar, of class "kvwStatusClass"
  IDC_XL_FROM_NAME = 1501,
  IDC_XL_TO_NAME = 1502,
  IDC_XL_FROM_FORMAT = 1503,
  IDC_XL_TO_FORMAT = 1504,
  IDC_XL_RESULT_PATH = 1505,
  IDC_XL_STOP = 1510,
  IDC_XL_CHANGE_FORMAT = 1511,
  IDC_XL_CHANGE_NAME = 1512,
  IDC_XL_SKIP = 1513,
  IDC_XL_COUNT = 1514,
  IDC_XL_LAUNCH = 1515,
  IDC_XL_MESSAGE = 1516,  // the converters' latest message about the file
};

usr::LResult INXLATEDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
// The progress bar (VIEWSTATUSPROC, queue_hooks.h) paints itself here: its
// caption line and the bar with the percentage.
void statusPaint(usr::Wnd bar);

// Registers the "InXlate" template.
void progressRegister();

// Creates the dialog over the main window as shellUi().progressDialog and
// plugs in the status hook, which goes when the dialog does; false when it
// cannot be made.
bool progressOpen(usr::Wnd main);
// What every status call does: the percentage to the dialog, then every
// pending message, and while Interrupt holds the conversion, the wait for
// the next one.
void progressStatusHook(int16_t percent);
// What the converters said of the file under way, or of the last one, in
// the order they said it.
const std::vector<std::string>& progressMessages();
