// Function calls (tFunc, tFuncVar) into intermediate function words. The
// functions whose arguments differ between Excel and the intermediate form
// are rewritten: arguments added with Excel's defaults, swapped, or turned
// from 1-based positions into 0-based offsets.
#include <cstring>
#include <optional>

#include "framework/sheet/formula.h"
#include "sheets/excel/common/biff_tokens.h"
#include "sheets/excel/common/formula_in.h"
#include "sheets/excel/common/functions.h"
#include "sheets/excel/common/warnings.h"

namespace {

// Functions numbered above 255 that share an entry with their low byte:
// POWER (337), RADIANS (342), DEGREES (343) and CONCATENATE (336).
constexpr int ALIAS_OPCODES[] = {FML_OP_POWER, 139, 140};
constexpr int RADIANS_OPCODE = 139;
constexpr int CONCATENATE_HIGH_BYTE = 1;
constexpr double RATE_GUESS = 0.1;
constexpr double IRR_GUESS = 0.1;
constexpr int ONE_CELL_RANGE_GROWTH = 2;

void write(XlsFmlIn& t, int opcode, int pops) {
  xlsFmlPopN(t, pops);
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, static_cast<uint16_t>(opcode));
}

void noEquivalent(XlsFmlIn& t, const XlsFunction& f) {
  xlsSendWarning(t.block, true, XLS_WARN_FUNCTION, f.name);
  t.failed = true;
}

// An argument added with its default: pushed and written before the
// function's own pops.
void addInteger(XlsFmlIn& t, int16_t value) {
  xlsFmlPush(t, t.y);
  xlsFmlPutInteger(t, value);
}
void addNumber(XlsFmlIn& t, double value) {
  xlsFmlPush(t, t.y);
  xlsFmlPutNumber(t, value);
}
void addWord(XlsFmlIn& t, uint16_t word) {
  xlsFmlPush(t, t.y);
  xlsFmlPut(t, word);
}

// The argument `from` places from the top (0 the last) moved to the end of
// the output.
void toEnd(XlsFmlIn& t, int from) {
  xlsFmlOperandSpans(t);
  XlsOperandStack& s = t.stack();
  int start = s.start[from];
  xlsFmlRotateWords(t, start, t.y - start, s.length[from]);
}

// REPLACE counts its start from 0: "-1" goes right after its second
// argument.
void replaceStart(XlsFmlIn& t) {
  XlsOperandStack& s = t.stack();
  if (s.count < 4 || t.y + 3 >= SS_FORMULA_WORDS) {
    t.failed = true;
    return;
  }
  int root = s.stack[s.count - 3];
  int end = root + fmlTokenWords(t.out() + root, t.y - root);
  uint16_t* out = t.out();
  std::memmove(out + end + 3, out + end, static_cast<size_t>(t.y - end) * sizeof *out);
  out[end] = FML_OP_INTEGER;
  out[end + 1] = 1;
  out[end + 2] = FML_OP_SUBTRACT;
  t.y += 3;
}

// MID and the database functions: the middle of three arguments, counted
// from 1, becomes an offset from 0.
void middleFromZero(XlsFmlIn& t, int opcode) {
  if (t.stack().count < 3) {
    t.failed = true;
    return;
  }
  xlsFmlOperandSpans(t);
  XlsOperandStack& s = t.stack();
  int start = s.start[1], middle = s.length[1], lastLength = s.length[0];
  xlsFmlRotateWords(t, start, middle + lastLength, middle);
  xlsFmlMinusOne(t);
  xlsFmlRotateWords(t, start, t.y - start, lastLength);
  write(t, opcode, 3);
}

bool rewriteFixed(XlsFmlIn& t, int number, const XlsFunction& f) {
  switch (number) {
    case XLS_FN_MID:
    case XLS_FN_DCOUNT:
    case XLS_FN_DSUM:
    case XLS_FN_DAVERAGE:
    case XLS_FN_DMIN:
    case XLS_FN_DMAX:
    case XLS_FN_DSTDEV:
    case XLS_FN_DVAR:
    case XLS_FN_DSTDEVP:
    case XLS_FN_DVARP:
    case XLS_FN_DCOUNTA: middleFromZero(t, f.opcode); return true;
    case XLS_FN_HLOOKUP:
    case XLS_FN_VLOOKUP:
      xlsFmlMinusOne(t);
      write(t, f.opcode, 3);
      return true;
    case XLS_FN_TODAY:
      xlsFmlPut(t, FML_OP_NOW);
      xlsFmlPush(t, t.y);
      xlsFmlPut(t, FML_OP_INT);
      return true;
    default: return false;
  }
}

