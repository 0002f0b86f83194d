// Writes the QPRO target's seeds: small WQ1 sheets made with the reader
// tests' record builder, one per part of the format (cells of every kind, a
// formula of every operand and function with its reference lists, text
// results, the fonts, styles, extents and attribute words, a locked sheet),
// so the fuzzer starts from each.
//   qpro_seeds DIR
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "sheets/lotus/qpro/tests/wq1_builder.h"

namespace {

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

std::vector<uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

// One formula per WQ1 function, each over a cell, a range, a number, an
// integer and a text, its references in the lists.
std::string functions() {
  Wq1Builder b;
  b.range(3, 160);
  for (int op = 31; op <= 157; ++op) {
    std::string code = bytes({1, 2, 0}) + dbl(2.5) + bytes({5, 7, 0, 6, 2, 'a', 'b', op});
    if (op == 48 || (op >= 80 && op <= 84) || op == 87 || op == 88 || op == 114 || op == 122 || op == 123)
      code += bytes({3});
    b.formula(op - 31, 0, 1.0, code + bytes({3}), {0x8000, 0x9FFF}, {0, 0, 2, 3});
  }
  return b.end();
}

std::string formatted() {
  const std::vector<std::vector<uint16_t>> fonts(8, {0x0001, 0x17C1, 12, 1});
  return Wq1Builder()
      .range(2, 4)
      .extents(150, {{0, 0, 4}, {1, 0, 2}})
      .extents(156, {{0, 0, 4}, {2, 1, 1}})
      .fonts(fonts)
      .record(201, bytes({0x77, 0, 0, 0, 0x17, 0xC1, 12, 0, 0, 0, 0xFF, 0xFF, 6}) + "Normal" + std::string(23, '\0'))
      .styles({{0, 0x0003, 0x34E0, 14, 4}, {5, 0x0600, 0x5740, 24, 15}})
      .number(0, 0, 1, 0x82)
      .label(1, 0, "styled", '^')
      .integer(2, 1, 7, 0xF9)
      .attribute(0, 0, 0x8000 | 0x00D5)
      .attribute(1, 0, 0x8500 | 0x0002)
      .attribute(1, 2, 0x0C00 | 0x0004)
      .end();
}

SeedDocuments seeds() {
  SeedDocuments out;
  out.emplace_back("cells.wq1", asBytes(Wq1Builder()
                                            .range(5, 3)
                                            .window(0x02, 12)
                                            .width(1, 14)
                                            .record(41, "\"")
                                            .blank(0, 0)
                                            .integer(0, 1, -7)
                                            .number(0, 2, 0.1, 0x82)
                                            .label(0, 3, "Total", '^')
                                            .label(1, 0, "caf\x82", '"')
                                            .formula(1, 1, 3, bytes({1, 5, 2, 0, 9, 3}), {0x80FF, 0x8000})
                                            .formulaBits(2, 0, 0x7FF0000000000001ull, bytes({6, 1, 'x', 3}))
                                            .string(2, 0, "x")
                                            .end()));
  out.emplace_back("functions.wq1", asBytes(functions()));
  out.emplace_back("formatted.wq1", asBytes(formatted()));
  out.emplace_back("locked.wq1", asBytes(Wq1Builder().record(75, "pass").range(0, 0).number(0, 0, 1).end()));
  return out;
}

}  // namespace

int main(int argc, char** argv) { return writeSeeds(argc, argv, "qpro_seeds", seeds()); }
