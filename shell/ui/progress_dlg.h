// The Conversion In Progress dialog ("InXlate"): what is converted to what,
// the progress bar, and Interrupt / Continue / Change, Stop and the choices
// to skip the file or change its result's format or name. Its status hook
// makes the converters' status calls show progress and let the dialog's
// buttons act while a conversion runs.
#pragma once
#include <cstdint>

#include "platform/user/user.h"
#include "shell/progress.h"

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
};

inline constexpr const char* STATUS_CLASS = "kvwStatusClass";

extern "C" usr::LResult INXLATEDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
// The progress bar's window procedure: a caption line and the bar.
extern "C" usr::LResult VIEWSTATUSPROC(usr::Wnd wnd, unsigned msg, usr::WParam wParam, usr::LParam lParam);
void statusPaint(usr::Wnd bar);

// Registers the "InXlate" template, and the "kvwStatusClass" class unless
// it is registered already.
void progressRegister();

// Creates the dialog over the main window and plugs in the status hook;
// false when it cannot be made.
bool progressOpen(usr::Wnd main);
// Closes the dialog and takes the hook out.
void progressClose();
usr::Wnd progressDialog();
// The progress bar as the conversion roads see it (its caption).
ProgressWindow progressWindow();
// What every status call does: the percentage to the dialog, then every
// pending message, and while Interrupt holds the conversion, the wait for
// the next one.
void progressStatusHook(int16_t percent);
