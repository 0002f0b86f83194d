// Writes the LOTW3 target's seeds: each a WK3 sheet and the .FM3 beside it
// in the target's form (a 32-bit big-endian length, the sheet, the .FM3),
// made with the reader tests' record builders, one for each side of the format
// (cells of every kind on stacked sheets, a formula of every opcode, named
// ranges, format runs and styles, the .FM3's named formats and row runs, a
// locked sheet), and the corpus sheets with theirs, so the fuzzer starts
// from each.
//   lotw3_seeds DIR CORPUS
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "sheets/lotus/lotw3/tests/wk3_builder.h"

namespace {

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// The target's form of a sheet and its .FM3.
std::vector<uint8_t> seed(const std::string& sheet, const std::string& fm3) {
  size_t n = sheet.size();
  std::string s = bytes({static_cast<int>(n >> 24 & 0xFF), static_cast<int>(n >> 16 & 0xFF),
                         static_cast<int>(n >> 8 & 0xFF), static_cast<int>(n & 0xFF)}) +
                  sheet + fm3;
  return {s.begin(), s.end()};
}

std::string file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One formula per WK3 opcode, each over a cell, a range, a number, a small
// number and a text.
std::string opcodes() {
  Wk3Builder b;
  b.namedRange("N", 0, 0, 2, 2);
  for (int op = 0; op <= 190; ++op) {
    std::string code = wk3Cell(3, 1, 1) + bytes({2, 0x1B}) + wk3Address(0, 0) + wk3Address(2, 2) + bytes({0}) +
                       ext(2.5) + bytes({5, 0x14, 0, 6, 'a', 0, 7, 'N', 0, op, 3});
    b.formula(op, 0, ext(op), code);
  }
  return b.end();
}

std::string cells() {
  Wk3Builder b;
  b.sheetRows(0, {4}).sheetRows(1, {2}).widths({{0, 12}, {1, 3}});
  b.label(0, 0, "left").label(0, 1, "right", '"').label(0, 2, bytes({'a', 0x01, 0x76, 0x0F, 0x2D, 0x81}), '|');
  b.number(1, 0, -1e300).small(1, 1, 0x0145).small(1, 2, 0xFFDF);
  b.formula(2, 0, std::string(7, '\0') + "\xE0\xFF\xFF", bytes({6, 'x', 0, 3})).formulaString(2, 0, "x");
  b.formula(3, 0, std::string(7, '\0') + "\xD0\xFF\xFF", bytes({0x1F, 3}));
  b.number(0, 0, 5, 1).label(1, 3, "sheet 1", '^', 1);
  return b.end();
}

std::string formatted() {
  Wk3Builder b;
  b.style(word(4000) + std::string(12, '\x11')).style(word(4010) + std::string(8, '\x12'));
  b.style(word(4050) + word(0x5003) + word(0) + word(1) + word(1) + word(1) + word(1) + word(0) + word(4));
  b.style(word(4050) + word(4) + word(0) + word(0) + word(384) + word(0) + word(0) + word(0x2003) + word(0));
  b.style(word(4060) + bytes({1, 0, 0, 0, 0, 0}) + "Arial" + std::string(1, '\0'));
  b.formatRuns(0, bytes({0x22, 0x40, 0x53, 0x11, 0xFF, 0, 0, 0x80, 2}) + bytes({0, 0xC0, 0, 0x40}));
  for (int c = 0; c < 6; ++c) b.number(0, c, c);
  return b.end();
}

std::string formattedFm3() {
  return Fm3Builder()
      .record(188, std::string(4, '\0') + bytes({0x10, 0x04, 0x18, 0x00}) + std::string(24, '\0'))
      .row(0, 14, {fm3Run(0x08, 1, 0, 0x1B, 2), fm3Run(0xF9, 0xFF, 0xFF, 0xFF, 0), fm3Run(0x60, 7, 0x18, 0xE4, 252)})
      .sheet(1)
      .row(0, 20, {fm3Run(0x10, 0, 0, 0, 255)})
      .end();
}

SeedDocuments seeds(const std::string& corpus) {
  SeedDocuments out;
  out.emplace_back("cells.seed", seed(cells(), Fm3Builder().end()));
  out.emplace_back("opcodes.seed", seed(opcodes(), ""));
  out.emplace_back("formatted.seed", seed(formatted(), formattedFm3()));
  out.emplace_back("formatted-alone.seed", seed(formatted(), ""));
  out.emplace_back("locked.seed", seed(Wk3Builder().record(2, "pass").number(0, 0, 1).end(), ""));
  // The corpus sheets; CRLFR9's .FM3 cut after a few hundred rows.
  std::string fm3 = file(corpus + "/fm3/CRLFR9.FM3");
  out.emplace_back("crlfr9.seed", seed(file(corpus + "/wk3/CRLFR9.WK3"), fm3.substr(0, 4096) + bytes({1, 0, 0, 0})));
  out.emplace_back("write_l3.seed", seed(file(corpus + "/wk3/write_L3.wk3"), ""));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lotw3_seeds DIR CORPUS\n");
    return 2;
  }
  return writeSeeds(2, argv, "lotw3_seeds", seeds(argv[2]));
}
