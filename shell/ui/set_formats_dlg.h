// The Set Formats dialog ("SetXlate") and the destination choice: it
// identifies the current file, offers the source formats identification
// found possible and the destination formats a conversion path reaches, and
// settles the pair and its ConversionKind, most of the time without being
// shown (the preferred destination of the kind, or the one chosen last in
// a run over several files).
#pragma once
#include "platform/user/user.h"
#include "shell/formats/format_entry.h"

enum : int {
  IDC_SX_UPDATE_PREFERRED = 1300,
  IDC_SX_LEFT_LIST = 1301,
  IDC_SX_RIGHT_LIST = 1302,
  IDC_SX_CLEAR = 1304,
  IDC_SX_TITLE = 1305,
  IDC_SX_COUNT = 1306,
  IDC_SX_ARROW = 1307,
  IDC_SX_LEFT_FAMILY = 1010,
  IDC_SX_RIGHT_FAMILY = 1011,
  IDC_SX_RIGHT_CAPTION = 1016,
  IDC_SX_LEFT_CAPTION = 1017,
};

usr::LResult SETXLATEDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
void setFormatsRegister();
// Runs the dialog over the main window: 0 with sourceEntry, destEntry and
// conversionKind set, -1 when it was cancelled or the file cannot be read.
int setFormatsRun(usr::Wnd main);

void xlateFillSourceList(usr::Wnd dlg, int listId, const FormatEntry* filter);
void xlateFillDestList(usr::Wnd dlg, int listId, const FormatEntry* source);
int xlatePairHasPath(const FormatEntry* source, const FormatEntry* dest);
void xlateCheckPair(usr::Wnd dlg);
void xlateUpdatePreferred();
int xlateCompareItems(const FormatEntry* a, const FormatEntry* b);
// The entry's name against a text, byte by byte as unsigned characters:
// -1, 0 or 1.
int fmtCompareName(const FormatEntry* e, const char* text);
int xlateJumpToChar(usr::Wnd list, int c);
