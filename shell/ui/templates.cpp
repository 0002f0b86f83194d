// The dialog templates. Positions and sizes are dialog units: four across
// and eight down make a character cell at the standard scale; the main
// dialog fills the terminal and sets the scale for all of them.
#include "shell/ui/templates.h"

#include "platform/user/user.h"
#include "shell/ui/ids.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

// Lists with owner-drawn fixed-height entries that ask their parent about keys.
constexpr uint32_t PANE_LIST = LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | LBS_DISABLENOSCROLL;
// Labels that show paths and names: an '&' in them is a character.
constexpr uint32_t PATH_LABEL = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

constexpr DialogItem KVWMAIN_ITEMS[] = {
    icon("kvwIcon", ID_NONE, 7, 8, 18, 20),
    control("", ID_NONE, "static", SS_GRAYFRAME, 27, 5, 245, 25),
    ltext("", IDC_INSTRUCTIONS, 43, 7, 220, 22),
    ctext("", IDC_LEFT_ROLE, 27, 38, 50, 8),
    ctext("", IDC_RIGHT_ROLE, 201, 38, 50, 8),
    control("", IDC_DIRECTION, "button", BS_OWNERDRAW | WS_TABSTOP, 111, 38, 65, 11),
    comboBox(IDC_LEFT_FAMILY, 5, 51, 80, 24),
    comboBox(IDC_RIGHT_FAMILY, 194, 51, 80, 24),
    ltext("Directory: ", IDC_LEFT_DIR_LABEL, 5, 66, 95, 7, PATH_LABEL),
    ltext("Directory: ", IDC_RIGHT_DIR_LABEL, 179, 66, 95, 7, PATH_LABEL),
    listBox(IDC_LEFT_DIRS, 5, 75, 95, 40, PANE_LIST),
    listBox(IDC_RIGHT_DIRS, 179, 75, 95, 40, PANE_LIST),
    control("", IDC_DIR_ARROW, "button", BS_OWNERDRAW | WS_DISABLED, 102, 106, 75, 25),
    ltext("Files:", IDC_LEFT_FILES_LABEL, 5, 119, 35, 8),
    ltext("Files:", IDC_RIGHT_FILES_LABEL, 179, 119, 29, 8),
    rtext("", IDC_LEFT_STATUS, 44, 119, 54, 8, SS_NOPREFIX),
    rtext("", IDC_RIGHT_STATUS, 218, 119, 54, 8, SS_NOPREFIX),
    listBox(IDC_LEFT_FILES, 5, 128, 95, 56, PANE_LIST | LBS_EXTENDEDSEL),
    listBox(IDC_RIGHT_FILES, 179, 128, 95, 56, PANE_LIST | LBS_EXTENDEDSEL),
    pushButton("", IDC_LEFT_BUTTON, 25, 190, 54, 10),
    pushButton("", IDC_RIGHT_BUTTON, 198, 190, 54, 10),
    defPushButton("", IDC_COPY, 110, 189, 60, 12, WS_DISABLED),
    radioButton("", IDC_MODE_CONVERT, 74, 203, 55, 12, WS_GROUP | WS_TABSTOP),
    radioButton("", IDC_MODE_AS_IS, 144, 203, 64, 12),
};
constexpr DialogTemplate KVWMAIN{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_FILLSCREEN,
                                 // clang-format off
                                 6, 7, 278, 219,
                                 "Kalvex 2.5 for Windows", MAIN_CLASS, MAIN_MENU, "MS Sans Serif", 10,
                                 // clang-format on
                                 KVWMAIN_ITEMS};

constexpr uint32_t MODAL = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The version line is the log's, filled in when the box opens.
constexpr DialogItem ABOUT_ITEMS[] = {
    icon("kvwIcon", ID_NONE, 8, 8, 18, 20),
    ltext("Kalvex 2.5 for Windows", ID_NONE, 36, 8, 132, 8),
    ltext("", IDC_ABOUT_VERSION, 36, 20, 132, 8),
    ltext("Copies and converts documents, spreadsheets and databases "
          "between PC disks and Macintosh disks.",
          ID_NONE, 8, 36, 160, 24),
    defPushButton("OK", IDOK, 68, 68, 40, 14),
};
constexpr DialogTemplate ABOUT{MODAL,           40, 40,         176, 90, "About Kalvex", nullptr, nullptr,
                               "MS Sans Serif", 8,  ABOUT_ITEMS};

