// A cell's IntermediateFormula as BIFF4 or BIFF5 parsed-expression tokens.
// The intermediate formula speaks the WK1 opcodes with
// their argument conventions (positions counted from 0, other argument
// orders): an opcode table gives each its token or Excel function, and the
// functions whose conventions differ have their arguments rewritten. A
// formula that does not translate, or would not fit, is the error #VALUE!.
// Logic of the Lotus family, which gives numbers, is made numbers in Excel
// where the formula uses it as such.
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/biff_tokens.h"
#include "sheets/excel/common/formula_out.h"
#include "sheets/excel/common/warnings.h"

namespace {

// Classes of the opcode table: what a word stands for and how it is
// written; a digit is a function of that many arguments.
enum : char {
  K_NUMBER = 'n',
  K_CELL = 'c',
  K_RANGE = 'r',
  K_END = 'x',
  K_PAREN = 'p',
  K_INTEGER = 'i',
  K_STRING = 's',
  K_UNARY = 'u',
  K_BINARY = 'b',
  K_LOGICAL = 'o',
  K_COUNTED = 'v',     // a function with an argument count
  K_ERROR = '!',       // the error #VALUE!
  K_ONE_BY_ONE = '$',  // a row of ONE_BY_ONE
  K_NONE = '-',        // no equivalent
  K_NO_EQUIVALENT = 'e',
};

struct XlsOpcode {
  char kind;
  uint8_t value;  // the token, the Excel function, the logical value or error, or the row
};

inline constexpr int XLS_OPCODES = 144;

// Tokens written, beyond the operators: a function with its argument
// count, in the value class too.
constexpr uint8_t T_FUNCVAR_VALUE = 0x42;
constexpr uint8_t T_REF_VALUE = 0x44;
constexpr int16_t XLS_INTEGER_MAX = 32767;
constexpr int XLS_STRING_MAX = 254;
constexpr int XLS_OPERANDS = 64;
constexpr uint16_t DEGREES_HALF_TURN = 180;
constexpr int FINANCIAL_ARGUMENTS = 5, RATE_ARGUMENTS = 6;

using Tokens = std::vector<uint8_t>;

// How tightly an operand's outermost operator binds, as Excel shows a
// formula: Excel takes a formula's text from its tokens, parentheses only
// where a parentheses token stands, so one goes round every operand that
// binds less tightly than the operator applied to it.
enum Rank : int8_t {
  RANK_COMPARE = 1,
  RANK_CONCAT,
  RANK_ADD,
  RANK_MULTIPLY,
  RANK_POWER,
  RANK_UNARY,
  RANK_OPERAND,
};

Rank rankOf(uint8_t token) {
  switch (token) {
    case BIFF_T_ADD:
    case BIFF_T_SUB: return RANK_ADD;
    case BIFF_T_MUL:
    case BIFF_T_DIV: return RANK_MULTIPLY;
    case BIFF_T_POWER: return RANK_POWER;
    case BIFF_T_CONCAT: return RANK_CONCAT;
    case BIFF_T_UPLUS:
    case BIFF_T_UMINUS: return RANK_UNARY;
    default: return RANK_COMPARE;
  }
}

// An operand taken out of the code: its tokens and how tightly it binds.
struct Argument {
  Tokens tokens;
  int8_t rank = RANK_OPERAND;
};

// The translation of one formula: the words read, the tokens written and
// the operand stack (each complete operand's last token).
struct Translation {
  CellBlock* block;
  const std::array<XlsOpcode, XLS_OPCODES>& opcodes;
  bool zeroAsNumber;  // 0 is no integer token
  const uint16_t* words;
  int wordCount;
  int at = 0;
  uint8_t* code;
  int size = 0;
  bool failed = false;
  // The source's comparisons and logical functions give the numbers 1 and
  // 0 (the block's logic is not Excel's).
  bool logicGivesNumbers = false;
  int count = 0;
  int16_t stack[XLS_OPERANDS] = {};
  int8_t rank[XLS_OPERANDS] = {};
  bool logical[XLS_OPERANDS] = {};  // the operand is one of Excel's logical values

