/*
 * Builds small documents in memory as ClwFile definitions, one for each feature under test, and
 * gathers them under file names in clwSamples. Zones refer to one another by number, counted from
 * 1 in the order of f.zones, so reordering the zones breaks the links. Style and ruler runs start
 * at character positions in the zone's text, so editing a text means recounting its runs. The
 * large document is built on request and isn't among the samples.
 */
#include "clw_documents.h"

namespace {

constexpr uint16_t BOLD = 0x0001, ITALIC = 0x0002, UNDERLINE = 0x0004;

// The style comes before the font here, unlike in ClwStyleRunDef, so that most calls can leave the
// font out.
ClwStyleRunDef run(int32_t position, uint16_t style = 0, int16_t font = 20, uint8_t size = 12, uint8_t color = 1) {
  return ClwStyleRunDef{position, font, style, size, color};
}

ClwCellDef textCell(int row, int column, const std::string& text) {
  ClwCellDef c;
  c.row = row;
  c.column = column;
  c.type = 3;
  c.text = text;
  return c;
}

// Serves the types without text. For types 5 and 6 the caller sets byte afterwards, as the value
// isn't what they show.
ClwCellDef numberCell(int row, int column, int16_t type, double value, uint8_t code = 0, uint8_t decimals = 0) {
  ClwCellDef c;
  c.row = row;
  c.column = column;
  c.type = type;
  c.number = value;
  c.formatCode = code;
  c.decimals = decimals;
  return c;
}

}  // namespace

// The title and its return take 16 characters, so the second paragraph starts at 16 and the third
// at 56. Bold covers 33 to 36 and italic 42 to 47, just the words that name them. Only version 2
// gets a named style.
ClwFile clwStyledText(uint8_t version) {
  ClwFile f;
  f.version = version;
  f.rulers = {ClwRulerDef{}, ClwRulerDef{1, 0, 0, 0, 0, false, {}},
              ClwRulerDef{0, -18, 36, 18, 0, false, {{72, 0}, {144, 2}}}};
  ClwZoneDef z;
  z.text = "A centred title\rPlain words then bold and italic words.\rAn indented paragraph with tabs\tone\ttwo.\r";
  z.rulerRuns = {{0, 1}, {16, 0}, {56, 2}};
  z.styleRuns = {run(0, BOLD, 21, 18), run(15, 0), run(33, BOLD), run(37, 0), run(42, ITALIC), run(48, 0)};
  f.zones = {z};
  if (version == 2) f.styles = {{"Emphasis", 22, ITALIC, 12, 6}};
  return f;
}

ClwFile clwHeaderFooter() {
  ClwFile f;
  f.headerZone = 2;
  f.footerZone = 3;
  f.zones = {clwTextZone("The body of the document.\rIts second paragraph.\r"), clwTextZone("Running header words\r"),
             clwTextZone("Running footer words\r")};
  return f;
}

// The two specials stand in the order of the \x02 marks: the first mark calls zone 2, the second
// zone 3.
ClwFile clwFootnotes() {
  ClwFile f;
  ClwZoneDef main = clwTextZone("Text with a note\x02 inside it.\rAnother note here\x02.\r");
  main.specials = {{0, 2}, {0, 3}};
  f.zones = {main, clwTextZone("First footnote text.\r"), clwTextZone("Second footnote text.\r")};
  return f;
}

ClwFile clwPictureFrame() {
  ClwFile f;
  ClwZoneDef main = clwTextZone("Before the picture \x03 after it.\rClosing words.\r");
  main.specials = {{1, 2, 72, 36}};
  ClwZoneDef picture;
  picture.kind = ClwZoneKind::Drawing;
  // 700 bytes are more than the reader's piece of 512, so the picture goes out as 512 and 188. The
  // values wrap at 256 (byte 37 is 3), which makes a lost or repeated piece show.
  for (int i = 0; i < 700; ++i) picture.picture.push_back(static_cast<uint8_t>(i * 7));
  f.zones = {main, picture};
  return f;
}

ClwFile clwSheetFrame() {
  ClwFile f;
  ClwZoneDef main = clwTextZone("A table follows \x03 this paragraph.\rThe text goes on after it.\r");
  main.specials = {{1, 2, 200, 60}};
  ClwZoneDef anchor;
  anchor.kind = ClwZoneKind::Drawing;
  ClwZoneDef sheet;
  sheet.kind = ClwZoneKind::Sheet;
  // The frame mark names zone 2, the anchor, and the sheet ties itself to that zone. The text
  // doesn't name the sheet's own zone, 3.
  sheet.link = 2;
  sheet.cells = {textCell(0, 0, "Fruit"), textCell(0, 1, "Count"), textCell(1, 0, "Apples"),
                 numberCell(1, 1, 0, 12), textCell(2, 0, "Pears"), numberCell(2, 1, 1, 70000)};
  f.zones = {main, anchor, sheet};
  return f;
}

