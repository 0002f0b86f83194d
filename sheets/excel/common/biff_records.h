// Record numbers of the Excel binary file formats: a record is a 16-bit
// number, a 16-bit data length and the data, all little-endian. Where Excel
// 4 and Excel 5 number a record apart, both numbers are named.
#pragma once
#include <cstdint>

enum : uint16_t {
  BIFF_FORMULA = 0x0006,
  BIFF_EOF = 0x000A,
  BIFF_ITERATION = 0x0011,
  BIFF_PROTECT = 0x0012,
  BIFF_EXTERNCOUNT = 0x0016,
  BIFF_EXTERNSHEET = 0x0017,
  BIFF5_NAME = 0x0018,
  BIFF_WINDOWPROTECT = 0x0019,
  BIFF_VERTICALPAGEBREAKS = 0x001A,
  BIFF_HORIZONTALPAGEBREAKS = 0x001B,
  BIFF_NOTE = 0x001C,
  BIFF_SELECTION = 0x001D,
  BIFF_DATEMODE = 0x0022,
  BIFF_LEFTMARGIN = 0x0026,
  BIFF_RIGHTMARGIN = 0x0027,
  BIFF_TOPMARGIN = 0x0028,
  BIFF_BOTTOMMARGIN = 0x0029,
  BIFF_PRINTHEADERS = 0x002A,
  BIFF_PRINTGRIDLINES = 0x002B,
  BIFF_FILEPASS = 0x002F,
  BIFF5_FONT = 0x0031,
  BIFF_CONTINUE = 0x003C,
  BIFF_WINDOW1 = 0x003D,
  BIFF_PANE = 0x0041,
  BIFF_CODEPAGE = 0x0042,
  BIFF_PLS = 0x004D,
  BIFF_WRITEACCESS = 0x005C,
  BIFF_BUILTINFMTCOUNT = 0x0056,
  BIFF_OBJ = 0x005D,
  BIFF_SAVERECALC = 0x005F,
  BIFF_COLINFO = 0x007D,
  BIFF_IMDATA = 0x007F,
  BIFF_WSBOOL = 0x0081,
  BIFF_GRIDSET = 0x0082,
  BIFF_BOUNDSHEET = 0x0085,
  BIFF_PALETTE = 0x0092,
  BIFF_FNGROUPCOUNT = 0x009C,
  BIFF_SETUP = 0x00A1,
  BIFF_MULRK = 0x00BD,
  BIFF_MULBLANK = 0x00BE,
  BIFF_TOOLBARHDR = 0x00BF,
  BIFF_TOOLBAREND = 0x00C0,
  BIFF_MMS = 0x00C1,
  BIFF_RSTRING = 0x00D6,
  BIFF_BOOKBOOL = 0x00DA,
  BIFF5_XF = 0x00E0,
  BIFF_INTERFACEHDR = 0x00E1,
  BIFF_INTERFACEEND = 0x00E2,
  BIFF_DIMENSIONS = 0x0200,
  BIFF_BLANK = 0x0201,
  BIFF_NUMBER = 0x0203,
  BIFF_LABEL = 0x0204,
  BIFF_BOOLERR = 0x0205,
  BIFF_STRING = 0x0207,
  BIFF_ROW = 0x0208,
  BIFF4_NAME = 0x0218,
  BIFF_ARRAY = 0x0221,
  BIFF4_FONT = 0x0231,
  BIFF_WINDOW2 = 0x023E,
  BIFF_RK = 0x027E,
  BIFF_STYLE = 0x0293,
  BIFF4_FORMULA = 0x0406,
  BIFF4_BOF = 0x0409,
  BIFF_FORMAT = 0x041E,
  BIFF4_XF = 0x0443,
  BIFF_SHRFMLA = 0x04BC,
  BIFF5_BOF = 0x0809,
};

// A worksheet's rows 0 to 16,383 and columns 0 to 255.
inline constexpr int16_t XLS_LAST_ROW = 16383;
inline constexpr int XLS_LAST_COLUMN = 255;
inline constexpr int16_t XLS_ROW_MASK = 0x3FFF;
inline constexpr int16_t XLS_COLUMN_MASK = 255;
static_assert(XLS_ROW_MASK == XLS_LAST_ROW && XLS_COLUMN_MASK == XLS_LAST_COLUMN);
// Days from the 1900 date system's day 0 to the 1904 system's.
inline constexpr double XLS_1904_DAYS = 1462;
// The option bit of a file in the 1904 date system.
inline constexpr int32_t XLS_OPTION_1904 = 1;

// An XF record's bytes.
inline constexpr int BIFF4_XF_SIZE = 12;
inline constexpr int BIFF5_XF_SIZE = 16;
// The cell XF among the XF records every file starts with: the format of a
// cell that names none.
inline constexpr uint16_t XLS_DEFAULT_CELL_XF = 15;

// The substream a BOF record opens (its second word).
enum : uint16_t {
  BIFF_BOF_GLOBALS = 0x0005,
  BIFF_BOF_WORKSHEET = 0x0010,
  BIFF_BOF_CHART = 0x0020,
  BIFF_BOF_MACRO = 0x0040,
  BIFF_BOF_WORKSPACE = 0x0100,
};
inline constexpr uint16_t BIFF5_BOF_LENGTH = 8;
// The version word of a BIFF5 BOF.
inline constexpr uint16_t BIFF5_VERSION = 0x0500;

// Fields of the page and window records: SETUP's option word (at 10) and
// its bits, PLS's environment word, WINDOW2's frozen panes.
inline constexpr int BIFF_SETUP_OPTIONS = 10;
inline constexpr uint16_t BIFF_SETUP_PORTRAIT = 0x02;
inline constexpr uint16_t BIFF_SETUP_NO_PRINTER = 0x04;
inline constexpr uint16_t BIFF_PLS_MACINTOSH = 1;
inline constexpr int BIFF_PLS_RECORD = 2;  // where its print record starts
inline constexpr uint16_t BIFF_WINDOW2_FROZEN = 0x08;

// Error codes of BOOLERR records, formula results and error tokens.
enum : uint8_t {
  BIFF_ERROR_NULL = 0x00,
  BIFF_ERROR_DIV0 = 0x07,
  BIFF_ERROR_VALUE = 0x0F,
  BIFF_ERROR_REF = 0x17,
  BIFF_ERROR_NAME = 0x1D,
  BIFF_ERROR_NUM = 0x24,
  BIFF_ERROR_NA = 0x2A,
};

// Where a cell record's fields lie: its row, column and XF words, then its
// value; a LABEL's length word and characters; a BOOLERR's value and the
// byte that makes it an error; a FORMULA's cached result (8 bytes), whose
// first byte says what a special result is, its third holds the value and
// its top word marks it.
inline constexpr int BIFF_CELL_VALUE = 6;
inline constexpr int BIFF_LABEL_LENGTH = 6, BIFF_LABEL_TEXT = 8;
inline constexpr int BIFF_BOOLERR_IS_ERROR = 7;
inline constexpr int BIFF_RESULT_KIND = 6, BIFF_RESULT_VALUE = 8, BIFF_RESULT_TOP = 12;

// A FORMULA whose cached result is no number: the last word of the result
// is 0xFFFF and its first byte says what it is.
inline constexpr uint16_t BIFF_RESULT_SPECIAL = 0xFFFF;
enum : uint8_t {
  BIFF_RESULT_TEXT = 0,
  BIFF_RESULT_BOOLEAN = 1,
  BIFF_RESULT_ERROR = 2,
};