  // Every byte is written only while there is room for it.
  void put(uint8_t byte) {
    if (size >= XLS_FORMULA_TOKENS) {
      failed = true;
      return;
    }
    code[size++] = byte;
  }
  void putWord(uint16_t v) {
    put(static_cast<uint8_t>(v));
    put(static_cast<uint8_t>(v >> 8));
  }
  void putAll(const Tokens& t) {
    for (uint8_t byte : t) put(byte);
  }
  // The next word; past the formula's words the formula fails.
  uint16_t take() {
    if (at >= wordCount) {
      failed = true;
      return 0;
    }
    return words[at++];
  }
  void push(int position, int8_t binds = RANK_OPERAND) {
    if (count >= XLS_OPERANDS) {
      failed = true;
      return;
    }
    rank[count] = binds;
    logical[count] = false;
    stack[count++] = static_cast<int16_t>(position);
  }
  int8_t topRank() const { return count > 0 ? rank[count - 1] : static_cast<int8_t>(RANK_OPERAND); }
  // An operator without its operands is no formula.
  void pop(int n) {
    if (n < 0 || n > count) {
      failed = true;
      count = 0;
      return;
    }
    count -= n;
  }
};

// Bytes of the token at code[at], the code ending at size.
int tokenLength(const uint8_t* code, int at, int size) {
  int n = 1;
  switch (biffTokenBase(code[at])) {
    case BIFF_T_STR: n = at + 1 < size ? 2 + code[at + 1] : 2; break;
    case BIFF_T_ERR:
    case BIFF_T_BOOL: n = 2; break;
    case BIFF_T_INT:
    case BIFF_T_FUNC: n = 3; break;
    case BIFF_T_NUM: n = 9; break;
    case BIFF_T_FUNCVAR:
    case BIFF_T_REF: n = 4; break;
    case BIFF_T_AREA: n = 7; break;
    default: break;
  }
  return n;
}

// ---- tokens ----

void integerToken(Translation& t, uint16_t v) {
  t.put(BIFF_T_INT);
  t.putWord(v);
}

void numberToken(Translation& t, double x) {
  uint64_t bits = ssBitsOfDouble(x);
  t.put(BIFF_T_NUM);
  for (int i = 0; i < 8; ++i) t.put(static_cast<uint8_t>(bits >> (8 * i)));
}

void functionToken(Translation& t, uint16_t number) {
  t.put(BIFF_T_FUNC);
  t.putWord(number);
}

void countToken(Translation& t, int n, uint16_t number, bool valueClass = false) {
  if (n > UINT8_MAX) t.failed = true;
  t.put(valueClass ? T_FUNCVAR_VALUE : static_cast<uint8_t>(BIFF_T_FUNCVAR));
  t.put(static_cast<uint8_t>(n));
  t.putWord(number);
}

// An operator or function over the n operands on top: they make one.
template <class Write>
void apply(Translation& t, int n, Write write, int8_t binds = RANK_OPERAND) {
  t.pop(n);
  t.push(t.size, binds);
  write();
}

// ---- references ----

// A reference word made absolute against the cell, within the source's
// rows and columns (a sheet's own when its reader named none); its
// relative flag into the row field.
uint16_t absolute(uint16_t word, int16_t current, int16_t mask, uint16_t own) {
  uint16_t within = mask > 0 ? static_cast<uint16_t>(mask) : own;
  if (word & FML_RELATIVE) word = static_cast<uint16_t>(word + static_cast<uint16_t>(current));
  return static_cast<uint16_t>(word & within & own);
}

void corner(const Translation& t, uint16_t columnWord, uint16_t rowWord, uint16_t* row, uint8_t* column) {
  const CellBlock* b = t.block;
  *row = absolute(rowWord, b->row, b->rowMask, BIFF_ROW_MASK);
  if (rowWord & FML_RELATIVE) *row |= BIFF_ROW_RELATIVE;
  *column = static_cast<uint8_t>(absolute(columnWord, b->column, b->colMask, BIFF_COLUMN_MASK));
  if (columnWord & FML_RELATIVE) *row |= BIFF_COLUMN_RELATIVE;
}

void cellReference(Translation& t) {
  uint16_t columnWord = t.take(), rowWord = t.take();
  uint16_t row;
  uint8_t column;
  corner(t, columnWord, rowWord, &row, &column);
  t.push(t.size);
  t.put(T_REF_VALUE);
  t.putWord(row);
  t.put(column);
}

void rangeReference(Translation& t) {
  uint16_t c1 = t.take(), r1 = t.take(), c2 = t.take(), r2 = t.take();
  uint16_t firstRow, lastRow;
  uint8_t firstColumn, lastColumn;
  corner(t, c1, r1, &firstRow, &firstColumn);
  corner(t, c2, r2, &lastRow, &lastColumn);
  t.push(t.size);
  t.put(BIFF_T_AREA);
  t.putWord(firstRow);
  t.putWord(lastRow);
  t.put(firstColumn);
  t.put(lastColumn);
}

// ---- constants ----

void number(Translation& t) {
  uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint64_t>(t.take()) << (16 * i);
  double x = ssDoubleFromBits(bits);
  t.push(t.size);
  bool whole = (t.zeroAsNumber ? x > 0 : x >= 0) && x <= XLS_INTEGER_MAX && x == std::floor(x);
  if (whole)
    integerToken(t, static_cast<uint16_t>(x));
  else
    numberToken(t, x);
}

void integer(Translation& t) {
  auto v = static_cast<int16_t>(t.take());
  t.push(t.size);
  if (v < 0)
    numberToken(t, v);
  else
    integerToken(t, static_cast<uint16_t>(v));
}

// The characters follow in the words, ended by a NUL, which must lie
// within the formula.
void string(Translation& t) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(t.words + t.at);
  size_t room = static_cast<size_t>(t.wordCount - t.at) * 2;
  const void* nul = std::memchr(bytes, 0, room);
  if (!nul) {
    t.failed = true;
    return;
  }
  size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes);
  if (n > XLS_STRING_MAX) {
    t.failed = true;
    return;
  }
  t.at += static_cast<int>(n / 2 + 1);
  t.push(t.size);
  t.put(BIFF_T_STR);
  t.put(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) t.put(bytes[i]);
}

