// The tables of the WK1 formula byte code, shared by the converters that
// read or write it: the OpcodeList (each opcode's argument character and
// name), the writer's opcode map from the intermediate formula, and the
// names the translation messages show.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sheets/lotus/common/records.h"

// Argument characters: the operand and control tokens, one or two
// operands of an operator, a fixed number of arguments, a count that
// follows the opcode, no such opcode.
inline constexpr char WK1_ARG_NUMBER = 'n';
inline constexpr char WK1_ARG_CELL = 'c';
inline constexpr char WK1_ARG_RANGE = 'r';
inline constexpr char WK1_ARG_END = 'x';
inline constexpr char WK1_ARG_PAREN = 'p';
inline constexpr char WK1_ARG_INTEGER = 'i';
inline constexpr char WK1_ARG_STRING = 's';
inline constexpr char WK1_ARG_UNARY = 'u';
inline constexpr char WK1_ARG_BINARY = 'b';
inline constexpr char WK1_ARG_COUNTED = 'v';
inline constexpr char WK1_ARG_NONE = '-';
// Kinds of the opcode map besides those: no equivalent, rewritten.
inline constexpr char WK1_KIND_NO_EQUIVALENT = 'e';
inline constexpr char WK1_KIND_REWRITE = '$';

// The WK1 opcodes: 0 to 121 are Lotus release 2's; a formula ends at 3.
inline constexpr int WK1_OPCODES = 129;
inline constexpr uint8_t WK1_LAST_OPCODE = 121;

// The WK1 opcodes the translators name: the operand and control tokens, the
// operators and the functions their rewrites write.
enum : uint8_t {
  WK1_NUMBER = 0,
  WK1_CELL = 1,
  WK1_RANGE = 2,
  WK1_END = 3,
  WK1_PAREN = 4,
  WK1_INTEGER = 5,
  WK1_STRING = 6,
  WK1_NEGATE = 8,
  WK1_MULTIPLY = 11,
  WK1_DIVIDE = 12,
  WK1_NOT_EQUAL = 15,
  WK1_NOT = 22,
  WK1_NA = 31,
  WK1_ERR = 32,
  WK1_INT = 34,
  WK1_PI = 38,
  WK1_NPV = 86,
};

inline constexpr std::array<std::string_view, WK1_OPCODES> WK1_OPCODE_TEXTS = {
    "n",       "c",      "r",        "x",       "p",         "i",          "s",          "-",             // 0 to 7
    "u-",      "b+",     "b-",       "b*",      "b/",        "b^",         "b=",         "b<>",           // 8 to 15
    "b<=",     "b>=",    "b<",       "b>",      "b#AND#",    "b#OR#",      "u#NOT#",     "u+",            // 16 to 23
    "b&",      "-",      "-",        "-",       "-",         "-",          "-",          "0NA",           // 24 to 31
    "0ERR",    "1ABS",   "1INT",     "1SQRT",   "1LOG",      "1LN",        "0PI",        "1SIN",          // 32 to 39
    "1COS",    "1TAN",   "2ATAN2",   "1ATAN",   "1ASIN",     "1ACOS",      "1EXP",       "2MOD",          // 40 to 47
    "vCHOOSE", "1ISNA",  "1ISERR",   "0FALSE",  "0TRUE",     "0RAND",      "3DATE",      "0NOW",          // 48 to 55
    "3PMT",    "3PV",    "3FV",      "3IF",     "1DAY",      "1MONTH",     "1YEAR",      "2ROUND",        // 56 to 63
    "3TIME",   "1HOUR",  "1MINUTE",  "1SECOND", "1ISNUMBER", "1ISSTRING",  "1LENGTH",    "1VALUE",        // 64 to 71
    "2STRING", "3MID",   "1CHAR",    "1CODE",   "3FIND",     "1DATEVALUE", "1TIMEVALUE", "1CELLPOINTER",  // 72 to 79
    "vSUM",    "vAVG",   "vCOUNT",   "vMIN",    "vMAX",      "3VLOOKUP",   "2NPV",       "vVAR",          // 80 to 87
    "vSTD",    "2IRR",   "3HLOOKUP", "3DSUM",   "3DAVG",     "3DCOUNT",    "3DMIN",      "3DMAX",         // 88 to 95
    "3DVAR",   "3DSTD",  "3INDEX",   "1COLS",   "1ROWS",     "2REPEAT",    "1UPPER",     "1LOWER",        // 96 to 103
    "2LEFT",   "2RIGHT", "4REPLACE", "1PROPER", "2CELL",     "1TRIM",      "1CLEAN",     "1S",            // 104 to 111
    "1N",      "2EXACT", "vCALL",    "1@",      "3RATE",     "3TERM",      "3CTERM",     "3SLN",          // 112 to 119
    "4SYD",    "4DDB",   "",         "",        "",          "",           "",           "",              // 120 to 127
    "",                                                                                                   // 128
};

