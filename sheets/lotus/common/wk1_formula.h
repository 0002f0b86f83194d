// Translation between the WK1 formula byte code of a FORMULA record and the
// intermediate formula of the CellBlock, in both directions. The byte code
// is Lotus release 2's: tokens in reverse-Polish order, each an opcode byte
// and its operands (wk1_tables.h), ended by opcode 3.
//
// The converters that carry WK1 byte code differ in where the record keeps
// it and in the opcode map of their writer: a dialect says which.
#pragma once
#include <cstdint>
#include <span>

#include "framework/sheet/cellblock.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/common/wk1_tables.h"

// A byte code beyond WK1's that a dialect reads: its opcode byte, the
// intermediate word it becomes, and whether a count byte follows it.
struct Wk1ExtraOpcode {
  uint8_t byte;
  uint16_t word;
  bool counted;
};

struct Wk1Writer;

struct Wk1Dialect {
  // Body offset of the formula's size word; the byte code follows it.
  uint16_t sizeOffset;
  // The writer's map from intermediate opcode words; null for a writer
  // that is handed its map (Wk1Writer::map).
  const Wk1OpcodeMap* map;
  // The translator's own message texts (warnings.h).
  std::span<const LotusWarningText> texts;
  // The reader's opcodes beyond WK1's.
  std::span<const Wk1ExtraOpcode> extraOpcodes = {};
  // WK1 opcodes the destination lacks: a formula using one is written as
  // NA and "not supported" is sent.
  std::span<const uint8_t> unsupported = {};
  // 0: a relative reference passes with the source's encoding. Else the
  // bits that hold its offset (of the column and of the row) in this
  // dialect: the offset is found with the source's masks and written anew.
  uint16_t relativeOffsetMask = 0;
  // The message that refuses an NPV list of other than two arguments.
  int npvListError = LOT_WARN_NO_EQUIVALENT;
  // The message that refuses an AND or OR list without arguments.
  int emptyListError = LOT_WARN_TOO_FEW;
  // Texts travel as a length byte and at most 255 characters, not NUL-ended.
  bool textLengthByte = false;
  // A fault of the operand stack (an operator short of operands, more
  // operands than it holds) refuses the formula; else the code is written
  // as it stands.
  bool stackFaultRefuses = true;
  // Where a byte code keeps WK1's tokens but lays out more of its own; null
  // keeps WK1's way. The words of a cell (1) or range (2) reference, after
  // its opcode; the '$' words of the map; each word before it is mapped.
  void (*reference)(Wk1Writer& w, int cells) = nullptr;
  void (*rewrite)(Wk1Writer& w, uint8_t opcode) = nullptr;
  void (*beforeWord)(Wk1Writer& w, uint16_t word) = nullptr;
};

// The WK1 translators' text for a reference beyond the destination's
// columns; every other number keeps the family's text.
inline constexpr LotusWarningText WK1_WARNING_TEXTS[] = {{LOT_WARN_BAD_CELL, "Invalid column reference"}};

// The byte code the writer produces stays below this many bytes.
inline constexpr int WK1_FORMULA_MAX = 2048;

// The formula of a FORMULA record's body (length bytes) into the block's
// formula words and count; false when it does not translate. Byte code
// that does not read (an opcode beyond WK1's, an operand past the code, a
// code past the record) becomes the formula NA, and the sink is told
// "Invalid formula".
bool lotWk1FormulaIn(const Wk1Dialect& dialect, const uint8_t* body, uint16_t length, CellBlock* block);

// The references a destination sheet can hold.
struct Wk1Limits {
  int columns;
  int rows;
};

// The block's formula as byte code into the body (whose head and value the
// caller has set): the size word and the code at the dialect's offsets.
// A formula that does not translate becomes ERR, with its message. Returns
// the record's length.
uint16_t lotWk1FormulaOut(const Wk1Dialect& dialect, const Wk1Limits& limits, CellBlock* block, uint8_t* body,
                          uint16_t capacity);

// The same for the FORMULA record in a context with the family's record
// area (records.h) and a writer's column and row limits.
template <class Context>
bool lotWk1ContextFormulaIn(const Wk1Dialect& dialect, Context* c, CellBlock* block) {
  return lotWk1FormulaIn(dialect, c->body, c->length, block);
}
template <class Context>
uint16_t lotWk1ContextFormulaOut(const Wk1Dialect& dialect, Context* c, CellBlock* block) {
  Wk1Limits limits = {c->columnLimit, c->rowLimit};
  c->opcode = LOT_FORMULA;
  c->length = lotWk1FormulaOut(dialect, limits, block, c->body, static_cast<uint16_t>(sizeof c->body));
  return c->length;
}