// ---- arguments ----

// The n operands on top, first first, taken out of the code (which ends
// where the first began); empty, the formula failed, when they are not
// there.
std::vector<Argument> takeArguments(Translation& t, int n) {
  std::vector<Argument> args;
  if (n < 0 || n > t.count || t.failed) {
    t.failed = true;
    return args;
  }
  int first = t.count - n;
  int begin = first > 0 ? t.stack[first - 1] + tokenLength(t.code, t.stack[first - 1], t.size) : 0;
  int start = begin;
  for (int i = first; i < t.count; ++i) {
    int end = t.stack[i] + tokenLength(t.code, t.stack[i], t.size);
    if (end < start || end > t.size) {
      t.failed = true;
      return {};
    }
    args.push_back({Tokens(t.code + start, t.code + end), t.rank[i]});
    start = end;
  }
  if (start != t.size) {
    t.failed = true;
    return {};
  }
  t.size = begin;
  return args;
}

void putArguments(Translation& t, const std::vector<Argument>& args) {
  for (const Argument& a : args) t.putAll(a.tokens);
}

// Where the last token of an argument starts, and the one before it (-1
// when there is none).
void lastTokens(const Tokens& a, int* last, int* before) {
  *last = *before = -1;
  int size = static_cast<int>(a.size());
  for (int at = 0; at < size; at += tokenLength(a.data(), at, size)) {
    *before = *last;
    *last = at;
  }
}

// ---- logic used as numbers ----
// 1-2-3 (and every format of its family) gives the numbers 1 and 0 where
// Excel gives the logical values TRUE and FALSE, which Excel does not take
// for numbers: TRUE = 1 is false, and a range's SUM passes them over. So
// where the source's logic gives numbers, an operand of such a value that
// the formula uses as a number, or that is the whole formula (the cell's
// value, which others use), becomes a number through N(). Arithmetic takes
// logical values as numbers as they stand; an IF's condition and the
// arguments of AND, OR and NOT are logic.

// The opcodes whose Excel translation gives a logical value.
bool givesLogic(uint16_t op) {
  switch (op) {
    case FML_OP_EQUAL:
    case FML_OP_NOT_EQUAL:
    case FML_OP_LESS_EQUAL:
    case FML_OP_GREATER_EQUAL:
    case FML_OP_LESS:
    case FML_OP_GREATER:
    case FML_OP_AND:
    case FML_OP_OR:
    case FML_OP_NOT:
    case FML_OP_AND_LIST:
    case FML_OP_OR_LIST:
    case FML_OP_NOT_FUNCTION:
    case FML_OP_FALSE:
    case FML_OP_TRUE:
    case FML_OP_ISNA:
    case FML_OP_ISERR:
    case FML_OP_ISNUMBER:
    case FML_OP_ISSTRING:
    case FML_OP_EXACT:
    case FML_OP_ISBLANK: return true;
    default: return false;
  }
}

// The first of a function's n arguments that it uses as a number; n for
// none.
int firstNumberArgument(uint16_t op, int n) {
  switch (op) {
    case FML_OP_AND:
    case FML_OP_OR:
    case FML_OP_NOT:
    case FML_OP_AND_LIST:
    case FML_OP_OR_LIST:
    case FML_OP_NOT_FUNCTION: return n;
    case FML_OP_IF: return 1;
    default: return 0;
  }
}

const Tokens N_CALL = {BIFF_T_FUNC, XLS_FN_N, 0};

