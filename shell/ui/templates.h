// The dialog templates of the main window and its dialogs, in code.
#pragma once

// Template names, as the windows open them.
inline constexpr const char* DLG_MAIN = "KvwMain";
inline constexpr const char* DLG_ABOUT = "AboutBox";
inline constexpr const char* DLG_FMTPREF = "FmtPref";
inline constexpr const char* DLG_FILECTL = "FileCtlPref";
inline constexpr const char* DLG_GROPTIONS = "GrOptions";
inline constexpr const char* DLG_VIEWLOG = "ViewLog";
inline constexpr const char* DLG_DELETE = "Delete";
inline constexpr const char* DLG_CREATESUB = "CreateSub";
inline constexpr const char* DLG_FORMATMAC = "FormatMac";
inline constexpr const char* DLG_READMACDISK = "ReadMacDisk";

void uiRegisterTemplates();

namespace usr {
struct DialogTemplate;
}
// The main window's template, whose places the layout starts from.
const usr::DialogTemplate& uiMainTemplate();
