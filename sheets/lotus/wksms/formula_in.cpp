// Reading a formula: the Works infix token string into the intermediate
// reverse-Polish words, by an operator-precedence parse over a stack of
// tokens, with the rewrites that bridge the two function sets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/sheet/formula.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/wksms/formula_tables.h"
#include "sheets/lotus/wksms/wksms.h"

namespace {

enum Kind : uint8_t { K_START = 1, K_END, K_OPERAND, K_OPERATOR, K_FUNCTION, K_COMMA, K_OPEN, K_CLOSE };

constexpr size_t MAX_STACK = 64;
// Checked at each turn of reduce(), before the end word is added, so a finished formula has at
// most 2,048 words.
constexpr size_t MAX_WORDS = 2047;
// Each of these limits is 2,047 less the words the token emits: five for a number or a range,
// three for a cell.
constexpr size_t MAX_BEFORE_NUMBER = 2042;
constexpr size_t MAX_BEFORE_CELL = 2044;
constexpr size_t MAX_BEFORE_RANGE = 2042;
constexpr double SMALLEST = 2.2250738585072014e-308;
constexpr double LARGEST = 1.79769313486231e+308;
constexpr uint16_t REF_ROW_BITS = 0x3FFF;
constexpr uint16_t REF_COLUMN_ABSOLUTE = 0x4000;
constexpr uint16_t REF_ROW_ABSOLUTE = 0x8000;

enum : int {
  // clang-format off
  R_TOO_COMPLEX = -1, R_TOO_LONG = -2, R_BAD_TOKEN = -3, R_INCOMPLETE = -4, R_TOO_FEW = -5, R_TOO_MANY = -6,
  R_DIFFERENT = -7, R_NO_EQUIVALENT = -8, R_UNKNOWN = -9, R_RANGE_ARGUMENT = -10,
  // clang-format on
};

// One stack entry. The words of an operand are already in out_; the entry only marks that a value
// stands there.
struct Entry {
  Entry(Kind k = K_OPERAND, uint16_t v = 0, uint16_t c = 0) : kind(k), value(v), count(c) {}
  Kind kind;
  uint16_t value;              // an operator's two-operand opcode, a function's opcode, FML_OP_RANGE for a bare range
  uint16_t count;              // an operator's prefix opcode, a function's arguments so far
  std::vector<size_t> starts;  // a function's arguments: where each begins among the words
};

// A prefix opcode of 0 means the operator cannot stand before a lone operand; only plus and minus
// can.
struct BinaryToken {
  uint8_t code;
  uint16_t binary, prefix;
};
constexpr BinaryToken OPERATORS[] = {
    {WMSS_T_PLUS, FML_OP_ADD, FML_OP_PLUS},
    {WMSS_T_MINUS, FML_OP_SUBTRACT, FML_OP_NEGATE},
    {WMSS_T_TIMES, FML_OP_MULTIPLY, 0},
    {WMSS_T_DIVIDE, FML_OP_DIVIDE, 0},
    {WMSS_T_LESS, FML_OP_LESS, 0},
    {WMSS_T_GREATER, FML_OP_GREATER, 0},
    {WMSS_T_EQUAL, FML_OP_EQUAL, 0},
    {WMSS_T_LESS_EQUAL, FML_OP_LESS_EQUAL, 0},
    {WMSS_T_GREATER_EQUAL, FML_OP_GREATER_EQUAL, 0},
    {WMSS_T_NOT_EQUAL, FML_OP_NOT_EQUAL, 0},
    {WMSS_T_POWER, FML_OP_POWER, 0},
};

// A higher number binds tighter. Power stands above negation, so -2^2 negates the square. The
// comparisons share level 3 and are recognised by opcode range, so their opcodes must stay
// contiguous. Anything else gets 0, which lets every waiting operator be applied.
int precedence(uint16_t op) {
  switch (op) {
    case FML_OP_POWER: return 7;
    case FML_OP_NEGATE:
    case FML_OP_PLUS: return 6;
    case FML_OP_MULTIPLY:
    case FML_OP_DIVIDE: return 5;
    case FML_OP_ADD:
    case FML_OP_SUBTRACT: return 4;
    case FML_OP_NOT: return 2;
    case FML_OP_AND:
    case FML_OP_OR:
    case FML_OP_CONCAT: return 1;
    default: return op >= FML_OP_EQUAL && op <= FML_OP_GREATER ? 3 : 0;
  }
}

bool isOperandOrFunction(const Entry& e) { return e.kind == K_OPERAND || e.kind == K_FUNCTION; }

class Parser {
 public:
  Parser(const CellBlock* block, const uint8_t* tokens, int length) : block_(block), p_(tokens), length_(length) {}

