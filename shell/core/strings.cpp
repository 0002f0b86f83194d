#include "shell/core/strings.h"

#include <algorithm>

namespace {

// Sorted by number; the lookup relies on it.
constexpr ShellString SHELL_STRINGS[] = {
    // Messages, captions and labels.
    {10002, "Select a Destination Format for the conversion of the file "},
    {10003, "Kalvex Log File"},
    {10004, "Version 2.53"},
    {10005, "&Copy && Convert"},
    {10006, "  &Copy As Is  "},
    {10009, "Copy && Con&vert"},
    {10010, "Copy &As Is (Binary)"},
    {10011, "Macintosh Files"},
    {10012, "IBM PC Files "},
    {10013, "Copy &As Is (Text)"},
    {10015, "Conversion Complete"},
    {10016, "Cancelled by User"},
    {10017, "Conversion Failed (Error Code = %d)"},
    {10018, "Copying %s - %s"},
    {10019, "Converting %s - %s"},
    {10020, "To %s - %s"},
    {10021, "Error (%d)"},
    {10022, "Disk Full on Drive %s"},
    {10024, "Disk Write protected on drive %s"},
    {10025, "The Reader for %s is missing or damaged"},
    {10026, "The Writer for %s is missing or damaged"},
    {10027, "The %s to %s translator is missing or damaged"},
    {10028, "The Reader for %s is not installed"},
    {10029, "The Writer for %s is not installed"},
    // The three instruction lines over the panes: 10030 + 10031 + 10032 in
    // the Copy & Convert mode, 10030 + 10031 + 10033 in the Copy As Is mode.
    {10030, "Select the files to copy in the Source pane, and the\n"},
    {10031, "directory or disk they go to in the Destination pane.\n"},
    {10032, "Then press Copy && Convert to give them a new format."},
    {10033, "Then press Copy As Is to copy them unchanged."},
    {10034, "&Select All Files"},
    {10035, "Create Director&y"},
    {10036, "Change Direction"},
    {10037, "Source"},
    {10038, "Destination"},
    {10039, "Program has been moved from previously entered location"},
    {10040, "All data on the disk will be erased.  Are you sure you want to format the disk ?"},
    {10042, "Please wait while Kalvex deletes the mac file(s) you have selected."},
    // KV.INI's names (the "Auto Launch" section shares its number with the
    // auto-launch texts that follow it).
    {10045, "Preferences"},
    {10046, "Auto Launch"},
    {10047, "Auto Launch Failure"},
    {10048, "Applications\246*.EXE; *.COM\246\246-"},
    {10049, "Locate Application"},
    {10050, "Cannot find "},
    {10051, "File Control"},
    {10052, "Direction"},
    {10053, "Graphics Options"},
    {10054, "Mac Preferred Formats"},
    {10055, "PC Preferred Formats"},
    {10056, "Left Path"},
    {10057, "Right Path"},
    {10058, "Status"},
    {10059, "Prompt for New Name"},
    {10060, "Notify on Conflict"},
    {10061, "OK to Overwrite"},
    {10062, "Stop on Errors"},
    {10063, "Session"},
    {10064, "WP Format ID"},
    {10065, "SS Format ID"},
    {10066, "DB Format ID"},
    {10067, "GR Format ID"},
    {10068, "WP Program"},
    {10069, "SS Program"},
    {10070, "DB Program"},
    {10071, "GR Program"},
    {10072, "Depth"},
    {10073, "level"},
    {10074, "Saved"},
    {10075, "Last"},
    {10076, "Yes"},
    {10077, "No"},
    {10078, "Left to Right"},
    {10079, "Right to Left"},
    {10080, "On"},
    {10081, "Off"},
    {10082, "NONE"},
    {10083, "Left Files"},
    {10084, "Right Files"},
    {10085, "Mac Disk Error"},
    {10086, "Disk Error"},
    {10087, "Source Formats"},
    {10088, "Macintosh Files"},
    {10089, "IBM PC Files"},
    {10092, "Converting..."},
    {10093, "Directory: "},
    {10094, "None"},
    {10095, "Reading File from Macintosh Disk ..."},
    {10096, "Creating File on Macintosh Disk ..."},
    {10097, "Writing File to Macintosh Disk ..."},
    {10098, "Current Directory: "},
    {10099, "Preparing Drive for Formatting ..."},
    {10100, "Writing Directory Information ..."},
    {10101, "Verifying Directory Information ..."},
    {10102, "Source Format:"},
    {10103, "Destination Format:"},
    {10104, "The log %s cannot be written: what this session does is not logged."},
    {10105, "Kalvex Log"},
    {10106, "Word-processing writers and graphics converters (not part of Kalvex) not installed: %s"},
    {10107, "%s (%d times)"},
    {10108, "and %d other warnings"},
    {10109, "Conversion "},
    {10110, " of "},
    {10111, "&Interrupt"},
    {10112, "&Continue"},
    {10113, "&Change"},
    {10114, "Drives"},
    {10115, "B avail"},

    // Pane and disk errors (11000 + n).
    {11001, "Only one mac disk may be used at a time."},
    {11002, "A mac disk may not be open in both the Source and Destination."},
    {11003,
     "There are no available high density drives to format a mac disk.  Remove the disk from the Source and retry."},
    {11004, "There is no disk in the drive."},
    {11005, "The disk cannot be read.  It may be unformatted or a low density mac disk."},
    {11006, "The disk cannot be read.  Either it is empty, or the disk is not formatted."},
    {11007, "You must be at the drives level at the destination to format a mac disk."},
    {11010, "Select files to delete from the Source."},
    {11011, "Illegal directory name."},
    {11012, "Name already exists."},
    {11013, "All the data on the disk will be erased, are you sure you want to format the disk ?"},
    {11014, "Illegal mac disk label."},
    {11015, "The file name chosen conflicts with another directory/folder.  Choose another file name."},
    {11016, "Cannot find mac format routine, please call Tessvan technical support for assistance."},
    {11017, "Please confirm that the disk is a high density disk and it is not write protected."},
    {11018, "File Delete Failed"},
    {11019, "Create Directory Failed"},
    {11020, "Disk is Write Protected."},
    {11021, "You cannot create a diretory from the drives level. "},
    {11022, "Disk is Write Protected."},
    {11023, "Enter a directory name."},
    {11024, "Source file cannot be opened."},
    {11025, "Original disk must be already a high density PC formatted disk.  See the On-line help for details."},
    {11026, "Path length to long.  Path must be 64 characters or less."},
    {11028, "Disk may be write protected."},
    {11029, "Create Directory Failed"},
    {11030, "Disk may be write protected."},
    {11031, "File Delete Failed."},
    {11032, "The destination file is currently in use or marked as read-only."},
    {11033, "Disk may be write protected."},
    {11034, "%s is no longer there: it was moved or deleted after the list was read."},
    {11035,
     "%s is no longer in the destination directory: it was moved or deleted after the list was read.  The list "
     "now shows the directory as it is."},
    {11036, "Select the files to copy in the Source file list first."},
    {11037, "Open the directory or disk the results go to in the Destination pane first."},
    {11038, "%s is not a regular file (a pipe, a device or a folder): only files are converted or copied."},
    {11967,
     "Unable to create OLE file.  Destination drive may be full or write protected.  Please try a different "
     "destination drive."},

    // Result-code texts (12000 + |code|).
    {12000, "An internal error (code = %d) has occurred, Please contact Tessvan."},
    {12001, "Mac Disk Read Error."},
    {12002, "Mac Disk Write Error."},
    {12006, "Not enough room on mac disk."},
    {12034, "Sorry, the disk is full."},
    {12043, "Sorry, the file or directory was not found."},
    {12044, "Sorry, the disk is write-protected."},
    {12045, "Sorry, file is locked or encypted."},
    {12054, "Sorry, access to the file or directory was denied."},
    {12108, "Sorry, insufficient memory available."},
    {12208, "Sorry, the file may be damaged or incomplete."},
    {12406, "Sorry, can't read/write the Macintosh disk."},
    {13000, "Sorry, the document nests its parts deeper than the converter can follow."},
    {13008,
     "Sorry, the document is too large: its intermediate file would pass 2 GB, or its result cannot hold it all."},
    // The driver's refusals that keep a source or a user's file whole.
    {13010, "The result would be written over its own source.  Choose another name or directory."},
    {13011, "The working files cannot be made in the TEMP directory."},
    {13012, "The result name is not a file name."},
    {13013, "No converter of this kind reads the source format or writes the result format."},

    // Default program command lines (auto launch appends the result's path).
    {14000, "C:\\CLWORKS\\CLWORKS.EXE "},
    {14001, "C:\\WINWORD\\WINWORD.EXE "},
    {14005, "C:\\WPWIN\\WPWIN.EXE "},
    {14008, "C:\\MSWORKS\\MSWORKS.EXE "},
    {14010, "C:\\AMIPRO\\AMIPRO.EXE "},
    {14012, "C:\\EXCEL\\EXCEL.EXE "},
    {14014, "C:\\FOXPRO\\FOXPRO.EXE "},
    {14016, "C:\\XPRESS\\XPRESS.EXE "},
    {14017, "C:\\POWERPNT\\POWERPNT.EXE  "},
    {14018, "C:\\MAKER\\MAKER.EXE "},
    {14019, "C:\\PM4\\PM4.EXE "},
    {14020, "C:\\WPWIN60\\WPWIN.EXE"},
    {14021, "C:\\WINWORD\\WINWORD.EXE"},

    // Format names.
    {15000, "MacWrite Pro 1.0, 1.5"},
    {15001, "MacWrite II"},
    {15002, "Word 4.0"},
    {15003, "Word 5.0, 5.1"},
    {15004, "Word 5.1"},
    {15005, "WordPerfect 2.0"},
    {15006, "WordPerfect 2.1"},
    {15007, "MS Works 2.0"},
    {15008, "WordPerfect 3.0, 3.1"},
    {15009, "MS Works 3.0"},
    {15010, "ClarisWorks Mac 1.0"},
    {15011, "ClarisWorks Mac 2.0"},
    {15015, "Word for Windows 2.0"},
    {15016, "Word for DOS 5.5"},
    {15017, "WordPerfect 5.0"},
    {15018, "WordPerfect 5.1"},
    {15019, "WordPerfect Windows 5.x"},
    {15020, "WordPerfect 6.0, 6.1"},
    {15021, "WordStar 6.0"},
    {15022, "MS Works for DOS 2.0, 3.0"},
    {15023, "MS Works for Windows 2.0"},
    {15024, "MS Works for Windows 3.0"},
    {15025, "MultiMate 3.2"},
    {15026, "MultiMate 4.0"},
    {15027, "Ami Pro 2.0"},
    {15028, "Ami Pro 3.0, 3.1"},
    {15029, "Windows Metafile"},
    {15030, "WordPerfect Graphics"},
    {15031, "WordPerfect Graphics 2.0"},
    {15032, "Windows Bitmap"},
    {15033, "Excel 4.0"},
    {15034, "Lotus 1-2-3 (WKS)"},
    {15035, "Lotus 1-2-3 (WK1)"},
    {15036, "Lotus 1-2-3 (WK3)"},
    {15037, "MS Works Mac 2.0 SS"},
    {15038, "MS Works Mac 3.0 SS"},
    {15039, "MS Works Win 2.0 SS"},
    {15040, "MS Works Win 3.0 SS"},
    {15041, "Quattro Pro DOS 4.0"},
    {15042, "DBase II"},
    {15043, "DBase III"},
    {15044, "DBase IV"},
    {15045, "MS Works Mac 2.0 DB"},
    {15046, "MS Works Mac 3.0 DB"},
    {15047, "MS Works Win 2.0 DB"},
    {15048, "MS Works Win 3.0 DB"},
    {15049, "FoxBase/FoxPro"},
    {15050, "Comma Values (CSV)"},
    {15051, "Quorbel Application"},
    {15052, "PageMaker "},
    {15053, "FrameMaker"},
    {15054, "Power Point "},
    {15055, "Quark Xpress"},
    {15056, "Encapsulated Postscript"},
    {15057, "Excel 3.0 Worksheet"},
    {15058, "Excel 3.0 Chart"},
    {15059, "Excel 3.0 Macro Sheet"},
    {15060, "Excel 3.0 Workspace"},
    {15061, "Excel 4.0 Chart"},
    {15062, "Excel 4.0 Macro Sheet"},
    {15063, "Excel 4.0 Workspace"},
    {15064, "DBase (DBF)"},
    {15065, "FoxBase"},
    {15066, "As Is (Binary)"},
    {15067, "Text (Windows ANSI)"},
    {15068, "Text (IBM PC)"},
    {15069, "Text (Macintosh)"},
    {15070, "Tab Text"},
    {15072, "WordPerfect Windows 6.0, 6.1"},
    {15073, "Word for Windows 6.0"},
    {15075, "PCX (Paintbrush)"},
    {15078, "Excel 5.0"},
    {15082, "MS Works DOS 2.0, 3.0 SS"},
    {15084, "Word 6.0"},
    {15086, "ClarisWorks Windows 1.0"},
    {15097, "WordPerfect 6.0"},

    // Captions of the pane and disk errors (16000 + n).
    {16010, "Cannot Delete Files"},
    {16011, "Cannot Create Directory"},
    {16012, "Cannot Create Directory"},
    {16013, "Confirm Disk Format"},
    {16014, "Cannot Format Mac Disk"},
    {16015, "File Creation Error"},
    {16016, "Cannot Format Mac Disk"},
    {16017, "Cannot Format Mac Disk"},
    {16018, "Disk Error"},
    {16019, "Disk Error"},
    {16020, "Cannot Create Directory"},
    {16021, "Cannot Create Directory"},
    {16022, "Cannot Delete File"},
    {16023, "Cannot Create Directory"},
    {16024, "File Sharing Violation"},
    {16025, "Cannot Format Mac Disk"},
    {16026, "Cannot Create Directory"},
    {16028, "Cannot Create Directory"},
    {16030, "Cannot Delete File"},
    {16032, "Cannot Overwrite File"},
    {16033, "Cannot Format Mac disk"},
    {16034, "File Not Found"},
    {16035, "File Not Found"},
    {16036, "Nothing to Copy"},
    {16037, "No Destination"},
    {16038, "Not a File"},
};

constexpr bool sortedAndUnique() {
  for (size_t i = 1; i < std::size(SHELL_STRINGS); ++i)
    if (SHELL_STRINGS[i - 1].id >= SHELL_STRINGS[i].id) return false;
  return true;
}
static_assert(sortedAndUnique(), "the string table must be sorted by number, each number once");

}  // namespace

std::span<const ShellString> strTable() { return SHELL_STRINGS; }

const char* strLookup(unsigned id) {
  const ShellString* end = std::end(SHELL_STRINGS);
  const ShellString* it =
      std::lower_bound(std::begin(SHELL_STRINGS), end, id, [](const ShellString& s, unsigned n) { return s.id < n; });
  return it != end && it->id == id ? it->text : nullptr;
}

const char* strText(unsigned id) {
  const char* text = strLookup(id);
  return text ? text : "";
}

std::string strFormat(const char* format, std::initializer_list<StrArg> args) {
  std::string out;
  if (!format) return out;
  const StrArg* next = args.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != args.end()) {
      if (next->isNumber)
        out += std::to_string(next->number);
      else
        out += next->text;
      ++next;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