// The logical operands among the n on top, from the first'th on, made
// numbers where the source's logic gives numbers.
void asNumbers(Translation& t, int n, int first) {
  if (!t.logicGivesNumbers || n <= 0 || n > t.count || first >= n) return;
  int bottom = t.count - n;
  bool any = false;
  for (int i = bottom + first; i < t.count; ++i) any = any || t.logical[i];
  if (!any) return;
  std::vector<Argument> args = takeArguments(t, n);
  if (t.failed) return;
  for (int k = 0; k < n; ++k) {
    int i = bottom + k, last, ahead;
    Tokens& tokens = args[k].tokens;
    lastTokens(tokens, &last, &ahead);
    bool wrap = k >= first && t.logical[i];
    // N( ) holds its operand as parentheses do.
    if (wrap && last > 0 && tokens[last] == BIFF_T_PAREN) tokens.pop_back(), last = ahead;
    t.stack[i] = static_cast<int16_t>(t.size + last);
    t.putAll(tokens);
    if (wrap) {
      t.stack[i] = static_cast<int16_t>(t.size);
      t.putAll(N_CALL);
      t.rank[i] = RANK_OPERAND;
      t.logical[i] = false;
    }
  }
}

bool endsWithMinusOne(const Tokens& a) {
  int last, before;
  lastTokens(a, &last, &before);
  return last >= 0 && a[last] == BIFF_T_SUB && before >= 0 && last == before + 3 && a[before] == BIFF_T_INT &&
         a[before + 1] == 1 && a[before + 2] == 0;
}

const Tokens PLUS_ONE = {BIFF_T_INT, 1, 0, BIFF_T_ADD};
const Tokens MINUS_ONE = {BIFF_T_INT, 1, 0, BIFF_T_SUB};
const Argument ZERO = {{BIFF_T_INT, 0, 0}};

// An operand that an operator of this rank is to follow, in parentheses
// when it binds less tightly.
void before(Argument& a, int8_t binds) {
  if (a.rank < binds) a.tokens.push_back(BIFF_T_PAREN);
}

// An argument counted from 0 counted from 1: a trailing "- 1" goes, else
// "+ 1" comes.
void plusOne(Argument& a) {
  if (endsWithMinusOne(a.tokens)) {
    a.tokens.resize(a.tokens.size() - MINUS_ONE.size());
    return;
  }
  before(a, RANK_ADD);
  a.tokens.insert(a.tokens.end(), PLUS_ONE.begin(), PLUS_ONE.end());
}

void toggleSign(Argument& a) {
  int last, ahead;
  lastTokens(a.tokens, &last, &ahead);
  if (last >= 0 && a.tokens[last] == BIFF_T_UMINUS) {
    a.tokens.pop_back();
    return;
  }
  before(a, RANK_UNARY);
  a.tokens.push_back(BIFF_T_UMINUS);
}

// A database function's field: a name or a cell naming it stays as it is.
void databaseField(Argument& a) {
  int last, ahead;
  lastTokens(a.tokens, &last, &ahead);
  if (!endsWithMinusOne(a.tokens) && last >= 0 && (a.tokens[last] == BIFF_T_STR || a.tokens[last] == T_REF_VALUE))
    return;
  plusOne(a);
}

// An operator over the two operands on top, each in parentheses where it
// binds less tightly (the right one also where it binds as tightly: Excel
// takes a - (b - c) as written).
void binary(Translation& t, uint8_t token) {
  int8_t binds = rankOf(token);
  if (binds == RANK_COMPARE) asNumbers(t, 2, 0);  // a comparison's operands
  if (t.count >= 2 && (t.rank[t.count - 2] < binds || t.rank[t.count - 1] <= binds)) {
    std::vector<Argument> args = takeArguments(t, 2);
    if (t.failed) return;
    before(args[0], binds);
    if (args[1].rank <= binds) args[1].tokens.push_back(BIFF_T_PAREN);
    putArguments(t, args);
  }
  apply(
      t, 2, [&] { t.put(token); }, binds);
}

void unary(Translation& t, uint8_t token) {
  if (t.topRank() < RANK_UNARY) t.put(BIFF_T_PAREN);
  apply(
      t, 1, [&] { t.put(token); }, RANK_UNARY);
}

// The arguments rewritten and put back, then the function over them.
template <class Rewrite>
void rewritten(Translation& t, int n, Rewrite rewrite, uint16_t function, bool counted, bool valueClass = false) {
  std::vector<Argument> args = takeArguments(t, n);
  if (t.failed) return;
  std::vector<Argument> out = rewrite(args);
  putArguments(t, out);
  apply(t, n, [&] {
    if (counted)
      countToken(t, static_cast<int>(out.size()), function, valueClass);
    else
      functionToken(t, function);
  });
}

// A function counted, its arguments as they stand.
void counted(Translation& t, int n, uint16_t function, bool valueClass = false) {
  apply(t, n, [&] { countToken(t, n, function, valueClass); });
}