  // Pushes one token at a time, then reduces as far as the rules allow. The K_START entry gives
  // the first real token something on its left. If the end token is still on top after reducing,
  // no rule can finish the formula and it is incomplete.
  int run() {
    stack_.emplace_back(K_START);
    for (;;) {
      if (stack_.size() >= MAX_STACK) return R_TOO_COMPLEX;
      if (int r = readToken(); r < 0) return r;
      if (int r = reduce(); r != 0) return r;
      if (stack_.back().kind == K_END) return R_INCOMPLETE;
    }
  }
  const std::vector<uint16_t>& words() const { return out_; }

 private:
  // Every read of token bytes must be preceded by this check, because the length is the only bound
  // on p_.
  bool has(int n) const { return pos_ + n <= length_; }

  void emit(std::initializer_list<uint16_t> words) { out_.insert(out_.end(), words); }

  int operand(Entry e = Entry(K_OPERAND)) {
    e.kind = K_OPERAND;
    stack_.push_back(std::move(e));
    return 0;
  }

  // A reference's column and row words, relative or absolute.
  void reference(const uint8_t* r, uint16_t* column, uint16_t* row) const {
    uint16_t word = be16(r);
    uint16_t col = r[2];
    // Works rows count from 1, the intermediate ones from 0. An absolute row word 0x8005 gives 4;
    // a relative 5 in a formula on row 10 gives 5 - 10 - 1 = -6, kept as 0x3FFA with the relative
    // flag. The mask also strips the two flag bits.
    if (word & REF_ROW_ABSOLUTE)
      *row = static_cast<uint16_t>((word - 1) & REF_ROW_BITS);
    else
      *row = static_cast<uint16_t>(((word - block_->row - 1) & REF_ROW_BITS) | FML_RELATIVE);
    if (word & REF_COLUMN_ABSOLUTE)
      *column = col;
    else
      *column = static_cast<uint16_t>(((col - block_->column) & REF_ROW_BITS) | FML_RELATIVE);
  }

