// Intermediate formula words into WK3 byte code: operands get their WK3
// encodings, operators move up by 6, functions keep their numbers, a few
// extensions are rewritten as WK3 expressions; what WK3 cannot say makes
// the formula ERR.
#include <cstring>

#include <algorithm>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/common/wk1_tables.h"
#include "sheets/lotus/lotw3/formula_codes.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

// Translates a cell's word list straight into the record body behind the fixed formula fields.
// wk3FormulaOut takes one word at a time and hands it to the Writer, whose handlers pull their own
// operand words from the same position and append bytes. The first failure is kept in the Writer's
// error and ends the loop after the current word, so handlers may go on for a moment with
// incomplete data. Whatever was written by then is replaced with ERR, and a RETURN closes the code
// in either case.
constexpr uint16_t FML_DSUM = 91;  // DSUM to INDEX take three arguments, counted in the code
constexpr uint16_t FML_SYD = 120;
constexpr int WRITTEN_MAX = 2051;  // bytes of code before the RETURN
constexpr int NO_ERROR = 0;
constexpr uint16_t LAST_WORD = 141;
constexpr double DEGREES_PER_HALF_TURN = 180;

// LOTW3's texts for the numbers it says otherwise.
constexpr LotusWarningText LOTW3_TEXTS[] = {{LOT_WARN_TOO_LONG, "Formula is too Long"},
                                            {LOT_WARN_BAD_CELL, "Invalid column reference"}};

struct Writer {
  Lotw3Context* c;
  CellBlock* block;
  const uint16_t* words;
  int count;
  int at = 0;
  uint8_t* code;
  int size = 0;
  int error = NO_ERROR;

