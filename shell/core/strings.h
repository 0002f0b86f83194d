// The shell's string table: every text the user sees, by number. Messages
// from 10001, pane and disk errors from 11001 (their captions from 16010),
// result-code texts at 12000 + the code's absolute value, program command
// lines from 14000, format names from 15000.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

struct ShellString {
  uint16_t id;
  const char* text;
};

// The whole table, sorted by number, for the windowing layer to register.
std::span<const ShellString> strTable();
// The text of a number, or null when the table has none.
const char* strLookup(unsigned id);
// The text of a number, or "" when the table has none.
const char* strText(unsigned id);

// One argument of strFormat: a text or a number.
struct StrArg {
  StrArg(const char* s) : text(s ? s : "") {}
  StrArg(const std::string& s) : text(s.c_str()) {}
  StrArg(int v) : number(v), isNumber(true) {}
  const char* text = "";
  int number = 0;
  bool isNumber = false;
};

// Fills a text of the table: each %s or %d takes the next argument (a text
// or a number, whichever it is given), "%%" is one percent sign; a directive
// without an argument left stays as it stands.
std::string strFormat(const char* format, std::initializer_list<StrArg> args);
inline std::string strFormat(unsigned id, std::initializer_list<StrArg> args) { return strFormat(strText(id), args); }

