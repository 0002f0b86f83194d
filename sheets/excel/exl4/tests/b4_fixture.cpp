/*
 * Assembles BIFF4 records for the tests: each builder lays out a record's data field by field, and
 * b4Sheet joins finished records between a BOF and an EOF.
 */
#include "b4_fixture.h"

namespace {

constexpr uint16_t BOF = 0x0409, FONT = 0x0231, XF = 0x0443, FORMAT = 0x041E, FORMULA = 0x0406, NAME = 0x0218;
constexpr uint16_t EOF_RECORD = 0x000A;

}  // namespace

B5Bytes b4Bof(int type) { return b5Record(BOF, B5Data().u16(0).u16(type).u16(0)); }

B5Bytes b4Font(int height, int bits, const std::string& name, int color) {
  return b5Record(FONT, B5Data().u16(height).u16(bits).u16(color).text8(name));
}

// Protection lands in byte 2, alignment in byte 4 and the borders from byte 8, where xfFields
// looks for them.
B5Bytes b4Xf(int font, int format, int alignment, B5Bytes borders, bool locked) {
  return b5Record(
      XF, B5Data().u8(font).u8(format).u8(locked ? 1 : 0).u8(0).u8(alignment).u8(0x0C).u8(0).u8(0xCE).raw(borders));
}

B5Bytes b4Format(const std::string& text) { return b5Record(FORMAT, B5Data().u16(0).text8(text)); }

// Place and XF take 6 bytes, the value 8 and a zero word 2, so the expression's length lies at 16
// and the expression at 18, as biff4FormulaIn expects.
B5Bytes b4Formula(int row, int column, const B5Bytes& expression, double value, int xf) {
  return b5Record(FORMULA,
                  B5Data().u16(row).u16(column).u16(xf).f64(value).u16(0).u16(expression.size()).raw(expression));
}

B5Bytes b4FormulaSpecial(int row, int column, const B5Bytes& expression, int kind, int value, int xf) {
  return b5Record(FORMULA, B5Data()
                               .u16(row)
                               .u16(column)
                               .u16(xf)
                               .raw(b5SpecialResult(kind, value))
                               .u16(0)
                               .u16(expression.size())
                               .raw(expression));
}

// The name's length is byte 3 and its text starts at byte 6, the reader's nameTextAt.
B5Bytes b4Name(const std::string& name, const B5Bytes& expression) {
  return b5Record(NAME, B5Data().u16(0).u8(0).u8(name.size()).u16(expression.size()).text(name).raw(expression));
}

B5Bytes b4NameToken(int number) { return B5Data().u8(0x23).u16(number).raw(B5Bytes(8, 0)); }

B5Bytes b4Sheet(const std::vector<B5Bytes>& records) {
  B5Bytes out = b4Bof();
  for (const B5Bytes& r : records) out = out + r;
  return out + b5Record(EOF_RECORD, {});
}