// The last operand followed by more tokens, the first of them an operator
// of that rank: one operand still, of that rank.
void followedBy(Translation& t, int8_t binds, std::initializer_list<Tokens> parts) {
  if (t.count < 1) {
    t.failed = true;
    return;
  }
  if (t.topRank() < binds) t.put(BIFF_T_PAREN);
  int last = t.size;
  for (const Tokens& p : parts) {
    last = t.size;
    t.putAll(p);
  }
  t.stack[t.count - 1] = static_cast<int16_t>(last);
  t.rank[t.count - 1] = binds;
}

const Tokens PI_CALL = {BIFF_T_FUNC, XLS_FN_PI, 0};
const Tokens HALF_TURN = {BIFF_T_INT, DEGREES_HALF_TURN, 0};

void warnNearest(const Translation& t, const char* name) { xlsSendWarning(t.block, false, XLS_WARN_NEAREST, name); }

// ---- the functions whose arguments are counted or ordered otherwise ----

using Arguments = std::vector<Argument>;

// CHOOSE's index counts from 1.
Arguments chooseIndex(Arguments a) {
  if (!a.empty()) plusOne(a[0]);
  return a;
}

// PMT, PV and FV (principal or payment, interest, term): interest, term and
// the amount paid out.
Arguments payment(Arguments a) {
  toggleSign(a[0]);
  return {a[1], a[2], a[0]};
}

// MID's and REPLACE's start counts from 1.
Arguments startFromOne(Arguments a) {
  plusOne(a[1]);
  return a;
}

// VLOOKUP's and HLOOKUP's offset is a column or row counted from 1.
Arguments offsetFromOne(Arguments a) {
  plusOne(a[2]);
  return a;
}

// FIND's start counts from 1 (and so does its result: findResult).
Arguments findStart(Arguments a) {
  before(a[2], RANK_ADD);
  a[2].tokens.insert(a[2].tokens.end(), PLUS_ONE.begin(), PLUS_ONE.end());
  return a;
}

// IRR (guess, range): the range first.
Arguments rangeFirst(Arguments a) { return {a[1], a[0]}; }

// The database functions' field.
Arguments fieldFromOne(Arguments a) {
  databaseField(a[1]);
  return a;
}

// INDEX (range, column, row) from 0: Excel's row and column from 1.
Arguments rowThenColumn(Arguments a) {
  plusOne(a[1]), plusOne(a[2]);
  return {a[0], a[2], a[1]};
}

// RATE (future value, present value, term): term, no payment, the present
// value paid out, the future value.
Arguments rate(Arguments a) {
  toggleSign(a[1]);
  return {a[2], ZERO, a[1], a[0]};
}

// TERM (payment, interest, future value) as NPER: interest, the payment paid
// out, no present value, the future value.
Arguments term(Arguments a) {
  toggleSign(a[0]);
  return {a[1], a[0], ZERO, a[2]};
}

// CTERM (interest, future value, present value) as NPER: interest, no
// payment, the present value paid out, the future value.
Arguments compoundTerm(Arguments a) {
  toggleSign(a[2]);
  return {a[0], ZERO, a[2], a[1]};
}

// FIND counts from 1: one less, unless the formula adds that one back.
void findResult(Translation& t) {
  if (t.at + 2 < t.wordCount && t.words[t.at] == FML_OP_INTEGER && t.words[t.at + 1] == 1 &&
      t.words[t.at + 2] == FML_OP_ADD) {
    t.at += 3;
    return;
  }
  followedBy(t, RANK_ADD, {{BIFF_T_INT, 1, 0}, {BIFF_T_SUB}});
}

// RADIANS and DEGREES have no Excel function: the operand times PI() / 180,
// or times 180 / PI().
void toRadians(Translation& t) { followedBy(t, RANK_MULTIPLY, {PI_CALL, {BIFF_T_MUL}, HALF_TURN, {BIFF_T_DIV}}); }
void toDegrees(Translation& t) { followedBy(t, RANK_MULTIPLY, {HALF_TURN, {BIFF_T_MUL}, PI_CALL, {BIFF_T_DIV}}); }

// How the Excel function is called: tFunc, tFuncVar with the argument
// count, tFuncVar in the value class, or not at all.
enum class Call : uint8_t { FUNC, COUNTED, COUNTED_VALUE, NONE };

// Argument counts that the formula gives: the operator and as many more of
// it as follow at once, the word after the opcode, the block's
// formulaExtra.
enum : int8_t { ARGS_RUN = -1, ARGS_WORD = -2, ARGS_EXTRA = -3 };

