// The Excel function numbering and its tie to the intermediate formula: one
// row per Excel function number 0 to 254, with the function's name, its
// class and the intermediate opcode it becomes. The Excel formula readers
// look functions up by number here; the Excel 4 reader (and the writers,
// which count on the same names) use the second table, which differs in a
// few rows.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The class of a function: a digit for a fixed number of arguments, or one
// of these. An empty row has class 0.
enum : char {
  XLS_FN_EMPTY = 0,
  XLS_FN_VARIABLE = 'v',   // a variable number: the intermediate function has a count word
  XLS_FN_REWRITTEN = '$',  // arguments the translator rewrites function by function
  XLS_FN_MACRO = 'm',      // a macro-sheet function with no worksheet equivalent
  XLS_FN_NO_FORM = '-',    // a function no intermediate form has
};

// The opcode of a function that has no intermediate form (FML_OP_NONE).
inline constexpr uint8_t XLS_FN_NO_OPCODE = 255;
// Function numbers run from 0 to 254; larger ones reuse an entry by their
// low byte where the translator allows it.
inline constexpr int XLS_FUNCTION_COUNT = 255;

struct XlsFunctionRow {
  uint8_t number;
  std::string_view name;  // upper case; empty for an empty row
  char kind;
  uint8_t opcode;
};

using XlsFunctionTable = std::array<XlsFunctionRow, XLS_FUNCTION_COUNT>;

