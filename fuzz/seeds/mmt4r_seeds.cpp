// Writes the MMT4R target's seeds: small MultiMate 3.2 and 4.0 files made
// with the reader tests' fixture builder, one per kind of structure and
// code, so the fuzzer starts from every part of the format.
//   mmt4r_seeds DIR
#include "fuzz/seeds/seed_writer.h"
#include "readers/other/mmt4r/tests/mm_fixture.h"

namespace {

const Bytes CELLS = {'1', '[', '-', '-', '-', '-', ']', '[', '-', '-', '-', '-', ']'};
const Bytes COLUMNS = {'1', '[', '-', '-', '-', ']', '2'};

MmText text() {
  // clang-format off
  return MmText().formatLine(ruler('2', 40, {8, 16, 24})).code(178).text("bold").code(178).code(175).text("tab")
      .code(254).text("1.5").ret().code(26).text("indent").code(26).text("hang").ret().codes({23, 'u', 23, 24, 's', 25})
      .codes({158, '2', 'b', 197, 'x', 197, 199, 'y', 199, 19, 'z', 19, 29}).text("centre").ret()
      .codes({255, 0x01, 'v', 255, 0x03, 255, 0x23, 'q', 255, 'r', 255, 0x10, 'w', 237, 0x82, 193}).text("end").ret();
}

MmText layout() {
  return MmText().formatLine(CELLS).text("a").code(17).text("b").code(4).text("c").code(17).code(4)
      .formatLine(COLUMNS).text("col").code(17).text("umn").code(4).formatLine(ruler('1', 30)).text("plain").ret();
  // clang-format on
}

MmText headers() {
  return MmText().code(215).text("Head").code(215).ret().code(159).text("Foot").code(159).text("body").ret();
}

SeedDocuments documents() {
  SeedDocuments out;
  for (uint8_t version : {uint8_t{0}, uint8_t{4}}) {
    std::string v = version == 0 ? "32" : "40";
    MmFile t;
    t.version = version;
    t.page(text());
    out.emplace_back("text" + v + ".mm", t.build());
    MmFile l;
    l.version = version;
    l.page(layout()).page(MmText().text(std::string(700, 'x')).ret());
    out.emplace_back("layout" + v + ".mm", l.build());
    MmFile h;
    h.version = version;
    h.page(headers()).page(headers()).page(MmText().code(215).text("cut"));
    out.emplace_back("headers" + v + ".mm", h.build());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return writeSeeds(argc, argv, "mmt4r_seeds", documents()); }
