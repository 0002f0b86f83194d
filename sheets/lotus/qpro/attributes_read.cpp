// The reader's formatting records: the eight fonts (155), the styles (201,
// 216), the per-column extents (150, 156) that lay out the temporary
// attribute slot file, and the attribute words (157) kept there until
// their cell is delivered.
#include <algorithm>
#include <cstring>

#include "framework/sheet/fonts.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/qpro/attributes.h"
#include "sheets/lotus/qpro/qpro.h"

namespace {

constexpr int EXTENT_ENTRY = 6;  // column word, first row, last row
constexpr int BLOCK_HEAD = 5;    // column byte, first row, last row
constexpr uint16_t NO_WORD = 0xFFFF;
constexpr int16_t BIG_FONT = 240;  // twips: larger fonts make the row taller
constexpr int16_t ROW_HEIGHT_EXTRA = 100;
constexpr int TWIPS_PER_POINT = 20;

// Blocks are equal in size: the head and one word for each slot. With 101 slots a block takes 5 +
// 202 = 207 bytes and block 2 starts at 414. The slot count must therefore stay fixed once the
// first block is written.
uint32_t blockOffset(const QproContext* c, int block) {
  return static_cast<uint32_t>(block) * (BLOCK_HEAD + 2u * c->attributeSlots);
}

// Slots count from row 0 of the sheet, not from the block's first row. With 101 slots, row 10 of
// block 2 is at 414 + 5 + 20 = 439.
uint32_t slotOffset(const QproContext* c, int block, int row) {
  return blockOffset(c, block) + BLOCK_HEAD + 2u * static_cast<uint32_t>(row);
}

// A slot's word goes through the window of the block's column.
void writeWord(QproContext* c, int column, int block, int row, const uint8_t* word) {
  qproWindowWrite(c->attributeFile, c->attributeWindows, column, slotOffset(c, block, row), word, 2);
}

// Writes straight to the file and leaves the position right behind the head, where appendBlock
// goes on with the slots.
void writeBlockHead(QproContext* c, int k) {
  const QproAttributeBlock& b = c->attributeBlocks[k];
  uint8_t head[BLOCK_HEAD] = {static_cast<uint8_t>(b.column)};
  putLe16(head + 1, b.firstRow);
  putLe16(head + 3, b.lastRow);
  lotSeekChecked(c->attributeFile, blockOffset(c, k));
  lotWriteChecked(c->attributeFile, head, sizeof head);
}

// A new block at the end of the file, every slot empty; its index, -1 when
// the file holds as many blocks as it may.
int appendBlock(QproContext* c, uint16_t column, uint16_t first, uint16_t last) {
  if (c->attributeBlockCount >= QPRO_ATTRIBUTE_BLOCKS) return -1;
  int k = c->attributeBlockCount++;
  c->attributeBlocks[k] = {static_cast<uint16_t>(column & 0xFF), first, last, 0};
  // The first block of a column remains the one that is looked up; a further block for the same
  // column does not replace it.
  if (c->blockOfColumn[column & 0xFF] < 0) c->blockOfColumn[column & 0xFF] = static_cast<int16_t>(k);
  writeBlockHead(c, k);
  uint8_t empty[QPRO_BUFFER];
  // Bytes of 0xFF make each slot read as NO_WORD. As all bytes are equal, it does not matter where
  // the pieces are split.
  std::memset(empty, 0xFF, sizeof empty);
  for (uint32_t left = 2u * c->attributeSlots; left > 0;) {
    uint16_t n = static_cast<uint16_t>(std::min<uint32_t>(left, sizeof empty));
    lotWriteChecked(c->attributeFile, empty, n);
    left -= n;
  }
  return k;
}

// Only ever raises the row count, and stops at what an int16_t holds.
void growRows(CellBlock* block, int lastRow) {
  if (block->rows < lastRow + 1) block->rows = static_cast<int16_t>(std::min(lastRow + 1, int{INT16_MAX}));
}

// The attribute word for a cell, and the block and slot that hold it; the
// word NO_WORD when there is none.
struct Slot {
  int block = -1;
  int row = 0;
  uint16_t word = NO_WORD;
};

// Gives block -1 when there is no file, no block for the column or no slot for the row. The word
// is not read here; qproApplyAttribute does that.
Slot findSlot(const QproContext* c, int column, int row) {
  Slot s;
  if (!c->attributeFile || column < 0 || column >= QPRO_COLUMNS) return s;
  int k = c->blockOfColumn[column];
  if (k < 0) return s;
  const QproAttributeBlock& b = c->attributeBlocks[k];
  // One row past the block's last is still accepted. The test against attributeSlots is the one
  // that keeps the offset from running into the next block.
  if (row < b.firstRow || row > b.lastRow + 1 || row >= c->attributeSlots) return s;
  s.block = k;
  s.row = row;
  return s;
}

void nameFont(CellBlock* block, QproContext* c, QproFont* font) {
  const char* name = "";
  for (const QproTypeface& t : QPRO_TYPEFACES)
    if (t.code == font->typeface) name = t.name;
  std::strncpy(font->name, name, sizeof font->name - 1);
  // strncpy adds no NUL when the name fills the field.
  font->name[sizeof font->name - 1] = 0;
  // A font of the same name already in the block's table lends its id, so several typeface codes
  // or styles can share one font. Otherwise the next number of fontCount becomes the id of a new
  // entry.
  int found = ssFindFontByName(font->name, block->sourceFonts);
  if (found >= 0) {
    MemLock table(block->sourceFonts);
    font->fontId = table.as<FontTableEntry>()[found].id;
    return;
  }
  ++c->fontCount;
  font->fontId = c->fontCount;
  errThrowNoMemory(ssAddSourceFont(block, font->fontId, font->name), ssCatchPoint());
}

// A font's look, or the look within a style, from the cursor.
void readLook(ByteCursor look, QproFont* f) {
  // The typeface is the one field with its high byte first: the bytes 17 C1 are the code 0x17C1.
  // The cursor is a copy, so the caller's does not move.
  f->flags = look.u16le();
  f->typeface = look.u16be();
  f->pointSize = look.u16le();
  f->colorIndex = look.u16le();
}

void applyFont(CellBlock* block, const QproFont& font) {
  // Points become twips in int and are capped before the cast: 1638 points are 32760 twips and
  // still fit, 1639 would be 32780 and become 32767.
  block->fontSize = static_cast<int16_t>(std::min<int>(font.pointSize * TWIPS_PER_POINT, INT16_MAX));
  block->font = font.fontId;
  // An index outside the palette leaves the block's colour as it is.
  if (font.colorIndex < QPRO_COLORS) block->color = QPRO_READ_PALETTE[font.colorIndex];
  block->style = qproStyleFromFlags(font.flags);
}

}  // namespace

