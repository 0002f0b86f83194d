// The two function tables of the Works for Macintosh formula translators:
// Works function numbers to intermediate opcodes, and intermediate opcodes
// to their argument class and Works code.
#pragma once
#include <cstdint>

// Works formula token codes.
enum : uint8_t {
  // clang-format off
  WMSS_T_PLUS = 0, WMSS_T_MINUS = 2, WMSS_T_TIMES = 4, WMSS_T_DIVIDE = 6, WMSS_T_NUMBER = 8, WMSS_T_CELL = 10,
  WMSS_T_FUNCTION = 12, WMSS_T_RANGE = 14, WMSS_T_OPEN = 16, WMSS_T_CLOSE = 18, WMSS_T_COMMA = 20, WMSS_T_END = 22,
  WMSS_T_LESS = 24, WMSS_T_GREATER = 26, WMSS_T_EQUAL = 28, WMSS_T_LESS_EQUAL = 30, WMSS_T_GREATER_EQUAL = 32,
  WMSS_T_NOT_EQUAL = 34, WMSS_T_POWER = 36,
  // clang-format on
};

enum class WmssFlag : uint8_t { NONE, DIFFERENT, NO_EQUIVALENT };

struct WmssFunction {
  uint8_t works;   // the Works function number
  uint8_t opcode;  // the intermediate opcode, 0 none
  WmssFlag flag;
  const char* name;
};
// The function of a Works number; null for a number the table lacks.
const WmssFunction* wmssFunctionOf(uint8_t works);

// Argument classes of WMSS_OPCODE_LIST: a digit is a fixed count.
enum : char {
  WMSS_CLASS_NUMBER = 'n',
  WMSS_CLASS_CELL = 'c',
  WMSS_CLASS_RANGE = 'r',
  WMSS_CLASS_END = 'x',
  WMSS_CLASS_PAREN = 'p',
  WMSS_CLASS_INTEGER = 'i',
  WMSS_CLASS_STRING = 's',
  WMSS_CLASS_PREFIX = 'u',
  WMSS_CLASS_BINARY = 'b',
  WMSS_CLASS_NONE_ARGS = '0',
  WMSS_CLASS_VARIABLE = 'v',
  WMSS_CLASS_REWRITTEN = '$',
  WMSS_CLASS_NO_EQUIVALENT = 'e',
};

struct WmssOpcode {
  uint8_t opcode;
  char argClass;
  uint8_t works;  // the Works token code or function number
  uint8_t flag;   // 1 handled differently, 2 no equivalent
  const char* name;
};
// The entry of an intermediate opcode; null for one the list lacks.
const WmssOpcode* wmssOpcodeOf(uint16_t opcode);
