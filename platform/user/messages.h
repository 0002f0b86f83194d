// Message numbers, notification codes and the codes that travel with them.
// Numbers below WM_USER belong to the layer; WM_USER (0x0400) to 0x7FFF are
// free for a program's private messages.
#pragma once
#include "platform/user/types.h"

namespace usr {

// Window life and state.
inline constexpr unsigned WM_NULL = 0x0000;
inline constexpr unsigned WM_CREATE = 0x0001;  // lParam: CreateStruct*; -1 refuses the window
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_NCDESTROY = 0x0003;
inline constexpr unsigned WM_MOVE = 0x0004;  // lParam: makeLParam(x, y) of the client area
// lParam: makeLParam(width, height) of the client area
inline constexpr unsigned WM_SIZE = 0x0005;
// wParam: WA_; lParam: makeLParam(other window, 0)
inline constexpr unsigned WM_ACTIVATE = 0x0006;
inline constexpr unsigned WM_SETFOCUS = 0x0007;   // wParam: the window that lost the focus
inline constexpr unsigned WM_KILLFOCUS = 0x0008;  // wParam: the window that gets the focus
inline constexpr unsigned WM_ENABLE = 0x0009;     // wParam: enabled
inline constexpr unsigned WM_SETREDRAW = 0x000A;  // wParam: redraw on (1) or off (0)
inline constexpr unsigned WM_SETTEXT = 0x000B;    // lParam: const char*
// wParam: buffer size; lParam: char*; answers the length
inline constexpr unsigned WM_GETTEXT = 0x000C;
inline constexpr unsigned WM_GETTEXTLENGTH = 0x000D;
inline constexpr unsigned WM_PAINT = 0x000E;
inline constexpr unsigned WM_CLOSE = 0x000F;
inline constexpr unsigned WM_QUIT = 0x0010;        // wParam: the exit code
inline constexpr unsigned WM_ERASEBKGND = 0x0011;  // wParam: Dc
inline constexpr unsigned WM_SHOWWINDOW = 0x0012;  // wParam: shown
inline constexpr unsigned WM_SETFONT = 0x0013;     // wParam: Font; lParam: redraw
inline constexpr unsigned WM_GETFONT = 0x0014;
// wParam: control (lParam 1) or direction (lParam 0: 0 next, 1 previous)
inline constexpr unsigned WM_NEXTDLGCTL = 0x0015;
inline constexpr unsigned WM_GETDLGCODE = 0x0016;  // lParam: Msg* or 0; answers DLGC_ bits

// Owner-drawn controls ask their parent (wParam: control id).
inline constexpr unsigned WM_DRAWITEM = 0x0020;     // lParam: DrawItemStruct*
inline constexpr unsigned WM_MEASUREITEM = 0x0021;  // lParam: MeasureItemStruct*
// lParam: CompareItemStruct*; answers -1, 0 or 1
inline constexpr unsigned WM_COMPAREITEM = 0x0022;
inline constexpr unsigned WM_DELETEITEM = 0x0023;  // lParam: DeleteItemStruct*
// A list box with LBS_WANTKEYBOARDINPUT asks its parent about keys:
// wParam: the virtual key or the character; lParam: makeLParam(list, caret
// index). The answer: -1 default action, -2 handled, n >= 0 go to item n.
inline constexpr unsigned WM_VKEYTOITEM = 0x0024;
inline constexpr unsigned WM_CHARTOITEM = 0x0025;
inline constexpr LResult LIST_KEY_DEFAULT = -1, LIST_KEY_DONE = -2;

// F1 in a dialog: lParam the window the key was pressed in (a dialog or a
// message box). A dialog that does not take it hands it on to its owner.
inline constexpr unsigned WM_HELP = 0x0053;

// Keyboard: wParam is the virtual key or the character; the long
// parameter of a key message holds the repeat count in bits 0-15, the
// character the key types in bits 16-23 and KF_ALTDOWN.
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;
inline constexpr unsigned WM_SYSKEYDOWN = 0x0103;  // a key with Alt, or F10
inline constexpr unsigned WM_SYSKEYUP = 0x0104;
inline constexpr unsigned WM_SYSCHAR = 0x0105;

// wParam: the control to get the focus; lParam: the init parameter
inline constexpr unsigned WM_INITDIALOG = 0x0110;
// wParam: id; lParam: makeLParam(control, notification code)
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;  // wParam: SC_
inline constexpr unsigned WM_TIMER = 0x0113;       // wParam: timer id; lParam: TimerProc or 0
// wParam: SB_ code; lParam: makeLParam(position, scroll-bar control or 0)
inline constexpr unsigned WM_HSCROLL = 0x0114;
inline constexpr unsigned WM_VSCROLL = 0x0115;
inline constexpr unsigned WM_INITMENU = 0x0116;  // wParam: Menu (the bar)
// wParam: Menu (the pop-up); lParam: makeLParam(index, 0)
inline constexpr unsigned WM_INITMENUPOPUP = 0x0117;

// Mouse, in client pixels: lParam makeLParam(x, y), wParam MK_ bits.
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;  // only to classes with CS_DBLCLKS
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
// wParam: lines, positive away from the user; to the window under the mouse
inline constexpr unsigned WM_MOUSEWHEEL = 0x0206;

inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_APP_LAST = 0x7FFF;

// Edit control.
inline constexpr unsigned EM_GETSEL = 0x0300;  // answers makeLParam(start, end)
// lParam: makeLParam(start, end); end -1 is the end of the text
inline constexpr unsigned EM_SETSEL = EM_GETSEL + 1;
inline constexpr LParam EM_SEL_ALL = makeLParam(0, 0xFFFF);  // EM_SETSEL of the whole text
// wParam: most characters, 0 for the default
inline constexpr unsigned EM_LIMITTEXT = EM_SETSEL + 1;
inline constexpr unsigned EM_REPLACESEL = EM_LIMITTEXT + 1;  // lParam: const char*
inline constexpr unsigned EM_GETMODIFY = EM_REPLACESEL + 1;
inline constexpr unsigned EM_SETMODIFY = EM_GETMODIFY + 1;
inline constexpr unsigned EM_SETREADONLY = EM_SETMODIFY + 1;

// Buttons.
inline constexpr unsigned BM_GETCHECK = 0x0310;
inline constexpr unsigned BM_SETCHECK = BM_GETCHECK + 1;  // wParam: 0, 1 (checked) or 2 (greyed)
inline constexpr unsigned BM_GETSTATE = BM_SETCHECK + 1;  // answers BST_ bits
inline constexpr unsigned BM_SETSTATE = BM_GETSTATE + 1;  // wParam: pushed
inline constexpr unsigned BM_SETSTYLE = BM_SETSTATE + 1;  // wParam: BS_ style; lParam: redraw
inline constexpr unsigned BM_CLICK = BM_SETSTYLE + 1;

// List boxes. An index is a 16-bit signed value; LB_ERR is -1.
// lParam: const char*, or item data without LBS_HASSTRINGS
inline constexpr unsigned LB_ADDSTRING = 0x0320;
inline constexpr unsigned LB_INSERTSTRING = LB_ADDSTRING + 1;  // wParam: index (-1 at the end)
// wParam: index; answers the count left
inline constexpr unsigned LB_DELETESTRING = LB_INSERTSTRING + 1;
inline constexpr unsigned LB_RESETCONTENT = LB_DELETESTRING + 1;
// wParam: select; lParam: index (-1 every item); multiple selection
inline constexpr unsigned LB_SETSEL = LB_RESETCONTENT + 1;
// wParam: index (-1 none); single selection
inline constexpr unsigned LB_SETCURSEL = LB_SETSEL + 1;
inline constexpr unsigned LB_GETSEL = LB_SETCURSEL + 1;  // wParam: index; answers > 0 when selected
inline constexpr unsigned LB_GETCURSEL = LB_GETSEL + 1;
// wParam: index; lParam: room for LB_GETTEXTLEN + 1 characters (without
// strings: for the item data)
inline constexpr unsigned LB_GETTEXT = LB_GETCURSEL + 1;
inline constexpr unsigned LB_GETTEXTLEN = LB_GETTEXT + 1;
inline constexpr unsigned LB_GETCOUNT = LB_GETTEXTLEN + 1;
// wParam: start after index; lParam: prefix
inline constexpr unsigned LB_SELECTSTRING = LB_GETCOUNT + 1;
// wParam: start after index; lParam: prefix, or item data without strings
inline constexpr unsigned LB_FINDSTRING = LB_SELECTSTRING + 1;
inline constexpr unsigned LB_FINDSTRINGEXACT = LB_FINDSTRING + 1;
inline constexpr unsigned LB_GETTOPINDEX = LB_FINDSTRINGEXACT + 1;
inline constexpr unsigned LB_SETTOPINDEX = LB_GETTOPINDEX + 1;
inline constexpr unsigned LB_GETSELCOUNT = LB_SETTOPINDEX + 1;
inline constexpr unsigned LB_GETSELITEMS = LB_GETSELCOUNT + 1;  // wParam: room; lParam: int*
// wParam: select; lParam: makeLParam(first, last)
inline constexpr unsigned LB_SELITEMRANGE = LB_GETSELITEMS + 1;
inline constexpr unsigned LB_GETITEMRECT = LB_SELITEMRANGE + 1;  // wParam: index; lParam: Rect*
inline constexpr unsigned LB_GETITEMDATA = LB_GETITEMRECT + 1;
inline constexpr unsigned LB_SETITEMDATA = LB_GETITEMDATA + 1;  // wParam: index; lParam: data
inline constexpr unsigned LB_SETCARETINDEX = LB_SETITEMDATA + 1;
inline constexpr unsigned LB_GETCARETINDEX = LB_SETCARETINDEX + 1;
// wParam: index; lParam: height in pixels
inline constexpr unsigned LB_SETITEMHEIGHT = LB_GETCARETINDEX + 1;
inline constexpr unsigned LB_GETITEMHEIGHT = LB_SETITEMHEIGHT + 1;
inline constexpr unsigned LB_SETANCHORINDEX = LB_GETITEMHEIGHT + 1;
inline constexpr unsigned LB_GETANCHORINDEX = LB_SETANCHORINDEX + 1;

// Combo boxes (drop-down lists).
inline constexpr unsigned CB_ADDSTRING = 0x0350;
inline constexpr unsigned CB_INSERTSTRING = CB_ADDSTRING + 1;
inline constexpr unsigned CB_DELETESTRING = CB_INSERTSTRING + 1;
inline constexpr unsigned CB_RESETCONTENT = CB_DELETESTRING + 1;
inline constexpr unsigned CB_GETCOUNT = CB_RESETCONTENT + 1;
inline constexpr unsigned CB_GETCURSEL = CB_GETCOUNT + 1;
inline constexpr unsigned CB_SETCURSEL = CB_GETCURSEL + 1;
inline constexpr unsigned CB_GETLBTEXT = CB_SETCURSEL + 1;  // wParam: index; lParam: char*
inline constexpr unsigned CB_GETLBTEXTLEN = CB_GETLBTEXT + 1;
inline constexpr unsigned CB_FINDSTRING = CB_GETLBTEXTLEN + 1;
inline constexpr unsigned CB_FINDSTRINGEXACT = CB_FINDSTRING + 1;
inline constexpr unsigned CB_SELECTSTRING = CB_FINDSTRINGEXACT + 1;
inline constexpr unsigned CB_GETITEMDATA = CB_SELECTSTRING + 1;
inline constexpr unsigned CB_SETITEMDATA = CB_GETITEMDATA + 1;
inline constexpr unsigned CB_SHOWDROPDOWN = CB_SETITEMDATA + 1;  // wParam: show
inline constexpr unsigned CB_GETDROPPEDSTATE = CB_SHOWDROPDOWN + 1;

// Scroll-bar controls.
inline constexpr unsigned SBM_SETPOS = 0x0370;  // wParam: position; lParam: redraw
inline constexpr unsigned SBM_GETPOS = SBM_SETPOS + 1;
inline constexpr unsigned SBM_SETRANGE = SBM_GETPOS + 1;    // wParam: min; lParam: max
inline constexpr unsigned SBM_GETRANGE = SBM_SETRANGE + 1;  // wParam: int* min; lParam: int* max

// Dialogs.
inline constexpr unsigned DM_GETDEFID = 0x0380;           // answers makeLParam(id, DC_HASDEFID)
inline constexpr unsigned DM_SETDEFID = DM_GETDEFID + 1;  // wParam: id
inline constexpr unsigned DC_HASDEFID = 0x534B;

// Notification codes, in the high word of a WM_COMMAND's long parameter.
inline constexpr unsigned BN_CLICKED = 0;

inline constexpr unsigned EN_SETFOCUS = 0x0100;
inline constexpr unsigned EN_KILLFOCUS = 0x0200;
inline constexpr unsigned EN_CHANGE = 0x0300;
inline constexpr unsigned EN_MAXTEXT = 0x0501;

inline constexpr unsigned LBN_SELCHANGE = 1;
inline constexpr unsigned LBN_DBLCLK = 2;
inline constexpr unsigned LBN_SETFOCUS = 4;
inline constexpr unsigned LBN_KILLFOCUS = 5;

inline constexpr unsigned CBN_SELCHANGE = 1;
inline constexpr unsigned CBN_SETFOCUS = 3;
inline constexpr unsigned CBN_KILLFOCUS = 4;
inline constexpr unsigned CBN_DROPDOWN = 7;
inline constexpr unsigned CBN_CLOSEUP = 8;
inline constexpr unsigned CBN_SELENDOK = 9;
inline constexpr unsigned CBN_SELENDCANCEL = 10;

// A WM_COMMAND from an accelerator carries 1 in the notification word, a
// menu's carries 0.
inline constexpr unsigned CMD_FROM_MENU = 0;
inline constexpr unsigned CMD_FROM_ACCELERATOR = 1;

// The parts of a WM_COMMAND.
constexpr unsigned commandId(WParam wParam) { return static_cast<unsigned>(wParam & 0xFFFF); }
constexpr unsigned commandCode(LParam lParam) { return static_cast<unsigned>((lParam >> 16) & 0xFFFF); }
constexpr unsigned commandControl(LParam lParam) { return static_cast<unsigned>(lParam & 0xFFFF); }

inline constexpr int LB_OKAY = 0;
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;
inline constexpr int CB_OKAY = 0;
inline constexpr int CB_ERR = -1;
inline constexpr int CB_ERRSPACE = -2;

// Answers to WM_GETDLGCODE.
inline constexpr unsigned DLGC_WANTARROWS = 0x0001;
inline constexpr unsigned DLGC_WANTTAB = 0x0002;
inline constexpr unsigned DLGC_WANTALLKEYS = 0x0004;
inline constexpr unsigned DLGC_HASSETSEL = 0x0008;
inline constexpr unsigned DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr unsigned DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr unsigned DLGC_RADIOBUTTON = 0x0040;
inline constexpr unsigned DLGC_WANTCHARS = 0x0080;
inline constexpr unsigned DLGC_STATIC = 0x0100;
inline constexpr unsigned DLGC_BUTTON = 0x2000;

// Scroll requests (WM_HSCROLL, WM_VSCROLL) and scroll bars.
inline constexpr unsigned SB_LINEUP = 0;
inline constexpr unsigned SB_LINEDOWN = 1;
inline constexpr unsigned SB_PAGEUP = 2;
inline constexpr unsigned SB_PAGEDOWN = 3;
inline constexpr unsigned SB_THUMBPOSITION = 4;
inline constexpr unsigned SB_THUMBTRACK = 5;
inline constexpr unsigned SB_TOP = 6;
inline constexpr unsigned SB_BOTTOM = 7;
inline constexpr unsigned SB_ENDSCROLL = 8;
inline constexpr unsigned SB_LINELEFT = SB_LINEUP;
inline constexpr unsigned SB_LINERIGHT = SB_LINEDOWN;
inline constexpr unsigned SB_PAGELEFT = SB_PAGEUP;
inline constexpr unsigned SB_PAGERIGHT = SB_PAGEDOWN;
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;

// WM_ACTIVATE.
inline constexpr unsigned WA_INACTIVE = 0;
inline constexpr unsigned WA_ACTIVE = 1;
inline constexpr unsigned WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND.
inline constexpr unsigned SC_MASK = 0xFFF0;  // the low four bits are the layer's own
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned SC_KEYMENU = 0xF100;

// Mouse-message key bits.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;

// Button states (BM_GETSTATE), check states.
inline constexpr unsigned BST_UNCHECKED = 0;
inline constexpr unsigned BST_CHECKED = 1;
inline constexpr unsigned BST_INDETERMINATE = 2;
inline constexpr unsigned BST_PUSHED = 0x0004;
inline constexpr unsigned BST_FOCUS = 0x0008;

// Dialog and message-box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The id of a control nobody addresses (labels, frames).
inline constexpr int ID_NONE = -1;

// Key message long-parameter bits.
inline constexpr unsigned KF_ALTDOWN = 0x20000000u;
inline constexpr unsigned KF_WASDOWN = 0x40000000u;  // a key up: the key was down
inline constexpr unsigned KF_UP = 0x80000000u;       // a key up: the key goes up
inline constexpr unsigned KF_REPEAT_ONE = 1u;        // the repeat count of a single press
inline constexpr int KF_CHAR_SHIFT = 16;             // the character's bits
constexpr unsigned keyChar(LParam lParam) { return static_cast<unsigned>((lParam >> KF_CHAR_SHIFT) & 0xFF); }

}  // namespace usr
