/*
 * Fills MwpFile values step by step: style, format, ruler and section lists are assigned directly,
 * notes, frames, pictures and tables are added as objects, and the main text goes in last with
 * characters that refer back to them. The references are bare numbers: format() and ruler() take
 * positions in the lists, object() takes the id given to another object. Nothing here checks that
 * they match, so a list or an id must change together with the text that uses it. mwpSamples()
 * gathers the small documents, while mwpLargeDocument() grows one to a requested length.
 */
#include "mwp_documents.h"

#include <string>

namespace {

MwpFile textAndStyles() {
  MwpFile f;
  // Both styles carry number 0, each in its own list: ruler 1 names the heading through paraStyle,
  // format 5 the emphasis through charStyle.
  f.paraStyles = {{"Heading", 0, {.align = 1, .paraStyle = 0}, true, {.font = 21, .size = 64, .style = 1}}};
  f.charStyles = {{"Emphasis", 0, {.font = 22, .size = 40, .style = 2}}};
  f.formats = {{},
               {.style = 1},
               {.style = 2},
               {.style = 4},
               {.font = 22, .size = 40, .color = 27},
               {.style = 2, .charStyle = 0}};
  // clang-format off
  f.rulers = {{}, {.align = 1, .paraStyle = 0}, {.left = 36, .first = -18, .right = 10, .before = 6, .after = 3,
                                                  .tabs = {{0, 144}, {1, 216}, {2, 288}, {3, 360, '.'}}},
              {.spacing = 1.0}};
  // The last paragraph calls no ruler() and so gets ruler 0, not the double spacing before it: the
  // builder looks for a ruler inside each paragraph and carries none over.
  f.mainText(MwpText()
                 .ruler(1).text("A title in its style\r")
                 .ruler(0).text("Plain words then ").format(1).text("bold").format(0).text(" and ")
                 .format(2).text("italic").format(0).text(" and ").format(3).text("underlined").format(0)
                 .text(" and ").format(4).text("red Courier").format(0).text(".\r")
                 .ruler(2).text("Indented\tpast a tab, caf\x8E na\x96ve \xA5 bullets\r")
                 .ruler(3).text("Double spaced ").format(5).text("emphasised").format(0).text(" words\r")
                 // clang-format on
                 .text("The last paragraph\r"));
  return f;
}

MwpFile headersAndFooters() {
  MwpFile f;
  // One header record and one footer record each serve two slots of the section, so both slots
  // repeat the same id.
  f.sections = {{.firstHeader = 1, .secondHeader = 1, .firstFooter = 2, .secondFooter = 2}};
  f.headerFooter(1, MwpText("Header words on every page"));
  f.headerFooter(2, MwpText("Footer words ").object(MWPF_PAGE_NUMBER, 0));
  f.mainText(MwpText("The body between its header and footer.\rA second paragraph.\r"));
  return f;
}

MwpFile notesAndFields() {
  MwpFile f;
  f.note(1, MwpText("The first note's words."));
  f.note(2, MwpText("A second note."));
  f.mainText(MwpText("Text with a note")
                 .object(MWPF_FOOTNOTE, 1)
                 .text(" and page ")
                 .object(MWPF_PAGE_NUMBER, 0)
                 .text(" dated ")
                 .object(MWPF_DATE, 0)
                 .text(" at ")
                 .object(MWPF_TIME, 0)
                 .text(".\rAnother note")
                 .object(MWPF_FOOTNOTE, 2)
                 .text(" here.\r"));
  return f;
}

MwpFile framesAndPictures() {
  MwpFile f;
  f.frame(5, MwpText("Words in a frame.\r"));
  // mwpPict takes width before height, while the box runs top, left, bottom, right: 100 by 50 fits
  // rows 300 to 350 and columns 100 to 200.
  f.picture({9, mwpPict(100, 50), {300, 100, 350, 200}, 3, 1, 1});
  // No anchor in the text names picture 10, so it reaches the file only as an object record with
  // its own box.
  f.picture({10, mwpPict(40, 40), {400, 100, 440, 140}, 0, 0, 1});
  f.mainText(MwpText("Before the frame ")
                 .object(MWPF_ANCHOR, 5)
                 .text("after the frame.\rA picture ")
                 .object(MWPF_ANCHOR, 9)
                 .text(" inside a paragraph.\rThe end.\r"));
  return f;
}

MwpFile tables() {
  MwpFile f;
  MwpTableDef grid = mwpGrid(11, 2, 2, {"North west", "North east", "South west", "South east"});
  grid.cells[0].borders[0] = 3;
  grid.cells[0].borders[1] = 1;
  MwpTableDef merged;
  merged.id = 12;
  merged.rows = 3;
  merged.columns = 2;
  merged.box = {200, 72, 260, 272};
  // Rows and columns count from 1 and include both ends. Cell (1, 1, 1, 2) gets the box 200, 72,
  // 220, 272: one row of 20 points across two columns of 100.
  auto cell = [](int16_t r1, int16_t r2, int16_t c1, int16_t c2, const char* text) {
    MwpCellDef c;
    c.firstRow = r1;
    c.lastRow = r2;
    c.firstColumn = c1;
    c.lastColumn = c2;
    c.box = {200 + 20.0 * (r1 - 1), 72 + 100.0 * (c1 - 1), 200 + 20.0 * r2, 72 + 100.0 * c2};
    c.text = MwpText(text);
    return c;
  };
  // The four cells cover the six grid places exactly once: two across the top, two down the left,
  // and two single ones.
  merged.cells = {cell(1, 1, 1, 2, "Across two columns"), cell(2, 3, 1, 1, "Down two rows"),
                  cell(2, 2, 2, 2, "Right middle"), cell(3, 3, 2, 2, "Right bottom")};
  f.table(grid);
  f.table(merged);
  f.mainText(MwpText("A plain table:")
                 .object(MWPF_ANCHOR, 11)
                 .text("\rAnd one with merged cells:")
                 .object(MWPF_ANCHOR, 12)
                 .text("\rAfter the tables.\r"));
  return f;
}

MwpFile sectionsAndColumns() {
  MwpFile f;
  // The column edges leave 243 - 225 = 18 points between them, the same as gap; keep the two in
  // step.
  f.sections = {
      {.firstHeader = 1, .secondHeader = 1},
      {.start = 2, .columns = 2, .gap = 18, .edges = {{0, 225}, {243, 468}}, .firstHeader = 1, .secondHeader = 1},
      {.start = 1}};
  f.headerFooter(1, MwpText("Running head"));
  // Each 0x0E character ends a section as well as a paragraph, so two of them make three stretches
  // of text for the three sections.
  f.mainText(MwpText("The first section.\rStill the first.\x0E")
                 .text("A new page in two columns.\rMore of the columns.\x0E")
                 .text("Back to one column.\r"));
  return f;
}

MwpFile version15() {
  MwpFile f;
  // The version changes the entry sizes of the main text, header, frame and table cells, which is
  // why this document has one of each.
  f.version = MwpFile::Version::V1_5;
  f.sections = {{.firstHeader = 1, .secondHeader = 1}};
  f.headerFooter(1, MwpText("A 1.5 header"));
  f.frame(5, MwpText("A 1.5 frame.\r"));
  f.table(mwpGrid(11, 1, 3, {"Left cell", "Middle cell", "Right cell"}));
  f.mainText(MwpText("MacWrite Pro 1.5 keeps longer records.")
                 .object(MWPF_ANCHOR, 11)
                 .text("\rA frame follows ")
                 .object(MWPF_ANCHOR, 5)
                 .text("this paragraph.\r"));
  return f;
}

MwpFile longChains() {
  MwpFile f;
  f.useRuns = true;
  // Indexes below run to 40 for formats and 12 for rulers, one more than is pushed here, so entry
  // 0 must already be in each list.
  for (int i = 0; i < 40; ++i) f.formats.push_back({.size = int16_t(40 + 4 * (i % 6)), .style = uint32_t(i % 3)});
  for (int i = 0; i < 12; ++i) f.rulers.push_back({.left = 6.0 * i});
  MwpText text;
  for (int i = 0; i < 300; ++i)
    text.ruler(int16_t(i % 13)).format(int16_t(i % 41)).text("Paragraph " + std::to_string(i) + " of a long text.\r");
  f.mainText(text);
  return f;
}

}  // namespace

