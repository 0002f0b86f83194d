// Window, class and control styles.
#pragma once
#include <cstdint>

namespace usr {

// Window styles (high bits), shared by every class.
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000u;
inline constexpr uint32_t WS_POPUP = 0x80000000u;
inline constexpr uint32_t WS_CHILD = 0x40000000u;
inline constexpr uint32_t WS_VISIBLE = 0x20000000u;
inline constexpr uint32_t WS_DISABLED = 0x10000000u;
// a frame on a window, brackets on a one-line control
inline constexpr uint32_t WS_BORDER = 0x08000000u;
inline constexpr uint32_t WS_DLGFRAME = 0x04000000u;
inline constexpr uint32_t WS_CAPTION = 0x0C000000u;      // a frame with the title in its top line
inline constexpr uint32_t WS_SYSMENU = 0x02000000u;      // a close box in the caption
inline constexpr uint32_t WS_MINIMIZEBOX = 0x01000000u;  // accepted; drawn as nothing
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00800000u;
inline constexpr uint32_t WS_THICKFRAME = 0x00400000u;
inline constexpr uint32_t WS_VSCROLL = 0x00200000u;
inline constexpr uint32_t WS_HSCROLL = 0x00100000u;
inline constexpr uint32_t WS_GROUP = 0x00080000u;  // the first control of a group
inline constexpr uint32_t WS_TABSTOP = 0x00040000u;
inline constexpr uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Dialog styles (low bits of a dialog's style).
inline constexpr uint32_t DS_MODALFRAME = 0x0001u;
inline constexpr uint32_t DS_SETFONT = 0x0002u;   // accepted; every font is the cell font
inline constexpr uint32_t DS_ABSALIGN = 0x0004u;  // the position is on the screen, not in the owner
inline constexpr uint32_t DS_CENTER = 0x0008u;
// The dialog fills the terminal; its size in dialog units sets how many
// pixels a dialog unit takes, for every dialog of the program.
inline constexpr uint32_t DS_FILLSCREEN = 0x0010u;

// Class styles.
// Accepted: a window repaints whole when its size changes anyway.
inline constexpr uint32_t CS_VREDRAW = 0x0001u;
inline constexpr uint32_t CS_HREDRAW = 0x0002u;
inline constexpr uint32_t CS_DBLCLKS = 0x0004u;  // the class gets WM_LBUTTONDBLCLK

// Static controls: the kind in the low bits.
inline constexpr uint32_t SS_LEFT = 0x00u;  // word-wrapped
inline constexpr uint32_t SS_CENTER = 0x01u;
inline constexpr uint32_t SS_RIGHT = 0x02u;
inline constexpr uint32_t SS_ICON = 0x03u;  // the text names the picture
inline constexpr uint32_t SS_BLACKRECT = 0x04u;
inline constexpr uint32_t SS_GRAYRECT = 0x05u;
inline constexpr uint32_t SS_WHITERECT = 0x06u;
inline constexpr uint32_t SS_BLACKFRAME = 0x07u;
inline constexpr uint32_t SS_GRAYFRAME = 0x08u;
inline constexpr uint32_t SS_WHITEFRAME = 0x09u;
inline constexpr uint32_t SS_SIMPLE = 0x0Bu;
inline constexpr uint32_t SS_LEFTNOWORDWRAP = 0x0Cu;
inline constexpr uint32_t SS_TYPEMASK = 0x1Fu;
inline constexpr uint32_t SS_NOPREFIX = 0x80u;  // '&' is a character, not a mnemonic

// Buttons: the kind in the low bits.
inline constexpr uint32_t BS_PUSHBUTTON = 0x00u;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x01u;
inline constexpr uint32_t BS_CHECKBOX = 0x02u;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x03u;
inline constexpr uint32_t BS_RADIOBUTTON = 0x04u;
inline constexpr uint32_t BS_3STATE = 0x05u;
inline constexpr uint32_t BS_AUTO3STATE = 0x06u;
inline constexpr uint32_t BS_GROUPBOX = 0x07u;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x09u;
inline constexpr uint32_t BS_OWNERDRAW = 0x0Bu;
inline constexpr uint32_t BS_TYPEMASK = 0x0Fu;
inline constexpr uint32_t BS_LEFTTEXT = 0x20u;

// Edit controls (single line).
inline constexpr uint32_t ES_LEFT = 0x00u;
inline constexpr uint32_t ES_CENTER = 0x01u;
inline constexpr uint32_t ES_RIGHT = 0x02u;
inline constexpr uint32_t ES_UPPERCASE = 0x08u;
inline constexpr uint32_t ES_LOWERCASE = 0x10u;
inline constexpr uint32_t ES_PASSWORD = 0x20u;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x80u;
inline constexpr uint32_t ES_READONLY = 0x800u;

// List boxes.
inline constexpr uint32_t LBS_NOTIFY = 0x0001u;  // LBN_ notifications to the parent
inline constexpr uint32_t LBS_SORT = 0x0002u;
inline constexpr uint32_t LBS_MULTIPLESEL = 0x0008u;
inline constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010u;
inline constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x0020u;
inline constexpr uint32_t LBS_HASSTRINGS = 0x0040u;  // implied without owner drawing
inline constexpr uint32_t LBS_USETABSTOPS = 0x0080u;
inline constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100u;  // accepted: rows are whole anyway
inline constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x0400u;
inline constexpr uint32_t LBS_EXTENDEDSEL = 0x0800u;
inline constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000u;  // the scroll bar is always shown
inline constexpr uint32_t LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Combo boxes: only the drop-down list kind.
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x0003u;
inline constexpr uint32_t CBS_SORT = 0x0100u;
inline constexpr uint32_t CBS_HASSTRINGS = 0x0200u;

// Scroll-bar controls.
inline constexpr uint32_t SBS_HORZ = 0x0000u;
inline constexpr uint32_t SBS_VERT = 0x0001u;

}  // namespace usr