int16_t qproStyleFromFlags(uint16_t flags) {
  // Bit 3 moves to bit 2, and bits 9 and 10 to bits 3 and 4: flags 0x020B give style 0x0F, and
  // qproFlagsFromStyle turns that back into 0x020B.
  return static_cast<int16_t>((flags & 0x3) | (flags & 0x8) >> 1 | (flags & 0x600) >> 6);
}

uint16_t qproFlagsFromStyle(int16_t style) {
  auto s = static_cast<uint16_t>(style);
  return static_cast<uint16_t>((s & 0x3) | (s & 0x4) << 1 | (s & 0x18) << 6);
}

// For a cell without an attribute word: resets what applyFont and the row height step may have
// left in the block from an earlier cell.
void qproPlainLook(CellBlock* block) {
  block->font = 0;
  block->fontSize = LOT_SOURCE_FONT_SIZE;
  block->style = 0;
  block->color = 0;
  block->rowHeight = 0;
}

// The first extents record creates the file and a block for each entry while there is room; later
// ones widen the blocks of known columns and append blocks for new ones. Bytes after the last
// whole entry are ignored.
void qproReadExtents(QproContext* c, CellBlock* block) {
  int entries = c->length / EXTENT_ENTRY;
  bool made = c->attributeFile != 0;
  if (!made) {
    c->attributeWindows = qproNewWindows();
    c->attributeFile = lotNewTempFile();
    // Taken from the row count known at this moment. The blocks' layout depends on it, so rows
    // added later by growRows get no slots.
    c->attributeSlots = static_cast<uint16_t>(std::min(block->rows + 1, QPRO_ROWS));
  }
  for (int i = 0; i < entries; ++i) {
    const uint8_t* e = c->body + static_cast<size_t>(i) * EXTENT_ENTRY;
    uint16_t column = e[0], first = le16(e + 2), last = le16(e + 4);
    int k = made ? c->blockOfColumn[column] : -1;
    if (k < 0) {
      if (made) growRows(block, last);
      appendBlock(c, column, first, last);
      continue;
    }
    QproAttributeBlock& b = c->attributeBlocks[k];
    // The range only widens: a block for rows 2 to 10 and an entry for 5 to 20 give 2 to 20. The
    // head in the file is rewritten to match.
    if (first < b.firstRow || last > b.lastRow) {
      b.firstRow = std::min(b.firstRow, first);
      b.lastRow = std::max(b.lastRow, last);
      writeBlockHead(c, k);
      growRows(block, b.lastRow);
    }
  }
}