// The sheet is the main zone here, not a frame. Its cells cover a formula with a stored result, an
// own style and the byte types 5 and 6; the 32-bit type 1 is in clwSheetFrame, where 70000 needs
// it. Row 0 stops at column 1, so its last two cells come out empty.
ClwFile clwSheetDocument() {
  ClwFile f;
  f.wordProcessing = false;
  ClwZoneDef sheet;
  sheet.kind = ClwZoneKind::Sheet;
  ClwCellDef money = numberCell(1, 1, 2, -3, 1, 2);
  money.parentheses = true;
  ClwCellDef big = numberCell(1, 2, 2, 1234.5, 4, 2);
  big.thousands = true;
  ClwCellDef sum = numberCell(3, 1, 0, 15);
  sum.formula = true;
  ClwCellDef bold = textCell(0, 1, "Bold heading");
  bold.ownStyle = true;
  bold.styleBits = 1;
  ClwCellDef yes = numberCell(3, 2, 5, 0);
  yes.byte = 1;
  ClwCellDef error = numberCell(3, 3, 6, 0);
  error.byte = 2;
  sheet.cells = {textCell(0, 0, "Label"),
                 bold,
                 numberCell(1, 0, 2, 0.5),
                 money,
                 big,
                 numberCell(2, 0, 2, 0.25, 2, 1),
                 numberCell(2, 1, 2, 1462, 5),
                 numberCell(2, 2, 2, 0.75, 10),
                 numberCell(3, 0, 2, 31250, 3, 2),
                 sum,
                 yes,
                 error};
  f.zones = {sheet};
  return f;
}

ClwFile clwChunkedText() {
  ClwFile f;
  ClwZoneDef z;
  z.text = "Chunks of text cut in pieces of ten characters, with a bold word at a cut.\r";
  z.chunkSize = 10;
  z.rulerRuns = {{0, 0}};
  // Bold starts at 20 and underline at 60, both on a cut between chunks of ten; they end at 24 and
  // 65, inside a chunk.
  z.styleRuns = {run(0), run(20, BOLD), run(24, 0), run(60, UNDERLINE), run(65, 0)};
  f.zones = {z};
  return f;
}

ClwFile clwFieldsAndBreaks() {
  ClwFile f;
  f.fieldFormat = 1;
  // The letter after \x01 must not be a hex digit, or it would become part of the escape; the h
  // ends it.
  f.zones = {clwTextZone("Dated \x04 at \x05 on page \x06.\rFirst page ends\x01here on the next.\r")};
  return f;
}

std::vector<ClwSample> clwSamples() {
  return {
      {"styled_text_v2.cwk", clwStyledText(2)},    {"styled_text_v1.cwk", clwStyledText(1)},
      {"header_footer.cwk", clwHeaderFooter()},    {"footnotes.cwk", clwFootnotes()},
      {"picture_frame.cwk", clwPictureFrame()},    {"sheet_frame.cwk", clwSheetFrame()},
      {"sheet_document.cwk", clwSheetDocument()},  {"chunked_text.cwk", clwChunkedText()},
      {"fields_breaks.cwk", clwFieldsAndBreaks()},
  };
}

// Adds whole paragraphs of 332 characters until the size is reached, so the text may run over:
// 1000 asks for four paragraphs, 1328 characters.
ClwFile clwLargeDocument(size_t characters) {
  static const std::string SENTENCE =
      "The quick brown fox jumps over the lazy dog, and then some more words follow here. ";
  // The zone header counts paragraphs and style runs in 16 bits.
  constexpr size_t MOST = 65535;
  ClwZoneDef z;
  z.rulerRuns = {{0, 0}};
  z.chunkSize = 4096;
  size_t paragraphs = 0;
  while (z.text.size() < characters && paragraphs < MOST) {
    int32_t at = static_cast<int32_t>(z.text.size());
    z.text += SENTENCE + SENTENCE + SENTENCE + SENTENCE;
    // Replaces the trailing space, which keeps the paragraph's length the same.
    z.text.back() = '\r';
    ++paragraphs;
    // Runs are added in pairs, so they stop at 65534, after 32767 paragraphs; later paragraphs
    // carry on in the plain style of the last run.
    if (z.styleRuns.size() + 2 > MOST) continue;
    z.styleRuns.push_back(run(at, BOLD));
    z.styleRuns.push_back(run(at + 10, 0));
  }
  ClwFile f;
  f.zones = {z};
  return f;
}
