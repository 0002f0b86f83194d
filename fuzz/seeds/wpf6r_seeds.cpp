// Writes the WPF6R target's seeds: small WordPerfect 6 files made with the
// reader tests' fixture builder, one per kind of packet and function code,
// so the fuzzer starts from every part of the format.
//   wpf6r_seeds DIR
#include "fuzz/seeds/seed_writer.h"
#include "readers/wordperfect/wpf6r/tests/wp6_fixture.h"

namespace {

std::vector<std::pair<std::string, Bytes>> documents() {
  // In each block a packet is added to the file first, and the number the builder returns goes
  // into the last list of the group that uses it. The calls on f.doc chain, appending their codes
  // in the order written.
  std::vector<std::pair<std::string, Bytes>> out;
  {
    Wp6File f;
    // The inner call runs first: the font packet must exist before the document can name it as its
    // initial font.
    f.initialFont(f.fontDescriptor("Courier"));
    int16_t other = f.fontDescriptor("Helvetica");
    // clang-format off
    f.doc.text("Attributes ").attributeOn(8).text("on").attributeOff(8).extended(1, 1).extended(25, 4)
        .group(0xD4, 26, {}, {other}).softReturn().hardEndOfLine()
        .group(0xD3, 4, tabSetData({{0, 1200}, {0x10 | 2, 3000}, {0x80 | 1, 900}})).text("tabbed")
        .ignore(0).text("hidden").ignore(1).hardReturn();
    // clang-format on
    out.emplace_back("text.wpd", f.build());
  }
  {
    Wp6File f;
    int16_t line = f.line(20, 2);
    f.doc.group(0xD4, 42, {0, 1, 0, 0}, {0, 0, line});
    // Three identical columns. After the leading 0 the bytes are three words, low byte first:
    // 0x04B0, 0x003C and 0x0078, or 1200, 60 and 120.
    for (int i = 0; i < 3; ++i) f.doc.group(0xD4, 44, {0, 0xB0, 0x04, 0x3C, 0, 0x78, 0});
    // Code 11 opens a row with its first cell and 10 adds a cell to it. The first row fills the
    // three columns with one plain cell and one spanning two; the second has three cells, "3" to
    // "5".
    f.doc.group(0xD4, 43)
        .group(0xD0, 11, Wp6CellData().rowHeight(400).bytes())
        .text("1")
        .group(0xD0, 10, Wp6CellData().span(2, 1).fill(5).bytes())
        .text("2")
        .group(0xD0, 11, Wp6CellData().bytes())
        .text("3")
        .group(0xD0, 10, Wp6CellData().clearSides(3).cellFormat(1, 1 << 10).bytes())
        .text("4")
        .group(0xD0, 10, Wp6CellData().bytes())
        .text("5")
        .group(0xD0, 17)
        .hardReturn();
    out.emplace_back("table.wpd", f.build());
  }
  {
    Wp6File f;
    // Text kept outside the main stream is built as separate codes, completed before subDocument
    // takes it. The one header number h then serves two groups, before "Body" and after "Page 2".
    Wp6Codes foot, end, header;
    foot.group(0xDA, 17).text("footnote").hardReturn();
    end.group(0xDA, 17).text("endnote").hardReturn();
    int16_t fn = f.subDocument(foot), en = f.subDocument(end);
    header.text("Header ").group(0xD2, 0, words({1800})).hardReturn();
    int16_t h = f.subDocument(header);
    // clang-format off
    f.doc.group(0xD6, 0, {3}, {h}).text("Body").group(0xD7, 0, {}, {fn}).text("1").group(0xD7, 1)
        .group(0xD7, 2, {}, {en}).text("i").group(0xD7, 3).hardReturn().group(0xD0, 9).text("Page 2")
        .group(0xD6, 2, {0}, {h}).hardReturn();
    // clang-format on
    out.emplace_back("notes.wpd", f.build());
  }
  {
    Wp6File f;
    // The packets build on one another: lines make the border, the border goes into the box style,
    // and the box group names the style, so this order has to stay.
    int16_t border = f.border({f.line(5), f.line(15), f.line(5), f.line(15)}, 0x0F);
    int16_t style = f.boxStyle(border, 2000, 1000);
    // The box names the reference packet, not the graphic itself, so the graphic is made first and
    // wrapped.
    int16_t ref = f.graphicRef(f.graphic(Bytes(600, 0xA5)));
    f.doc.text("Picture")
        .group(0xDF, 0, {}, {style, f.fillPacket(7), ref})
        .hardReturn()
        .group(0xD2, 2, columnData(3, 1, {{0, 2000}, {0, 2000}, {0, 2000}}, {{0, 300}, {0, 300}}))
        .text("first")
        .group(0xD0, 7)
        .text("second")
        .group(0xD0, 7)
        .text("third")
        .hardReturn();
    out.emplace_back("boxes.wpd", f.build());
  }
  {
    Wp6File f;
    Wp6Codes para, chars;
    para.group(0xD3, 5, {1}).group(0xD3, 13, words({720}));
    chars.attributeOn(12).group(0xD1, 0, words({240}));
    // Each number is used twice in the text, once to open the style and once to close it: codes 0
    // and 1 around "Title", 8 and 9 around "stressed".
    int16_t p = f.style("Title", 2, para), c = f.style("Emphasis", 3, chars);
    // clang-format off
    f.doc.group(0xDD, 0, {}, {p}).text("Title").group(0xDD, 1, {}, {p}).group(0xDD, 8, {}, {c})
        .text("stressed").group(0xDD, 9, {}, {c}).group(0xD4, 34, words({0, 0xFA04, 0xFA0C, 0}))
        .group(0xD4, 32).text("date").group(0xD4, 33).hardReturn();
    // clang-format on
    out.emplace_back("styles.wpd", f.build());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) { return writeSeeds(argc, argv, "wpf6r_seeds", documents()); }
