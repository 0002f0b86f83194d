/*
 * Translates between Works function codes and the opcodes of the intermediate formula, and tells
 * how each opcode takes its arguments. The reader goes from a Works code to an opcode through the
 * first table, then to the second for the argument class; the writer uses the second alone. The
 * two are not mirror images: several opcodes may be written as one Works code, while reading it
 * gives just one of them. Both lookups return pointers into constant tables, which callers must
 * not free, or null when nothing matches.
 */
#include "sheets/lotus/wksms/formula_tables.h"

namespace {

using F = WmssFlag;

// Each row is the Works code, the opcode, a flag and the name used in warnings. Opcode 0 means
// there is none, as for 126, and the reader then fails the formula. Two codes may share an opcode:
// 2 and 108 both read as 80. An opcode given here also needs a row in the table below, or the
// reader cannot tell how many arguments it takes.
constexpr WmssFunction WORKS_FUNCTION_MAP[] = {
    {0, 33, F::NONE, nullptr},       {2, 80, F::NONE, nullptr},         {4, 31, F::NONE, nullptr},
    {6, 32, F::NONE, nullptr},       {8, 45, F::NONE, nullptr},         {10, 20, F::DIFFERENT, "AND"},
    {12, 44, F::NONE, nullptr},      {14, 43, F::NONE, nullptr},        {16, 42, F::NONE, nullptr},
    {18, 81, F::NONE, nullptr},      {20, 48, F::DIFFERENT, "CHOOSE"},  {22, 40, F::NONE, nullptr},
    {24, 82, F::NONE, nullptr},      {26, 46, F::NONE, nullptr},        {28, 51, F::NONE, nullptr},
    {30, 130, F::NONE, nullptr},     {32, 90, F::DIFFERENT, "HLOOKUP"}, {34, 59, F::NONE, nullptr},
    {36, 98, F::DIFFERENT, "INDEX"}, {38, 127, F::NONE, nullptr},       {40, 89, F::NONE, nullptr},
    {42, 126, F::NONE, nullptr},     {44, 50, F::NONE, nullptr},        {46, 49, F::NONE, nullptr},
    {50, 37, F::NONE, nullptr},      {52, 0, F::NONE, nullptr},         {54, 36, F::NONE, nullptr},
    {56, 84, F::NONE, nullptr},      {58, 83, F::NONE, nullptr},        {60, 47, F::NONE, nullptr},
    {62, 22, F::DIFFERENT, "NOT"},   {64, 131, F::NONE, nullptr},       {66, 86, F::NONE, nullptr},
    {68, 21, F::DIFFERENT, "OR"},    {70, 38, F::NONE, nullptr},        {72, 128, F::NONE, nullptr},
    {74, 129, F::NONE, nullptr},     {76, 53, F::NONE, nullptr},        {78, 63, F::NONE, nullptr},
    {80, 122, F::NONE, nullptr},     {82, 39, F::NONE, nullptr},        {84, 35, F::NONE, nullptr},
    {86, 123, F::NONE, nullptr},     {88, 41, F::NONE, nullptr},        {90, 52, F::NONE, nullptr},
    {92, 124, F::NONE, nullptr},     {94, 85, F::DIFFERENT, "VLOOKUP"}, {96, 138, F::NONE, nullptr},
    {98, 133, F::NONE, nullptr},     {100, 132, F::NONE, nullptr},      {102, 0, F::DIFFERENT, "TYPE"},
    {104, 139, F::NONE, nullptr},    {106, 140, F::NONE, nullptr},      {108, 80, F::NONE, nullptr},
    {110, 54, F::NONE, nullptr},     {112, 60, F::NONE, nullptr},       {114, 65, F::NONE, nullptr},
    {116, 66, F::NONE, nullptr},     {118, 61, F::NONE, nullptr},       {120, 55, F::NONE, nullptr},
    {122, 67, F::NONE, nullptr},     {124, 64, F::NONE, nullptr},       {126, 0, F::NO_EQUIVALENT, "WEEKDAY"},
    {128, 62, F::DIFFERENT, "YEAR"},
};

// Each row is the opcode, the argument class, the Works code, a flag and a name for warnings. A
// digit class is an exact argument count. For 'u' and 'b' the Works code is the operator token
// itself, while for functions it follows a function token, so 2 can serve both opcode 10 and
// opcode 80. A code of 0 is a real one for opcodes 9, 23 and 33. Class '$' needs a case in the
// writer's rewrite(), without which the formula is refused. The writer warns of a difference only
// on flag 1, so INDEX, with 2, is rewritten without a warning.
constexpr WmssOpcode WMSS_OPCODE_LIST[] = {
    {0, 'n', 0, 0, nullptr},      {1, 'c', 0, 0, nullptr},      {2, 'r', 0, 0, nullptr},
    {3, 'x', 0, 0, nullptr},      {4, 'p', 0, 0, nullptr},      {5, 'i', 0, 0, nullptr},
    {6, 's', 0, 0, nullptr},      {8, 'u', 2, 0, nullptr},      {9, 'b', 0, 0, nullptr},
    {10, 'b', 2, 0, nullptr},     {11, 'b', 4, 0, nullptr},     {12, 'b', 6, 0, nullptr},
    {13, 'b', 36, 0, nullptr},    {14, 'b', 28, 0, nullptr},    {15, 'b', 34, 0, nullptr},
    {16, 'b', 30, 0, nullptr},    {17, 'b', 32, 0, nullptr},    {18, 'b', 24, 0, nullptr},
    {19, 'b', 26, 0, nullptr},    {20, '2', 10, 1, "AND"},      {21, '2', 68, 1, "OR"},
    {22, '1', 62, 1, "NOT"},      {23, 'u', 0, 0, nullptr},     {31, '0', 4, 0, nullptr},
    {32, '0', 6, 0, nullptr},     {33, '1', 0, 0, nullptr},     {34, '1', 38, 0, nullptr},
    {35, '1', 84, 0, nullptr},    {36, '1', 54, 0, nullptr},    {37, '1', 50, 0, nullptr},
    {38, '0', 70, 0, nullptr},    {39, '1', 82, 0, nullptr},    {40, '1', 22, 0, nullptr},
    {41, '1', 88, 0, nullptr},    {42, '2', 16, 0, nullptr},    {43, '1', 14, 0, nullptr},
    {44, '1', 12, 0, nullptr},    {45, '1', 8, 0, nullptr},     {46, '1', 26, 0, nullptr},
    {47, '2', 60, 0, nullptr},    {48, '$', 20, 1, "CHOOSE"},   {49, '1', 46, 0, nullptr},
    {50, '1', 44, 0, nullptr},    {51, '0', 28, 0, nullptr},    {52, '0', 90, 0, nullptr},
    {53, '0', 76, 0, nullptr},    {54, '3', 110, 0, nullptr},   {55, '0', 120, 0, nullptr},
    {56, '$', 72, 1, "PMT"},      {57, '$', 74, 1, "PV"},       {58, '$', 30, 1, "FV"},
    {59, '3', 34, 0, nullptr},    {60, '1', 112, 0, nullptr},   {61, '1', 118, 0, nullptr},
    {62, '1', 128, 1, "YEAR"},    {63, '2', 78, 0, nullptr},    {64, '3', 124, 0, nullptr},
    {65, '1', 114, 0, nullptr},   {66, '1', 116, 0, nullptr},   {67, '1', 122, 0, nullptr},
    {68, 'e', 0, 2, "ISNUMBER"},  {69, 'e', 0, 2, "ISSTRING"},  {70, 'e', 0, 2, "LENGTH"},
    {71, 'e', 0, 2, "VALUE"},     {72, 'e', 0, 2, "STRING"},    {73, 'e', 0, 2, "MID"},
    {74, 'e', 0, 2, "CHAR"},      {75, 'e', 0, 2, "CODE"},      {76, 'e', 0, 2, "FIND"},
    {77, 'e', 0, 2, "DATEVALUE"}, {78, 'e', 0, 2, "TIMEVALUE"}, {79, 'e', 0, 2, "CELLPOINTER"},
    {80, 'v', 2, 0, nullptr},     {81, 'v', 18, 0, nullptr},    {82, 'v', 24, 0, nullptr},
    {83, 'v', 58, 0, nullptr},    {84, 'v', 56, 0, nullptr},    {85, '$', 94, 1, "VLOOKUP"},
    {86, '2', 66, 0, nullptr},    {87, 'v', 92, 0, nullptr},    {88, 'v', 86, 0, nullptr},
    {89, '$', 40, 1, "IRR"},      {90, '$', 32, 1, "HLOOKUP"},  {91, 'e', 0, 2, "DSUM"},
    {92, 'e', 0, 2, "DAVG"},      {93, 'e', 0, 2, "DCOUNT"},    {94, 'e', 0, 2, "DMIN"},
    {95, 'e', 0, 2, "DMAX"},      {96, 'e', 0, 2, "DVAR"},      {97, 'e', 0, 2, "DSTD"},
    {98, '$', 36, 2, "INDEX"},    {99, 'e', 0, 2, "COLS"},      {100, 'e', 0, 2, "ROWS"},
    {101, 'e', 0, 2, "REPEAT"},   {102, 'e', 0, 2, "UPPER"},    {103, 'e', 0, 2, "LOWER"},
    {104, 'e', 0, 2, "LEFT"},     {105, 'e', 0, 2, "RIGHT"},    {106, 'e', 0, 2, "REPLACE"},
    {107, 'e', 0, 2, "PROPER"},   {108, 'e', 0, 2, "CELL"},     {109, 'e', 0, 2, "TRIM"},
    {110, 'e', 0, 2, "CLEAN"},    {111, 'e', 0, 2, "S"},        {112, 'e', 0, 2, "N"},
    {113, 'e', 0, 2, "EXACT"},    {114, 'e', 0, 2, "CALL"},     {115, 'e', 0, 2, "@"},
    {116, 'e', 0, 2, "RATE"},     {117, '$', 64, 1, "TERM"},    {118, 'e', 0, 2, "CTERM"},
    {119, 'e', 0, 2, "SLN"},      {120, 'e', 0, 2, "SYD"},      {121, 'e', 0, 2, "DDB"},
    {122, '1', 80, 0, nullptr},   {123, 'v', 86, 0, nullptr},   {124, 'v', 92, 0, nullptr},
    {125, 'v', 66, 0, nullptr},   {126, '1', 42, 0, nullptr},   {127, '1', 38, 0, nullptr},
    {128, '5', 72, 0, nullptr},   {129, '5', 74, 0, nullptr},   {130, '5', 30, 0, nullptr},
    {131, '5', 64, 0, nullptr},   {132, '6', 100, 0, nullptr},  {133, '3', 98, 0, nullptr},
    {134, 'v', 10, 0, nullptr},   {135, 'v', 68, 0, nullptr},   {136, '1', 62, 0, nullptr},
    {137, '3', 52, 0, nullptr},   {138, '3', 96, 0, nullptr},   {139, '1', 104, 0, nullptr},
    {140, '1', 106, 0, nullptr},
};

}  // namespace

// A code not in the map, such as 48, gives null, which the reader treats like opcode 0. A row may
// itself hold opcode 0, so finding one does not mean that the function can be translated.
const WmssFunction* wmssFunctionOf(uint8_t works) {
  for (const WmssFunction& f : WORKS_FUNCTION_MAP)
    if (f.works == works) return &f;
  return nullptr;
}

// Opcode 0 is found here, as the number row, so null cannot stand for "no function"; the reader
// has to test for 0 before it relies on this lookup. Gaps such as 7 and 24 to 30, and anything
// above 140, give null, which the writer reports as unknown. Each opcode has one row, so the order
// of the rows does not matter.
const WmssOpcode* wmssOpcodeOf(uint16_t opcode) {
  for (const WmssOpcode& o : WMSS_OPCODE_LIST)
    if (o.opcode == opcode) return &o;
  return nullptr;
}