// The table of the Excel 5 reader.
inline constexpr XlsFunctionTable XLS_FUNCTIONS = {{
    // clang-format off
    {0, "COUNT", 'v', 82},             {1, "IF", '$', 59},                {2, "ISNA", '1', 49},
    {3, "ISERROR", '1', 50},           {4, "SUM", 'v', 80},               {5, "AVERAGE", 'v', 81},
    {6, "MIN", 'v', 83},               {7, "MAX", 'v', 84},               {8, "ROW", 'v', 255},
    {9, "COLUMN", 'v', 255},           {10, "NA", '0', 31},               {11, "NPV", 'v', 125},
    {12, "STDEV", 'v', 123},           {13, "DOLLAR", 'v', 255},          {14, "FIXED", 'v', 255},
    {15, "SIN", '1', 39},              {16, "COS", '1', 40},              {17, "TAN", '1', 41},
    {18, "ATAN", '1', 43},             {19, "PI", '0', 38},               {20, "SQRT", '1', 35},
    {21, "EXP", '1', 46},              {22, "LN", '1', 37},               {23, "LOG10", '1', 36},
    {24, "ABS", '1', 33},              {25, "INT", '1', 127},             {26, "SIGN", '1', 122},
    {27, "ROUND", '2', 63},            {28, "LOOKUP", '$', 255},          {29, "INDEX", '$', 255},
    {30, "REPT", '2', 101},            {31, "MID", '$', 73},              {32, "LEN", '1', 70},
    {33, "VALUE", '1', 71},            {34, "TRUE", '0', 52},             {35, "FALSE", '0', 51},
    {36, "AND", 'v', 134},             {37, "OR", 'v', 135},              {38, "NOT", '1', 136},
    {39, "MOD", '2', 47},              {40, "DCOUNT", '$', 93},           {41, "DSUM", '$', 91},
    {42, "DAVERAGE", '$', 92},         {43, "DMIN", '$', 94},             {44, "DMAX", '$', 95},
    {45, "DSTDEV", '$', 97},           {46, "VAR", 'v', 124},             {47, "DVAR", '$', 96},
    {48, "TEXT", '2', 255},            {49, "LINEST", 'v', 255},          {50, "TREND", 'v', 255},
    {51, "LOGEST", 'v', 255},          {52, "GROWTH", 'v', 255},          {53, "GOTO", 'm', 255},
    {54, "HALT", 'm', 255},            {55, "RETURN", 'm', 255},          {56, "PV", '$', 129},
    {57, "FV", '$', 130},              {58, "NPER", '$', 131},            {59, "PMT", '$', 128},
    {60, "RATE", '$', 132},            {61, "MIRR", '3', 133},            {62, "IRR", '$', 89},
    {63, "RAND", '0', 53},             {64, "MATCH", '$', 255},           {65, "DATE", '3', 54},
    {66, "TIME", '3', 64},             {67, "DAY", '1', 60},              {68, "MONTH", '1', 61},
    {69, "YEAR", '1', 62},             {70, "WEEKDAY", '1', 255},         {71, "HOUR", '1', 65},
    {72, "MINUTE", '1', 66},           {73, "SECOND", '1', 67},           {74, "NOW", '0', 55},
    {75, "AREAS", '1', 255},           {76, "ROWS", '1', 100},            {77, "COLUMNS", '1', 99},
    {78, "OFFSET", 'm', 255},          {79, "ABSREF", 'm', 255},          {80, "CONCAT", '$', 24},
    {81, "POWER", '2', 13},            {82, "SEARCH", 'v', 255},          {83, "TRANSPOSE", '1', 255},
    {84, "ERROR", 'm', 255},           {85, "STEP", 'm', 255},            {86, "RADIANS", '1', 139},
    {87, "DEGREES", '1', 140},         {88, "SET.NAME", 'm', 255},        {89, "CALLER", 'm', 255},
    {90, "DEREF", 'm', 255},           {91, "WINDOWS", 'm', 255},         {92, "SERIES", 'm', 255},
    {93, "DOCUMENTS", 'm', 255},       {94, "ACTIVE.CELL", 'm', 255},     {95, "SELECTION", 'm', 255},
    {96, "RESULT", 'm', 255},          {97, "ATAN2", '2', 42},            {98, "ASIN", '1', 44},
    {99, "ACOS", '1', 45},             {100, "CHOOSE", '$', 48},          {101, "HLOOKUP", '$', 90},
    {102, "VLOOKUP", '$', 85},         {103, "LINKS", 'm', 255},          {104, "INPUT", 'm', 255},
    {105, "ISREF", '1', 255},          {106, "GET.FORMULA", 'm', 255},    {107, "GET.NAME", 'm', 255},
    {108, "SET.VALUE", 'm', 255},      {109, "LOG", '$', 255},            {110, "EXEC", 'm', 255},
    {111, "CHAR", '1', 74},            {112, "LOWER", '1', 103},          {113, "UPPER", '1', 102},
    {114, "PROPER", '1', 107},         {115, "LEFT", '$', 104},           {116, "RIGHT", '$', 105},
    {117, "EXACT", '2', 113},          {118, "TRIM", '1', 109},           {119, "REPLACE", '4', 106},
    {120, "SUBSTITUTE", 'v', 255},     {121, "CODE", '1', 75},            {122, "NAMES", 'm', 255},
    {123, "DIRECTORY", 'm', 255},      {124, "FIND", '$', 76},            {125, "CELL", '$', 255},
    {126, "ISERR", '1', 50},           {127, "ISTEXT", '1', 69},          {128, "ISNUMBER", '1', 68},
    {129, "ISBLANK", '1', 126},        {130, "T", '1', 255},              {131, "N", '1', 112},
    {132, "FOPEN", 'm', 255},          {133, "FCLOSE", 'm', 255},         {134, "FSIZE", 'm', 255},
    {135, "FREADLN", 'm', 255},        {136, "FREAD", 'm', 255},          {137, "FWRITELN", 'm', 255},
    {138, "FWRITE", 'm', 255},         {139, "FPOS", 'm', 255},           {140, "DATEVALUE", '1', 77},
    {141, "TIMEVALUE", '1', 78},       {142, "SLN", '3', 119},            {143, "SYD", '4', 120},
    {144, "DDB", '$', 121},            {145, "GET.DEF", 'm', 255},        {146, "REFTEXT", 'm', 255},
    {147, "TEXTREF", 'm', 255},        {148, "INDIRECT", '$', 255},       {149, "REGISTER", 'm', 255},
    {150, "CALL", 'm', 255},           {151, "ADD.BAR", 'm', 255},        {152, "ADD.MENU", 'm', 255},
    {153, "ADD.COMMAND", 'm', 255},    {154, "ENABLE.COMMAND", 'm', 255}, {155, "CHECK.COMMAND", 'm', 255},
    {156, "RENAME.COMMAND", 'm', 255}, {157, "SHOW.BAR", 'm', 255},       {158, "DELETE.MENU", 'm', 255},
    {159, "DELETE.COMMAND", 'm', 255}, {160, "GET.CHART.ITEM", 'm', 255}, {161, "DIALOG.BOX", 'm', 255},
    {162, "CLEAN", '1', 110},          {163, "MDETERM", '1', 255},        {164, "MINVERSE", '1', 255},
    {165, "MMULT", '1', 255},          {166, "FILES", 'm', 255},          {167, "IPMT", 'v', 255},
    {168, "PPMT", 'v', 255},           {169, "COUNTA", 'v', 82},          {170, "CANCEL.KEY", 'm', 255},
    {171, "FOR", 'm', 255},            {172, "WHILE", 'm', 255},          {173, "BREAK", 'm', 255},
    {174, "NEXT", 'm', 255},           {175, "INITIATE", 'm', 255},       {176, "REQUEST", 'm', 255},
    {177, "POKE", 'm', 255},           {178, "EXECUTE", 'm', 255},        {179, "TERMINATE", 'm', 255},
    {180, "RESTART", 'm', 255},        {181, "HELP", 'm', 255},           {182, "GET.BAR", 'm', 255},
    {183, "PRODUCT", '$', 11},         {184, "FACT", '1', 255},           {185, "GET.CELL", 'm', 255},
    {186, "GET.WORKSPACE", 'm', 255},  {187, "GET.WINDOW", 'm', 255},     {188, "GET.DOCUMENT", 'm', 255},
    {189, "DPRODUCT", '3', 255},       {190, "ISNONTEXT", '1', 255},      {191, "GET.NOTE", 'm', 255},
    {192, "NOTE", 'm', 255},           {193, "STDEVP", 'v', 88},          {194, "VARP", 'v', 87},
    {195, "DSTDEVP", '$', 97},         {196, "DVARP", '$', 96},           {197, "TRUNC", '$', 255},
    {198, "ISLOGICAL", '1', 255},      {199, "DCOUNTA", '$', 93},         {200, "DELETE.BAR", 'm', 255},
    {201, "UNREGISTER", 'm', 255},     {202, "", 0, 0},                   {203, "", 0, 0},
    {204, "YEN", '-', 255},            {205, "FINDB", '-', 255},          {206, "SEARCHB", '-', 255},
    {207, "REPLACEB", '-', 255},       {208, "LEFTB", '-', 255},          {209, "RIGHTB", '-', 255},
    {210, "MIDB", '-', 255},           {211, "LENB", '-', 255},           {212, "ROUNDUP", '-', 255},
    {213, "ROUNDDOWN", '-', 255},      {214, "ASC", '-', 255},            {215, "JIS", '-', 255},
    {216, "", 0, 0},                   {217, "", 0, 0},                   {218, "", 0, 0},
    {219, "ADDRESS", '$', 141},        {220, "DAYS360", '2', 255},        {221, "TODAY", '$', 255},
    {222, "VDB", 'v', 255},            {223, "ELSE", 'm', 255},           {224, "ELSE.IF", 'm', 255},
    {225, "END.IF", 'm', 255},         {226, "FOR.CELL", 'm', 255},       {227, "MEDIAN", 'v', 142},
    {228, "SUMPRODUCT", 'v', 255},     {229, "SINH", '1', 255},           {230, "COSH", '1', 255},
    {231, "TANH", '1', 255},           {232, "ASINH", '1', 255},          {233, "ACOSH", '1', 255},
    {234, "ATANH", '1', 255},          {235, "DGET", '3', 255},           {236, "CREATE.OBJECT", 'm', 255},
    {237, "VOLATILE", 'm', 255},       {238, "LAST.ERROR", 'm', 255},     {239, "CUSTOM.UNDO", 'm', 255},
    {240, "CUSTOM.REPEAT", 'm', 255},  {241, "FORMULA.CONVERT", 'm', 255}, {242, "GET.LINK.INFO", 'm', 255},
    {243, "TEXT.BOX", 'm', 255},       {244, "INFO", '1', 255},           {245, "GROUP", 'm', 255},
    {246, "GET.OBJECT", 'm', 255},     {247, "", 0, 0},                   {248, "", 0, 0},
    {249, "", 0, 0},                   {250, "ALLOC.COUNT", 'm', 255},    {251, "FXADD", '-', 255},
    {252, "FXSUB", '-', 255},          {253, "FXMUL", '-', 255},          {254, "FXDIV", '-', 255},
    // clang-format on
}};

