// QPRO's formula tables: the OpcodeList (each intermediate opcode's
// argument class and name), the writer's opcode map, and the Quattro Pro
// function names its messages show. WQ1 byte code uses the WK1 opcodes
// 0 to 121 (wk1_tables.h) and Quattro functions of its own from 122 on.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "framework/common/memblock.h"
#include "framework/common/ostype.h"
#include "sheets/lotus/common/records.h"
#include "sheets/lotus/common/wk1_tables.h"

// The WQ1 opcodes of Quattro's own functions that the translators name,
// and its integer 0 (WK1's opcodes: wk1_tables.h).
enum : uint8_t {
  QP_INTEGER_ZERO = 7,
  QP_STDS = 122,  // sample standard deviation
  QP_VARS = 123,  // sample variance
  QP_PVAL = 126,
  QP_PAYMT = 127,
  QP_FVAL = 128,
  QP_NPER = 129,
  QP_IRATE = 130,  // the one with a class of its own
  QP_DEGREES = 138,
  QP_RADIANS = 139,
  QP_LAST_FUNCTION = 157,
};

inline constexpr int QPRO_OPCODE_TEXTS = 143;

constexpr std::array<std::string_view, QPRO_OPCODE_TEXTS> qproBuildOpcodeTexts() {
  std::array<std::string_view, QPRO_OPCODE_TEXTS> texts{};
  for (int i = 0; i <= WK1_LAST_OPCODE; ++i) texts[i] = WK1_OPCODE_TEXTS[i];
  texts[7] = "i";  // Quattro's integer 0
  texts[QP_IRATE] = "$IRATE";
  return texts;
}
inline constexpr auto QPRO_OPCODE_TEXT_TABLE = qproBuildOpcodeTexts();
inline constexpr size_t QPRO_OPCODE_LIST_SIZE = 684;
static_assert(lotPackedSize(qproBuildOpcodeTexts()) == QPRO_OPCODE_LIST_SIZE);
inline constexpr auto QPRO_OPCODE_LIST = lotPackTextList<QPRO_OPCODE_LIST_SIZE>(QPRO_OPCODE_TEXT_TABLE);

// The class of a WQ1 opcode as the reader reads it: the first character of
// its text, 0 for an opcode without one.
constexpr char qproOpcodeClass(uint8_t opcode) {
  if (opcode >= QPRO_OPCODE_TEXTS || QPRO_OPCODE_TEXT_TABLE[opcode].empty()) return 0;
  return QPRO_OPCODE_TEXT_TABLE[opcode][0];
}

// The writer's map: for each intermediate opcode 0 to 143, a class and the
// WQ1 opcode. Two bytes an entry, as the table travels.
inline constexpr int QPRO_MAP_ENTRIES = 144;
using QproOpcodeMap = std::array<Wk1MapEntry, QPRO_MAP_ENTRIES>;
static_assert(sizeof(Wk1MapEntry) == 2);

constexpr QproOpcodeMap qproBuildOpcodeMap() {
  QproOpcodeMap m{};
  for (int w = 0; w <= WK1_LAST_OPCODE; ++w) m[w] = {wk1Argument(static_cast<uint8_t>(w)), static_cast<uint8_t>(w)};
  m[7] = {WK1_ARG_NONE, 7};
  // Known with no WQ1 equivalent unless named below; '$' is rewritten.
  for (int w = 122; w < QPRO_MAP_ENTRIES; ++w) m[w] = {WK1_KIND_NO_EQUIVALENT, 0};
  m[122] = {WK1_ARG_NONE, 0};             // sign
  m[123] = {WK1_ARG_COUNTED, QP_STDS};    // sample standard deviation
  m[124] = {WK1_ARG_COUNTED, QP_VARS};    // sample variance
  m[125] = {WK1_KIND_REWRITE, 125};       // net present value of a list
  m[126] = {WK1_ARG_NONE, 0};             // blank test
  m[127] = {WK1_KIND_REWRITE, 34};        // integer part rounding down: INT
  m[128] = {WK1_KIND_REWRITE, 56};        // payment
  m[129] = {WK1_KIND_REWRITE, 57};        // present value
  m[130] = {WK1_KIND_REWRITE, 58};        // future value
  m[131] = {WK1_KIND_REWRITE, 117};       // number of periods
  m[132] = {WK1_KIND_REWRITE, QP_IRATE};  // rate
  m[134] = {WK1_KIND_REWRITE, 20};        // and: #AND#
  m[135] = {WK1_KIND_REWRITE, 21};        // or: #OR#
  m[136] = {WK1_KIND_REWRITE, 22};        // not: #NOT#
  m[139] = {'1', QP_RADIANS};             // radians
  m[140] = {'1', QP_DEGREES};             // degrees
  return m;
}
inline constexpr QproOpcodeMap QPRO_OPCODE_MAP = qproBuildOpcodeMap();
inline constexpr size_t QPRO_OPCODE_MAP_SIZE = 288;
static_assert(sizeof(QproOpcodeMap) == QPRO_OPCODE_MAP_SIZE);