struct OneByOne {
  uint16_t op;
  uint8_t function;  // Excel's
  int8_t args;
  Call call;
  Arguments (*rewrite)(Arguments) = nullptr;  // none: the arguments as they stand
  void (*finish)(Translation&) = nullptr;     // what follows the call
  const char* nearest = nullptr;              // the name of a function only nearly translated, for the warning
};

constexpr OneByOne ONE_BY_ONE[] = {
    // clang-format off
    // opcode                Excel function    arguments            call                  rewrite         finish      warning
    {FML_OP_AND,             XLS_FN_AND,       ARGS_RUN,            Call::COUNTED},
    {FML_OP_OR,              XLS_FN_OR,        ARGS_RUN,            Call::COUNTED},
    {FML_OP_NOT,             XLS_FN_NOT,       1,                   Call::FUNC},
    {FML_OP_INT,             XLS_FN_TRUNC,     1,                   Call::COUNTED},
    {FML_OP_CHOOSE,          XLS_FN_CHOOSE,    ARGS_WORD,           Call::COUNTED,        chooseIndex},
    {FML_OP_PMT,             XLS_FN_PMT,       3,                   Call::COUNTED,        payment},
    {FML_OP_PV,              XLS_FN_PV,        3,                   Call::COUNTED,        payment},
    {FML_OP_FV,              XLS_FN_FV,        3,                   Call::COUNTED,        payment},
    {FML_OP_IF,              XLS_FN_IF,        3,                   Call::COUNTED},
    {FML_OP_ISNUMBER,        XLS_FN_ISNONTEXT, 1,                   Call::FUNC,           nullptr,        nullptr,    "ISNUMBER"},
    {FML_OP_STRING_FUNCTION, XLS_FN_FIXED,     2,                   Call::COUNTED},
    {FML_OP_MID,             XLS_FN_MID,       3,                   Call::FUNC,           startFromOne},
    {FML_OP_FIND,            XLS_FN_FIND,      3,                   Call::COUNTED,        findStart,      findResult},
    {FML_OP_CELLPOINTER,     XLS_FN_CELL,      1,                   Call::COUNTED_VALUE},
    {FML_OP_VLOOKUP,         XLS_FN_VLOOKUP,   3,                   Call::COUNTED,        offsetFromOne},
    {FML_OP_NPV,             XLS_FN_NPV,       2,                   Call::COUNTED},
    {FML_OP_IRR,             XLS_FN_IRR,       2,                   Call::COUNTED,        rangeFirst},
    {FML_OP_HLOOKUP,         XLS_FN_HLOOKUP,   3,                   Call::COUNTED,        offsetFromOne},
    {FML_OP_DSUM,            XLS_FN_DSUM,      3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_DAVG,            XLS_FN_DAVERAGE,  3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_DCOUNT,          XLS_FN_DCOUNTA,   3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_DMIN,            XLS_FN_DMIN,      3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_DMAX,            XLS_FN_DMAX,      3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_DVAR,            XLS_FN_DVARP,     3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_DSTD,            XLS_FN_DSTDEVP,   3,                   Call::FUNC,           fieldFromOne},
    {FML_OP_INDEX,           XLS_FN_INDEX,     3,                   Call::COUNTED_VALUE,  rowThenColumn},
    {FML_OP_LEFT,            XLS_FN_LEFT,      2,                   Call::COUNTED},
    {FML_OP_RIGHT,           XLS_FN_RIGHT,     2,                   Call::COUNTED},
    {FML_OP_REPLACE,         XLS_FN_REPLACE,   4,                   Call::FUNC,           startFromOne},
    {FML_OP_CELL_INFO,       XLS_FN_CELL,      2,                   Call::COUNTED_VALUE},
    {FML_OP_INDIRECT,        XLS_FN_INDIRECT,  1,                   Call::COUNTED_VALUE},
    {FML_OP_RATE,            XLS_FN_RATE,      3,                   Call::COUNTED,        rate},
    {FML_OP_TERM,            XLS_FN_NPER,      3,                   Call::COUNTED,        term},
    {FML_OP_CTERM,           XLS_FN_NPER,      3,                   Call::COUNTED,        compoundTerm},
    {FML_OP_DDB,             XLS_FN_DDB,       4,                   Call::COUNTED_VALUE},
    {FML_OP_PMT_FULL,        XLS_FN_PMT,       FINANCIAL_ARGUMENTS, Call::COUNTED},
    {FML_OP_PV_FULL,         XLS_FN_PV,        FINANCIAL_ARGUMENTS, Call::COUNTED},
    {FML_OP_FV_FULL,         XLS_FN_FV,        FINANCIAL_ARGUMENTS, Call::COUNTED},
    {FML_OP_RATE_FULL,       XLS_FN_RATE,      RATE_ARGUMENTS,      Call::COUNTED},
    {FML_OP_LOOKUP,          XLS_FN_LOOKUP,    3,                   Call::COUNTED},
    {FML_OP_RADIANS,         0,                1,                   Call::NONE,           nullptr,        toRadians},
    {FML_OP_DEGREES,         0,                1,                   Call::NONE,           nullptr,        toDegrees},
    {FML_OP_ADDRESS,         XLS_FN_ADDRESS,   ARGS_EXTRA,          Call::COUNTED_VALUE},
    // clang-format on
};