  // The spare byte is for the RETURN, which wk3FormulaOut appends without a check of its own.
  bool room(int n) const { return size + n <= WK3_BODY - WK3_FORMULA_CODE - 1; }
  void put(uint8_t byte) {
    if (!room(1)) {
      fail(LOT_WARN_TOO_LONG);
      return;
    }
    code[size++] = byte;
  }
  void fail(int number) {
    // Later failures are often consequences of the first, so they do not overwrite it.
    if (error == NO_ERROR) error = number;
  }
  bool take(uint16_t* word) {
    if (at >= count) {
      fail(LOT_WARN_UNKNOWN);
      return false;
    }
    *word = words[at++];
    return true;
  }
  void real(double value) {
    // Space for the opcode and the whole number is checked at once, so no half-written operand is
    // left at the end of the code.
    if (!room(1 + WK3_EXTENDED)) return fail(LOT_WARN_TOO_LONG);
    code[size++] = W3_REAL;
    wk3PutExtended(value, code + size);
    size += WK3_EXTENDED;
  }
  // A corner's address from its column and row words; the flag bits of
  // its relative parts.
  uint8_t corner(uint8_t* out) {
    uint16_t columnWord, rowWord;
    if (!take(&columnWord) || !take(&rowWord)) return 0;
    uint16_t column = ssAbsColumn(block, columnWord), row = ssAbsRow(block, rowWord);
    // A failed check does not stop the bytes from being filled in; the error set here makes the
    // whole code be discarded.
    if (column >= WK3_COLUMNS) fail(LOT_WARN_BAD_CELL);
    if (row >= WK3_ROWS) fail(LOT_WARN_BAD_ROW);
    putLe16(out, row);
    out[2] = 0;
    out[3] = static_cast<uint8_t>(column);
    return static_cast<uint8_t>(((columnWord & FML_RELATIVE) ? W3_FLAG_COLUMN : 0) |
                                ((rowWord & FML_RELATIVE) ? W3_FLAG_ROW : 0));
  }
  // Built aside and copied only if all of it fits. An absolute reference to column 2, row 4
  // becomes 1, 4, 4, 0, 0, 2: opcode, flags, row low byte first, sheet 0, column. In a range the
  // last corner's flags move up by 3, so two fully relative corners give 0x03 | 0x18 = 0x1B.
  void reference(bool range) {
    uint8_t bytes[2 + 2 * WK3_ADDRESS];
    uint8_t flags = corner(bytes + 2);
    if (range)
      flags |= static_cast<uint8_t>(corner(bytes + 2 + WK3_ADDRESS) << W3_LAST_CORNER_SHIFT);
    else
      flags |= W3_FLAG_SHEET;
    bytes[0] = range ? W3_RANGE : W3_CELL;
    bytes[1] = flags;
    int n = range ? 2 + 2 * WK3_ADDRESS : 2 + WK3_ADDRESS;
    if (!room(n)) return fail(LOT_WARN_TOO_LONG);
    std::memcpy(code + size, bytes, static_cast<size_t>(n));
    size += n;
  }
  void string() {
    LotusFormulaText text;
    if (!lotFormulaText(words, count, at, &text)) return fail(LOT_WARN_UNKNOWN);
    at += text.words;
    // The converted length is not known yet, so the check allows two bytes for each source byte,
    // plus the opcode and the terminator.
    if (!room(2 + 2 * static_cast<int>(text.length))) return fail(LOT_WARN_TOO_LONG);
    code[size++] = W3_STRING;
    size += static_cast<int>(wk3AnsiToText(text.bytes, text.length, code + size)) + 1;
  }
  // Counted functions carry their count in the next word, which must be taken here or the main
  // loop would read it as an opcode. The database functions have no such word, and their fixed
  // count is added.
  void function(uint16_t w) {
    char argument = wk1Argument(static_cast<uint8_t>(w));
    if (argument == WK1_ARG_COUNTED) {
      uint16_t k;
      if (!take(&k)) return;
      put(static_cast<uint8_t>(w));
      put(static_cast<uint8_t>(k));
    } else if (w >= FML_DSUM && w <= FML_OP_INDEX) {
      put(static_cast<uint8_t>(w));
      put(W3_DATABASE_ARGUMENTS);
    } else {
      put(static_cast<uint8_t>(w));
    }
  }
  void andOr(uint8_t op) {
    uint16_t k;
    if (!take(&k)) return;
    // A single argument has nothing to be joined with, so comparing it with 0 turns it into a
    // truth value.
    if (k == 1) {
      real(0);
      put(W3_NOT_EQUAL);
    }
    // In postfix order k operands need k - 1 operators: three arguments to AND give a, b, c, AND,
    // AND, PAREN.
    for (int i = 1; i < k; ++i) put(op);
    put(W3_PAREN);
  }
  void word(uint16_t w) {
    if (w > LAST_WORD) return fail(LOT_WARN_UNKNOWN);
    switch (w) {
      case FML_OP_NUMBER: {
        uint8_t bytes[8];
        if (!lotFormulaDouble(words, count, at, bytes)) return fail(LOT_WARN_UNKNOWN);
        // A double fills four words; at already points past the opcode.
        at += 4;
        return real(ssDoubleFromBits(le64(bytes)));
      }
      case FML_OP_INTEGER: {
        uint16_t v;
        // The word is signed, so 0xFFFF is written as -1. It goes out as a full real.
        if (take(&v)) real(static_cast<int16_t>(v));
        return;
      }
      case FML_OP_CELL: return reference(false);
      case FML_OP_RANGE: return reference(true);
      case FML_OP_PAREN: return put(W3_PAREN);
      case FML_OP_STRING: return string();
      case FML_OP_NPV_LIST: {
        uint16_t k;
        if (!take(&k)) return;
        // Only a rate with one further argument fits, because the WK3 opcode is written without a
        // count.
        if (k != 2) return fail(LOT_WARN_TOO_MANY);
        return put(W3_NPV);
      }
      case FML_OP_INT_DOWN:
        // This warns without calling fail(), so the formula is kept with INT in it.
        lotSendWarning(block, LotusSeverity::Warning, LOT_WARN_DIFFERENT, "INT", LOTW3_TEXTS);
        return put(W3_INT);
      case FML_OP_AND_LIST: return andOr(W3_AND);
      case FML_OP_OR_LIST: return andOr(W3_OR);
      // Operators follow their operand, so the parentheses go around the argument before NOT
      // applies to it.
      case FML_OP_NOT_FUNCTION: put(W3_PAREN); return put(W3_NOT);
      case FML_OP_RADIANS:
        // Gives (x)*PI/180, so 90 becomes about 1.5708; the case below is the inverse, (x)*180/PI.
        // The argument is already in the code, hence the PAREN first to keep a sum such as A1+B1
        // grouped.
        put(W3_PAREN), put(W3_PI), put(W3_MULTIPLY), real(DEGREES_PER_HALF_TURN), put(W3_DIVIDE);
        return;
      case FML_OP_DEGREES:
        put(W3_PAREN), real(DEGREES_PER_HALF_TURN), put(W3_MULTIPLY), put(W3_PI), put(W3_DIVIDE);
        return;
      case FML_OP_PMT_FULL:
      case FML_OP_PV_FULL:
      case FML_OP_FV_FULL:
      case FML_OP_NPER_FULL: return fail(LOT_WARN_TOO_MANY);
      case FML_OP_CALL:
      case 126:
      case FML_OP_RATE_FULL:
      case 133:
      case FML_OP_LOOKUP:
      case FML_OP_MATCH:
      case FML_OP_ADDRESS: return fail(LOT_WARN_NO_EQUIVALENT);
      default: break;
    }
    // Tested after the switch, so words with a special form never get here.
    if (w >= FML_OP_NEGATE && w <= FML_OP_CONCAT) return put(static_cast<uint8_t>(w + W3_OPERATOR_SHIFT));
    if (w >= FML_OP_FIRST_FUNCTION && w <= FML_OP_DDB && w != FML_SYD) return function(w);
    fail(LOT_WARN_UNKNOWN);
  }
};

}  // namespace

uint16_t wk3FormulaOut(Lotw3Context* c, CellBlock* block) {
  int count = std::min<int>(block->formulaLength, SS_FORMULA_WORDS);
  Writer w{c, block, block->formula, count, 0, c->body + WK3_FORMULA_CODE};
  while (w.at < count && w.error == NO_ERROR) {
    // The position moves on before the word is handled, so that handlers find their operands at
    // it.
    uint16_t word = block->formula[w.at++];
    if (word == FML_OP_END) break;
    w.word(word);
  }
  // A second limit on the finished code, apart from the space check in room().
  if (w.size > WRITTEN_MAX) w.fail(LOT_WARN_TOO_LONG);
  if (w.error != NO_ERROR) {
    // Restarting at 0 drops the partial code; with the RETURN, a failed formula is two bytes long.
    w.size = 0;
    w.code[w.size++] = W3_ERR;
  }
  w.code[w.size] = W3_RETURN;
  c->opcode = WK3_FORMULA;
  c->length = static_cast<uint16_t>(WK3_FORMULA_CODE + w.size + 1);
  return c->length;
}
