// Writing a formula: the intermediate reverse-Polish words into the Works
// infix token string, over a stack of token fragments, with the rewrites
// that bridge the two function sets.
#include <cstring>
#include <vector>

#include "framework/sheet/formula.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/values.h"
#include "sheets/lotus/wksms/formula_tables.h"
#include "sheets/lotus/wksms/writer.h"

namespace {

enum : int { E_EMPTY = 1, E_TOO_LONG = 2, E_STRING = 3, E_NO_EQUIVALENT = 4, E_TOO_COMPLEX = 5, E_UNKNOWN = -9 };
constexpr int W_DIFFERENT = 6;
constexpr size_t MAX_FRAGMENTS = 63;
constexpr uint8_t WORKS_ERR = 6;
constexpr uint8_t WORKS_TERM = 64;
constexpr uint16_t ROW_ABSOLUTE = 0x8000;
constexpr uint16_t COLUMN_ABSOLUTE = 0x4000;

// Thrown from any depth of Writer and caught in wmssFormulaOut, so the helpers need no error
// results.
struct Failure {
  int type;
};

class Writer {
 public:
  Writer(const CellBlock* block) : block_(block) {}

  // Each word pushes a fragment of finished infix tokens or combines those on top of the stack,
  // and the end word takes the top one as the formula. Running out of words before an end word is
  // a failure.
  std::string run() {
    int n = std::min<int>(block_->formulaLength, SS_FORMULA_WORDS);
    const uint16_t* w = block_->formula;
    for (int i = 0; i < n;) {
      uint16_t op = w[i++];
      if (op == FML_OP_END) return pop() + char(WMSS_T_END);
      const WmssOpcode* o = wmssOpcodeOf(op);
      if (!o) throw Failure{E_UNKNOWN};
      name_ = o->name;
      // Words missing at the end read as 0, so a cut-off operand never reads past the formula.
      auto word = [&] { return i < n ? w[i++] : uint16_t{0}; };
      switch (o->argClass) {
        case WMSS_CLASS_NUMBER: {
          uint64_t bits = 0;
          for (int k = 0; k < 4; ++k) bits |= uint64_t{word()} << (16 * k);
          double v = ssDoubleFromBits(bits);
          push(number(v, wmssValueText(v, SS_FORMAT_GENERAL, 0)));
          break;
        }
        case WMSS_CLASS_INTEGER: {
          int16_t v = static_cast<int16_t>(word());
          push(number(v, std::to_string(v)));
          break;
        }
        case WMSS_CLASS_CELL: {
          uint16_t c = word(), r = word();
          push(char(WMSS_T_CELL) + reference(c, r));
          break;
        }
        case WMSS_CLASS_RANGE: {
          uint16_t c1 = word(), r1 = word(), c2 = word(), r2 = word();
          push(char(WMSS_T_RANGE) + reference(c1, r1) + reference(c2, r2));
          break;
        }
        case WMSS_CLASS_PAREN: push(char(WMSS_T_OPEN) + pop() + char(WMSS_T_CLOSE)); break;
        case WMSS_CLASS_STRING: throw Failure{E_STRING};
        case WMSS_CLASS_PREFIX: push(char(o->works) + pop()); break;
        case WMSS_CLASS_BINARY: {
          // The right operand was pushed last and so comes off first. No parentheses are added for
          // precedence; they come only from the parenthesis words in the formula.
          std::string right = pop(), left = pop();
          push(left + char(o->works) + right);
          break;
        }
        case WMSS_CLASS_NONE_ARGS: push(functionHead(o->works) + char(WMSS_T_CLOSE)); break;
        case WMSS_CLASS_NO_EQUIVALENT: throw Failure{E_NO_EQUIVALENT};
        case WMSS_CLASS_REWRITTEN: {
          if (o->flag == 1) differs();
          // Among the rewritten functions only CHOOSE is followed by a count word.
          int count = op == FML_OP_CHOOSE ? word() : 0;
          rewrite(op, count);
          break;
        }
        default: {
          // The class is either variable, with the count in the next word, or a digit that is the
          // count itself: '3' takes three fragments. Any other class character falls outside 1 to
          // 9 and is refused.
          int count = o->argClass == WMSS_CLASS_VARIABLE ? word() : o->argClass - '0';
          if (o->argClass != WMSS_CLASS_VARIABLE && (count < 1 || count > 9)) throw Failure{E_UNKNOWN};
          // Some opcodes carry a count word even though their class fixes the count. It has to be
          // skipped, or it would be read as the next opcode.
          if (fmlTakesCountWord(op) && o->argClass != WMSS_CLASS_VARIABLE) word();
          if (o->flag == 1) differs();
          push(call(o->works, args(count)));
          break;
        }
      }
    }
    throw Failure{E_EMPTY};  // no end word
  }
  const char* name() const { return name_; }