std::vector<MwpSample> mwpSamples() {
  return {
      {"text_styles.mwp", textAndStyles()},
      {"headers_footers.mwp", headersAndFooters()},
      {"notes_fields.mwp", notesAndFields()},
      {"frames_pictures.mwp", framesAndPictures()},
      {"tables.mwp", tables()},
      {"sections_columns.mwp", sectionsAndColumns()},
      {"version15.mwp", version15()},
      {"long_chains.mwp", longChains()},
  };
}

MwpFile mwpLargeDocument(size_t bytes) {
  static const char* const WORDS[] = {"old", "disks", "hold",  "letters", "from",  "nineteen", "ninety", "two",  "and",
                                      "the", "quick", "brown", "fox",     "jumps", "over",     "a",      "lazy", "dog"};
  MwpFile f;
  f.useRuns = true;
  f.formats = {{}, {.style = 1}, {.style = 2}, {.font = 22, .size = 40}};
  f.rulers = {{}, {.left = 36, .first = -18}, {.align = 1}};
  MwpText text;
  size_t n = 0, word = 0;
  int16_t table = 100;
  // The length is tested once per paragraph, so the text can overshoot by one paragraph; a request
  // for 0 bytes gives an empty main text.
  while (text.chars().size() < bytes) {
    text.ruler(int16_t(n % 3));
    for (int w = 0; w < 60; ++w) {
      // Words 5 and 6 of every 17 share a format from 1 to 3. In paragraph 0, words 5, 22, 39 and
      // 56 start formats 3, 2, 1 and 3.
      if (w % 17 == 5) text.format(int16_t(1 + (n + size_t(w)) % 3));
      text.text(WORDS[word++ % (sizeof WORDS / sizeof *WORDS)]);
      if (w % 17 == 6) text.format(0);
      text.text(w == 59 ? "." : " ");
    }
    // Notes fall in paragraphs 7, 57, 107 and so on, tables in 100, 300 and so on. The paragraph
    // number serves as the note's id, which keeps ids distinct.
    if (n % 50 == 7) {
      f.note(int16_t(n), MwpText("A note in the long text."));
      text.object(MWPF_FOOTNOTE, int32_t(n));
    }
    if (n % 200 == 100) {
      f.table(mwpGrid(table, 2, 3, {"one", "two", "three", "four", "five", "six"}));
      text.object(MWPF_ANCHOR, table++);
    }
    text.text("\r");
    ++n;
  }
  f.mainText(text);
  return f;
}