constexpr DialogItem FMTPREF_ITEMS[] = {
    ltext("Please select preferred result formats so that a conversion path can be selected "
          "automatically.",
          IDC_PREF_TEXT, 10, 11, 192, 23),
    ltext("For Conversions to:", ID_NONE, 11, 47, 84, 10),
    comboBox(IDC_PREF_GROUP, 100, 47, 102, 40),
    ltext("Word Processing", ID_NONE, 11, 67, 84, 10),
    comboBox(IDC_PREF_WP, 100, 67, 102, 80),
    ltext("Spreadsheets", ID_NONE, 11, 87, 84, 10),
    comboBox(IDC_PREF_SS, 100, 87, 102, 80),
    ltext("Databases", ID_NONE, 11, 108, 84, 10),
    comboBox(IDC_PREF_DB, 100, 108, 102, 80),
    ltext("Graphics", ID_NONE, 11, 128, 84, 10),
    comboBox(IDC_PREF_GR, 100, 128, 102, 80),
    ltext("Copy As Is", ID_NONE, 11, 148, 84, 10),
    comboBox(IDC_PREF_AS_IS, 100, 148, 102, 40),
    defPushButton("&OK", IDOK, 47, 172, 34, 15),
    pushButton("&Cancel", IDCANCEL, 130, 172, 34, 15),
};
constexpr DialogTemplate FMTPREF{MODAL,           68, 26,           212, 196, "Destination Formats", nullptr, nullptr,
                                 "MS Sans Serif", 8,  FMTPREF_ITEMS};

// Each group box follows its buttons, so that the buttons lie above it.
constexpr DialogItem FILECTL_ITEMS[] = {
    radioButton("&Prompt me to assign file names", IDC_FC_PROMPT, 14, 16, 128, 10, WS_GROUP | WS_TABSTOP),
    radioButton("Use &default file names", IDC_FC_DEFAULT_NAMES, 14, 28, 128, 10),
    groupBox("For new file names:", ID_NONE, 7, 4, 139, 38, WS_GROUP),
    radioButton("&Notify me, I will resolve conflicts", IDC_FC_NOTIFY, 14, 60, 128, 10, WS_GROUP | WS_TABSTOP),
    radioButton("&Resolve conflicts in the program", IDC_FC_RESOLVE, 14, 72, 128, 10),
    checkBox("Ok to over&write files", IDC_FC_OVERWRITE, 24, 84, 118, 10, WS_GROUP),
    groupBox("In case of file name conflicts:", ID_NONE, 7, 48, 139, 52, WS_GROUP),
    radioButton("S&top and notify me", IDC_FC_STOP, 14, 118, 128, 10, WS_GROUP | WS_TABSTOP),
    radioButton("S&kip the file and continue", IDC_FC_SKIP, 14, 130, 128, 10),
    groupBox("In case of conversion errors:", ID_NONE, 7, 106, 139, 38, WS_GROUP),
    defPushButton("&OK", IDOK, 24, 158, 40, 14, WS_GROUP),
    pushButton("&Cancel", IDCANCEL, 89, 158, 40, 14),
};
constexpr DialogTemplate FILECTL{
    MODAL, 60, 20, 153, 181, "File Naming & Controls", nullptr, nullptr, "MS Sans Serif", 8, FILECTL_ITEMS};

constexpr DialogItem GROPTIONS_ITEMS[] = {
    radioButton("Include Embedded Graphics", IDC_GR_INCLUDE, 14, 18, 116, 10, WS_GROUP | WS_TABSTOP),
    radioButton("Skip Embedded Graphics", IDC_GR_SKIP, 14, 32, 116, 10),
    groupBox("Embedded Graphics Options:", ID_NONE, 7, 4, 128, 46, WS_GROUP),
    defPushButton("OK", IDOK, 18, 66, 44, 14, WS_GROUP),
    pushButton("Cancel", IDCANCEL, 80, 66, 44, 14),
};
constexpr DialogTemplate GROPTIONS{MODAL,          68, 50, 142, 92, "Graphics", nullptr, nullptr, "MS Sans Serif", 8,
                                   GROPTIONS_ITEMS};