 private:
  void differs() { wmssWarning(block_, false, W_DIFFERENT, name_); }

  void push(std::string f) {
    // Checked for every fragment, so a formula that grows too long stops at once. The end token
    // that run() adds last is not counted.
    if (f.size() > size_t(wmssSettings.formulaMax)) throw Failure{E_TOO_LONG};
    if (stack_.size() >= MAX_FRAGMENTS) throw Failure{E_TOO_COMPLEX};
    stack_.push_back(std::move(f));
  }
  std::string pop() {
    if (stack_.empty()) throw Failure{E_EMPTY};
    std::string f = std::move(stack_.back());
    stack_.pop_back();
    return f;
  }
  // Takes the top n fragments in the order they were pushed, so a[0] is the first argument.
  std::vector<std::string> args(int n) {
    if (n < 0 || size_t(n) > stack_.size()) throw Failure{E_EMPTY};
    std::vector<std::string> a(stack_.end() - n, stack_.end());
    stack_.resize(stack_.size() - size_t(n));
    return a;
  }

  static std::string number(double v, const std::string& text) {
    uint8_t bytes[WMSS_VALUE_SIZE];
    macPutExtendedBE(v, bytes);
    // The length is stored in one byte, so the text is cut at 255 characters.
    std::string t = text.substr(0, 255);
    return std::string{char(WMSS_T_NUMBER), char(t.size())} + t + std::string(reinterpret_cast<const char*>(bytes), 10);
  }

  std::string reference(uint16_t column, uint16_t row) const {
    // A source that gave no masks: the sheet's own.
    uint16_t rowMask = block_->rowMask > 0 ? uint16_t(block_->rowMask) : uint16_t(WMSS_ROW_MASK);
    uint16_t colMask = block_->colMask > 0 ? uint16_t(block_->colMask) : uint16_t(WMSS_COLUMN_MASK);
    uint16_t word;
    // The reverse of the reader's reference(). With a row mask of 0x3FFF, an offset of 0x3FFA on
    // row 10 wraps to 4 and is written as 5. The last mask keeps the sum out of the two flag bits.
    if (row & FML_RELATIVE)
      word = static_cast<uint16_t>((((row + block_->row) & rowMask) + 1) & 0x3FFF);
    else
      word = static_cast<uint16_t>((row + 1) | ROW_ABSOLUTE);
    uint8_t col;
    if (column & FML_RELATIVE) {
      col = static_cast<uint8_t>((column + block_->column) & colMask);
    } else {
      col = static_cast<uint8_t>(column);
      // The column's absolute flag is kept in the row word, so it can only be set once that word
      // is made.
      word |= COLUMN_ABSOLUTE;
    }
    // High byte of the row word first, then the column: the three bytes the reader takes for a
    // cell.
    return std::string{char(word >> 8), char(word & 0xFF), char(col)};
  }

  static std::string functionHead(uint8_t works) {
    return std::string{char(WMSS_T_FUNCTION), char(works), char(WMSS_T_OPEN)};
  }

