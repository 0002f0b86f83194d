/*
 * Puts together the bodies of label, formula and string records and passes them to record, whose
 * result is returned so that calls can be chained.
 */
#include "sheets/lotus/lotwk/tests/wk1_builder.h"

#include <cstring>

Wk1Builder& Wk1Builder::label(int row, int column, const std::string& textWithPrefix, uint8_t format) {
  return record(15, lotCellHeadBytes(row, column, format) + textWithPrefix + std::string(1, '\0'));
}

Wk1Builder& Wk1Builder::formula(int row, int column, double value, const std::string& code, uint8_t format) {
  // The code is preceded by its length in bytes as a word.
  return record(16,
                lotCellHeadBytes(row, column, format) + dbl(value) + word(static_cast<uint16_t>(code.size())) + code);
}

Wk1Builder& Wk1Builder::formulaBits(int row, int column, uint64_t valueBits, const std::string& code) {
  double v;
  // Copying the bytes keeps the exact bit pattern, which matters for the NaNs that mark text
  // results.
  std::memcpy(&v, &valueBits, sizeof v);
  return formula(row, column, v, code);
}

Wk1Builder& Wk1Builder::string(int row, int column, const std::string& text) {
  return record(51, lotCellHeadBytes(row, column, 0x71) + text + std::string(1, '\0'));
}
