// The naming dialogs of the queue: New File Name ("NewName"), where the
// user types the result's name, and File Already Exists ("OverwriteFile"),
// which asks whether a result replaces the file of its name.
#pragma once
#include "platform/user/user.h"

enum : int {
  IDC_NN_OLD_NAME = 1400,
  IDC_NN_NEW_NAME = 1401,
  IDC_NN_DIRECTORY = 1402,
  IDC_OW_REPLACE_PATH = 1451,
  IDC_OW_WITH_PATH = 1452,
  IDC_OW_REPLACE_DETAIL = 1453,
  IDC_OW_WITH_DETAIL = 1454,
  IDC_OW_CAUTION = 1455,
  IDC_OW_WITH_LABEL = 1456,
};

usr::LResult NEWNAMEDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
usr::LResult OVERWRITEFILEDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
void nameDialogsRegister();

// New File Name over the main window: 0 with resultName set (OK), -1 (Cancel).
int newNameRun(usr::Wnd main);
// File Already Exists for resultName: IDYES, IDNO or IDCANCEL.
int overwriteFileRun(usr::Wnd main);
