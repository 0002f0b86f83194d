// The Excel readers' formula translator: a parsed expression (BIFF4 or
// BIFF5 tokens) into the intermediate formula. The tokens both formats
// have, the operand stack, the argument moves and the function
// translation live here; a reader adds the tokens only its format has.
#pragma once
#include <cstdint>
#include <string_view>

#include "framework/sheet/cellblock.h"
#include "platform/bytes/cursor.h"
#include "sheets/excel/common/functions.h"

// The operands a formula may have pending.
inline constexpr int XLS_STACK_SIZE = 64;

// The operand stack of the formula being read.
struct XlsOperandStack {
  int16_t count;                  // operands on the stack
  int16_t error;                  // a push found the stack full, or a pop found it empty
  int16_t stack[XLS_STACK_SIZE];  // each operand's root: its last token's word
  // Each operand's span, indexed from the top of the stack (0 = the last).
  int16_t start[XLS_STACK_SIZE];
  int16_t length[XLS_STACK_SIZE];
};

// One translation: the expression read, the words written into the
// block's formula.
struct XlsFmlIn {
  CellBlock* block;
  ByteCursor in;  // the expression
  XlsOperandStack* operands;
  const XlsFunctionTable* functions;  // the reader's table
  int32_t rowOffset = 0;              // where the sheet's rows start in the sheet handed over
  int y = 0;                          // the next output word
  bool failed = false;
  // Set by a token that ends the translation without failing it (Excel
  // 5's shared-formula tokens); 0 while it goes on.
  int16_t state = 0;

  uint16_t* out() const { return block->formula; }
  // The operand stack's entries: the position of each operand's root.
  XlsOperandStack& stack() const { return *operands; }
};

// Where references point: the row offset of their sheet, and the cell
// relative references count from.
struct XlsFrame {
  int32_t sheetOffset;
  int32_t baseRow, baseColumn;
};
// The frame of the cell the formula is in.
XlsFrame xlsCellFrame(const XlsFmlIn& t);
// tRef and tArea (the cursor past the token byte), and tRange.
void xlsFmlCellRef(XlsFmlIn& t, const XlsFrame& f);
void xlsFmlAreaRef(XlsFmlIn& t, const XlsFrame& f);
void xlsFmlRange(XlsFmlIn& t);
// One token both formats have, by its base code, with the cursor past the
// token byte; false for a token that is none of them.
bool xlsFmlToken(XlsFmlIn& t, uint8_t code);
// Runs tokens through one until the expression ends, a token fails or one
// ends the translation.
void xlsFmlTranslate(XlsFmlIn& t, bool (*one)(XlsFmlIn&, uint8_t));
// A defined name's expression (in name, whose output starts where t's
// does) translated through one as a single operand; false, with the
// warning for the name's text, when it is no such operand.
bool xlsFmlName(XlsFmlIn& t, XlsFmlIn& name, std::string_view text, bool (*one)(XlsFmlIn&, uint8_t));
// The formula's end; a failed one has no words (its reader keeps the
// cell's cached result instead).
void xlsFmlFinish(XlsFmlIn& t);
// A FORMULA's expression translated through one as the block's formula
// (whose logic is Excel's), from an empty operand stack, and ended: an
// empty expression fails, and so does one that leaves other than one
// operand (unless a token ended the translation).
void xlsFmlFormula(XlsFmlIn& t, bool (*one)(XlsFmlIn&, uint8_t));

// Writes a word at the output position; a formula that would not leave room
// for its end fails instead.
void xlsFmlPut(XlsFmlIn& t, uint16_t word);
void xlsFmlPutInteger(XlsFmlIn& t, int16_t value);
void xlsFmlPutNumber(XlsFmlIn& t, double value);
void xlsFmlPush(XlsFmlIn& t, int position);
// The top entry, removed; an empty stack sets the error flag and gives 0.
int xlsFmlPop(XlsFmlIn& t);
void xlsFmlPopN(XlsFmlIn& t, int n);
// The top entry's root, replaced.
void xlsFmlSetTop(XlsFmlIn& t, int position);
// Fills the span tables from the stack: operand i from the top starts at
// start[i] and takes length[i] words.
void xlsFmlOperandSpans(XlsFmlIn& t);
// Rotates n words from position at left by k.
void xlsFmlRotateWords(XlsFmlIn& t, int at, int n, int k);
// The argument that now ends the output, counted from 1, counted from 0:
// a trailing "+1" is dropped, otherwise "-1" is appended.
void xlsFmlMinusOne(XlsFmlIn& t);

// formula_functions.cpp: tFunc and tFuncVar, with the cursor past the token byte.
void xlsFmlFunction(XlsFmlIn& t);
void xlsFmlFunctionVar(XlsFmlIn& t);