namespace xls_detail {

// The rows in which the second table differs: the database functions take
// their three arguments as they stand, and 80, 81, 86, 87 and 183 are the
// Excel 4 macro functions of those numbers.
inline constexpr XlsFunctionRow SECOND_TABLE_ROWS[] = {
    {40, "DCOUNT", '3', 93}, {41, "DSUM", '3', 91},     {42, "DAVERAGE", '3', 92},  {43, "DMIN", '3', 94},
    {44, "DMAX", '3', 95},   {45, "DSTDEV", '3', 97},   {47, "DVAR", '3', 96},      {195, "DSTDEVP", '3', 97},
    {196, "DVARP", '3', 96}, {199, "DCOUNTA", '3', 93}, {80, "RELREF", 'm', 255},   {81, "ARGUMENT", 'm', 255},
    {86, "TYPE", '1', 255},  {87, "ECHO", 'm', 255},    {183, "PRODUCT", 'v', 255},
};

constexpr XlsFunctionTable secondTable() {
  XlsFunctionTable table = XLS_FUNCTIONS;
  for (const XlsFunctionRow& row : SECOND_TABLE_ROWS) table[row.number] = row;
  return table;
}

// The bytes a table takes packed, as the converters always stored it: a
// length byte per row, then for a row that is not empty its class, its
// opcode and its name.
constexpr int packedSize(const XlsFunctionTable& table) {
  int size = 0;
  for (const XlsFunctionRow& row : table) size += row.name.empty() ? 1 : 3 + static_cast<int>(row.name.size());
  return size;
}

constexpr bool numberedInOrder(const XlsFunctionTable& table) {
  for (int i = 0; i < XLS_FUNCTION_COUNT; ++i)
    if (table[i].number != i || table[i].name.empty() != (table[i].kind == XLS_FN_EMPTY)) return false;
  return true;
}

}  // namespace xls_detail

// The table of the Excel 4 reader.
inline constexpr XlsFunctionTable XLS_FUNCTIONS_SECOND = xls_detail::secondTable();

static_assert(xls_detail::numberedInOrder(XLS_FUNCTIONS));
static_assert(xls_detail::packedSize(XLS_FUNCTIONS) == 2203);
static_assert(xls_detail::packedSize(XLS_FUNCTIONS_SECOND) == 2200);

// A function looked up by number: its class, its opcode (-1 for a function
// with no intermediate form) and its name. A number above 254, or an empty
// row, gives class 0, opcode 0 and an empty name.
struct XlsFunction {
  char kind;
  int opcode;
  std::string_view name;
};
XlsFunction xlsFindFunction(const XlsFunctionTable& table, int number);