void call(Translation& t, const OneByOne& f, int n) {
  bool withCount = f.call != Call::FUNC, valueClass = f.call == Call::COUNTED_VALUE;
  if (f.rewrite) return rewritten(t, n, f.rewrite, f.function, withCount, valueClass);
  if (withCount) return counted(t, n, f.function, valueClass);
  apply(t, n, [&] { functionToken(t, f.function); });
}

void oneByOne(Translation& t, uint16_t op, const OneByOne& f) {
  if (f.nearest) warnNearest(t, f.nearest);
  int n = f.args;
  if (n == ARGS_RUN) {
    // a b c #AND# #AND# is one AND of three.
    n = 2;
    while (t.at < t.wordCount && t.words[t.at] == op) ++t.at, ++n;
  } else if (n == ARGS_WORD) {
    n = t.take();
  } else if (n == ARGS_EXTRA) {
    n = t.block->formulaExtra;
  }
  if (f.call != Call::NONE) {
    asNumbers(t, n, firstNumberArgument(op, n));
    call(t, f, n);
  }
  if (f.finish) f.finish(t);
}

// ---- the opcode tables ----

using Pairs = std::initializer_list<std::array<int, 2>>;

constexpr std::array<XlsOpcode, XLS_OPCODES> buildOpcodes() {
  std::array<XlsOpcode, XLS_OPCODES> t{};
  for (XlsOpcode& e : t) e = {K_NONE, 0};
  auto set = [&t](char kind, Pairs rows) {
    for (const auto& r : rows) t[r[0]] = {kind, static_cast<uint8_t>(r[1])};
  };
  set(K_NUMBER, {{0, 0}});
  set(K_CELL, {{1, 0}});
  set(K_RANGE, {{2, 0}});
  set(K_END, {{3, 0}});
  set(K_PAREN, {{4, BIFF_T_PAREN}});
  set(K_INTEGER, {{5, 0}});
  set(K_STRING, {{6, 0}});
  set(K_UNARY, {{8, BIFF_T_UMINUS}, {23, BIFF_T_UPLUS}});
  // clang-format off
  set(K_BINARY, {{9, BIFF_T_ADD}, {10, BIFF_T_SUB}, {11, BIFF_T_MUL}, {12, BIFF_T_DIV}, {13, BIFF_T_POWER},
                 {14, BIFF_T_EQ}, {15, BIFF_T_NE}, {16, BIFF_T_LE}, {17, BIFF_T_GE}, {18, BIFF_T_LT},
                 {19, BIFF_T_GT}, {24, BIFF_T_CONCAT}});
  // clang-format on
  set(K_LOGICAL, {{51, 0}, {52, 1}});
  set('0', {{31, 10}, {38, 19}, {53, 63}, {55, 74}});
  set('1', {{33, 24},   {35, 20},   {36, 23},   {37, 22},  {39, 15},   {40, 16},   {41, 17},   {43, 18},
            {44, 98},   {45, 99},   {46, 21},   {49, 2},   {50, 126},  {60, 67},   {61, 68},   {62, 69},
            {65, 71},   {66, 72},   {67, 73},   {69, 127}, {70, 32},   {71, 33},   {74, 111},  {75, 121},
            {77, 140},  {78, 141},  {99, 77},   {100, 76}, {102, 113}, {103, 112}, {107, 114}, {109, 118},
            {110, 162}, {111, 130}, {112, 131}, {122, 26}, {126, 129}, {127, 25},  {136, 38}});
  set('2', {{42, 97}, {47, 39}, {63, 27}, {101, 30}, {113, 117}});
  set('3', {{54, 65}, {64, 66}, {119, 142}, {133, 61}, {138, 64}});
  set('4', {{120, 143}});
  set(K_COUNTED, {{80, 4},
                  {81, 5},
                  {82, 169},
                  {83, 6},
                  {84, 7},
                  {87, 194},
                  {88, 193},
                  {123, 12},
                  {124, 46},
                  {125, 11},
                  {131, 58},
                  {134, 36},
                  {135, 37},
                  {142, 227}});
  set(K_ERROR, {{FML_OP_ERR, BIFF_ERROR_VALUE}});
  for (size_t i = 0; i < std::size(ONE_BY_ONE); ++i) t[ONE_BY_ONE[i].op] = {K_ONE_BY_ONE, static_cast<uint8_t>(i)};
  set(K_NO_EQUIVALENT, {{114, 0}});
  return t;
}

