// Writes the WST6R target's seeds: small WordStar files made with the reader
// tests' fixture builder, one per part of the format (text and sequences,
// dot commands, headers and notes, the style library), so the fuzzer
// starts from each.
//   wst6r_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "readers/wordperfect/wst6r/tests/ws_fixture.h"

namespace {

std::vector<std::pair<std::string, Bytes>> documents() {
  std::vector<std::pair<std::string, Bytes>> out;
  {
    WsFile f;
    // The other documents here leave the version as WsFile sets it. In the raw bytes of this text
    // the high bit is set on ordinary characters: 0x8D is a carriage return plus 0x80, 0xE1 an "a"
    // and 0xA0 a space.
    f.version = 0x70;
    // clang-format off
    f.text.text("plain ").toggle(0x02).text("bold").toggle(0x02).toggle(0x13).text("under").toggle(0x13)
        .extended(0x82).font(31, 300).colour(12).toggle(0x01).sizeSelect(0).tab(' ').text("tab").tab('!')
        .text("centred").hardReturn().bytes({0x8D, 0x0A, 0xE1, 0xA0}).line("x");
    // clang-format on
    out.emplace_back("text.ws", f.build());
  }
  {
    // The operands vary in form on purpose of coverage: whole numbers, decimals, a signed change,
    // lists, and lengths ending in an inch mark, c or p.
    WsFile f;
    // clang-format off
    f.text.dot("LM 1.00").dot("RM 65").dot("PM +5").dot("LH 8").dot("LS 2").dot("OJ OFF").dot("OC ON")
        .dot("TB 0.50,1.00,#1.50").dot("UL ON").dot("CW 12").dot("PL 11\"").dot("MT 2c").dot("MB 12p")
        .dot("CO 3, 0.25").line("columns").dot("CB").dot("CO 1").dot("PA").dot("CPx").line("end");
    // clang-format on
    out.emplace_back("dots.ws", f.build());
  }
  {
    // The three notes have kinds 3, 4 and 5. The last holds 0x82 between 0x1B and 0x1C, an
    // extended character inside a note.
    WsFile f;
    // clang-format off
    f.text.dot("HE Title #").dot("H2 second").dot("FOE Page #").dot("F1O odd ##").dot("PG").dot("OP")
        .dot("CV E>F").text("body").note(3, bytesOf(".X\r\nfoot\x02note\r\n")).note(4, bytesOf("end\r\n"), true)
        .note(5, bytesOf("n\x1B\x82\x1C")).hardReturn();
    // clang-format on
    out.emplace_back("notes.ws", f.build());
  }
  {
    WsFile f;
    WsStyleDef para;
    para.font = 5;
    para.left = 1800;
    para.right = 9000;
    para.first = -1;
    // The count is kept apart from the list, so it must match the words in it: 2 here, and 1 for
    // the decimal tabs.
    para.leftTabs = 2;
    para.leftTabWords = {900, 1800};
    para.decimalTabs = 1;
    para.decimalTabWords = {3000};
    para.align = 0xFE;
    para.lineHeight = 300;
    para.spacing = 2;
    // The two masks share no bit, so no attribute is switched both on and off by this style.
    para.on = 0xC0;
    para.off = 0x3B;
    para.colour = 3;
    WsStyleDef chars;
    chars.font = 31;
    chars.on = 0x80;
    f.withLibrary = true;
    // The text picks these by 512 plus their index: 512 is "Full", 514 "Heading" and 515 "Em". The
    // nameless record at 513 is not used but holds its place; without it the later numbers would
    // shift.
    f.library.records = {{"Full", true, para}, {"", false, {}}, {"Heading", true, {}}, {"Em", true, chars}};
    f.library.firstRun = 2;
    f.library.gapBeforeSecond = true;
    f.text.style(512).text("styled").toggle(0x02).line("b").style(515).text("em").style(514).line("heading");
    out.emplace_back("styles.ws", f.build());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wst6r_seeds DIR\n");
    return 2;
  }
  for (const auto& [name, bytes] : documents()) {
    // Binary mode keeps the CR and LF bytes as built, and an earlier seed of the same name is
    // replaced.
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that could not be opened, since writing to a failed stream does nothing
    // and leaves it failed.
    if (!out) {
      std::fprintf(stderr, "wst6r_seeds: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
