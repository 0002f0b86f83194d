/*
 * Builds WordPerfect 5 documents in memory: a set of small named samples, each covering one group
 * of features, and one large document of a chosen size. Each builder starts from an empty Wp5File,
 * sets up its prefix data such as fonts, styles or graphics, then appends text and codes to the
 * document area in reading order. The codes act as a stream, so an attribute, colour or spacing
 * stays in force until a later code changes it. The builders share no state, and nothing is
 * converted or written to disk here.
 */
#include "wp5_documents.h"

#include <random>

namespace {

// A small graphic: what the box puts behind its WPG header.
Bytes graphicBytes(uint8_t seed, size_t size) {
  Bytes b(size);
  // The cast keeps the low byte, so the values wrap: with seed 1, byte 36 is 253 and byte 37 is 4.
  // Different seeds make the graphics distinguishable.
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

Wp5File textAndAttributes() {
  Wp5File f;
  // clang-format off
  f.doc.text("Plain words, ").attributeOn(12).text("bold").attributeOff(12).text(" and ").attributeOn(8)
      .text("italic").attributeOff(8).text(" and ").attributeOn(14).text("underlined").attributeOff(14)
      .text(" words.").hardReturn();
  // 0xA0 is a hard space and 0xA9 a hyphen that is put out, while 0xAC is a soft hyphen that
  // leaves no character in the text.
  f.doc.text("A soft").softReturn().text("return, a hard").raw({0xA0}).text("space, a hard").raw({0xA9})
      .text("hyphen and a soft").raw({0xAC}).text("hyphen.").hardReturn();
  f.doc.attributeOn(2).text("Large").attributeOff(2).text(" then ").attributeOn(3).text("small").attributeOff(3)
      .text(" then ").attributeOn(5).text("up").attributeOff(5).text(" and ").attributeOn(13).text("struck")
      .attributeOff(13).hardReturn();
  f.doc.text("Caf").extended(0x29, 1).text(" and a bullet").extended(0, 4).text(" and none").extended(1, 10)
      // clang-format on
      .hardReturn();
  // The same 0xC0 code is used in two places: here after text, with a position of its own, and in
  // the next paragraph at the start, where it centres the whole paragraph.
  f.doc.tab().text("tabbed").tab(0xC0, 4800).text("centred").hardReturn();
  f.doc.tab(0xC0, 0).text("A centred line").hardReturn();
  f.doc.text("Before a page").raw({0x0C}).text("after it").hardReturn();
  return f;
}

Wp5File fontsAndStyles() {
  Wp5File f;
  f.fontPool({"Times Roman", "Helvetica", "Courier 10cpi"});
  Wp5Codes initial;
  // The font is named by its hash, so the name must match one in the pool above. Otherwise the
  // font's number would decide.
  initial.fontChange(wp5NameHash("Helvetica"), 480)
      .justification(1)
      .margins(1200, 1200)
      .tabSet({{0, 600}, {1, 2400}, {2, 4800}, {3, 6000}});
  f.initialCodes(initial);
  Wp5Codes heading;
  heading.justification(2).attributeOn(12);
  f.style(1, "Heading", 1, heading);
  Wp5Codes emphasis;
  emphasis.attributeOn(8);
  f.style(2, "Emphasis", 1, emphasis);
  Wp5Codes unused;
  unused.attributeOn(13);
  // The body never switches this style on, so the sample also has a definition without a use.
  f.style(3, "Outline level", 2, unused);
  f.doc.styleOn(1).text("A heading").styleOff(1).styleEnd().hardReturn();
  f.doc.text("Body with ").styleOn(2).text("emphasis").styleOff(2).text(" in it.").hardReturn();
  f.doc.fontChange(wp5NameHash("Courier 10cpi"), 1200).text("Courier at 12 points").hardReturn();
  // With a hash that matches no name, number 2 selects id 3, the third font of the pool.
  f.doc.fontChange(0x1234, 600, 2).text("A font by its number").hardReturn();
  // Black is set again at the end of the red word, or the colour would run on into the following
  // paragraphs.
  f.doc.color(0xC0, 0, 0).text("red").color(0, 0, 0).text(" and black").hardReturn();
  f.doc.lineSpacing(384).text("Lines and a half.").hardReturn();
  f.doc.underlineKind(false).attributeOn(14).text("words only").attributeOff(14).underlineKind(true).hardReturn();
  return f;
}

Wp5File headersAndNotes() {
  Wp5File f;
  Wp5Codes header;
  header.text("Report header").hardReturn();
  Wp5Codes footer;
  // The footer has no hard return, so its text ends with its own codes and leaves its paragraph
  // open.
  footer.text("Page ").raw({0x02}).text(" of the report");
  Wp5Codes odd;
  odd.text("Odd pages only");
  // The headers and the footer come before any body text. The second number is the occurrence: 1
  // for all pages, 2 for odd ones, and 0, used further down, ends a header.
  f.doc.headerFooter(0, 1, header).headerFooter(2, 1, footer).headerFooter(1, 2, odd);
  Wp5Codes note;
  note.text("The first footnote.").hardReturn().text("Its second paragraph.");
  Wp5Codes end;
  end.text("An endnote.");
  // Both notes have number 1, since footnotes and endnotes are counted separately.
  f.doc.text("Body text with a note").footnote(note, 1).text(" and an endnote").endnote(end, 1).text(".").hardReturn();
  Wp5Codes empty;
  // Two edge cases at once: a note without any text, and a note reference that comes before the
  // first character of its paragraph.
  f.doc.footnote(empty, 2).text("A note that opened its paragraph.").hardReturn();
  f.doc.headerFooter(1, 0, empty).text("Header B ends here.").hardReturn();
  return f;
}

Wp5File tables() {
  Wp5File f;
  f.doc.text("Before the table").hardReturn();
  // Columns of 1.5, 1.5 and 2 inches. The second one is bold through 0x1000, which is bit 12, and
  // centred through alignment 2.
  f.doc.tableDefinition({1800, 1800, 2400}, 0, {0, 0x1000, 0}, {0, 2, 3});
  // In the border word 0x0149 the top, left and bottom fields are 1 and the right field is 0.
  f.doc.tableRow({0x0149, 0x0149, 0x0149}).tableCell().text("Name").tableCell().text("Amount").tableCell().text("Note");
  f.doc.tableRow({0x0149, 0x0149, 0x0149})
      .tableCell(1, 0x02, 1 << 12)
      .text("Widgets")
      .tableCell()
      .text("12")
      .tableCell()
      .text("cheap");
  // The spanning cell and the one after it fill the three columns. The table end has to come
  // before the next text, or that text would belong to the last cell.
  f.doc.tableRow().tableCell(2).text("Spanning two").tableCell().text("last").tableEnd();
  f.doc.text("After the table").hardReturn();
  return f;
}

Wp5File boxesAndGraphics() {
  Wp5File f;
  // Only two graphics for three graphic boxes. They are used up in order, so the last box in the
  // document has none left.
  f.graphics({graphicBytes(1, 700), graphicBytes(9, 40)});
  f.doc.text("A figure:").box(0x81, "", 2400, 1200).text(" and another").box(0x80).hardReturn();
  f.doc.box(0x01, "A text box").text("Then a box past the graphics:").box(0x81).hardReturn();
  return f;
}

Wp5File columnsAndFields() {
  Wp5File f;
  // Columns of unequal width, 3800 and 4200, with a gap of 400 between them. In the record's unit
  // each side gets 240 of the gap.
  f.doc.columnDefinition(0, {{1200, 5000}, {5400, 9600}})
      .columnsOn()
      .text("Left column")
      .raw({0x0C})
      .text("right column")
      .columnsOff()
      .hardReturn();
  f.doc.field(3).text(" is the page, ").field(0, {'3', ' ', '1', ',', ' ', '4', 0}).text(" the date.").hardReturn();
  // Here a soft return follows 0x83, a case between the direct text and the hard return used in
  // the text tests.
  f.doc.text("Flush right:").tab(0x60, 0).text("at the margin").raw({0x83}).softReturn().text("next line").hardReturn();
  // Flag 0 indents from the left only, to 1800 - 1200 = 600 from the margin. The raw bytes are a
  // fixed-length code, which opens and closes with the same byte, 0xC6.
  f.doc.indent(0, 600, 1800).text("Indented paragraph").raw({0xC6, 0, 0, 0, 0, 0xC6}).hardReturn();
  return f;
}

Wp5File version50() {
  Wp5File f;
  f.minor = 0;
  f.initialSize(720);
  // A font change as WordPerfect 5.0 writes it: 28 bytes of its own.
  Bytes change(28, 0);
  // The two bytes make the little-endian word 0x0258, which is 600. The group is put together by
  // hand because its layout is that of 5.0.
  change[1] = 0x58;
  change[2] = 0x02;
  f.doc.group(0xD1, 1, change).attributeOn(12).text("WordPerfect 5.0").attributeOff(12).hardReturn();
  f.doc.text("Its text is read as that of 5.1.").hardReturn();
  return f;
}

}  // namespace

// Each call builds the files anew and returns them by value, so a caller may change its copy. The
// file names must stay distinct, or one sample would overwrite another when they are saved.
std::vector<Wp5Sample> wp5Samples() {
  return {
      {"text_attributes.wp", textAndAttributes()},
      {"fonts_styles.wp", fontsAndStyles()},
      {"headers_notes.wp", headersAndNotes()},
      {"tables.wp", tables()},
      {"boxes_graphics.wp", boxesAndGraphics()},
      {"columns_fields.wp", columnsAndFields()},
      {"version50.wp", version50()},
  };
}

Wp5File wp5LargeDocument(size_t bytes) {
  static const char* const WORDS[] = {"the",      "quick",  "brown", "fox",   "jumps", "over",  "a",       "lazy",
                                      "dog",      "while",  "old",   "disks", "spin",  "and",   "letters", "of",
                                      "nineteen", "ninety", "two",   "wait",  "for",   "their", "new",     "home"};
  // The seed is fixed and the standard defines this generator's sequence, so each run gives the
  // same document. The remainder is used because the library's distributions may differ between
  // platforms. Adding or moving a call to pick changes all the text after it.
  std::mt19937 rng(51);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  Wp5File f;
  f.fontPool({"Times Roman", "Helvetica"});
  Wp5Codes header;
  header.text("Quarterly report").hardReturn();
  Wp5Codes footer;
  footer.text("Page ").raw({0x02});
  f.doc.headerFooter(0, 1, header).headerFooter(2, 1, footer);
  int paragraph = 0;
  // The size is that of the document area without the prefix, and it is checked only between
  // paragraphs, so the result overshoots by up to one paragraph with its note and table.
  while (f.doc.bytes().size() < bytes) {
    ++paragraph;
    // Between 3 and 8 lines of 11 words each.
    int lines = 3 + static_cast<int>(pick(6));
    for (int line = 0; line < lines; ++line) {
      for (int w = 0; w < 11; ++w) {
        std::string word = WORDS[pick(sizeof WORDS / sizeof WORDS[0])];
        // Of 100 values, 0 to 2 give bold, 3 and 4 italic and 5 underline, so about 94 words in
        // 100 are plain.
        size_t r = pick(100);
        if (r < 3)
          f.doc.attributeOn(12).text(word).attributeOff(12);
        else if (r < 5)
          f.doc.attributeOn(8).text(word).attributeOff(8);
        else if (r < 6)
          f.doc.attributeOn(14).text(word).attributeOff(14);
        else
          f.doc.text(word);
        f.doc.text(" ");
      }
      f.doc.softReturn();
    }
    // Paragraph 40 gets note 1, paragraph 80 note 2, and so on. The note goes in before the hard
    // return, so its reference lies inside the paragraph.
    if (paragraph % 40 == 0) {
      Wp5Codes note;
      note.text("A note on paragraph ").text(std::to_string(paragraph)).text(".");
      f.doc.text("noted").footnote(note, static_cast<uint16_t>(paragraph / 40));
    }
    f.doc.hardReturn();
    // The table comes after the hard return and so stands between two paragraphs. It is closed
    // within this block, so the next paragraph is body text again.
    if (paragraph % 150 == 0) {
      f.doc.tableDefinition({2400, 2400});
      for (int row = 0; row < 3; ++row) f.doc.tableRow().tableCell().text("cell").tableCell().text("value");
      f.doc.tableEnd();
    }
  }
  return f;
}
