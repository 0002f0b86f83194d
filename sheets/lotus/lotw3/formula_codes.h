// The WK3 formula byte code as both translators name it: its opcodes, the
// shift of its operators against the WK1 opcodes, a reference's flags.
#pragma once
#include <cstdint>

enum : uint8_t {
  W3_REAL = 0,
  W3_CELL = 1,
  W3_RANGE = 2,
  W3_RETURN = 3,
  W3_PAREN = 4,
  W3_CONSTANT = 5,
  W3_STRING = 6,
  W3_NAME = 7,
  W3_ABSOLUTE_NAME = 8,
  W3_ERROR_RANGE = 9,
  W3_ERROR_CELL = 10,
  W3_ERROR_CONSTANT = 11,
  W3_DB_FIELD = 12,
  W3_DB_OFFSET = 13,
  W3_FIRST_OPERATOR = 14,
  W3_MULTIPLY = 17,
  W3_DIVIDE = 18,
  W3_NOT_EQUAL = 21,
  W3_AND = 26,
  W3_OR = 27,
  W3_NOT = 28,
  W3_LAST_OPERATOR = 30,
  W3_ERR = 32,
  W3_INT = 34,
  W3_PI = 38,
  W3_CHOOSE = 48,
  W3_NPV = 86,
  W3_DSUM = 91,
  W3_INDEX = 98,
  W3_SYD = 120,
  W3_LAST_TRANSLATED = 121,
  W3_LAST_OPCODE = 186,
};

// The operators stand this far above their WK1 opcodes (and intermediate
// words); the functions keep their numbers.
inline constexpr int W3_OPERATOR_SHIFT = 6;
// DSUM to INDEX carry their argument count in the code: always three.
inline constexpr uint8_t W3_DATABASE_ARGUMENTS = 3;

// A reference's flags: its first corner's column and row are relative, the
// same for its last corner, it names another sheet.
inline constexpr uint8_t W3_FLAG_COLUMN = 0x01;
inline constexpr uint8_t W3_FLAG_ROW = 0x02;
inline constexpr uint8_t W3_FLAG_SHEET = 0x04;
inline constexpr int W3_LAST_CORNER_SHIFT = 3;
inline constexpr uint8_t W3_FLAG_LAST_COLUMN = W3_FLAG_COLUMN << W3_LAST_CORNER_SHIFT;
inline constexpr uint8_t W3_FLAG_LAST_ROW = W3_FLAG_ROW << W3_LAST_CORNER_SHIFT;
