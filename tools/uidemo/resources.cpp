// The demo's dialog templates, menu, accelerators and strings.
#include "tools/uidemo/resources.h"

#include "platform/user/user.h"
#include "tools/uidemo/demo.h"

namespace uidemo {

using namespace usr;

namespace {

// Laid out on a grid of 4 x 8 dialog units, one character cell at the
// standard scale.
constexpr DialogItem MAIN_ITEMS[] = {
    icon("kvwIcon", IDC_ICON, 4, 0, 16, 24),
    control("", ID_NONE, "static", SS_GRAYFRAME, 24, 0, 360, 24),
    ctext("Every control kind of the windowing layer", IDC_TITLE, 28, 8, 352, 8),
    ltext("Left text", ID_NONE, 4, 32, 80, 8),
    ctext("Centred text", ID_NONE, 88, 32, 96, 8),
    rtext("Right text", ID_NONE, 188, 32, 80, 8),
    ltext("&Name:", ID_NONE, 4, 48, 32, 8),
    editText(IDC_NAME, 36, 48, 80, 8),
    autoCheckBox("&Bold", IDC_BOLD, 4, 64, 56, 8),
    checkBox("&Italic", IDC_ITALIC, 64, 64, 56, 8),
    groupBox("Alignment", ID_NONE, 4, 80, 116, 40),
    autoRadioButton("&Left", IDC_LEFT, 12, 88, 80, 8, WS_GROUP | WS_TABSTOP),
    autoRadioButton("&Centre", IDC_CENTRE, 12, 96, 80, 8),
    autoRadioButton("&Right", IDC_RIGHT, 12, 104, 80, 8),
    ltext("Famil&y:", ID_NONE, 4, 128, 36, 8, WS_GROUP),
    comboBox(IDC_FAMILY, 40, 128, 80, 40),
    ltext("&Value:", ID_NONE, 4, 144, 32, 8),
    scrollBar(IDC_VALUE, 36, 144, 64, 8, SBS_HORZ | WS_TABSTOP),
    rtext("0", IDC_VALUE_TEXT, 104, 144, 16, 8),
    control("Change Direction", IDC_DIRECTION, "button", BS_OWNERDRAW | WS_TABSTOP, 4, 160, 84, 8),
    control("", IDC_ARROW, "button", BS_OWNERDRAW | WS_DISABLED, 92, 160, 32, 8),
    ltext("Fr&uit:", ID_NONE, 128, 48, 80, 8),
    listBox(IDC_FRUIT, 128, 56, 80, 64, LBS_SORT),
    ltext("Fil&es:", ID_NONE, 216, 48, 80, 8),
    listBox(IDC_FILES, 216, 56, 80, 80,
            LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_DISABLENOSCROLL),
    ltext("Forma&ts:", ID_NONE, 304, 48, 80, 8),
    listBox(IDC_FORMATS, 304, 56, 80, 80, LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_DISABLENOSCROLL),
    control("Ready", IDC_STATUS, "static", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 128, 152, 196, 8),
    rtext("00:00", IDC_CLOCK, 324, 152, 60, 8),
    defPushButton("&Modal...", IDC_MODAL, 4, 176, 56, 8),
    pushButton("&Job", IDC_JOB, 64, 176, 48, 8),
    pushButton("&Ask...", IDC_ASK, 116, 176, 56, 8),
    pushButton("&Open...", IDC_OPEN, 176, 176, 56, 8),
    pushButton("E&xit", IDC_EXIT, 236, 176, 48, 8),
};

// 384 x 192 units at 4 x 8 to a cell make a client area of 96 x 24 cells; the frame, caption and
// menu bar bring the window to the 98 x 27 that the picture test uses. The class and the menu are
// found by name, so DEMO_CLASS and "UIDEMOMENU" must both be registered before this dialog is
// made.
constexpr DialogTemplate MAIN_DIALOG{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_FILLSCREEN,
                                     0,
                                     0,
                                     384,
                                     192,
                                     "Kalvex Windowing Demo",
                                     DEMO_CLASS,
                                     "UIDEMOMENU",
                                     "MS Sans Serif",
                                     8,
                                     MAIN_ITEMS};

// The title label must stay just before the edit, as a label's mnemonic focuses the control after
// it. OK is the default button, so Enter takes it even from the check box, and IDCANCEL answers
// Escape.
constexpr DialogItem SETTINGS_ITEMS[] = {
    ltext("&Title:", ID_NONE, 8, 8, 36, 8),
    editText(IDC_SET_TITLE, 44, 8, 148, 8),
    autoCheckBox("&Upper case", IDC_SET_UPPER, 8, 24, 100, 8),
    pushButton("&Nested...", IDC_SET_NESTED, 8, 40, 60, 8),
    defPushButton("OK", IDOK, 80, 56, 48, 8),
    pushButton("Cancel", IDCANCEL, 140, 56, 52, 8),
};

// The two null names ask for the standard dialog class and for no menu. 200 x 72 units are 50 x 9
// cells at the standard scale.
constexpr DialogTemplate SETTINGS_DIALOG{WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                         40,
                                         40,
                                         200,
                                         72,
                                         "Settings",
                                         nullptr,
                                         nullptr,
                                         "MS Sans Serif",
                                         8,
                                         SETTINGS_ITEMS};

// Interrupt carries IDCANCEL so that Escape pauses the job too. Its text changes to "&Continue"
// while the job is paused, so C must stay free in this dialog. The bar is 144 units, 36 cells: two
// go to its brackets and 34 show the progress.
constexpr DialogItem JOB_ITEMS[] = {
    ctext("Working through the job ...", ID_NONE, 4, 8, 152, 8),
    control("", IDC_JOB_BAR, BAR_CLASS, 0, 8, 24, 144, 8),
    pushButton("&Interrupt", IDCANCEL, 16, 40, 56, 8),
    pushButton("&Stop", IDC_JOB_STOP, 88, 40, 56, 8),
};

// An x of 112 centres the dialog across the main one: (384 - 160) / 2. BAR_CLASS must be
// registered before this template is used, or its bar has no class to be made from.
constexpr DialogTemplate JOB_DIALOG{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                    112,
                                    48,
                                    160,
                                    56,
                                    "Job In Progress",
                                    nullptr,
                                    nullptr,
                                    "MS Sans Serif",
                                    8,
                                    JOB_ITEMS};

// Open, Ask and Exit use the ids of the push buttons, so a menu choice and a button press arrive
// as the same command.
constexpr MenuItemResource FILE_ITEMS[] = {
    {IDC_OPEN, "&Open ..."}, {IDC_ASK, "&Ask ..."}, MENU_SEPARATOR, {IDC_EXIT, "E&xit"}};
// Sound starts without a check mark and gets one at run time. MF_GRAYED bars the second item from
// the mouse, its letter, Enter and the F2 accelerator alike.
constexpr MenuItemResource SETTINGS_MENU_ITEMS[] = {
    {CMD_SOUND, "&Sound"}, {CMD_GREYED, "&Greyed item", MF_GRAYED}, {IDC_MODAL, "&Modal ..."}};
constexpr MenuItemResource HELP_ITEMS[] = {{CMD_HELP, "&Topics"}, MENU_SEPARATOR, {CMD_ABOUT, "&About ..."}};
// The letters F, S and H must differ from the mnemonics of the main dialog's controls, since Alt
// with a letter serves both. The order counts as well: the tests reach Settings with one Right
// from File.
constexpr MenuPopupResource MENU[] = {{"&File", FILE_ITEMS}, {"&Settings", SETTINGS_MENU_ITEMS}, {"&Help", HELP_ITEMS}};

// With FVIRTKEY the key is a virtual key code, which for a letter is its upper-case character, so
// 'Q' with FCONTROL means Ctrl+Q whatever the shift state of the text. F2 leads to the greyed
// command to show that an accelerator cannot run a greyed item.
constexpr AccelResource ACCELERATORS[] = {
    {FVIRTKEY, VK_F1, CMD_HELP},
    {FVIRTKEY | FCONTROL, 'Q', IDC_EXIT},
    {FVIRTKEY, VK_F2, CMD_GREYED},
};

// The main dialog's status line has its own "Ready" in the template, so a change to STR_READY must
// be made there too.
constexpr StringResource STRINGS[] = {
    {STR_READY, "Ready"},
    {STR_ASK, "Save the changes to the demo?"},
    {STR_ABOUT, "The windowing layer of Kalvex, on a terminal."},
};

}  // namespace

// Must run before a dialog is made, because templates and menus are looked up by the names given
// here.
void registerResources() {
  registerDialog("UIDEMO", MAIN_DIALOG);
  registerDialog("SETTINGS", SETTINGS_DIALOG);
  registerDialog("JOBDLG", JOB_DIALOG);
  // The name must equal the menu name in MAIN_DIALOG.
  registerMenu("UIDEMOMENU", MENU);
  registerAccelerators("UIDEMOACC", ACCELERATORS);
  // Strings have no table name: their ids alone tell them apart, so they must be unique.
  registerStrings(STRINGS);
}

}  // namespace uidemo