// The OpcodeList as the packed text list of the family (records.h).
inline constexpr size_t WK1_OPCODE_LIST_SIZE = 664;
static_assert(lotPackedSize(WK1_OPCODE_TEXTS) == WK1_OPCODE_LIST_SIZE);
inline constexpr auto WK1_OPCODE_LIST = lotPackTextList<WK1_OPCODE_LIST_SIZE>(WK1_OPCODE_TEXTS);

// The argument character of an opcode ('-' for the texts without one).
constexpr char wk1Argument(uint8_t opcode) {
  if (opcode >= WK1_OPCODES || WK1_OPCODE_TEXTS[opcode].empty()) return WK1_ARG_NONE;
  return WK1_OPCODE_TEXTS[opcode][0];
}

// The writer's map from an intermediate opcode word (0 to 140) to a kind
// and a WK1 opcode.
struct Wk1MapEntry {
  char kind;
  uint8_t opcode;
};
inline constexpr int WK1_MAP_ENTRIES = 141;
using Wk1OpcodeMap = std::array<Wk1MapEntry, WK1_MAP_ENTRIES>;

constexpr Wk1OpcodeMap wk1BuildOpcodeMap() {
  Wk1OpcodeMap m{};
  for (Wk1MapEntry& e : m) e = {WK1_ARG_NONE, 0};
  // 0 to 6: the operands and the control tokens; 7 is no opcode.
  m[0] = {'n', 0}, m[1] = {'c', 1}, m[2] = {'r', 2}, m[3] = {'x', 3};
  m[4] = {'p', 4}, m[5] = {'i', 5}, m[6] = {'s', 6};
  // 8 unary minus; 9 to 21 + - * / ^ = <> <= >= < > #AND# #OR#; 22 #NOT#,
  // 23 unary plus, 24 &; 25 to 30 are no opcodes.
  m[8] = {'u', 8};
  for (int w = 9; w <= 21; ++w) m[w] = {'b', static_cast<uint8_t>(w)};
  m[22] = {'u', 22}, m[23] = {'u', 23}, m[24] = {'b', 24};
  // 31 to 121: every Lotus release 2 function maps to itself.
  for (int w = 31; w <= WK1_LAST_OPCODE; ++w) m[w] = {wk1Argument(static_cast<uint8_t>(w)), static_cast<uint8_t>(w)};
  // The extensions: no equivalent, or rewritten into WK1 functions.
  for (int w : {123, 124, 126, 132, 133, 137, 138}) m[w] = {'e', 0};
  m[125] = {'$', 86}, m[127] = {'$', 34}, m[128] = {'$', 56}, m[129] = {'$', 57}, m[130] = {'$', 58};
  m[131] = {'$', 117};
  m[134] = {'$', 20}, m[135] = {'$', 21}, m[136] = {'$', 22};
  m[139] = {'$', 0}, m[140] = {'$', 0};
  return m;
}
inline constexpr Wk1OpcodeMap WK1_OPCODE_MAP = wk1BuildOpcodeMap();

// The names of the translation messages by intermediate opcode word, each
// behind its argument character: the OpcodeList's for the WK1 opcodes,
// then the extensions the writer rewrites or refuses.
inline constexpr int WK1_MESSAGE_NAMES = 143;
constexpr std::array<std::string_view, WK1_MESSAGE_NAMES> wk1BuildMessageNames() {
  std::array<std::string_view, WK1_MESSAGE_NAMES> names{};
  for (int w = 0; w <= WK1_LAST_OPCODE; ++w) names[w] = WK1_OPCODE_TEXTS[w];
  constexpr std::string_view EXTENSIONS[] = {
      "vNPV",  "1ISBLANK", "1INT", "5PMT", "5PV",     "5FV",    "5NPER",    "6RATE",     // 125 to 132
      "3MIRR", "vAND",     "vOR",  "1NOT", "3LOOKUP", "3MATCH", "1RADIANS", "1DEGREES",  // 133 to 140
  };
  for (int i = 0; i < 16; ++i) names[125 + i] = EXTENSIONS[i];
  return names;
}
inline constexpr auto WK1_MESSAGE_NAME_TABLE = wk1BuildMessageNames();

// The message name of a word, without its argument character; empty for
// words outside the table.
constexpr std::string_view lotWk1OpcodeName(uint16_t word) {
  if (word >= WK1_MESSAGE_NAMES || WK1_MESSAGE_NAME_TABLE[word].empty()) return {};
  return WK1_MESSAGE_NAME_TABLE[word].substr(1);
}

static_assert(WK1_OPCODE_LIST[0] == 'n' && WK1_OPCODE_LIST[1] == 0);
static_assert(WK1_OPCODE_MAP[80].kind == 'v' && WK1_OPCODE_MAP[80].opcode == 80);
static_assert(lotWk1OpcodeName(140) == "DEGREES" && lotWk1OpcodeName(7).empty());