// Numbers of the texts the shell's own code names.
enum : uint16_t {
  STR_SELECT_DEST_FORMAT = 10002,
  STR_LOG_TITLE = 10003,
  STR_LOG_VERSION = 10004,
  STR_LOG_UNWRITABLE = 10104,
  STR_LOG_CAPTION = 10105,
  STR_LOG_OUTSIDE_MISSING = 10106,
  STR_LOG_WARNING_REPEATED = 10107,
  STR_LOG_OTHER_WARNINGS = 10108,
  STR_COPY_CONVERT_BUTTON = 10005,
  STR_COPY_AS_IS_BUTTON = 10006,
  STR_COPY_CONVERT_RADIO = 10009,
  STR_COPY_AS_IS_BINARY_RADIO = 10010,
  STR_FAMILY_MAC = 10011,
  STR_FAMILY_PC = 10012,
  STR_COPY_AS_IS_TEXT_RADIO = 10013,
  STR_LOG_COMPLETE = 10015,
  STR_LOG_CANCELLED = 10016,
  STR_LOG_FAILED = 10017,
  STR_LOG_COPYING = 10018,
  STR_LOG_CONVERTING = 10019,
  STR_LOG_TO = 10020,
  STR_ERROR_CAPTION = 10021,
  STR_LOG_DISK_FULL = 10022,
  STR_LOG_WRITE_PROTECTED = 10024,
  STR_LOG_READER_DAMAGED = 10025,
  STR_LOG_WRITER_DAMAGED = 10026,
  STR_LOG_TRANSLATOR_DAMAGED = 10027,
  STR_LOG_READER_MISSING = 10028,
  STR_LOG_WRITER_MISSING = 10029,
  STR_INSTRUCTION_1 = 10030,
  STR_INSTRUCTION_2 = 10031,
  STR_INSTRUCTION_CONVERT = 10032,
  STR_INSTRUCTION_AS_IS = 10033,
  STR_SELECT_ALL_FILES = 10034,
  STR_CREATE_DIRECTORY = 10035,
  STR_CHANGE_DIRECTION = 10036,
  STR_SOURCE = 10037,
  STR_DESTINATION = 10038,
  STR_PROGRAM_MOVED = 10039,
  STR_CONFIRM_MAC_FORMAT = 10040,
  STR_DELETING_MAC_FILES = 10042,
  // KV.INI's section names, key names and values.
  STR_INI_PREFERENCES = 10045,       // "Preferences"
  STR_INI_AUTO_LAUNCH = 10046,       // "Auto Launch"
  STR_INI_FILE_CONTROL = 10051,      // "File Control"
  STR_INI_DIRECTION = 10052,         // "Direction"
  STR_INI_GRAPHICS_OPTIONS = 10053,  // "Graphics Options"
  STR_INI_MAC_PREFERRED = 10054,     // "Mac Preferred Formats"
  STR_INI_PC_PREFERRED = 10055,      // "PC Preferred Formats"
  STR_INI_LEFT_PATH = 10056,         // "Left Path"
  STR_INI_RIGHT_PATH = 10057,        // "Right Path"
  STR_INI_STATUS = 10058,            // "Status"
  STR_INI_PROMPT_NAME = 10059,       // "Prompt for New Name"
  STR_INI_NOTIFY_CONFLICT = 10060,   // "Notify on Conflict"
  STR_INI_OK_OVERWRITE = 10061,      // "OK to Overwrite"
  STR_INI_STOP_ON_ERRORS = 10062,    // "Stop on Errors"
  STR_INI_SESSION = 10063,           // "Session"
  STR_INI_WP_FORMAT_ID = 10064,      // "WP Format ID"
  STR_INI_SS_FORMAT_ID = 10065,      // "SS Format ID"
  STR_INI_DB_FORMAT_ID = 10066,      // "DB Format ID"
  STR_INI_GR_FORMAT_ID = 10067,      // "GR Format ID"
  STR_INI_WP_PROGRAM = 10068,        // "WP Program"
  STR_INI_SS_PROGRAM = 10069,        // "SS Program"
  STR_INI_DB_PROGRAM = 10070,        // "DB Program"
  STR_INI_GR_PROGRAM = 10071,        // "GR Program"
  STR_INI_DEPTH = 10072,             // "Depth"
  STR_INI_LEVEL = 10073,             // "level"
  STR_INI_SAVED = 10074,             // "Saved"
  STR_INI_LAST = 10075,              // "Last"
  STR_INI_YES = 10076,               // "Yes"
  STR_INI_NO = 10077,                // "No"
  STR_INI_LEFT_TO_RIGHT = 10078,     // "Left to Right"
  STR_INI_RIGHT_TO_LEFT = 10079,     // "Right to Left"
  STR_INI_ON = 10080,                // "On"
  STR_INI_OFF = 10081,               // "Off"
  STR_INI_NONE = 10082,              // "NONE"
  STR_AUTO_LAUNCH_FAILURE = 10047,
  STR_APPLICATIONS_FILTER = 10048,
  STR_LOCATE_APPLICATION = 10049,
  STR_CANNOT_FIND = 10050,
  STR_LEFT_FILES = 10083,
  STR_RIGHT_FILES = 10084,
  STR_MAC_DISK_ERROR = 10085,
  STR_DISK_ERROR = 10086,
  STR_GROUP_SOURCE = 10087,
  STR_GROUP_MAC = 10088,
  STR_GROUP_PC = 10089,
  STR_CONVERTING = 10092,
  STR_DIRECTORY_LABEL = 10093,
  STR_NONE = 10094,
  STR_READING_MAC_FILE = 10095,
  STR_CREATING_MAC_FILE = 10096,
  STR_WRITING_MAC_FILE = 10097,
  STR_CURRENT_DIRECTORY = 10098,
  STR_PREPARING_FORMAT = 10099,
  STR_WRITING_DIRECTORY = 10100,
  STR_VERIFYING_DIRECTORY = 10101,
  STR_SOURCE_FORMAT_LABEL = 10102,
  STR_DEST_FORMAT_LABEL = 10103,
  STR_CONVERSION_COUNT = 10109,
  STR_COUNT_OF = 10110,
  STR_INTERRUPT = 10111,
  STR_CONTINUE = 10112,
  STR_CHANGE = 10113,
  STR_DRIVES = 10114,
  STR_BYTES_AVAIL = 10115,
  STR_PANE_ERROR_BASE = 11000,  // + pane error number
  STR_OLE_CREATE_FAILED = 11967,
  STR_RESULT_BASE = 12000,  // + |result code|; 12000 itself: internal error
  STR_PROGRAM_BASE = 14000,
  STR_FORMAT_NAME_BASE = 15000,
  STR_PANE_CAPTION_BASE = 16000,  // + pane error number
};