  int readToken() {
    if (!has(1)) return R_INCOMPLETE;
    uint8_t code = p_[pos_++];
    for (const BinaryToken& t : OPERATORS)
      if (t.code == code) {
        stack_.emplace_back(K_OPERATOR, t.binary, t.prefix);
        return 0;
      }
    switch (code) {
      case WMSS_T_NUMBER: {
        if (!has(1)) return R_INCOMPLETE;
        // A number is a length byte, that many bytes of text, then the binary value. Only the
        // binary value is used; the text is skipped.
        int n = p_[pos_];
        if (!has(1 + n + WMSS_VALUE_SIZE)) return R_INCOMPLETE;
        double v = macExtendedToDouble(p_ + pos_ + 1 + n);
        pos_ += 1 + n + WMSS_VALUE_SIZE;
        // Written as a negated test so that a NaN, which fails both comparisons, is replaced as
        // well. Zero is let through on its own.
        if (v != 0 && !(std::fabs(v) >= SMALLEST && std::fabs(v) <= LARGEST)) v = ssDoubleFromBits(SS_NEG_INFINITY);
        if (out_.size() > MAX_BEFORE_NUMBER) return R_TOO_LONG;
        uint64_t bits = ssBitsOfDouble(v);
        // Lowest 16 bits first, the order in which the writer puts them together again.
        emit({FML_OP_NUMBER, uint16_t(bits), uint16_t(bits >> 16), uint16_t(bits >> 32), uint16_t(bits >> 48)});
        return operand();
      }
      case WMSS_T_CELL: {
        if (!has(3)) return R_INCOMPLETE;
        uint16_t column, row;
        reference(p_ + pos_, &column, &row);
        pos_ += 3;
        if (out_.size() > MAX_BEFORE_CELL) return R_TOO_LONG;
        emit({FML_OP_CELL, column, row});
        return operand();
      }
      case WMSS_T_RANGE: {
        if (!has(6)) return R_INCOMPLETE;
        uint16_t c1, r1, c2, r2;
        reference(p_ + pos_, &c1, &r1);
        reference(p_ + pos_ + 3, &c2, &r2);
        pos_ += 6;
        if (out_.size() > MAX_BEFORE_RANGE) return R_TOO_LONG;
        emit({FML_OP_RANGE, c1, r1, c2, r2});
        // The range mark lets reduce() refuse a bare range as an argument of a logical function.
        return operand(Entry(K_OPERAND, FML_OP_RANGE));
      }
      case WMSS_T_FUNCTION: return function();
      case WMSS_T_OPEN:
        // The first argument starts here; reduce() records the later ones at each comma.
        if (stack_.back().kind == K_FUNCTION) stack_.back().starts.push_back(out_.size());
        stack_.emplace_back(K_OPEN);
        return 0;
      case WMSS_T_CLOSE: stack_.emplace_back(K_CLOSE); return 0;
      case WMSS_T_COMMA: stack_.emplace_back(K_COMMA); return 0;
      case WMSS_T_END: stack_.emplace_back(K_END); return 0;
      default: return R_BAD_TOKEN;
    }
  }

  int function() {
    if (!has(1)) return R_INCOMPLETE;
    const WmssFunction* f = wmssFunctionOf(p_[pos_++]);
    // A function not in the map gets opcode 0 and is still parsed; emitFunction turns it down when
    // its closing parenthesis is reached.
    uint16_t opcode = f ? f->opcode : 0;
    if (f && f->flag == WmssFlag::DIFFERENT) wmssWarning(block_, false, R_DIFFERENT, f->name);
    if (f && f->flag == WmssFlag::NO_EQUIVALENT) wmssWarning(block_, true, R_NO_EQUIVALENT, f->name);
    const WmssOpcode* o = wmssOpcodeOf(opcode);
    if (o && o->argClass == WMSS_CLASS_NONE_ARGS) {
      // A function without arguments is complete at once, so its empty parentheses are swallowed
      // here and never reach the stack.
      if (has(2) && p_[pos_] == WMSS_T_OPEN && p_[pos_ + 1] == WMSS_T_CLOSE) pos_ += 2;
      emit({opcode});
      return operand();
    }
    stack_.emplace_back(K_FUNCTION, opcode, 0);
    return 0;
  }

  size_t argumentEnd(const Entry& f, size_t k) const { return k + 1 < f.starts.size() ? f.starts[k + 1] : out_.size(); }

  // Keeps the recorded starts true after words were added to or removed from argument k. Starts of
  // enclosing functions need no change, since they lie at or before the words being edited.
  void shiftAfter(Entry& f, size_t k, ptrdiff_t by) {
    for (size_t i = k + 1; i < f.starts.size(); ++i) f.starts[i] = size_t(ptrdiff_t(f.starts[i]) + by);
  }

  // Takes one from argument k: a trailing "+ 1" goes, or "- 1" is added.
  void subtractOne(Entry& f, size_t k) {
    size_t end = argumentEnd(f, k);
    // The length test keeps the match inside this argument, so the words of the one before it are
    // not taken for part of it.
    if (end - f.starts[k] >= 3 && out_[end - 3] == FML_OP_INTEGER && out_[end - 2] == 1 &&
        out_[end - 1] == FML_OP_ADD) {
      out_.erase(out_.begin() + ptrdiff_t(end - 3), out_.begin() + ptrdiff_t(end));
      shiftAfter(f, k, -3);
    } else {
      // For a first argument at words 0 to 2 and a second starting at 3, the new words take 3 to 5
      // and the second start becomes 6.
      const uint16_t minusOne[] = {FML_OP_INTEGER, 1, FML_OP_SUBTRACT};
      out_.insert(out_.begin() + ptrdiff_t(end), std::begin(minusOne), std::end(minusOne));
      shiftAfter(f, k, 3);
    }
  }

