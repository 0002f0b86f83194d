// Graphics (GrOptions): include or skip embedded graphics.
#pragma once
#include "platform/user/types.h"

usr::LResult GROPTIONSDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