// CHOOSE counts its index from 1: it goes to the end, is fixed, and comes
// back to the front.
void choose(XlsFmlIn& t, int n) {
  // The index is the first of the n operands, all on the stack.
  if (n > t.stack().count) {
    t.failed = true;
    return;
  }
  xlsFmlOperandSpans(t);
  XlsOperandStack& s = t.stack();
  int start = s.start[n - 1], index = s.length[n - 1];
  int rest = t.y - start - index;
  xlsFmlRotateWords(t, start, t.y - start, index);
  xlsFmlMinusOne(t);
  xlsFmlRotateWords(t, start, t.y - start, rest);
  write(t, FML_OP_CHOOSE, n);
  xlsFmlPut(t, static_cast<uint16_t>(n));
}

// The operator written n - 1 times, one operand popped after each.
void chain(XlsFmlIn& t, uint16_t op, int n) {
  if (n < 1) {
    t.failed = true;
    return;
  }
  for (int i = 1; i < n; ++i) write(t, op, 2);
}

// CELL's range argument: a single cell becomes a range of one cell.
void cellArgument(XlsFmlIn& t) {
  XlsOperandStack& s = t.stack();
  uint16_t* out = t.out();
  int root = s.count > 0 ? s.stack[s.count - 1] : -1;
  if (root < 0 || out[root] != FML_OP_CELL || root + 3 != t.y) return;
  if (t.y + ONE_CELL_RANGE_GROWTH >= SS_FORMULA_WORDS) {
    t.failed = true;
    return;
  }
  out[root] = FML_OP_RANGE;
  out[root + 3] = out[root + 1];
  out[root + 4] = out[root + 2];
  t.y += ONE_CELL_RANGE_GROWTH;
}

// The financial functions take all their arguments: missing ones are 0,
// and RATE gets its guess.
bool financial(XlsFmlIn& t, int number, int n, int opcode) {
  bool rate = number == XLS_FN_RATE;
  if (n < 3 || n > (rate ? 6 : 5)) return false;
  for (int i = n; i < 5; ++i) addInteger(t, 0);
  if (rate && n < 6) addNumber(t, RATE_GUESS);
  write(t, opcode, rate ? 6 : 5);
  return true;
}

// The functions that take Excel's default for an argument left out, or
// refuse counts the intermediate form has not. Empty: not one of them.
std::optional<bool> withDefaults(XlsFmlIn& t, int number, int n, const XlsFunction& f) {
  // The functions that take one count of arguments, and another opcode.
  struct AsItStands {
    int number, count;
    uint16_t opcode;
  };
  static constexpr AsItStands AS_THEY_STAND[] = {{XLS_FN_LOOKUP, 3, FML_OP_LOOKUP},
                                                 {XLS_FN_LOG, 1, FML_OP_LOG},
                                                 {XLS_FN_DDB, 4, FML_OP_DDB},
                                                 {XLS_FN_INDIRECT, 1, FML_OP_INDIRECT}};
  switch (number) {
    case XLS_FN_IF:
      if (n != 2 && n != 3) return false;
      if (n == 2) addWord(t, FML_OP_FALSE);
      write(t, FML_OP_IF, 3);
      return true;
    case XLS_FN_HLOOKUP:
    case XLS_FN_VLOOKUP:
      // Written with a count, as Excel writes them; the intermediate form
      // has no exact-match argument.
      if (n != 3) return false;
      xlsFmlMinusOne(t);
      write(t, f.opcode, 3);
      return true;
    case XLS_FN_MATCH:
      if (n != 2 && n != 3) return false;
      if (n == 2) addInteger(t, 1);
      write(t, FML_OP_MATCH, 3);
      return true;
    case XLS_FN_LEFT:
    case XLS_FN_RIGHT:
      if (n != 1 && n != 2) return false;
      if (n == 1) addInteger(t, 1);
      write(t, number == XLS_FN_LEFT ? FML_OP_LEFT : FML_OP_RIGHT, 2);
      return true;
    default: break;
  }
  for (const AsItStands& r : AS_THEY_STAND) {
    if (r.number != number) continue;
    if (n != r.count) return false;
    write(t, r.opcode, n);
    return true;
  }
  return std::nullopt;
}

