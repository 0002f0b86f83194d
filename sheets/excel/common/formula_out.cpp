// A cell's IntermediateFormula as BIFF4 or BIFF5 parsed-expression tokens.
// The intermediate formula speaks the WK1 opcodes with
// their argument conventions (positions counted from 0, other argument
// orders): an opcode table gives each its token or Excel function, and the
// functions whose conventions differ have their arguments rewritten. A
// formula that does not translate, or would not fit, is the error #VALUE!.
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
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
  K_ONE_BY_ONE = '$',  // handled opcode by opcode
  K_NONE = '-',        // no equivalent
  K_NO_EQUIVALENT = 'e',
};

struct XlsOpcode {
  char kind;
  uint8_t value;  // the token, the Excel function, or the logical value
};

inline constexpr int XLS_OPCODES = 144;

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
  set(K_ONE_BY_ONE,
      {{20, 36},   {21, 37},   {22, 38},   {32, 0},    {34, 197},  {48, 100}, {56, 59},  {57, 56},   {58, 57},
       {59, 1},    {68, 190},  {72, 14},   {73, 31},   {76, 124},  {79, 125}, {85, 102}, {86, 11},   {89, 62},
       {90, 101},  {91, 41},   {92, 42},   {93, 199},  {94, 43},   {95, 44},  {96, 196}, {97, 195},  {98, 29},
       {104, 115}, {105, 116}, {106, 119}, {108, 125}, {115, 148}, {116, 60}, {117, 58}, {118, 58},  {121, 144},
       {128, 59},  {129, 56},  {130, 57},  {132, 60},  {137, 28},  {139, 0},  {140, 0},  {141, 219}, {143, 0}});
  set(K_NO_EQUIVALENT, {{114, 0}});
  return t;
}

constexpr auto BIFF5_OPCODE_TABLE = buildOpcodes();
static_assert(BIFF5_OPCODE_TABLE[80].kind == K_COUNTED && BIFF5_OPCODE_TABLE[80].value == 4);
static_assert(BIFF5_OPCODE_TABLE[7].kind == K_NONE && BIFF5_OPCODE_TABLE[30].kind == K_NONE);

// Excel 4's writer calls the functions TRUE() and FALSE() for the logical
// constants.
constexpr std::array<XlsOpcode, XLS_OPCODES> buildBiff4Opcodes() {
  std::array<XlsOpcode, XLS_OPCODES> t = buildOpcodes();
  t[FML_OP_FALSE] = {'0', 35};
  t[FML_OP_TRUE] = {'0', 34};
  return t;
}
constexpr auto BIFF4_OPCODE_TABLE = buildBiff4Opcodes();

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
  int count = 0;
  int16_t stack[XLS_OPERANDS] = {};
  int8_t rank[XLS_OPERANDS] = {};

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

const Tokens PI_CALL = {BIFF_T_FUNC, 19, 0};
const Tokens HALF_TURN = {BIFF_T_INT, DEGREES_HALF_TURN, 0};

void warnNearest(const Translation& t, const char* name) { xlsSendWarning(t.block, false, XLS_WARN_NEAREST, name); }

