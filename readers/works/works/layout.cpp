// The document header and the tables it names: fonts, page setup, the run
// stores, footnotes and objects, and the running header and footer.
#include <algorithm>
#include <string>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/works/works.h"

// The single state that this code and the run formatting share, so one document is converted at a
// time. worksReadHeader must fill it first, because the header accessors read works.header.
WorksState works;

namespace {

// Emitted as font 0. Character runs add one to their font index, so none of them names it.
constexpr char DEFAULT_FONT[] = "Courier";
constexpr int FONT_ENTRY_HEAD = 3;  // font number, a byte, the name's length

struct PrinterFont {
  int16_t id;
  const char* name;
};

// The fonts of a document without a font table, by the ids they are emitted with.
constexpr PrinterFont PRINTER_FONTS[] = {
    {1, "pica"},           {2, "courier"},      {3, "elite"},         {4, "prestige"},
    {5, "gothic"},         {6, "gothicPS"},     {7, "cubicPS"},       {8, "lineprinter"},
    {9, "helvetica"},      {10, "avantgarde"},  {11, "spartan"},      {12, "metro"},
    {13, "presentation"},  {14, "APL"},         {15, "OCR A"},        {16, "OCR B"},
    {17, "boldPS"},        {18, "emperorPS"},   {19, "madaleine"},    {20, "zapf humanist"},
    {21, "clasic"},        {25, "times"},       {26, "century"},      {27, "palatino"},
    {28, "souvenir"},      {29, "garamond"},    {30, "caledonia"},    {31, "bodoni"},
    {32, "university"},    {33, "script"},      {34, "scriptPS"},     {37, "commercial script"},
    {38, "park avenue"},   {39, "coronet"},     {41, "greek"},        {42, "kana"},
    {43, "hebrew"},        {45, "russian"},     {49, "narrator"},     {50, "emphasis"},
    {51, "zapf chancery"}, {53, "old english"}, {56, "cooper black"}, {57, "symbol"},
    {58, "linedraw"},      {59, "math7"},       {60, "math8"},        {61, "bar3of9"},
    {62, "EAN/UPC"},       {63, "pcline"},
};
static_assert(std::size(PRINTER_FONTS) == 50);

// A value of a footnote table is a text position counted from the text
// start: it must lie inside the document, and each note's text begins
// where the one before it ended or after.
void checkNoteTexts(const std::vector<int32_t>& texts) {
  // Starting from 0 refuses a negative first value. Equal neighbours pass, which allows an empty
  // note.
  int32_t before = 0;
  for (int32_t v : texts) {
    // The limit is the distance from the text start to the document's end: with a size of 1000 and
    // a text start of 200, a value may be at most 800.
    if (v < before || v > works.size - works.textStart) rdrThrow(ERR_DAMAGED);
    before = v;
  }
}

// The block must hold at least 4 * count bytes, as there is no check here; loadNotes derives its
// count from both block lengths.
std::vector<int32_t> longs(const std::vector<uint8_t>& block, int32_t count) {
  std::vector<int32_t> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    out[static_cast<size_t>(i)] = static_cast<int32_t>(le32(block.data() + 4 * static_cast<size_t>(i)));
  return out;
}

// Notes are loaded only if both tables are present. The text ends are moved last, after the values
// have been checked.
void loadNotes() {
  WorksBlockRef refs = worksBlock(WH_NOTE_REFS), texts = worksBlock(WH_NOTE_TEXTS);
  if (refs.length == 0 || texts.length == 0) return;
  std::vector<uint8_t> refBlock = worksReadBlock(refs), textBlock = worksReadBlock(texts);
  // Each table holds a value per note and one more; a reference table that
  // lists fewer notes than the text table has converts only those.
  int32_t count = std::min<int32_t>((texts.length - 4) / 4, refs.length / 4 - 1);
  // A table with a single value lists no note. With 16 bytes of texts and 12 of references the
  // counts are 3 and 2, so 2 notes are kept.
  if (count <= 0) return;
  // One value more than the count is kept, so that the last note's text has an end too.
  works.noteRefs = longs(refBlock, count + 1);
  works.noteTexts = longs(textBlock, count + 1);
  checkNoteTexts(works.noteTexts);
  works.noteCount = count;
  works.noteIndex = 0;
  // The notes' text follows the body, so both ends are pulled back to where the first note begins;
  // otherwise the notes would be read again as body.
  works.bodyEnd = works.textEnd = works.textStart + works.noteTexts[0];
}

void loadObjects() {
  WorksBlockRef table = worksBlock(WH_OBJECTS);
  uint16_t version = static_cast<uint16_t>(worksWord(WH_VERSION));
  // The version's high part decides whether the table is used; in other versions the object fields
  // stay untouched.
  if (table.length == 0 || version >> WORKS_VERSION_SHIFT != WORKS_VERSION_OBJECTS) return;
  works.objects = worksReadBlock(table);
  // Four bytes of the table are not part of its entries, and a remainder shorter than one entry is
  // dropped.
  works.objectCount = std::max(0, (table.length - 4) / WORKS_OBJECT_STRIDE);
  works.objectIndex = 0;
}

void hfPages() {
  int16_t pages[2] = {HF_ALL, 0};
  recEmitWords(EMIT_HF_PAGES, pages);
}

int16_t textWidth() {
  return static_cast<int16_t>(worksWord(WH_PAGE_WIDTH) - worksWord(WH_MARGIN_LEFT) - worksWord(WH_MARGIN_RIGHT));
}

void emitTextChar(uint8_t c) {
  recEmitChar(static_cast<int16_t>(chrTranslate(static_cast<int32_t>(c), worksDialect.charset)));
}

// A header or footer text's "&" code.
void headerCode(uint8_t code) {
  // Only the copy used for matching is folded to lower case. An unknown code is written back from
  // the original byte, so "&X" stays "&X".
  uint8_t c =
      worksDialect.upperCaseCodes && code >= 'A' && code <= 'Z' ? static_cast<uint8_t>(code + ('a' - 'A')) : code;
  switch (c) {
    case '&': recEmitChar('&'); return;
    case 'c':
    // Each of these codes moves on one tab stop: in "&lA&cB&rC", B lands on the centre stop and C
    // on the right one.
    case 'r': recEmitChar(WC_TAB); return;
    case 'l': return;
    case 'p': worksEmitField(FIELD_PAGE_NUMBER, 0); return;
    case 'd': worksEmitField(FIELD_DATE, 2); return;
    case 'n': worksEmitField(FIELD_DATE, 1); return;
    case 't': worksEmitField(FIELD_TIME, 0); return;
    case 'f':
      // Without the dialect's upper-case codes this one is unknown, and "&f" comes out as text.
      if (worksDialect.upperCaseCodes) {
        worksEmitField(FIELD_FILE_NAME, 0);
        return;
      }
      break;
    default: break;
  }
  recEmitChar('&');
  emitTextChar(code);
}

void headerText(int blockOffset, int16_t group) {
  WorksBlockRef ref = worksBlock(blockOffset);
  // An absent text emits no group at all, not an empty one.
  if (ref.length == 0) return;
  std::vector<uint8_t> text = worksReadBlock(ref);
  recEmit(EMIT_GROUP_BEGIN, group);
  hfPages();
  recEmit(EMIT_PARA_BEGIN);
  int16_t w = textWidth();
  // The two stops that the tab codes rely on: for a text width of 8,640 they are at 4,320 and
  // 8,640.
  recEmitTab(static_cast<int16_t>(w / 2), TAB_CENTER, 0, 0);
  recEmitTab(w, TAB_RIGHT, 0, 0);
  bool left = text.size() >= 2 && text[0] == '&' && (text[1] == 'l' || text[1] == 'L');
  // In such a dialect, text that does not open with a left code is moved to the centre stop by a
  // leading tab.
  if (worksDialect.centredHeaders && !left) recEmitChar(WC_TAB);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      emitTextChar(text[i]);
    } else if (i + 1 < text.size()) {
      // The index steps past the code letter here, so "&&p" gives a literal "&" followed by a
      // plain "p", not a page number.
      headerCode(text[++i]);
    } else {
      // A code letter past the text's end: the "&" as it stands.
      recEmitChar('&');
    }
  }
  recEmitChar(WC_RETURN);
  recEmit(EMIT_PARA_END);
  recEmit(EMIT_GROUP_END, group);
}

