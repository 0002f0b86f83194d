// Writes the WFW6R target's seeds: small Word 6 documents made with the
// reader tests' fixture builder, one per part of the format (styles,
// properties, sections, fields, notes, tables, pieces, objects), so the
// fuzzer starts from every part.
//   wfw6r_seeds DIR
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "readers/word/wfw6r/tests/w6_fixture.h"

namespace {

std::vector<std::pair<std::string, W6File>> documents() {
  std::vector<std::pair<std::string, W6File>> out;
  {
    W6File f;
    f.text = "Plain words and bold words\rSecond paragraph\r";
    f.chars.push_back({6, 10, sprm(85, {1}) + sprm(98, {6}) + sprm16(93, 1)});
    f.paras = {{0, 27, 11, sprm(5, {1}) + sprm16(17, 720)}, {27, 44, 0, sprm(15, {4, 0, 1, 0xD0, 0x02})}};
    W6Style& s = f.style(11);
    s.name = "Indented";
    s.basedOn = 0;
    s.papx = sprm16(17, 360) + sprm16(21, 120);
    s.chpx = sprm(86, {1}) + sprm(103, {10, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0});
    out.emplace_back("styles.doc", f);
  }
  {
    W6File f;
    f.text = "One\r\x0cTwo\r";
    f.sections = {{5, sprm(142, {2}) + sprm16(144, 1) + sprm(153, {3}), true}, {9, {}, false}};
    out.emplace_back("sections.doc", f);
  }
  {
    W6File f;
    f.text = "Cell one\x07" "Cell two\x07\x07" "After\r";
    f.paras = {{0, 9, 0, sprm(24, {1})}, {9, 18, 0, sprm(24, {1})},
               {18, 19, 0, sprm(24, {1}) + sprm(25, {1}) +
                               sprm(190, {29, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F, 0, 0, 8, 0, 8, 0, 8, 0, 8, 0,
                                          0, 0, 8, 0, 8, 0, 8, 0, 8, 0})},
               {19, 25, 0, {}}};
    out.emplace_back("table.doc", f);
  }
  {
    W6File f;
    f.text = "Fast saved text\r";
    f.pieces = {{0, 5, 0, 0}, {5, 11, 0, 0}, {11, 16, static_cast<uint16_t>(85 << 1 | 1 << 8), 0}};
    out.emplace_back("complex.doc", f);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wfw6r_seeds DIR\n");
    return 2;
  }
  for (const auto& [name, file] : documents()) {
    try {
      file.write(std::string(argv[1]) + "/" + name);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "wfw6r_seeds: %s: %s\n", name.c_str(), e.what());
      return 1;
    }
  }
  return 0;
}
