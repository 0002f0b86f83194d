// The state of one translation into WK1 byte code, shared by the writer's
// token loop (wk1_formula_out.cpp) and its rewrites of the functions WK1
// lacks or defines differently (wk1_rewrites.cpp).
#pragma once
#include <cstdint>

#include "framework/sheet/cellblock.h"
#include "sheets/lotus/common/wk1_formula.h"
#include "sheets/lotus/common/wk1_stack.h"

// WK1 opcodes the rewrites write.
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
  WK1_NA = 31,
  WK1_ERR = 32,
  WK1_PI = 38,
  WK1_NPV = 86,
};

// A number to put in ERR's place: the word's own rewrite refused it.
inline constexpr int WK1_NO_ERROR = -1;

struct Wk1Writer {
  Wk1Writer(const Wk1Dialect& d, const Wk1Limits& l, CellBlock* b, uint8_t* out, int room)
      : dialect(d), limits(l), block(b), words(b->formula), count(b->formulaLength), code(out), capacity(room) {}

  const Wk1Dialect& dialect;
  const Wk1Limits& limits;
  CellBlock* block;
  const uint16_t* words;  // the formula, words[at] the next
  int count;
  int at = 0;
  uint8_t* code;  // the byte code being written
  int capacity;   // bytes it may hold
  int size = 0;
  int error = WK1_NO_ERROR;  // the message number that refuses the formula
  uint16_t word = 0;         // the word being translated, for the message
  bool unsupported = false;  // it names a function the destination lacks
  Wk1OperandStack stack;

  // Appends a byte; a code that would reach the limit refuses the formula.
  void put(uint8_t byte);
  void putWord(uint16_t value);
  // The next formula word; false (and the formula refused) at its end.
  bool take(uint16_t* out);
  void fail(int number) {
    if (error == WK1_NO_ERROR) error = number;
  }
  bool failed() const { return error != WK1_NO_ERROR; }
};

// The '$' kind: the extensions the map rewrites into WK1 code.
void lotWk1Rewrite(Wk1Writer& w, uint8_t opcode);
