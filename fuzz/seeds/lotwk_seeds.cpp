// Writes the LOTWK target's seeds: small sheets made with the reader tests'
// record builder, one per part of the format (cells of every kind, formulas
// of every operand and function, a sheet without a RANGE, the Works
// records, a locked sheet), so the fuzzer starts from each.
//   lotwk_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "sheets/lotus/lotwk/tests/wk1_builder.h"

namespace {

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// One formula per WK1 function, each over a cell, a range, a number, an
// integer and a text as its operands allow.
std::string functions() {
  Wk1Builder b;
  b.range(3, 130);
  std::string cell = bytes({1, 0, 0x80, 0xFF, 0xBF});
  std::string range = bytes({2, 0, 0, 0, 0, 2, 0, 3, 0});
  std::string number = bytes({0}) + dbl(2.5);
  for (int op = 31; op <= 121; ++op) {
    std::string code = cell + range + number + bytes({5, 7, 0, 6, 'a', 'b', 0});
    code += bytes({op});
    if (op == 48 || (op >= 80 && op <= 84) || op == 87 || op == 88 || op == 114) code += bytes({3});
    b.formula(op - 31, 0, 1.0, code + bytes({3}));
  }
  return b.end();
}

std::vector<std::pair<std::string, std::string>> sheets() {
  std::string window1 = std::string(4, '\0') + "\x02" + std::string(27, '\0');
  std::vector<std::pair<std::string, std::string>> out;
  // clang-format off
  out.emplace_back("cells.wk1", Wk1Builder().range(5, 3).width(1, 14).record(7, window1).blank(0, 0)
                                    .integer(0, 1, -7).number(0, 2, 0.1, 0x82).label(0, 3, "^Total")
                                    .label(1, 0, "\"right").formula(1, 1, 3, bytes({1, 0, 0x80, 0xFF, 0xBF, 5, 2, 0, 9, 3}))
                                    .formulaBits(2, 0, 0x7FF0000000000001ull, bytes({6, 'x', 0, 3})).string(2, 0, "x")
                                    // clang-format on
                                    .end());
  out.emplace_back("functions.wk1", functions());
  out.emplace_back("scan.wks", Wk1Builder(0x0404).number(3, 1, 1.5).integer(120, 5, 7).label(0, 0, "'a").end());
  std::string page = word(720) + word(1440) + word(1080) + word(360) + word(15840) + word(12240);
  out.emplace_back("works.wks", Wk1Builder(0x0404)
                                    .record(0x5405, word(1))
                                    .record(0x5423, page)
                                    .range(2, 0)
                                    .number(0, 0, 1)
                                    .record(0x5402, word(0x2B46))
                                    .record(0x541C, bytes({0x46, 0, 0x46, 0x20, 0x9A, 0x8B, 0x60, 1}))
                                    .label(0, 1, "'\xE8\xE9")
                                    .record(0x5402, word(0x0145))
                                    .end());
  out.emplace_back("locked.wk1", Wk1Builder().record(75, "pass").range(0, 0).number(0, 0, 1).end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lotwk_seeds DIR\n");
    return 2;
  }
  for (const auto& [name, data] : sheets()) {
    std::ofstream f(std::string(argv[1]) + "/" + name, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!f) return 1;
  }
  return 0;
}