  std::string call(uint8_t works, const std::vector<std::string>& a) const {
    std::string s = functionHead(works);
    for (size_t i = 0; i < a.size(); ++i) s += (i ? std::string(1, char(WMSS_T_COMMA)) : "") + a[i];
    return s + char(WMSS_T_CLOSE);
  }

  // Undoes the reader's subtractOne. An argument ending in a minus sign and exactly the token for
  // 1 loses both, so A1-1 becomes A1 and not A1-1+1.
  static std::string plusOne(std::string f) {
    const std::string one = number(1, "1");
    if (f.size() >= one.size() + 1 && f.compare(f.size() - one.size(), one.size(), one) == 0 &&
        f[f.size() - one.size() - 1] == char(WMSS_T_MINUS))
      return f.substr(0, f.size() - one.size() - 1);
    return f + char(WMSS_T_PLUS) + one;
  }
  static std::string negated(const std::string& f) {
    if (!f.empty() && f[0] == char(WMSS_T_MINUS)) return f.substr(1);
    return char(WMSS_T_MINUS) + f;
  }

  // The table lookups here need no null check, because run() has already found the same opcode.
  void rewrite(uint16_t op, int count) {
    switch (op) {
      case FML_OP_CHOOSE: {
        std::vector<std::string> a = args(count);
        if (a.empty()) throw Failure{E_EMPTY};
        a[0] = plusOne(a[0]);
        push(call(wmssOpcodeOf(op)->works, a));
        return;
      }
      case 56:
      case 57:
      case 58: {  // PMT, PV, FV (principal, interest, term)
        std::vector<std::string> a = args(3);
        // Arguments 0, 1, 2 go out as 1, 2 and the negated 0. The two zeros make up the five
        // arguments that the reader requires of these functions.
        push(call(wmssOpcodeOf(op)->works, {a[1], a[2], negated(a[0]), number(0, "0"), number(0, "0")}));
        return;
      }
      case 85:
      case 90: {  // VLOOKUP, HLOOKUP
        std::vector<std::string> a = args(3);
        // The offset counts from 0 in the intermediate form, so 2 is written as 2+1.
        push(call(wmssOpcodeOf(op)->works, {a[0], a[1], plusOne(a[2])}));
        return;
      }
      case FML_OP_IRR: {
        std::vector<std::string> a = args(2);
        push(call(wmssOpcodeOf(op)->works, {a[1], a[0]}));
        return;
      }
      case FML_OP_INDEX: {
        std::vector<std::string> a = args(3);
        // The last two arguments change places and each gains one, the reverse of what the reader
        // does.
        push(call(wmssOpcodeOf(op)->works, {a[0], plusOne(a[2]), plusOne(a[1])}));
        return;
      }
      case 117: {  // TERM (payment, interest, future value)
        std::vector<std::string> a = args(3);
        // Argument 1 goes first, then 0; the negated argument 2 takes the fourth place, with zeros
        // in the third and fifth.
        push(call(WORKS_TERM, {a[1], a[0], number(0, "0"), negated(a[2]), number(0, "0")}));
        return;
      }
      default: throw Failure{E_NO_EQUIVALENT};
    }
  }

  const CellBlock* block_;
  std::vector<std::string> stack_;
  const char* name_ = nullptr;
};

}  // namespace

// A formula that cannot be written becomes a call to the Works error function, with failed set and
// a warning that names the last operation looked up, if the table has a name for it. Functions
// that merely differ are warned about but still written.
std::string wmssFormulaOut(WmssContext*, CellBlock* block, bool* failed) {
  Writer w(block);
  *failed = false;
  try {
    return w.run();
  } catch (const Failure& f) {
    wmssWarning(block, true, f.type, w.name());
    *failed = true;
    return std::string{char(WMSS_T_FUNCTION), char(WORKS_ERR), char(WMSS_T_OPEN), char(WMSS_T_CLOSE), char(WMSS_T_END)};
  }
}