void oneByOne(Translation& t, uint16_t op, uint8_t value) {
  using A = std::vector<Argument>;
  switch (op) {
    case FML_OP_AND:
    case FML_OP_OR: {
      // a b c #AND# #AND# is one AND of three.
      int n = 2;
      while (t.at < t.wordCount && t.words[t.at] == op) ++t.at, ++n;
      return counted(t, n, value);
    }
    case FML_OP_NOT: return apply(t, 1, [&] { functionToken(t, value); });
    case FML_OP_ERR:
      t.push(t.size);
      t.put(BIFF_T_ERR);
      t.put(BIFF_ERROR_VALUE);
      return;
    case FML_OP_INT: return counted(t, 1, value);
    case FML_OP_CHOOSE: {
      int n = t.take();
      // clang-format off
      return rewritten(t, n, [](A a) { if (!a.empty()) plusOne(a[0]); return a; }, value, true);
    }
    case 56:  // PMT, PV, FV (principal or payment, interest, term)
    case 57:
    case 58: return rewritten(t, 3, [](A a) { toggleSign(a[0]); return A{a[1], a[2], a[0]}; }, value, true);
      // clang-format on
    case FML_OP_IF: return counted(t, 3, value);
    case 68:  // ISNUMBER
      warnNearest(t, "ISNUMBER");
      return apply(t, 1, [&] { functionToken(t, value); });
    case 72:  // STRING
    case 86:  // NPV
    case FML_OP_LEFT:
    case FML_OP_RIGHT: return counted(t, 2, value);
    case 73:  // MID
              // clang-format off
      return rewritten(t, 3, [](A a) { plusOne(a[1]); return a; }, value, false);
              // clang-format on
    case FML_OP_FIND: {
      rewritten(
          t, 3,
          [](A a) {
            before(a[2], RANK_ADD);
            a[2].tokens.insert(a[2].tokens.end(), PLUS_ONE.begin(), PLUS_ONE.end());
            return a;
          },
          value, true);
      // FIND counts from 1: one less, unless the formula adds that one back.
      if (t.at + 2 < t.wordCount && t.words[t.at] == FML_OP_INTEGER && t.words[t.at + 1] == 1 &&
          t.words[t.at + 2] == FML_OP_ADD) {
        t.at += 3;
        return;
      }
      return followedBy(t, RANK_ADD, {{BIFF_T_INT, 1, 0}, {BIFF_T_SUB}});
    }
    case FML_OP_CELLPOINTER: return counted(t, 1, value, true);
    case 85:  // VLOOKUP
    case 90:  // HLOOKUP
              // clang-format off
      return rewritten(t, 3, [](A a) { plusOne(a[2]); return a; }, value, true);
    case FML_OP_IRR: return rewritten(t, 2, [](A a) { return A{a[1], a[0]}; }, value, true);
              // clang-format on
    case 91:  // DSUM, DAVG, DCOUNT, DMIN, DMAX, DVAR, DSTD
    case 92:
    case 93:
    case 94:
    case 95:
    case 96:
      // clang-format off
    case 97: return rewritten(t, 3, [](A a) { databaseField(a[1]); return a; }, value, false);
    case FML_OP_INDEX:
      // INDEX(range, column, row) from 0: Excel's row and column from 1.
      return rewritten(t, 3, [](A a) { plusOne(a[1]), plusOne(a[2]); return A{a[0], a[2], a[1]}; }, value, true,
                       true);
    case FML_OP_REPLACE: return rewritten(t, 4, [](A a) { plusOne(a[1]); return a; }, value, false);
    case FML_OP_CELL_INFO: return counted(t, 2, value, true);
    case FML_OP_INDIRECT: return counted(t, 1, value, true);
    case 116:  // RATE (future value, present value, term)
      return rewritten(t, 3, [](A a) { toggleSign(a[1]); return A{a[2], ZERO, a[1], a[0]}; }, value, true);
    case 117:  // TERM (payment, interest, future value)
      return rewritten(t, 3, [](A a) { toggleSign(a[0]); return A{a[1], a[0], ZERO, a[2]}; }, value, true);
    case 118:  // CTERM (interest, future value, present value)
      return rewritten(t, 3, [](A a) { toggleSign(a[2]); return A{a[0], ZERO, a[2], a[1]}; }, value, true);
      // clang-format on
    case FML_OP_DDB: return counted(t, 4, value, true);
    case FML_OP_PMT_FULL:
    case FML_OP_PV_FULL:
    case FML_OP_FV_FULL: return counted(t, FINANCIAL_ARGUMENTS, value);
    case FML_OP_RATE_FULL: return counted(t, RATE_ARGUMENTS, value);
    case FML_OP_LOOKUP: return counted(t, 3, value);
    case 139:  // RADIANS
      return followedBy(t, RANK_MULTIPLY, {PI_CALL, {BIFF_T_MUL}, HALF_TURN, {BIFF_T_DIV}});
    case 140:  // DEGREES
      return followedBy(t, RANK_MULTIPLY, {HALF_TURN, {BIFF_T_MUL}, PI_CALL, {BIFF_T_DIV}});
    case FML_OP_ADDRESS: return counted(t, t.block->formulaExtra, value, true);
    default: t.failed = true; return;
  }
}

// One word of the formula and what follows it; false at its end.
bool translateWord(Translation& t) {
  uint16_t op = t.take();
  if (t.failed) return false;
  if (op >= XLS_OPCODES) {
    t.failed = true;
    return false;
  }
  const XlsOpcode e = t.opcodes[op];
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
    case '4':
      if (op == FML_OP_MATCH)
        counted(t, 3, e.value);
      else
        apply(t, e.kind - '0', [&] { functionToken(t, e.value); });
      break;
    case K_COUNTED: {
      // NPER of five arguments has no count word.
      int n = fmlTakesCountWord(op) ? t.take() : FINANCIAL_ARGUMENTS;
      counted(t, n, e.value);
      break;
    }
    case K_ONE_BY_ONE: oneByOne(t, op, e.value); break;
    default: t.failed = true; break;
  }
  return !t.failed;
}

}  // namespace

int xlsFormulaOut(CellBlock* b, uint8_t* code, XlsFormulaDialect dialect) {
  bool biff4 = dialect == XlsFormulaDialect::BIFF4;
  Translation t{b, biff4 ? BIFF4_OPCODE_TABLE : BIFF5_OPCODE_TABLE, biff4, b->formula, b->formulaLength, 0, code};
  // A formula longer than the block holds did not fit: it is not read.
  if (t.wordCount <= 0 || t.wordCount > SS_FORMULA_WORDS) t.failed = true;
  while (!t.failed && t.at < t.wordCount && translateWord(t)) {
  }
  // A whole formula is one operand.
  if (t.failed || t.count != 1) {
    t.size = 0;
    t.code[t.size++] = BIFF_T_ERR;
    t.code[t.size++] = BIFF_ERROR_VALUE;
  }
  return t.size;
}