  // Needs at least two arguments and must run before the opcode is emitted, because the last
  // argument is taken to reach the end of out_. With starts 4 and 7 and 12 words in all, the last
  // five words move to 4 and the other argument then starts at 9.
  void swapLastTwo(Entry& f) {
    size_t n = f.starts.size();
    size_t a = f.starts[n - 2], b = f.starts[n - 1];
    std::rotate(out_.begin() + ptrdiff_t(a), out_.begin() + ptrdiff_t(b), out_.end());
    f.starts[n - 1] = a + (out_.size() - b);
  }

  // Ends a call whose arguments are already in out_, adding the opcode and any rewrite. The count
  // is at least 1, as reduce() comes here only after an operand.
  int emitFunction(Entry& f) {
    size_t n = f.count;
    f.starts.resize(n, out_.size());
    switch (f.value) {
      case FML_OP_AND:
      case FML_OP_OR:
        // A single argument has nothing to be joined with, so it is compared with 0 to give a
        // truth value.
        if (n == 1) {
          emit({FML_OP_INTEGER, 0, FML_OP_NOT_EQUAL, FML_OP_PAREN});
        } else {
          // These opcodes join two values, so n arguments need n - 1 of them: three arguments a,
          // b, c give a b c AND AND.
          for (size_t i = 1; i < n; ++i) emit({f.value});
          emit({FML_OP_PAREN});
        }
        return 0;
      case FML_OP_NOT: emit({FML_OP_NOT, FML_OP_PAREN}); return 0;
      case FML_OP_CHOOSE:
        // Works counts the choices from one higher than the intermediate form. The count word that
        // follows the opcode includes the selector.
        subtractOne(f, 0);
        emit({FML_OP_CHOOSE, uint16_t(n)});
        return 0;
      case 85:  // VLOOKUP
      case 90:  // HLOOKUP
        subtractOne(f, n - 1);
        emit({f.value});
        return 0;
      case FML_OP_INDEX:
        // The last two arguments change places and each loses one: (range, row, column) becomes
        // range, column - 1, row - 1. The second subtraction works on the row, which the swap has
        // made last.
        subtractOne(f, n - 1);
        if (n >= 2) swapLastTwo(f);
        subtractOne(f, n - 1);
        emit({FML_OP_INDEX});
        return 0;
      case FML_OP_IRR:
        // The intermediate form takes both arguments, in the opposite order, so a call with one
        // has no counterpart.
        if (n != 2) return R_NO_EQUIVALENT;
        swapLastTwo(f);
        emit({FML_OP_IRR});
        return 0;
      case 0: return R_NO_EQUIVALENT;
      default: break;
    }
    emit({f.value});
    const WmssOpcode* o = wmssOpcodeOf(f.value);
    char cls = o ? o->argClass : '\0';
    if (cls >= '1' && cls <= '9') {
      size_t d = size_t(cls - '0');
      // The opcode is already in out_ by now, which does no harm: a failed parse never has its
      // words copied to the block.
      if (n < d) return R_TOO_FEW;
      if (n > d) return R_TOO_MANY;
      return 0;
    }
    if (cls == WMSS_CLASS_NO_EQUIVALENT) return R_NO_EQUIVALENT;
    if (cls == WMSS_CLASS_VARIABLE) {
      emit({uint16_t(n)});
      return 0;
    }
    return R_UNKNOWN;
  }

  bool isLogical(uint16_t op) const { return op == FML_OP_AND || op == FML_OP_OR || op == FML_OP_NOT; }