// A running paragraph at a text position; one outside the text is none.
void runningParagraph(int positionOffset, int16_t group) {
  // Unlike the note tables, this position counts from the document's start. worksTextLoop reads
  // from works.pos and the two run stores, so all three are moved there before it is called.
  int32_t at = worksLong(positionOffset);
  if (at < works.textStart || at >= works.textEnd) return;
  recEmit(EMIT_GROUP_BEGIN, group);
  hfPages();
  works.pos = at;
  worksLocate(&works.paras, at);
  worksLocate(&works.chars, at);
  worksTextLoop();
  recEmit(EMIT_GROUP_END, group);
}

}  // namespace

int16_t worksWord(int offset) { return static_cast<int16_t>(le16(works.header + offset)); }
int32_t worksLong(int offset) { return static_cast<int32_t>(le32(works.header + offset)); }
// A reference takes six bytes: a four-byte offset and a signed two-byte length. A length of 0x8000
// or more comes out negative, and worksReadBlock refuses it.
WorksBlockRef worksBlock(int offset) { return {worksLong(offset), worksWord(offset + 4)}; }

std::vector<uint8_t> worksReadBlock(const WorksBlockRef& block) {
  // Subtracting the offset from the size avoids the overflow that offset + length could cause. An
  // offset past the end makes the difference negative, so even an empty block is refused there.
  if (block.offset < 0 || block.length < 0 || block.length > works.size - block.offset) rdrThrow(ERR_DAMAGED);
  std::vector<uint8_t> bytes(static_cast<size_t>(block.length));
  if (block.length > 0 && works.read(block.offset, bytes.data(), block.length) != block.length) rdrThrow(ERR_DAMAGED);
  return bytes;
}

