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
  // Each block below builds its own W6File, so nothing set for one seed carries into the next;
  // emplace_back copies f, so it comes after the last change to it.
  std::vector<std::pair<std::string, W6File>> out;
  {
    W6File f;
    f.text = "Plain words and bold words\rSecond paragraph\r";
    // Offsets count characters from 0 and the end is exclusive: 6 to 10 takes "word" and leaves
    // its "s", so the run ends inside a word.
    f.chars.push_back({6, 10, sprm(85, {1}) + sprm(98, {6}) + sprm16(93, 1)});
    f.paras = {{0, 27, 11, sprm(5, {1}) + sprm16(17, 720)}, {27, 44, 0, sprm(15, {4, 0, 1, 0xD0, 0x02})}};
    // A reference, so the assignments below land in f's own style 11, the number the first
    // paragraph carries. Style and paragraph both set sprm 17, to 360 and 720.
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
    // A section is given by its end: the first stops at 5, just after the form feed, the second at
    // 9, the text's length.
    f.sections = {{5, sprm(142, {2}) + sprm16(144, 1) + sprm(153, {3}), true}, {9, {}, false}};
    out.emplace_back("sections.doc", f);
  }
  {
    W6File f;
    // The literals are split because a hex escape takes every hex digit after it: "\x07Cell" would
    // read the C as part of the number.
    f.text =
        "Cell one\x07"
        "Cell two\x07\x07"
        "After\r";
    // The row's closing mark is a paragraph of its own, 18 to 19, and carries the table
    // definition: 2 cells with edges at 0, 0x07D0 and 0x0FA0, that is 0, 2000 and 4000, low byte
    // first.
    f.paras = {
        {0, 9, 0, sprm(24, {1})},
        {9, 18, 0, sprm(24, {1})},
        {18, 19, 0, sprm(24, {1}) + sprm(25, {1}) + sprm(190, {29, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F, 0, 0, 8, 0, 8, 0,
                                                               8,  0, 8, 0, 0, 0,    8,    0,    8,    0, 8, 0, 8, 0})},
        {19, 25, 0, {}}};
    out.emplace_back("table.doc", f);
  }
  {
    W6File f;
    f.text = "Fast saved text\r";
    // The last piece holds a property in one word: 85 shifted left once is 170 and fills the low
    // byte, and the operand 1 sits in the high byte, giving 0x01AA.
    f.pieces = {{0, 5, 0, 0}, {5, 11, 0, 0}, {11, 16, static_cast<uint16_t>(85 << 1 | 1 << 8), 0}};
    out.emplace_back("complex.doc", f);
  }
  {
    W6File f;
    f.text =
        "Body\x02 and a field \x13 PAGE \x14"
        "1\x15 end\r";
    f.mainFields = {{17, 19, 33}, {24, 20, 0}, {26, 21, 0}};
    f.chars = {{4, 5, sprm(117, {1})}, {30, 31, sprm(117, {1})}};
    f.footnotes = "\x02 Note\r\r";
    f.footnoteRefs = {4};
    // One note runs from 0 to 7; the closing return ends at 8, so there are two more starts than
    // references.
    f.footnoteStarts = {0, 7, 8};
    f.headers = "Sep\rHeader\rFooter\r";
    f.headerStarts = {0, 4, 11, 18};
    f.dopHeaderFlags = 1;
    f.sections = {{30, sprm(153, {0x05}) + sprm(150, {1}) + sprm16(161, 3), true}};
    out.emplace_back("notes_headers.doc", f);
  }
  {
    W6File f;
    f.text =
        "a\x01"
        "b\x13 EMBED x \x14\x01\x15\r";
    W6Bytes pic(58, 0);
    // The picture's whole length: the 58 bytes here and the 10 of 0x33 added below.
    pic[0] = 68;
    pic[6] = 8;
    pic[8] = 0xEC;
    pic[9] = 0x09;
    f.blobs = {pic + W6Bytes(10, 0x33)};
    // Taken once the blob is in place. The run below stores only the low two bytes and writes
    // zeros above them, so the offset must stay under 65536.
    int32_t at = f.blobOffset(0);
    f.chars = {{1, 2, sprm(68, {4, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8), 0, 0}) + sprm(117, {1})},
               {13, 14, sprm(68, {4, 7, 0, 0, 0}) + sprm(117, {1})}};
    // Offset, then the mark's code: 0x13 at 3, 0x14 at 13, 0x15 at 15. The run at 13 carries the 7
    // that names the object "_7" below.
    f.mainFields = {{3, 19, 58}, {13, 20, 0}, {15, 21, 0}};
    W6Bytes pic3(76, 0);
    pic3[20] = 100;
    pic3[24] = 50;
    f.objects.push_back(
        {"_7",
         {{"\3PIC", pic3}, {"\3META", W6Bytes(8, 0) + W6Bytes{1, 0, 9, 0, 0, 3}}, {"\2OlePres000", W6Bytes(40, 0)}}});
    f.paras = {{0, 17, 0, sprm(29, {0x90}) + sprm16(28, 2000) + sprm16(45, 1000)}};
    out.emplace_back("pictures.doc", f);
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
    // Caught inside the loop so that the message can name the document; the first failure ends the
    // run with 1, and seeds already written stay.
    try {
      file.write(std::string(argv[1]) + "/" + name);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "wfw6r_seeds: %s: %s\n", name.c_str(), e.what());
      return 1;
    }
  }
  return 0;
}