constexpr DialogItem VIEWLOG_ITEMS[] = {
    control("", IDC_LOG_VIEW, LOG_CLASS, WS_BORDER | WS_VSCROLL | WS_TABSTOP, 10, 4, 260, 148),
    defPushButton("&Continue", IDOK, 112, 158, 50, 14),
};
constexpr DialogTemplate VIEWLOG{MODAL,           2, 10,           274, 180, "Kalvex Log", nullptr, nullptr,
                                 "MS Sans Serif", 8, VIEWLOG_ITEMS};

constexpr DialogItem DELETE_ITEMS[] = {
    control("", IDC_DEL_CAUTION, "button", BS_OWNERDRAW | WS_DISABLED, 8, 8, 16, 16),
    ltext("Are you sure you want to delete the selected files.", IDC_DEL_TEXT, 32, 8, 140, 24),
    defPushButton("OK", IDOK, 36, 44, 44, 14),
    pushButton("Cancel", IDCANCEL, 100, 44, 44, 14),
};
constexpr DialogTemplate DELETE_DLG{MODAL,           60, 60,          180, 66, "Confirm Deletion", nullptr, nullptr,
                                    "MS Sans Serif", 8,  DELETE_ITEMS};

constexpr DialogItem CREATESUB_ITEMS[] = {
    {"", IDC_SUB_CURRENT, "edit", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_VISIBLE, 8, 6, 184, 10},
    ltext("&Name:", ID_NONE, 8, 24, 28, 10),
    editText(IDC_SUB_NAME, 40, 24, 120, 10),
    defPushButton("OK", IDOK, 40, 48, 44, 14),
    pushButton("Cancel", IDCANCEL, 116, 48, 44, 14),
};
constexpr DialogTemplate CREATESUB{
    MODAL, 40, 60, 200, 70, "Create Subdirectory", nullptr, nullptr, "MS Sans Serif", 8, CREATESUB_ITEMS};

constexpr DialogItem FORMATMAC_ITEMS[] = {
    ltext("Disk in:", ID_NONE, 8, 8, 36, 10),
    ltext("", IDC_FMT_DRIVE, 48, 8, 80, 10),
    ltext("&Label:", ID_NONE, 8, 22, 36, 10),
    editText(IDC_FMT_LABEL, 48, 22, 120, 10),
    ltext("", IDC_FMT_STATUS1, 8, 40, 184, 10, SS_NOPREFIX),
    ltext("", IDC_FMT_STATUS2, 8, 52, 184, 10, SS_NOPREFIX),
    defPushButton("OK", IDOK, 40, 70, 44, 14),
    pushButton("Cancel", IDCANCEL, 116, 70, 44, 14),
};
constexpr DialogTemplate FORMATMAC{
    MODAL, 40, 50, 200, 92, "Format Mac Disk", nullptr, nullptr, "MS Sans Serif", 8, FORMATMAC_ITEMS};

constexpr DialogItem READMACDISK_ITEMS[] = {
    control("", IDC_READMAC_BAR, STATUS_CLASS, 0, 10, 10, 180, 24),
};
// clang-format off
constexpr DialogTemplate READMACDISK{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 40, 60, 200, 44,
                                     "Reading Macintosh Disk", nullptr, nullptr, "MS Sans Serif", 8,
                                     // clang-format on
                                     READMACDISK_ITEMS};

}  // namespace

const DialogTemplate& uiMainTemplate() { return KVWMAIN; }

void uiRegisterTemplates() {
  registerDialog(DLG_MAIN, KVWMAIN);
  registerDialog(DLG_ABOUT, ABOUT);
  registerDialog(DLG_FMTPREF, FMTPREF);
  registerDialog(DLG_FILECTL, FILECTL);
  registerDialog(DLG_GROPTIONS, GROPTIONS);
  registerDialog(DLG_VIEWLOG, VIEWLOG);
  registerDialog(DLG_DELETE, DELETE_DLG);
  registerDialog(DLG_CREATESUB, CREATESUB);
  registerDialog(DLG_FORMATMAC, FORMATMAC);
  registerDialog(DLG_READMACDISK, READMACDISK);
}
