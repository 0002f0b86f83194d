// A builder of the record streams LOTWK reads: the start record, then the
// records a test or a seed writer adds.
#pragma once
#include <cstdint>
#include <string>

#include "sheets/lotus/common/tests/lotus_builder.h"

class Wk1Builder : public LotusBuilder<Wk1Builder> {
 public:
  explicit Wk1Builder(uint16_t version = 0x0406) : LotusBuilder(version) {}
  Wk1Builder& label(int row, int column, const std::string& textWithPrefix, uint8_t format = 0x71);
  Wk1Builder& formula(int row, int column, double value, const std::string& code, uint8_t format = 0x71);
  Wk1Builder& formulaBits(int row, int column, uint64_t valueBits, const std::string& code);
  Wk1Builder& string(int row, int column, const std::string& text);
};
