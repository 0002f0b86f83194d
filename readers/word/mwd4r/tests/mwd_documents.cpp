/*
 * Describes documents as MwdFile values and leaves their byte layout to the fixture builder. Each
 * builder function sets the text, then adds paragraphs, character runs, sections or pieces as
 * half-open ranges of positions in it, so a change of wording moves every range written as a
 * number, while those computed with find or size follow. The positions of the note story go on
 * from the end of the body. mwdSamples collects the small documents, and mwdLargeDocument
 * generates one of about a given length from a fixed seed. No state is shared between calls.
 */
#include "mwd_documents.h"

#include <string>

namespace {

// Paragraph marks of a text as paragraphs of one style with these sprms.
void paragraphs(MwdFile* f, int32_t from, const std::string& text, uint8_t style, const Bytes& sprms) {
  // from is the position of text's first character in the whole document. A range takes in its
  // paragraph mark, and the next one starts right after it. Characters after the last mark get no
  // paragraph, so text should end with one.
  int32_t first = from;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r') {
      f->paras.push_back({first, from + static_cast<int32_t>(i) + 1, style, sprms});
      first = from + static_cast<int32_t>(i) + 1;
    }
}

// The run of needle's first occurrence in the text.
MwdCharRun runOf(const MwdFile& f, const std::string& needle, MwdChpx chpx) {
  // The needle has to occur in the text, and no earlier than the place meant: a heading that used
  // the word "bold" would take the run away from the body.
  int32_t at = static_cast<int32_t>(f.text.find(needle));
  return {at, at + static_cast<int32_t>(needle.size()), true, chpx};
}

constexpr MwdChpx ITALIC = {0x4000, 0, 0, 0, 0, 0, 2};
constexpr MwdChpx UNDERLINED = {0x0004, 0, 0, 0, 1 << 1, 0, 8};
constexpr MwdChpx RAISED = {0x0002, 0, 0, 6, 0, 0, 6};
constexpr uint16_t TIMES = 20, HELVETICA = 21, COURIER = 22;

MwdFile textAndStyles(uint16_t version) {
  MwdFile f;
  f.version = version;
  f.style(0).chpx = chpxFont(TIMES, 24);
  f.style(255).name = "";  // Heading 1, built in
  MwdStyle& quote = f.style(1);
  quote.name = "Quotation";
  quote.basedOn = 0;
  quote.hasChpx = true;
  quote.chpx = ITALIC;
  quote.hasPapx = true;
  quote.papx = sprm16(17, 720) + sprm16(16, 720);
  std::string heading = "A Title in Heading 1\r";
  std::string body =
      "Plain words, then bold and italic and underlined words, and a Courier one.\r"
      "Centred text stands here.\r";
  std::string quoted = "A quoted paragraph in its own style.\r";
  std::string tabs = "Left\tRight aligned\r";
  f.text = heading + body + quoted + tabs;
  // at follows the start of each part and must advance in the order in which the parts were joined
  // into f.text. The heading is 21 characters with its mark, so the body starts at 21.
  int32_t at = 0;
  paragraphs(&f, at, heading, 255, {});
  at += static_cast<int32_t>(heading.size());
  paragraphs(&f, at, body, 0, {});
  // Replaces the sprms of the body's last paragraph, the centred one, so it must come before the
  // next call to paragraphs.
  f.paras.back().sprms = sprm(5, {1});
  at += static_cast<int32_t>(body.size());
  paragraphs(&f, at, quoted, 1, {});
  at += static_cast<int32_t>(quoted.size());
  // The tab operand has a length of 5 for the bytes after it: no tabs removed, one added, its
  // position 0x0FA0 (4000) and a byte for its kind.
  paragraphs(&f, at, tabs, 0, sprm(15, {5, 0, 1, 0x0F, 0xA0, 0x40}));
  f.chars = {runOf(f, "bold", chpxBold()), runOf(f, "italic", ITALIC), runOf(f, "underlined", UNDERLINED),
             runOf(f, "Courier", chpxFont(COURIER, 20))};
  return f;
}