// The Quattro Pro function names by WQ1 opcode (0 to 157), each behind its
// class character.
inline constexpr int QPRO_FUNCTION_NAMES = QP_LAST_FUNCTION + 1;
constexpr std::array<std::string_view, QPRO_FUNCTION_NAMES> qproBuildFunctionNames() {
  std::array<std::string_view, QPRO_FUNCTION_NAMES> names{};
  for (int i = 0; i <= WK1_LAST_OPCODE; ++i) names[i] = WK1_OPCODE_TEXTS[i];
  names[114] = "";
  constexpr std::string_view QUATTRO[] = {
      "vSTDS",      "vVARS",    "3DSTDS",   "3DVARS",      "5PVAL",     "5PAYMT",       "5FVAL",
      "5NPER",                                                                                          // 122 to 129
      "5IRATE",     "6IPAYMT",  "6PPAYMT",  "2SUMPRODUCT", "0MEMAVAIL", "0MEMEMSAVAIL", "1FILEEXISTS",  // 130 to 136
      "2CURVALUE",  "1DEGREES", "1RADIANS", "1HEXTONUM",   "1NUMTOHEX", "0TODAY",       "3NPV",         // 137 to 143
      "4CELLINDEX", "0VERSION",                                                                         // 144, 145
  };
  for (size_t i = 0; i < std::size(QUATTRO); ++i) names[122 + i] = QUATTRO[i];
  names[156] = "1ISAAF";
  names[157] = "1ISAPP";
  return names;
}
inline constexpr auto QPRO_FUNCTION_NAME_TABLE = qproBuildFunctionNames();

// The name of a WQ1 function without its class character; empty beyond the
// table.
constexpr std::string_view qproFunctionName(unsigned opcode) {
  if (opcode >= QPRO_FUNCTION_NAMES || QPRO_FUNCTION_NAME_TABLE[opcode].empty()) return {};
  return QPRO_FUNCTION_NAME_TABLE[opcode].substr(1);
}

static_assert(qproOpcodeClass(7) == 'i' && qproOpcodeClass(QP_IRATE) == '$' && qproOpcodeClass(125) == 0);
static_assert(QPRO_OPCODE_MAP[7].kind == '-' && QPRO_OPCODE_MAP[80].kind == 'v' && QPRO_OPCODE_MAP[140].opcode == 138);
static_assert(qproFunctionName(133) == "SUMPRODUCT" && qproFunctionName(7) == "" && qproFunctionName(114).empty());

// The built-in tables as the library hands them out: type 'str#' id 7301
// the OpcodeList, type 'int#' id 7302 the opcode map, a copy in a new
// SizedHandle; another id of these types an empty one; any other type 0.
inline constexpr OSType QPRO_TABLE_TEXTS = makeOSType("str#");
inline constexpr OSType QPRO_TABLE_WORDS = makeOSType("int#");
inline constexpr int16_t QPRO_OPCODE_LIST_ID = 7301;
inline constexpr int16_t QPRO_OPCODE_MAP_ID = 7302;
SizedHandle qproLoadTable(OSType type, int16_t id);
