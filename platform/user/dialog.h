// Dialogs built from templates written in code; the dialog manager.
//
// Positions and sizes in a template are dialog units: 4 across and 8 down
// make one character cell at the standard scale. A template with
// DS_FILLSCREEN fills the terminal, and its size sets the scale for every
// dialog of the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/user/resources.h"
#include "platform/user/window.h"

namespace usr {

// One control. The class is a built-in one ("static", "button", "edit",
// "listbox", "combobox", "scrollbar") or a registered class. WS_CHILD is
// implied; WS_VISIBLE is not.
struct DialogItem {
  const char* text = nullptr;
  int id = ID_NONE;
  const char* className = nullptr;
  uint32_t style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
  uint32_t style = 0;  // WS_ and DS_
  int x = 0, y = 0, cx = 0, cy = 0;
  const char* caption = nullptr;
  const char* className = nullptr;  // null: the standard dialog class; a class of
                                    // the program needs DLG_WINDOW_EXTRA extra bytes
  const char* menu = nullptr;       // menu resource name, or null
  const char* fontName = nullptr;   // accepted; every font is the cell font
  int pointSize = 0;
  std::span<const DialogItem> items;
};

// Templates in code read like a resource script. Each adds WS_VISIBLE and
// the style's usual companions; style is OR'ed in.
constexpr DialogItem ltext(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "static", SS_LEFT | WS_GROUP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem ctext(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "static", SS_CENTER | WS_GROUP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem rtext(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "static", SS_RIGHT | WS_GROUP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem icon(const char* picture, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {picture, id, "static", SS_ICON | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem pushButton(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem defPushButton(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem checkBox(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_CHECKBOX | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem autoCheckBox(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem radioButton(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_RADIOBUTTON | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem autoRadioButton(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_AUTORADIOBUTTON | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem groupBox(const char* t, int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {t, id, "button", BS_GROUPBOX | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem editText(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {"", id, "edit", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem listBox(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {"", id, "listbox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem comboBox(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {"", id, "combobox", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem scrollBar(int id, int x, int y, int cx, int cy, uint32_t style = 0) {
  return {"", id, "scrollbar", WS_VISIBLE | style, x, y, cx, cy};
}
constexpr DialogItem control(const char* t, int id, const char* cls, uint32_t style, int x, int y, int cx, int cy) {
  return {t, id, cls, WS_VISIBLE | style, x, y, cx, cy};
}

// A template registered by name or number (resources.h), or one given.
// The dialog procedure may be null for a dialog of its own class, whose
// window procedure then does the work and calls defDlgProc.
Wnd createDialog(ResName name, Wnd owner, WndProc dlgProc, LParam initParam = 0);
Wnd createDialogIndirect(const DialogTemplate& tmpl, Wnd owner, WndProc dlgProc, LParam initParam = 0);
// Runs the dialog modally: the owner is disabled until endDialog; answers
// endDialog's result, or -1 when the dialog cannot be made.
intptr_t dialogBox(ResName name, Wnd owner, WndProc dlgProc, LParam initParam = 0);
intptr_t dialogBoxIndirect(const DialogTemplate& tmpl, Wnd owner, WndProc dlgProc, LParam initParam = 0);
bool endDialog(Wnd dlg, intptr_t result);
// The standard dialog behaviour: what a dialog class's procedure falls back to.
LResult defDlgProc(Wnd dlg, unsigned msg, WParam wParam, LParam lParam);
// Handles the keyboard of a modeless dialog (Tab, arrows, mnemonics, Enter,
// Escape) for any message meant for it or its controls; true when taken.
bool isDialogMessage(Wnd dlg, Msg* msg);

// Dialog units into pixels, at the program's scale.
bool mapDialogRect(Wnd dlg, Rect* r);
Point dialogUnitsToPixels(int x, int y);

Wnd getDlgItem(Wnd dlg, int id);
int getDlgCtrlId(Wnd wnd);
LResult sendDlgItemMessage(Wnd dlg, int id, unsigned msg, WParam wParam = 0, LParam lParam = 0);
bool setDlgItemText(Wnd dlg, int id, const char* text);
int getDlgItemText(Wnd dlg, int id, char* buf, size_t size);
bool setDlgItemInt(Wnd dlg, int id, int value, bool isSigned);
int getDlgItemInt(Wnd dlg, int id, bool* ok, bool isSigned);
bool checkDlgButton(Wnd dlg, int id, unsigned check);
unsigned isDlgButtonChecked(Wnd dlg, int id);
bool checkRadioButton(Wnd dlg, int first, int last, int check);
Wnd getNextDlgTabItem(Wnd dlg, Wnd ctl, bool previous);
Wnd getNextDlgGroupItem(Wnd dlg, Wnd ctl, bool previous);

}  // namespace usr