// Comes before the other calls here. It leaves the text and body ends equal; loadNotes later moves
// both if there are notes.
void worksReadHeader(WorksReadProc read, int32_t size) {
  works.read = read;
  works.size = size;
  if (size < WORKS_HEADER_SIZE || read(0, works.header, WORKS_HEADER_SIZE) != WORKS_HEADER_SIZE) rdrThrow(ERR_DAMAGED);
  works.textStart = worksLong(WH_TEXT_START);
  works.textEnd = works.bodyEnd = worksLong(WH_TEXT_END);
  // The text lies inside the document.
  if (works.textStart < 0 || works.textEnd < works.textStart || works.textEnd > size) rdrThrow(ERR_DAMAGED);
  works.pos = works.textStart;
  works.windowCount = -1;
  chrByteTable(worksDialect.charset, works.textTable);
}

void worksEmitFonts() {
  recEmitFontDef(0, DEFAULT_FONT);
  WorksBlockRef ref = worksBlock(WH_FONTS);
  if (ref.length == 0) {
    for (const PrinterFont& f : PRINTER_FONTS) recEmitFontDef(f.id, f.name);
    return;
  }
  std::vector<uint8_t> table = worksReadBlock(ref);
  size_t at = 0;
  // The table ends where an entry would pass its block.
  while (at + FONT_ENTRY_HEAD <= table.size()) {
    size_t length = table[at + 2];
    // A name that would run past the block ends the table, and the fonts already emitted stay.
    if (at + FONT_ENTRY_HEAD + length > table.size()) break;
    const char* name = reinterpret_cast<const char*>(table.data() + at + FONT_ENTRY_HEAD);
    // The name stops at a zero byte or at FONT_NAME_MAX, but the step to the next entry uses the
    // full stored length, so a cut name does not upset the entries after it.
    std::string face(name, strnlen(name, std::min<size_t>(length, FONT_NAME_MAX)));
    // The same plus one as in worksCharFormat, and the two must agree: table number 3 is font 4 in
    // both.
    recEmitFontDef(static_cast<int16_t>(table[at] + 1), face.c_str());
    at += FONT_ENTRY_HEAD + length;
  }
}

void worksEmitPageSetup() {
  recEmit(EMIT_PAGE_HEIGHT, worksWord(WH_PAGE_HEIGHT));
  recEmit(EMIT_PAGE_WIDTH, worksWord(WH_PAGE_WIDTH));
  recEmit(EMIT_MARGIN_TOP, worksWord(WH_MARGIN_TOP));
  recEmit(EMIT_MARGIN_BOTTOM, worksWord(WH_MARGIN_BOTTOM));
  recEmit(EMIT_MARGIN_LEFT, worksWord(WH_MARGIN_LEFT));
  recEmit(EMIT_MARGIN_RIGHT, worksWord(WH_MARGIN_RIGHT));
}

// The run stores must be loaded before worksLocate can place them at the text start. The notes
// must be loaded before running paragraphs are emitted, since those are checked against the text
// end that loadNotes moves.
void worksLoadTables() {
  worksLoadRuns(worksBlock(WH_CHAR_BINS), &works.chars);
  worksLoadRuns(worksBlock(WH_PARA_BINS), &works.paras);
  loadNotes();
  loadObjects();
  works.pos = works.textStart;
  worksLocate(&works.paras, works.pos);
  worksLocate(&works.chars, works.pos);
}

void worksEmitHeaderFooterTexts() {
  headerText(WH_HEADER_TEXT, GROUP_HEADER);
  headerText(WH_FOOTER_TEXT, GROUP_FOOTER);
}

// Needs worksLoadTables first. Each running paragraph moves works.pos and both run stores, and
// they are not put back here.
void worksEmitHeaderFooterParagraphs() {
  runningParagraph(WH_HEADER_PARA, GROUP_HEADER);
  runningParagraph(WH_FOOTER_PARA, GROUP_FOOTER);
  works.reapply = worksDialect.reapply;
}
