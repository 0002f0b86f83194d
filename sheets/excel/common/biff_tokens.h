// The tokens of a parsed expression (the formula of a FORMULA, NAME or
// SHRFMLA record), by their base code: the class bits (0x20 reference, 0x40
// value, 0x60 array) of an operand or function token are taken off first.
#pragma once
#include <cstdint>

enum : uint8_t {
  BIFF_T_EXP = 0x01,
  BIFF_T_TBL = 0x02,
  BIFF_T_ADD = 0x03,
  BIFF_T_SUB = 0x04,
  BIFF_T_MUL = 0x05,
  BIFF_T_DIV = 0x06,
  BIFF_T_POWER = 0x07,
  BIFF_T_CONCAT = 0x08,
  BIFF_T_LT = 0x09,
  BIFF_T_LE = 0x0A,
  BIFF_T_EQ = 0x0B,
  BIFF_T_GE = 0x0C,
  BIFF_T_GT = 0x0D,
  BIFF_T_NE = 0x0E,
  BIFF_T_ISECT = 0x0F,
  BIFF_T_UNION = 0x10,
  BIFF_T_RANGE = 0x11,
  BIFF_T_UPLUS = 0x12,
  BIFF_T_UMINUS = 0x13,
  BIFF_T_PERCENT = 0x14,
  BIFF_T_PAREN = 0x15,
  BIFF_T_MISSARG = 0x16,
  BIFF_T_STR = 0x17,
  BIFF_T_ATTR = 0x19,
  BIFF_T_SHEET = 0x1A,
  BIFF_T_END_SHEET = 0x1B,
  BIFF_T_ERR = 0x1C,
  BIFF_T_BOOL = 0x1D,
  BIFF_T_INT = 0x1E,
  BIFF_T_NUM = 0x1F,
  BIFF_T_ARRAY = 0x20,
  BIFF_T_FUNC = 0x21,
  BIFF_T_FUNCVAR = 0x22,
  BIFF_T_NAME = 0x23,
  BIFF_T_REF = 0x24,
  BIFF_T_AREA = 0x25,
  BIFF_T_MEMAREA = 0x26,
  BIFF_T_MEMERR = 0x27,
  BIFF_T_MEMNOMEM = 0x28,
  BIFF_T_MEMFUNC = 0x29,
  BIFF_T_REFERR = 0x2A,
  BIFF_T_AREAERR = 0x2B,
  BIFF_T_REFN = 0x2C,
  BIFF_T_AREAN = 0x2D,
  BIFF_T_MEMAREAN = 0x2E,
  BIFF_T_MEMNOMEMN = 0x2F,
  BIFF_T_REF3D = 0x3A,
  BIFF_T_AREA3D = 0x3B,
};

// The base code of a token byte: a value-class token (bit 6) is moved onto
// the reference class before the class bits are dropped.
constexpr uint8_t biffTokenBase(uint8_t token) {
  if (token & 0x40) token |= 0x20;
  return token & 0x3F;
}

// The option bits of tAttr.
enum : uint8_t {
  BIFF_ATTR_VOLATILE = 0x01,
  BIFF_ATTR_IF = 0x02,
  BIFF_ATTR_CHOOSE = 0x04,
  BIFF_ATTR_GOTO = 0x08,
  BIFF_ATTR_SUM = 0x10,
  BIFF_ATTR_SPACE = 0x20,
  BIFF_ATTR_SPACE_VOLATILE = 0x40,
};

// A reference's row field: the row in the low 14 bits, the relative flags
// above them.
inline constexpr uint16_t BIFF_ROW_RELATIVE = 0x8000;
inline constexpr uint16_t BIFF_COLUMN_RELATIVE = 0x4000;
inline constexpr uint16_t BIFF_ROW_MASK = 0x3FFF;
// A reference's column field is a byte.
inline constexpr uint16_t BIFF_COLUMN_MASK = 0xFF;

// The Excel function numbers the translators treat one by one.
enum : int {
  XLS_FN_IF = 1,
  XLS_FN_SUM = 4,
  XLS_FN_NPV = 11,
  XLS_FN_FIXED = 14,
  XLS_FN_PI = 19,
  XLS_FN_LOOKUP = 28,
  XLS_FN_INDEX = 29,
  XLS_FN_MID = 31,
  XLS_FN_AND = 36,
  XLS_FN_OR = 37,
  XLS_FN_NOT = 38,
  XLS_FN_DCOUNT = 40,
  XLS_FN_DSUM = 41,
  XLS_FN_DAVERAGE = 42,
  XLS_FN_DMIN = 43,
  XLS_FN_DMAX = 44,
  XLS_FN_DSTDEV = 45,
  XLS_FN_DVAR = 47,
  XLS_FN_PV = 56,
  XLS_FN_FV = 57,
  XLS_FN_NPER = 58,
  XLS_FN_PMT = 59,
  XLS_FN_RATE = 60,
  XLS_FN_IRR = 62,
  XLS_FN_MATCH = 64,
  XLS_FN_CONCATENATE = 80,  // with the high byte 1 (336)
  XLS_FN_CHOOSE = 100,
  XLS_FN_HLOOKUP = 101,
  XLS_FN_VLOOKUP = 102,
  XLS_FN_LOG = 109,
  XLS_FN_LEFT = 115,
  XLS_FN_RIGHT = 116,
  XLS_FN_REPLACE = 119,
  XLS_FN_N = 131,
  XLS_FN_FIND = 124,
  XLS_FN_CELL = 125,
  XLS_FN_DDB = 144,
  XLS_FN_INDIRECT = 148,
  XLS_FN_PRODUCT = 183,
  XLS_FN_ISNONTEXT = 190,
  XLS_FN_DSTDEVP = 195,
  XLS_FN_DVARP = 196,
  XLS_FN_TRUNC = 197,
  XLS_FN_DCOUNTA = 199,
  XLS_FN_ADDRESS = 219,
  XLS_FN_TODAY = 221,
};