MwdFile notes() {
  MwdFile f;
  f.style(0).chpx = chpxFont(TIMES, 24);
  f.text = "A sentence with a note1 in it, and another2.\r";
  f.footnotes = "1 The first note's words.\r2 The second note.\r";
  // The digits are the reference marks, so 1 and 2 may not occur earlier in the sentence. They are
  // at 22 and 42.
  f.noteRefs = {static_cast<int32_t>(f.text.find('1')), static_cast<int32_t>(f.text.find('2'))};
  f.noteRefEntries = {0, 0};
  f.noteStarts = {0, static_cast<int32_t>(f.footnotes.find("2 "))};
  f.dopFlags = 2;
  // The notes follow the 45 characters of the body, so their own marks are at 45 and at 45 + 26 =
  // 71. Each of the four marks gets a raised run of one character.
  int32_t story = static_cast<int32_t>(f.text.size());
  for (int32_t p : {f.noteRefs[0], f.noteRefs[1], story, story + f.noteStarts[1]})
    f.chars.push_back({p, p + 1, true, RAISED});
  return f;
}

MwdFile headersAndFooters() {
  MwdFile f;
  f.style(0).chpx = chpxFont(TIMES, 24);
  f.text = "The body between its header and footer.\rA second paragraph.\r";
  f.headers = "Header words on every page\r\rFooter words\r\r";
  // Each entry ends with an extra paragraph mark, which counts in its length: 26 + 2 = 28 for the
  // header and 12 + 2 = 14 for the footer, giving 28 and 42. The last number is the end of the
  // story.
  f.headerStarts = {0, 28, 42};
  // 0x0A sets bits 1 and 3, one for each of the two entries, in the order in which they are
  // stored.
  f.sections = {{static_cast<int32_t>(f.text.size()), true, sprm(128, {0x0A})}};
  return f;
}

MwdFile tables() {
  MwdFile f;
  f.style(0).chpx = chpxFont(TIMES, 24);
  std::string before = "Before the table.\r";
  // Two cells, each ended by \x07, and a third \x07 that ends the row. The letter after an escape
  // must not be a hex digit, or it would become part of the escape.
  std::vector<std::string> rows = {"North\x07South\x07\x07", "East\x07West\x07\x07"};
  f.text = before;
  paragraphs(&f, 0, before, 0, {});
  Bytes tap = sprm(152, be16Bytes(28) + Bytes{2} + be16Bytes(0) + be16Bytes(2880) + be16Bytes(5760) + Bytes(20, 0));
  for (const std::string& row : rows) {
    int32_t first = static_cast<int32_t>(f.text.size());
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i] != '\x07') continue;
      // f.text does not yet hold this row, so its size is the row's start. Appending the row
      // before this loop would shift every range by the row's length.
      int32_t lim = static_cast<int32_t>(f.text.size() + i) + 1;
      bool rowEnd = i + 1 == row.size();
      // Only the paragraph of the row's last mark carries the definition; the reader searches
      // forward from the first cell to find it. For the first row the ranges are 18 to 24, 24 to
      // 30 and 30 to 31.
      f.paras.push_back({first, lim, 0, rowEnd ? sprm(24, {1}) + sprm(25, {1}) + tap : sprm(24, {1})});
      first = lim;
    }
    f.text += row;
  }
  std::string after = "After the table.\r";
  paragraphs(&f, static_cast<int32_t>(f.text.size()), after, 0, {});
  f.text += after;
  return f;
}

MwdFile sectionsAndColumns() {
  MwdFile f;
  f.style(0).chpx = chpxFont(TIMES, 24);
  std::string one = "The first section has one column.\r\x0c";
  std::string two = "The second section runs in two columns of text.\r\x0c";
  std::string three = "The last section is on a page of its own.\r";
  f.text = one + two + three;
  int32_t a = static_cast<int32_t>(one.size()), b = a + static_cast<int32_t>(two.size());
  // A section's limit comes after its \x0c, here 35 and 84; the last section has none and ends
  // with the text. Code 119 holds the number of columns less one, so the two columns are written
  // as 1.
  f.sections = {{a, true, sprm(117, {2})},
                {b, true, sprm(117, {0}) + sprm16(119, 1) + sprm16(120, 360)},
                {static_cast<int32_t>(f.text.size()), true, sprm(117, {2})}};
  return f;
}

