// Writes the WFW2R target's seeds: small Word for Windows 2.0 documents made
// with the reader tests' fixture builder, one per part of the format
// (styles, properties, sections and columns, headers, fields, footnotes,
// tables, pieces, pictures), so the fuzzer starts from every part.
//   wfw2r_seeds DIR
#include "fuzz/seeds/seed_writer.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw2r/tests/w2_fixture.h"

namespace {

constexpr uint32_t BOLD = 0x01, ITALIC = 0x02, SPECIAL = 0x200, SIZE_AND_FONT = 0x60000;

W2Bytes tableRow() {
  W2Bytes row = {0, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F, 1, 0, 8, 0, 8, 0, 8, 0, 8, 0, 2, 0, 8, 0, 8, 0, 8, 0, 8, 0};
  putLe16(row.data(), static_cast<uint16_t>(row.size()));
  return row;
}

SeedDocuments documents() {
  SeedDocuments out;
  {
    W2File f;
    f.text = "Plain and bold words\r\nSecond paragraph\r\n";
    f.chars = {{10, 14, chpImage(BOLD | SIZE_AND_FONT, 1, 28)}, {22, 28, chpImage(ITALIC)}};
    f.paras = {{0, 22, 10, sprm(5, {1}) + sprm16(17, 720)}, {22, 40, 254, sprm(15, {5, 0, 1, 0xD0, 0x02, 0x08})}};
    W2Style& s = f.style(10);
    s.name = "Indented";
    s.basedOn = 0;
    s.papx = sprm16(17, 360) + sprm16(21, 120);
    s.chpx = chpImage(ITALIC);
    f.style(254);
    f.style(232);
    out.emplace_back("styles.doc", f.bytes());
  }
  {
    W2File f;
    f.text =
        "One\x0e"
        "two\r\n\x0cThree\r\n";
    f.sections = {{10, sprm16(119, 1) + sprm16(120, 360) + sprm(137, {1}) + sprm16(136, 3), true}, {17, {}, false}};
    out.emplace_back("sections.doc", f.bytes());
  }
  {
    W2File f;
    f.text =
        "Cell one\r\x07"
        "Cell two\r\x07\r\x07"
        "After\r\n";
    f.paras = {{0, 10, 0, sprm(24, {1})},
               {10, 20, 0, sprm(24, {1})},
               {20, 22, 0, sprm(24, {1}) + sprm(25, {1}) + sprm(154, tableRow()) + sprm16(148, 108)},
               {22, 29, 0, {}}};
    out.emplace_back("table.doc", f.bytes());
  }
  {
    W2File f;
    f.text = "Fast saved\r\ntext\r\n";
    f.clxGrpprls = {sprm(5, {2}) + sprm(60, {1})};
    f.pieces = {{0, 5, 0, 0}, {5, 12, 1, 0}, {12, 18, static_cast<uint16_t>(61 << 1 | 1 << 8), 0}};
    out.emplace_back("complex.doc", f.bytes());
  }
  {
    W2File f;
    f.text =
        "Body\x02 and a field \x13PAGE\x14"
        "1\x15 end\r\n";
    f.mainFields = {{17, 19, 33}, {22, 20, 0}, {24, 21, 0}};
    f.footnotes = "\x02 Note\r\n\r\n";
    f.chars = {{4, 5, chpImage(SPECIAL)}, {31, 32, chpImage(SPECIAL)}};
    f.footnoteRefs = {4};
    f.footnoteStarts = {0, 8, 10};
    f.headers = "Sep\r\nHeader\r\nFooter\r\n";
    f.headerStarts = {0, 5, 13, 21};
    f.dopSeparators = 1;
    f.sections = {{31, sprm(128, {0x0A}), true}};
    out.emplace_back("notes_headers.doc", f.bytes());
  }
  {
    W2File f;
    f.text = "a\x01z\r\n";
    W2Bytes pic(58, 0);
    pic[0] = 68;
    pic[6] = 8;
    pic[8] = 0xEC;
    pic[9] = 0x09;
    f.blobs = {pic + W2Bytes(10, 0x33)};
    W2Bytes chpx = chpImage(SPECIAL);
    chpx.resize(18, 0);
    putLe32(chpx.data() + 14, static_cast<uint32_t>(f.blobOffset(0)));
    f.chars = {{1, 2, chpx}};
    out.emplace_back("pictures.doc", f.bytes());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return writeSeeds(argc, argv, "wfw2r_seeds", documents()); }