  // Applies the rules while one fits: 1 when the formula is whole, a
  // negative result on failure, 0 to read on.
  int reduce() {
    // Each rule looks at the top four entries. The references into the stack are taken anew on
    // every turn, since resizing or adding can move the entries.
    for (;;) {
      if (out_.size() > MAX_WORDS) return R_TOO_LONG;
      size_t n = stack_.size();
      if (n == 3 && stack_[1].kind == K_OPERAND && stack_[2].kind == K_END) {
        emit({FML_OP_END});
        return 1;
      }
      if (n < 4) return 0;
      Entry& x = stack_[n - 4];
      Entry& op = stack_[n - 3];
      Entry& arg = stack_[n - 2];
      Entry& y = stack_[n - 1];
      // An argument has ended. A comma leaves the function and its open parenthesis for the next
      // argument; a closing one replaces the whole call with a single operand.
      if (x.kind == K_FUNCTION && op.kind == K_OPEN && arg.kind == K_OPERAND &&
          (y.kind == K_COMMA || y.kind == K_CLOSE)) {
        if (isLogical(x.value) && arg.value == FML_OP_RANGE) return R_RANGE_ARGUMENT;
        ++x.count;
        if (y.kind == K_COMMA) {
          x.starts.push_back(out_.size());
          stack_.resize(n - 2);
          continue;
        }
        if (int r = emitFunction(x); r < 0) return r;
        stack_.resize(n - 4);
        stack_.emplace_back(K_OPERAND);
        continue;
      }
      if (!isOperandOrFunction(x) && op.kind == K_OPEN && arg.kind == K_OPERAND && y.kind == K_CLOSE) {
        // One parenthesis word is enough, so ((A1)) gets just one, and a call to AND or OR that
        // already ends in one gets no second.
        if (out_.empty() || out_.back() != FML_OP_PAREN) emit({FML_OP_PAREN});
        stack_.resize(n - 3);
        stack_.emplace_back(K_OPERAND);
        continue;
      }
      if (op.kind == K_OPERATOR && arg.kind == K_OPERAND && !isOperandOrFunction(y)) {
        uint16_t next = y.kind == K_OPERATOR ? y.value : 0;
        if (x.kind == K_OPERAND) {
          // Equal precedence applies the earlier operator, so 8-3-2 gives 8 3 - 2 -. In 1+2*3 the
          // plus waits at the times sign, and the words come out as 1 2 3 * +.
          if (precedence(op.value) < precedence(next)) return 0;
          emit({op.value});
          stack_.erase(stack_.begin() + ptrdiff_t(n - 3), stack_.begin() + ptrdiff_t(n - 1));
          continue;
        }
        // No operand on the left makes this a prefix. In 2^-3 the minus is applied first, which
        // leaves 2^ and an operand for the next turn.
        if (x.kind != K_FUNCTION) {
          if (op.count == 0) return R_INCOMPLETE;  // no operator of this kind stands before an operand
          if (precedence(op.count) < precedence(next)) return 0;
          emit({op.count});
          stack_.erase(stack_.begin() + ptrdiff_t(n - 3));
          continue;
        }
      }
      return 0;
    }
  }

  const CellBlock* block_;
  const uint8_t* p_;
  int length_;
  int pos_ = 0;
  std::vector<Entry> stack_;
  std::vector<uint16_t> out_;
};

}  // namespace

// Returns 1, or a negative result with the formula set to the error value. The parser collects
// words of its own, so a failure halfway leaves no partial formula in the block.
int wmssFormulaIn(WmssContext*, CellBlock* block, const uint8_t* tokens, int length) {
  Parser parser(block, tokens, length);
  int result = parser.run();
  block->formulaLength = 0;
  if (result < 0) {
    // A function flagged as having no equivalent was already reported by name when it was read.
    if (result != R_DIFFERENT && result != R_NO_EQUIVALENT) wmssWarning(block, true, result, "");
    fmlPutWord(block, FML_OP_ERR);
    fmlPutWord(block, FML_OP_END);
    return result;
  }
  for (uint16_t w : parser.words()) fmlPutWord(block, w);
  return 1;
}
