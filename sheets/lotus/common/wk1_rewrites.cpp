// The intermediate functions WK1 writes in other terms: the list forms of
// NPV, AND and OR, NOT, INT rounding down, the financial functions with
// five arguments, RADIANS and DEGREES.
#include <cstring>

#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/records.h"
#include "sheets/lotus/common/wk1_writer.h"

namespace {

constexpr int16_t HALF_CIRCLE_DEGREES = 180;
constexpr int FINANCIAL_ARGUMENTS = 5;
constexpr int NUMBER_TOKEN = 9;   // opcode and double
constexpr int INTEGER_TOKEN = 3;  // opcode and word

double doubleAt(const uint8_t* p) { return ssDoubleFromBits(le64(p)); }

struct Extent {
  int start;
  int length;
  int last;  // where its last token begins
};

Extent extent(const Wk1Writer& w, int fromTop) {
  int i = lotFromTop(w.stack, fromTop);
  return {w.stack.starts[i], w.stack.lengths[i], w.stack.positions[i]};
}

// An operand that is the constant 0 alone: an integer or a number token.
bool loneZero(const Wk1Writer& w, const Extent& e) {
  const uint8_t* t = w.code + e.start;
  if (e.length == INTEGER_TOKEN && t[0] == WK1_INTEGER) return le16(t + 1) == 0;
  if (e.length == NUMBER_TOKEN && t[0] == WK1_NUMBER) return doubleAt(t + 1) == 0.0;
  return false;
}

// Negates the operand at the end of the code; its new length.
int negateLast(Wk1Writer& w, const Extent& e, bool constants) {
  uint8_t* t = w.code + e.start;
  if (w.code[e.last] == WK1_NEGATE && e.last == w.size - 1) {
    --w.size;
    return e.length - 1;
  }
  if (constants && e.length == NUMBER_TOKEN && t[0] == WK1_NUMBER) {
    lotPutDouble(-doubleAt(t + 1), t + 1);
    return e.length;
  }
  if (constants && e.length == INTEGER_TOKEN && t[0] == WK1_INTEGER && le16(t + 1) != 0x8000) {
    putLe16(t + 1, static_cast<uint16_t>(-static_cast<int16_t>(le16(t + 1))));
    return e.length;
  }
  if (constants) w.put(WK1_PAREN);
  w.put(WK1_NEGATE);
  return e.length + (constants ? 2 : 1);
}

// The five operands of a financial function, the first in args[0]; false
// (the formula refused) unless there are five and the two that WK1 has no
// place for are each a lone 0.
bool financialOperands(Wk1Writer& w, Extent (&args)[FINANCIAL_ARGUMENTS], int zeroA, int zeroB) {
  if (w.stack.count < FINANCIAL_ARGUMENTS) {
    w.fail(LOT_WARN_DIFFERENT);
    return false;
  }
  lotOperandExtents(&w.stack, w.code, w.size);
  for (int i = 0; i < FINANCIAL_ARGUMENTS; ++i) args[i] = extent(w, FINANCIAL_ARGUMENTS - 1 - i);
  if (loneZero(w, args[zeroA]) && loneZero(w, args[zeroB])) return true;
  w.fail(LOT_WARN_DIFFERENT);
  return false;
}

// PMT, PV, FV (rate, periods, amount, value, type) as WK1's (-amount, rate,
// periods): possible only with a value and a type of 0.
void payment(Wk1Writer& w, uint8_t opcode) {
  Extent a[FINANCIAL_ARGUMENTS];
  if (!financialOperands(w, a, 3, 4)) return;
  const Extent &rate = a[0], &periods = a[1], &amount = a[2], &value = a[3];
  w.size = value.start;
  int amountLength = negateLast(w, amount, true);
  if (w.failed()) return;
  lotRotateBytes(w.code + rate.start, rate.length + periods.length + amountLength, rate.length + periods.length);
  w.apply(FINANCIAL_ARGUMENTS, opcode);
}

// NPER (rate, payment, present value, future value, type) as WK1's TERM
// (payment, rate, -future value): with a present value and a type of 0.
void periods(Wk1Writer& w, uint8_t opcode) {
  Extent a[FINANCIAL_ARGUMENTS];
  if (!financialOperands(w, a, 2, 4)) return;
  const Extent &rate = a[0], &pay = a[1], &present = a[2], &future = a[3], &type = a[4];
  w.size = type.start;
  int futureLength = negateLast(w, future, false);
  if (w.failed()) return;
  lotRotateBytes(w.code + rate.start, rate.length + pay.length, rate.length);
  std::memmove(w.code + present.start, w.code + future.start, static_cast<size_t>(futureLength));
  w.size -= present.length;
  w.apply(FINANCIAL_ARGUMENTS, opcode);
}

// AND and OR of a list: the operator between each pair, one operand
// compared with 0; in parentheses.
void logical(Wk1Writer& w, uint8_t opcode) {
  uint16_t n;
  if (!w.take(&n)) return;
  if (n < 1) return w.fail(w.dialect.emptyListError);
  if (n == 1) {
    w.put(WK1_INTEGER), w.putWord(0), w.put(WK1_NOT_EQUAL);
  } else {
    for (int i = 1; i < n; ++i) {
      lotFmlPop(&w.stack);
      w.put(opcode);
    }
  }
  w.apply(1, WK1_PAREN);
}

// The operand in parentheses times PI over 180, or times 180 over PI.
void angle(Wk1Writer& w, bool toRadians) {
  w.put(WK1_PAREN);
  if (toRadians) w.put(WK1_PI), w.put(WK1_MULTIPLY);
  w.put(WK1_INTEGER), w.putWord(HALF_CIRCLE_DEGREES);
  if (!toRadians) w.put(WK1_MULTIPLY), w.put(WK1_PI);
  w.apply(1, WK1_DIVIDE);
}

}  // namespace

void lotWk1Rewrite(Wk1Writer& w, uint8_t opcode) {
  switch (w.word) {
    case FML_OP_NPV_LIST: {
      uint16_t n;
      if (!w.take(&n)) return;
      if (n != 2) {
        lotSendWarning(w.block, LotusSeverity::Warning, LOT_WARN_DIFFERENT, "NPV", w.dialect.texts);
        return w.fail(w.dialect.npvListError);
      }
      return w.apply(2, WK1_NPV);
    }
    case FML_OP_INT_DOWN:
      lotSendWarning(w.block, LotusSeverity::Warning, LOT_WARN_DIFFERENT, "INT", w.dialect.texts);
      return w.apply(1, opcode);
    case FML_OP_PMT_FULL:
    case FML_OP_PV_FULL:
    case FML_OP_FV_FULL: return payment(w, opcode);
    case FML_OP_NPER_FULL: return periods(w, opcode);
    case FML_OP_AND_LIST:
    case FML_OP_OR_LIST: return logical(w, opcode);
    case FML_OP_NOT_FUNCTION: w.put(WK1_PAREN); return w.apply(1, opcode);
    case FML_OP_RADIANS: return angle(w, true);
    case FML_OP_DEGREES: return angle(w, false);
    default: return w.fail(LOT_WARN_NO_EQUIVALENT);
  }
}
