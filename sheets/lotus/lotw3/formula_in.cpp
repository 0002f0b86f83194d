// WK3 byte code into intermediate formula words. The code is reverse
// Polish like the words: operands are re-encoded (80-bit reals as doubles,
// sheet addresses as stacked rows), operators shifted down by 6, functions
// copied; what has no intermediate form makes the formula ERR.
#include <cstring>

#include "framework/sheet/formula.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/formula_words.h"
#include "sheets/lotus/common/warnings.h"
#include "sheets/lotus/lotw3/formula_codes.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

constexpr uint16_t ROW_RELATIVE = 0xC000;
constexpr int SKIPPED_ERROR_RANGE = 4, SKIPPED_ERROR_CELL = 5, SKIPPED_ERROR_CONSTANT = 10;

// For these functions the byte after the opcode is an argument count, which has to be kept as a
// word of its own.
bool takesCount(uint8_t op) { return op == W3_CHOOSE || (op >= 80 && op <= 84) || op == 87 || op == 88; }

// Ended means that the RETURN was read. Refused and Invalid both stop the walk, but only Invalid
// sends a warning.
enum class Outcome { Going, Ended, Refused, Invalid };

struct Reader {
  Lotw3Context* c;
  CellBlock* block;
  ByteCursor code;

  void put(uint16_t word) { fmlPutWord(block, word); }
  void putDouble(double value) {
    uint8_t bytes[8];
    lotPutDouble(value, bytes);
    lotPutFormulaBytes(block, bytes, sizeof bytes);
  }

  // A corner: its column and row words; false when the row lies past the
  // stacked sheet.
  bool corner(bool columnRelative, bool rowRelative) {
    uint16_t row = code.u16le();
    uint8_t sheet = code.u8(), column = code.u8();
    if (!code.ok()) return false;
    int32_t stacked = wk3StackedRow(c, sheet, row);
    if (stacked < 0) return false;
    // Relative parts are stored as offsets from the formula's own cell: column 1 seen from column
    // 3 gives -2, kept as 0xFE in the low byte beside the flag.
    put(columnRelative ? static_cast<uint16_t>(((column - block->column) & 0xFF) | FML_RELATIVE) : column);
    // Row 6 seen from row 4 gives 2 | 0xC000 = 0xC002; row 4 seen from row 6 gives -2, which is
    // 0xFFFE.
    put(rowRelative ? static_cast<uint16_t>((stacked - block->row) | ROW_RELATIVE) : static_cast<uint16_t>(stacked));
    return true;
  }

  // A named range's corners, or the name as a string.
  Outcome name() {
    const auto& names = c->tables->names;
    if (names.empty()) return Outcome::Refused;
    const uint8_t* text = code.here();
    size_t n = strnlen(reinterpret_cast<const char*>(text), code.remaining());
    // No zero byte before the end of the code means the name is cut off; this must be known before
    // the cursor skips past the terminator.
    if (n == code.remaining()) return Outcome::Invalid;
    code.skip(n + 1);
    for (const Wk3NamedRange& r : names) {
      // The length is compared first, so a name that is merely the start of a longer one does not
      // match. Case counts.
      if (std::strlen(r.name) != n || std::memcmp(r.name, text, n) != 0) continue;
      put(FML_OP_RANGE);
      for (const Wk3Address& a : {r.first, r.last}) {
        int32_t stacked = wk3StackedRow(c, a.sheet, a.row);
        if (stacked < 0) return Outcome::Refused;
        // Both corners are written as relative whichever name opcode led here, since name() is not
        // told which one it was.
        put(static_cast<uint16_t>(((a.column - block->column) & 0xFF) | FML_RELATIVE));
        put(static_cast<uint16_t>((stacked - block->row) | ROW_RELATIVE));
      }
      return Outcome::Going;
    }
    put(FML_OP_STRING);
    uint8_t padded[WK3_BODY];
    std::memcpy(padded, text, n);
    padded[n] = 0;
    lotPutFormulaBytes(block, padded, n + 1);
    return Outcome::Going;
  }

  Outcome string() {
    const uint8_t* text = code.here();
    size_t n = strnlen(reinterpret_cast<const char*>(text), code.remaining());
    if (n == code.remaining()) return Outcome::Invalid;
    // The conversion works in place, so it gets a copy and the record body stays as read.
    uint8_t ansi[WK3_BODY];
    std::memcpy(ansi, text, n + 1);
    code.skip(n + 1);
    size_t length = wk3TextToAnsi(ansi, n + 1);
    put(FML_OP_STRING);
    lotPutFormulaBytes(block, ansi, length + 1);
    return Outcome::Going;
  }

