// The state of one translation into WK1 byte code, shared by the writer's
// token loop (wk1_formula_out.cpp), its rewrites of the functions WK1 lacks
// or defines differently (wk1_rewrites.cpp), and the dialects whose byte
// code keeps WK1's tokens but lays out more of its own (the dialect's
// hooks).
#pragma once
#include <climits>
#include <cstdint>
#include <span>

#include "framework/sheet/cellblock.h"
#include "sheets/lotus/common/wk1_formula.h"
#include "sheets/lotus/common/wk1_stack.h"

// A number to put in ERR's place: the word's own rewrite refused it.
inline constexpr int WK1_NO_ERROR = -1;

struct Wk1Writer {
  Wk1Writer(const Wk1Dialect& d, const Wk1Limits& l, CellBlock* b, uint8_t* out, int codeLimit, int total = INT_MAX)
      : dialect(d),
        limits(l),
        block(b),
        words(b->formula),
        count(b->formulaLength),
        code(out),
        capacity(codeLimit),
        room(total) {
    if (d.map) map = *d.map;
  }

  const Wk1Dialect& dialect;
  const Wk1Limits& limits;
  CellBlock* block;
  std::span<const Wk1MapEntry> map;  // by intermediate opcode word
  const uint16_t* words;             // the formula, words[at] the next
  int count;
  int at = 0;
  uint8_t* code;   // the byte code being written
  int capacity;    // the code stays below this many bytes
  int room;        // the code and what the dialect keeps beside it take at most this
  int beside = 0;  // bytes the dialect keeps beside the code (Quattro's reference lists)
  int size = 0;
  int error = WK1_NO_ERROR;  // the message number that refuses the formula
  uint16_t word = 0;         // the word being translated, for the message
  bool unsupported = false;  // it names a function the destination lacks
  Wk1OperandStack stack;

  // True when more bytes fit; else the formula is refused as too long.
  bool fits(int more);
  // Appends a byte; a code that would reach the limit refuses the formula.
  void put(uint8_t byte);
  void putWord(uint16_t value);
  // The next formula word; false (and the formula refused) at its end.
  bool take(uint16_t* out);
  void fail(int number) {
    if (error == WK1_NO_ERROR) error = number;
  }
  bool failed() const { return error != WK1_NO_ERROR; }
  // Marks where the next operand's last token begins.
  void push() { lotFmlPush(&stack, static_cast<uint16_t>(size)); }
  // Pops the operands of an operator or function, pushes its result and
  // writes its opcode.
  void apply(int operands, uint8_t opcode);
};

// The block's formula into the writer's code, up to and with its end
// token: a formula whose words stop before theirs still ends in the code.
void lotWk1Translate(Wk1Writer& w);
// A formula that did not translate, after the loop: its message is sent
// and the code becomes ERR (NA for a function the destination lacks).
// True when the code was replaced so.
bool lotWk1Settle(Wk1Writer& w);
// The '$' kind: the extensions the map rewrites into WK1 code.
void lotWk1Rewrite(Wk1Writer& w, uint8_t opcode);
