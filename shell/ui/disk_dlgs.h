// The file and disk dialogs: Confirm Deletion, Create Subdirectory, Format
// Mac Disk, and Reading Macintosh Disk, which stages a Macintosh file in
// $$qx2 for identification.
#pragma once
#include <cstdint>

#include "framework/reader/conversion_block.h"
#include "platform/user/types.h"

class DriveItem;

usr::LResult DELETEDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
usr::LResult CREATESUBDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
usr::LResult FORMATMACDLG(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
usr::LResult READMACDISK(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
extern "C" int16_t XLRMSTATUS(ConversionBlock* block, int16_t percent);

// Formats the floppy of DOS drive d (1 = A:) through FmtMac.DLL: 1 done,
// 0 failed, -1 no formatter.
int xferFormatMacDisk(int drive, const char* label, usr::Wnd dlg);
// The destination pane's first high-density drive whose floppy neither
// pane uses: its drive number, or 0; the item itself, or null.
int fmtFindFormatDrive();
DriveItem* fmtFindFormatItem();

// Identifies currentFile of the source pane against the Source Formats
// (a Macintosh compound file is staged through Reading Macintosh Disk):
// 1, or -1 when the file cannot be opened or yields no bytes.
int uiIdentifyCurrentFile();