constexpr auto BIFF5_OPCODE_TABLE = buildOpcodes();
static_assert(BIFF5_OPCODE_TABLE[80].kind == K_COUNTED && BIFF5_OPCODE_TABLE[80].value == 4);
static_assert(BIFF5_OPCODE_TABLE[7].kind == K_NONE && BIFF5_OPCODE_TABLE[30].kind == K_NONE);
static_assert(std::size(ONE_BY_ONE) <= UINT8_MAX + 1);
static_assert(ONE_BY_ONE[BIFF5_OPCODE_TABLE[FML_OP_FIND].value].function == XLS_FN_FIND);

// Excel 4's writer calls the functions TRUE() and FALSE() for the logical
// constants.
constexpr std::array<XlsOpcode, XLS_OPCODES> buildBiff4Opcodes() {
  std::array<XlsOpcode, XLS_OPCODES> t = buildOpcodes();
  t[FML_OP_FALSE] = {'0', 35};
  t[FML_OP_TRUE] = {'0', 34};
  return t;
}
constexpr auto BIFF4_OPCODE_TABLE = buildBiff4Opcodes();

// One word of the formula and what follows it; false at its end.
bool translateWord(Translation& t) {
  uint16_t op = t.take();
  if (t.failed) return false;
  if (op >= XLS_OPCODES) {
    t.failed = true;
    return false;
  }
  const XlsOpcode e = t.opcodes[op];
  bool wasLogical = t.count > 0 && t.logical[t.count - 1];
  switch (e.kind) {
    case K_NUMBER: number(t); break;
    case K_CELL: cellReference(t); break;
    case K_RANGE: rangeReference(t); break;
    case K_END: return false;
    case K_INTEGER: integer(t); break;
    case K_STRING: string(t); break;
    case K_LOGICAL:
      t.push(t.size);
      t.put(BIFF_T_BOOL);
      t.put(e.value);
      break;
    case K_PAREN: apply(t, 1, [&] { t.put(e.value); }); break;
    case K_UNARY: unary(t, e.value); break;
    case K_BINARY: binary(t, e.value); break;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4': {
      int n = op == FML_OP_MATCH ? 3 : e.kind - '0';
      asNumbers(t, n, firstNumberArgument(op, n));
      if (op == FML_OP_MATCH)
        counted(t, n, e.value);
      else
        apply(t, n, [&] { functionToken(t, e.value); });
      break;
    }
    case K_COUNTED: {
      // NPER of five arguments has no count word.
      int n = fmlTakesCountWord(op) ? t.take() : FINANCIAL_ARGUMENTS;
      asNumbers(t, n, firstNumberArgument(op, n));
      counted(t, n, e.value);
      break;
    }
    case K_ERROR:
      t.push(t.size);
      t.put(BIFF_T_ERR);
      t.put(e.value);
      break;
    case K_ONE_BY_ONE: oneByOne(t, op, ONE_BY_ONE[e.value]); break;
    default: t.failed = true; break;
  }
  if (!t.failed && t.count > 0) {
    // Parentheses and a unary plus keep what their operand is.
    if (op == FML_OP_PAREN || op == FML_OP_PLUS)
      t.logical[t.count - 1] = wasLogical;
    else if (givesLogic(op))
      t.logical[t.count - 1] = true;
  }
  return !t.failed;
}

}  // namespace

int xlsFormulaOut(CellBlock* b, uint8_t* code, XlsFormulaDialect dialect) {
  bool biff4 = dialect == XlsFormulaDialect::BIFF4;
  Translation t{b, biff4 ? BIFF4_OPCODE_TABLE : BIFF5_OPCODE_TABLE, biff4, b->formula, b->formulaLength, 0, code};
  t.logicGivesNumbers = b->logic != SS_LOGIC_EXCEL;
  // A formula longer than the block holds did not fit: it is not read.
  if (t.wordCount <= 0 || t.wordCount > SS_FORMULA_WORDS) t.failed = true;
  while (!t.failed && t.at < t.wordCount && translateWord(t)) {
  }
  // The cell's value is a number.
  if (!t.failed && t.count == 1) asNumbers(t, 1, 0);
  // A whole formula is one operand.
  if (t.failed || t.count != 1) {
    t.size = 0;
    t.code[t.size++] = BIFF_T_ERR;
    t.code[t.size++] = BIFF_ERROR_VALUE;
  }
  return t.size;
}
