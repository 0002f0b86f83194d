// The translation of one parsed expression into the intermediate formula,
// shared by the token reader (formula.cpp) and the function translation
// (functions.cpp).
#pragma once
#include <cstdint>

#include "platform/bytes/cursor.h"
#include "sheets/excel/exl5/exl5.h"

struct Biff5Translation {
  Biff5ReaderContext* context;
  CellBlock* block;
  ByteCursor in;      // the expression
  int y = 0;          // the next output word
  bool failed = false;
  // Set by a token that ends the translation without failing it (the
  // shared-formula tokens).
  int16_t state = BIFF5_FML_DONE;

  uint16_t* out() const { return block->formula; }
  // The operand stack's entries: the position of each operand's root.
  Biff5FormulaState& stack() const { return context->formula; }
};

// Writes a word at the output position; a formula that would not leave room
// for its end fails instead.
void biff5Put(Biff5Translation& t, uint16_t word);
void biff5PutInteger(Biff5Translation& t, int16_t value);
void biff5PutNumber(Biff5Translation& t, double value);
void biff5Push(Biff5Translation& t, int position);
// The top entry, removed; an empty stack sets the error flag and gives 0.
int biff5Pop(Biff5Translation& t);
void biff5PopN(Biff5Translation& t, int n);
// The top entry's root, replaced.
void biff5SetTop(Biff5Translation& t, int position);
// Fills the span tables from the stack: operand i from the top starts at
// start[i] and takes length[i] words.
void biff5OperandSpans(Biff5Translation& t);
// Rotates n words from position at left by k.
void biff5RotateWords(Biff5Translation& t, int at, int n, int k);
// The argument that now ends the output, counted from 1, counted from 0:
// a trailing "+1" is dropped, otherwise "-1" is appended.
void biff5MinusOne(Biff5Translation& t);

// functions.cpp: tFunc and tFuncVar, with the cursor past the token byte.
void biff5Function(Biff5Translation& t);
void biff5FunctionVar(Biff5Translation& t);
