// Destination Formats (FmtPref): the preferred result format per kind for
// each destination group, and what Copy As Is makes.
#pragma once
#include "platform/user/types.h"

class FormatGroup;
class FormatEntry;

usr::LResult FMTPREFDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
void prefCopyPreferred(const FormatGroup* from, FormatGroup* to);
void prefFillCombos(usr::Wnd dlg, FormatGroup* group);
void prefAddChoice(usr::Wnd dlg, int comboId, const FormatEntry* entry, const FormatEntry* preferred);