  Outcome token() {
    uint8_t op = code.u8();
    if (!code.ok()) return Outcome::Invalid;
    if (op > W3_LAST_OPCODE) return Outcome::Invalid;
    switch (op) {
      case W3_RETURN: put(FML_OP_END); return Outcome::Ended;
      case W3_REAL: {
        const uint8_t* bytes = code.here();
        // The length is tested before the skip, as the pointer taken above is read only
        // afterwards.
        if (!code.has(WK3_EXTENDED)) return Outcome::Invalid;
        code.skip(WK3_EXTENDED);
        put(FML_OP_NUMBER);
        putDouble(wk3ExtendedToDouble(bytes));
        return Outcome::Going;
      }
      case W3_CONSTANT: {
        uint16_t word = code.u16le();
        if (!code.ok()) return Outcome::Invalid;
        put(FML_OP_NUMBER);
        putDouble(wk3SmallNumber(word));
        return Outcome::Going;
      }
      case W3_CELL: {
        uint8_t flags = code.u8();
        put(FML_OP_CELL);
        // Testing the size here separates the two failures: code that is too short is Invalid, so
        // a false from corner() can only mean a row that does not fit, which is Refused.
        if (!code.has(WK3_ADDRESS)) return Outcome::Invalid;
        return corner(flags & W3_FLAG_COLUMN, flags & W3_FLAG_ROW) ? Outcome::Going : Outcome::Refused;
      }
      case W3_RANGE: {
        uint8_t flags = code.u8();
        put(FML_OP_RANGE);
        if (!code.has(size_t{2} * WK3_ADDRESS)) return Outcome::Invalid;
        bool ok = corner(flags & W3_FLAG_COLUMN, flags & W3_FLAG_ROW) &&
                  corner(flags & W3_FLAG_LAST_COLUMN, flags & W3_FLAG_LAST_ROW);
        return ok ? Outcome::Going : Outcome::Refused;
      }
      case W3_PAREN: put(FML_OP_PAREN); return Outcome::Going;
      case W3_STRING: return string();
      case W3_NAME: return name();
      case W3_ABSOLUTE_NAME:
        code.skip(1);
        if (!code.ok()) return Outcome::Invalid;
        return name();
      // These operands leave no word behind. Their bytes still have to be stepped over, or the
      // next one would be taken for an opcode.
      case W3_ERROR_RANGE: code.skip(SKIPPED_ERROR_RANGE); break;
      case W3_ERROR_CELL: code.skip(SKIPPED_ERROR_CELL); break;
      case W3_ERROR_CONSTANT: code.skip(SKIPPED_ERROR_CONSTANT); break;
      case W3_DB_FIELD:
      case W3_DB_OFFSET: break;
      default:
        if (op >= W3_FIRST_OPERATOR && op <= W3_LAST_OPERATOR) {
          // Multiply, for example, goes from 17 to 11.
          put(static_cast<uint16_t>(op - W3_OPERATOR_SHIFT));
        } else if (op == W3_SYD || op > W3_LAST_TRANSLATED) {
          return Outcome::Refused;
        } else if (takesCount(op)) {
          uint8_t count = code.u8();
          put(op);
          put(count);
        } else if (op >= W3_DSUM && op <= W3_INDEX) {
          uint8_t count = code.u8();
          // The count is checked and then dropped, since the intermediate word has none. Testing
          // ok() first lets a missing count byte fall through to Invalid below.
          if (code.ok() && count > W3_DATABASE_ARGUMENTS) return Outcome::Refused;
          put(op);
        } else {
          put(op);
        }
        break;
    }
    // Catches operand bytes missing in the cases that left the switch, such as a function whose
    // count byte was cut off.
    return code.ok() ? Outcome::Going : Outcome::Invalid;
  }
};

void replaceFormula(CellBlock* block, uint16_t function) {
  block->formulaLength = 0;
  fmlPutWord(block, function);
  fmlPutWord(block, FML_OP_END);
}

}  // namespace

bool wk3FormulaIn(Lotw3Context* c, CellBlock* block) {
  block->formulaLength = 0;
  // A record too short to hold code gives size 0; the loop then never runs and the formula ends as
  // Invalid.
  int size = c->length > WK3_FORMULA_CODE ? c->length - WK3_FORMULA_CODE : 0;
  Reader r{c, block, ByteCursor(c->body + WK3_FORMULA_CODE, static_cast<size_t>(size))};
  Outcome o = Outcome::Going;
  // Every token takes a byte, so the walk ends with the code.
  while (o == Outcome::Going && r.code.remaining() > 0) {
    o = r.token();
    // Checked after every token, even the RETURN, so a formula with too many words becomes ERR
    // although its code was complete.
    if (block->formulaLength > SS_FORMULA_WORDS) o = Outcome::Refused;
  }
  // Code that ends without its RETURN does not read.
  if (o == Outcome::Going) o = Outcome::Invalid;
  if (o == Outcome::Invalid) {
    lotSendInvalidFormula(block);
    replaceFormula(block, FML_OP_NA);
  } else if (o == Outcome::Refused) {
    replaceFormula(block, FML_OP_ERR);
  }
  // False tells the caller that the block holds NA or ERR in place of the formula read.
  return o == Outcome::Ended;
}