// Keeps a word until qproApplyAttribute meets its cell. Without an extents record before it there
// is no file, and the word is dropped.
void qproStoreAttribute(QproContext* c, CellBlock* block) {
  if (!c->attributeFile) return;
  int column = c->body[LOT_CELL_COLUMN];
  int row = le16(c->body + LOT_CELL_ROW);
  uint8_t word[2] = {c->body[LOT_CELL_HEAD], c->body[LOT_CELL_HEAD + 1]};
  Slot s = findSlot(c, column, row);
  if (s.block < 0) {
    if (c->blockOfColumn[column] >= 0) return;  // the column's block does not reach the row
    growRows(block, row);
    // A column that no extent named gets its block here, reaching from row 0 to the sheet's last
    // known row.
    s.block = appendBlock(c, static_cast<uint16_t>(column), 0, static_cast<uint16_t>(block->rows));
    // The word is also dropped when the blocks are used up or the row lies past the fixed slots;
    // writing it would damage the next block.
    if (s.block < 0 || row >= c->attributeSlots) return;
    s.row = row;
  }
  writeWord(c, column, s.block, s.row, word);
  // While the count is 0, qproApplyAttribute can skip reading the file for the column's cells.
  ++c->attributeBlocks[s.block].stored;
}

void qproReadFonts(QproContext* c, CellBlock* block) {
  ByteCursor body(c->body, c->length);
  // Stops at the first entry that is not whole, so a short record leaves the remaining fonts as
  // they were.
  for (int i = 0; i < QPRO_FONT_COUNT && body.has(QPRO_FONT_ENTRY); ++i) {
    QproFont& f = c->fonts[i];
    readLook(body.sub(QPRO_FONT_ENTRY), &f);
    nameFont(block, c, &f);
  }
}

// An index outside the table or an entry that does not fit in the record changes nothing. The
// style's own index word is not read here; the caller supplies the index.
void qproReadStyle(QproContext* c, CellBlock* block, int offset, int index) {
  ByteCursor style = ByteCursor(c->body, c->length).window(static_cast<size_t>(offset), QPRO_STYLE_ENTRY);
  if (index < 0 || index >= QPRO_STYLE_COUNT || !style.ok()) return;
  QproFont& s = c->styles[index];
  readLook(style.window(QPRO_STYLE_LOOK, QPRO_FONT_ENTRY), &s);
  nameFont(block, c, &s);
}

// Expects column, row and opcode of the current cell to be set. The look comes from the stored
// word, or is reset to plain when there is none.
void qproApplyAttribute(QproContext* c, CellBlock* block) {
  block->shading = 0;
  Slot s = findSlot(c, block->column, block->row);
  if (s.block >= 0 && c->attributeBlocks[s.block].stored > 0) {
    uint8_t bytes[2];
    qproWindowRead(c->attributeFile, c->attributeWindows, block->column, slotOffset(c, s.block, s.row), bytes,
                   sizeof bytes);
    s.word = le16(bytes);
  }
  if (s.word == NO_WORD) {
    block->borderTop = block->borderLeft = 0;
    qproPlainLook(block);
    // A label keeps the alignment it already has in the block; other cells fall back to the
    // default.
    if (c->opcode != LOT_LABEL) block->alignment = SS_ALIGN_DEFAULT;
    return;
  }
  // Take 0x85D9: top border 1, left border 2, shading 1 (50 in the block), alignment 3 (centre),
  // and, as bit 15 is set, style 5.
  uint16_t word = s.word;
  block->borderTop = qproBorderKind(word & QPRO_ATTR_TOP);
  block->borderLeft = qproBorderKind(word >> QPRO_ATTR_LEFT_SHIFT);
  block->shading = static_cast<int16_t>((word >> QPRO_ATTR_SHADING_SHIFT & 3) * QPRO_SHADING_STEP);
  int alignment = word >> QPRO_ATTR_ALIGN_SHIFT & 3;
  constexpr int16_t ALIGNMENTS[4] = {SS_ALIGN_DEFAULT, SS_ALIGN_LEFT, SS_ALIGN_RIGHT, SS_ALIGN_CENTER};
  // Code 0 says nothing about alignment, so the block's own stays.
  if (alignment) block->alignment = ALIGNMENTS[alignment];
  if (word & QPRO_ATTR_STYLE_MARK)
    applyFont(block, c->styles[word >> QPRO_ATTR_STYLE_SHIFT & QPRO_ATTR_STYLE_MASK]);
  else
    applyFont(block, c->fonts[word >> QPRO_ATTR_FONT_SHIFT & QPRO_ATTR_FONT_MASK]);
  // A font of 14 points is 280 twips and gives a row height of 380; at 12 points, exactly 240, the
  // height stays 0.
  block->rowHeight = block->fontSize > BIG_FONT ? static_cast<int16_t>(block->fontSize + ROW_HEIGHT_EXTRA) : int16_t{0};
  // A word is applied to one cell only.
  uint8_t none[2] = {0xFF, 0xFF};
  // A block is certain here: without one the word would still be NO_WORD and the method would have
  // returned.
  writeWord(c, block->column, s.block, s.row, none);
  --c->attributeBlocks[s.block].stored;
}
