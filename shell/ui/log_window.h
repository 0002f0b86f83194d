// View Log: a dialog around a scrolling view of KV.LOG (class kvwLogClass).
#pragma once
#include "platform/user/types.h"

usr::LResult VIEWLOGDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
usr::LResult VIEWLOGPROC(usr::Wnd wnd, unsigned msg, usr::WParam wParam, usr::LParam lParam);