// The functions whose arguments move, count from 0 or become operators.
bool withMoves(XlsFmlIn& t, int number, int n, const XlsFunction& f) {
  switch (number) {
    case XLS_FN_INDEX:
      if (n != 3) return false;
      xlsFmlMinusOne(t);
      toEnd(t, 1);
      xlsFmlMinusOne(t);
      write(t, FML_OP_INDEX, 3);
      return true;
    case XLS_FN_PV:
    case XLS_FN_FV:
    case XLS_FN_NPER:
    case XLS_FN_PMT:
    case XLS_FN_RATE: return financial(t, number, n, f.opcode);
    case XLS_FN_IRR:
      if (n != 1 && n != 2) return false;
      if (n == 1) addNumber(t, IRR_GUESS);
      toEnd(t, 1);
      write(t, FML_OP_IRR, 2);
      return true;
    case XLS_FN_CONCATENATE: chain(t, FML_OP_CONCAT, n); return true;
    case XLS_FN_PRODUCT: chain(t, FML_OP_MULTIPLY, n); return true;
    case XLS_FN_CHOOSE:
      if (n < 2) return false;
      choose(t, n);
      return true;
    case XLS_FN_FIND:
      // The start and the answer count from 0 in the intermediate form.
      if (n != 2 && n != 3) return false;
      if (n == 2)
        addInteger(t, 0);
      else
        xlsFmlMinusOne(t);
      write(t, FML_OP_FIND, 3);
      xlsFmlPutInteger(t, 1);
      xlsFmlPush(t, t.y - 2);
      write(t, FML_OP_ADD, 2);
      return true;
    case XLS_FN_CELL:
      if (n != 1 && n != 2) return false;
      if (n == 2) cellArgument(t);
      write(t, n == 1 ? FML_OP_CELLPOINTER : FML_OP_CELL_INFO, n);
      return true;
    case XLS_FN_ADDRESS:
      t.block->formulaExtra = static_cast<int16_t>(n);
      write(t, FML_OP_ADDRESS, n);
      return true;
    default: return false;
  }
}

bool rewriteVariable(XlsFmlIn& t, int number, int n, const XlsFunction& f) {
  if (std::optional<bool> done = withDefaults(t, number, n, f)) return *done;
  return withMoves(t, number, n, f);
}

bool isAlias(int opcode) {
  for (int a : ALIAS_OPCODES)
    if (a == opcode) return true;
  return false;
}

}  // namespace

void xlsFmlFunction(XlsFmlIn& t) {
  uint16_t number = t.in.u16le();
  if (!t.in.ok()) return;
  int low = number & 0xFF, high = number >> 8;
  XlsFunction f = xlsFindFunction(*t.functions, low);
  if ((high != 0 && !isAlias(f.opcode)) || (high == 0 && f.opcode == RADIANS_OPCODE)) {
    t.failed = true;
    return;
  }
  if (f.kind >= '0' && f.kind <= '9' && f.opcode > 0) {
    if (f.opcode == FML_OP_REPLACE) replaceStart(t);
    write(t, f.opcode, f.kind - '0');
  } else if (f.kind == XLS_FN_REWRITTEN) {
    if (!rewriteFixed(t, low, f)) t.failed = true;
  } else {
    noEquivalent(t, f);
  }
}

void xlsFmlFunctionVar(XlsFmlIn& t) {
  int n = t.in.u8();
  uint16_t number = t.in.u16le();
  if (!t.in.ok()) return;
  int low = number & 0xFF, high = number >> 8;
  XlsFunction f = xlsFindFunction(*t.functions, low);
  if (high != 0 && !(high == CONCATENATE_HIGH_BYTE && f.opcode == FML_OP_CONCAT)) {
    t.failed = true;
    return;
  }
  if (f.kind == XLS_FN_VARIABLE && f.opcode > 0) {
    write(t, f.opcode, n);
    xlsFmlPut(t, static_cast<uint16_t>(n));
  } else if (f.kind == XLS_FN_VARIABLE && f.opcode == 0) {
    t.failed = true;
  } else if (f.kind == XLS_FN_REWRITTEN) {
    if (!rewriteVariable(t, low, n, f)) t.failed = true;
  } else {
    noEquivalent(t, f);
  }
}