MwdFile pictures() {
  MwdFile f;
  f.style(0).chpx = chpxFont(TIMES, 24);
  f.text = "A picture: \x01 stands in the line.\r";
  // A small PICT: size, frame, version 1 opcodes and the end.
  Bytes pict = be16Bytes(20) + be16Bytes(0) + be16Bytes(0) + be16Bytes(50) + be16Bytes(100) + Bytes{0x11, 0x01} +
               Bytes{0x01, 0x00, 0x0A} + Bytes(8, 0) + Bytes{0xFF};
  // The outer length counts both headers and the data, 14 + 16 + 24 = 54; the inner one leaves out
  // the first header, 40.
  Bytes a = be16Bytes(0) + be16Bytes(14 + 16 + static_cast<int32_t>(pict.size())) + Bytes(10, 0);
  Bytes b = be16Bytes(0) + be16Bytes(16 + static_cast<int32_t>(pict.size())) + Bytes(4, 0) + be16Bytes(0) +
            be16Bytes(0) + be16Bytes(50) + be16Bytes(100);
  f.blobs = {a + b + pict};
  int32_t at = static_cast<int32_t>(f.text.find('\x01'));
  f.chars = {{at, at + 1, true, {0x0040, 0, 0, 0, 0, static_cast<uint32_t>(f.blobOffset(0)), 12}}};
  return f;
}

// Fast-saved: the text in pieces stored out of order, the last paragraph
// made bold by its piece's modifier.
MwdFile complexFile() {
  MwdFile f;
  f.style(0).chpx = chpxFont(HELVETICA, 24);
  f.text = "Fast saved text, kept in pieces.\rA second paragraph here.\r";
  // The last piece starts at 33, right after the first paragraph's mark, so its modifier touches
  // the second paragraph alone. 0x8000 selects entry 0 of clxGrpprls.
  f.pieces = {{0, 11, 0}, {11, 33, 0}, {33, static_cast<int32_t>(f.text.size()), 0x8000}};
  f.clxGrpprls = {sprm(60, {1})};
  return f;
}

const std::string WORDS[] = {"the",  "quick", "brown", "fox",   "jumps",  "over", "lazy",  "dog",       "and",
                             "then", "some",  "more",  "words", "follow", "here", "until", "paragraph", "ends"};

}  // namespace

std::vector<MwdSample> mwdSamples() {
  return {{"text_styles.wd5", textAndStyles(35)},
          {"word4.wd4", textAndStyles(28)},
          {"notes.wd5", notes()},
          {"headers_footers.wd5", headersAndFooters()},
          {"tables.wd5", tables()},
          {"sections_columns.wd5", sectionsAndColumns()},
          {"pictures.wd5", pictures()},
          {"complex.wd5", complexFile()}};
}

MwdFile mwdLargeDocument(size_t bytes) {
  MwdFile f;
  f.style(0).chpx = chpxFont(TIMES, 24);
  f.style(255).name = "";
  MwdStyle& body = f.style(1);
  body.name = "Body";
  body.basedOn = 0;
  body.hasPapx = true;
  body.papx = sprm(5, {3}) + sprm16(21, 120);
  uint32_t seed = 1;
  // The fixed seed makes the same size give the same document every time. The arithmetic wraps at
  // 32 bits, and the result comes from the upper bits because the low bits of such a generator
  // repeat quickly. The first draw is 16838, and 16838 % 20 is 18, so the first paragraph is not a
  // heading.
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  std::string text;
  text.reserve(bytes + 200);
  // The size is tested between paragraphs, so the text ends with a whole one and usually runs
  // somewhat past bytes.
  while (text.size() < bytes) {
    int32_t first = static_cast<int32_t>(text.size());
    bool heading = next() % 20 == 0;
    int words = heading ? 4 : 40 + static_cast<int>(next() % 60);
    for (int w = 0; w < words; ++w) {
      int32_t at = static_cast<int32_t>(text.size());
      std::string word = WORDS[next() % std::size(WORDS)];
      text += word;
      // Drawn for heading words too, though they get no run. About one body word in 16 turns bold
      // and one in 16 italic, and the run leaves out the space or full stop after the word.
      unsigned kind = next() % 16;
      if (!heading && kind == 0) f.chars.push_back({at, at + static_cast<int32_t>(word.size()), true, chpxBold()});
      if (!heading && kind == 1) f.chars.push_back({at, at + static_cast<int32_t>(word.size()), true, ITALIC});
      text += w + 1 < words ? " " : ".";
    }
    text += "\r";
    f.paras.push_back({first, static_cast<int32_t>(text.size()), static_cast<uint8_t>(heading ? 255 : 1), {}});
  }
  f.text = text;
  return f;
}
