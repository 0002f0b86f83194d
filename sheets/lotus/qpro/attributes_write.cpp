// The writer's formatting: each cell's font goes into the font registry
// (written as the style table, record 216) and its borders, shading,
// alignment and registry index into attribute entries (records 157); the
// extents of the cells and of the attribute words per column (150, 156) and
// the sheet's fixed formatting records close the sheet's head.
#include <algorithm>
#include <cstring>

#include "framework/sheet/colors.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/protocol.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/common/record_codes.h"
#include "sheets/lotus/qpro/attributes.h"
#include "sheets/lotus/qpro/qpro.h"
#include "sheets/lotus/qpro/writer_tables.h"

namespace {

constexpr int TWIPS_PER_POINT = 20;
constexpr uint16_t DEFAULT_POINTS = 12;
constexpr int EXTENT_ENTRY = 6;
constexpr uint16_t ATTRIBUTE_LENGTH = 7;
constexpr int16_t ALIGN_CODE_LEFT = 1, ALIGN_CODE_RIGHT = 2;

// The fixed records, as Quattro Pro writes them.
constexpr uint16_t SHEET_SETTINGS_WORDS[] = {0, 2};
constexpr uint16_t MARGIN_WORDS[] = {4, 76, 2, 2, 66};
constexpr uint8_t DEFAULT_STYLE_INDEX = 119;
constexpr uint16_t DEFAULT_STYLE_LENGTH = 42;
constexpr char DEFAULT_STYLE_NAME[] = "Normal";

void putWords(uint8_t* body, const uint16_t* words, size_t n) {
  for (size_t i = 0; i < n; ++i) putLe16(body + 2 * i, words[i]);
}

// A font's look, or the look within a style.
void putLook(uint8_t* at, uint16_t flags, uint16_t typeface, uint16_t points, uint16_t color) {
  putLe16(at + QPRO_LOOK_FLAGS, flags);
  putBe16(at + QPRO_LOOK_TYPEFACE, typeface);
  putLe16(at + QPRO_LOOK_POINTS, points);
  putLe16(at + QPRO_LOOK_COLOR, color);
}

// A style's closing bytes.
void putStyleTail(uint8_t* style) { style[QPRO_STYLE_TAIL] = style[QPRO_STYLE_TAIL + 1] = QPRO_STYLE_TAIL_BYTE; }

// The nearest palette entry wins, and the lower index when two are equally near. Black is left out
// of the comparison, so a very dark colour goes to its nearest other entry instead.
int colorIndex(uint32_t color) {
  int chosen = -1, best = 0;
  for (int i = 0; QPRO_WRITE_PALETTE[i] != SS_PALETTE_END; ++i) {
    uint32_t entry = QPRO_WRITE_PALETTE[i];
    // Black only for black itself.
    if (entry == 0) {
      if (color == 0) return i;
      continue;
    }
    int distance = ssColorDistance(color, entry);
    if (chosen < 0 || distance < best) chosen = i, best = distance;
  }
  return chosen < 0 ? 0 : chosen;
}

// Entries are kept in the order of the cells. One cell can get several, its own and those from its
// neighbours' borders, which qproWriteAttributes joins.
void append(QproContext* c, uint16_t head, int column, int row, uint16_t word) {
  QproAttributeEntry e{head, static_cast<uint16_t>(column), static_cast<uint16_t>(row), word};
  qproAppendChecked(&e, &c->attributeTable, sizeof e);
  ++c->attributeCount;
}

template <class Entry, class Less>
void sortTable(SizedHandle table, uint32_t count, Less less) {
  MemLock lock(table);
  Entry* entries = lock.as<Entry>();
  std::stable_sort(entries, entries + count, less);
}

// Record 150 or 156: one entry a run of one column, its first and last row.
template <class Entry>
void writeExtents(QproContext* c, SizedHandle table, uint32_t count, uint16_t opcode) {
  MemLock lock(table);
  const Entry* entries = lock.as<Entry>();
  size_t runs = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0 && entries[i].column == entries[i - 1].column) {
      // Overwrites the last row of the entry begun before. For rows 3, 5 and 9 of one column the
      // entry starts as 3 to 3, and with runs at 1 the word at 6 - 2 = 4 becomes 5 and then 9.
      putLe16(c->body + runs * EXTENT_ENTRY - 2, entries[i].row);
      continue;
    }
    uint8_t* e = c->body + runs++ * EXTENT_ENTRY;
    putLe16(e, entries[i].column);
    putLe16(e + 2, entries[i].row);
    putLe16(e + 4, entries[i].row);
  }
  qproWriteRecord(c, opcode, static_cast<uint16_t>(runs * EXTENT_ENTRY));
}

}  // namespace

// Font, size and colour do not count here, so a cell that differs in these alone has no look by
// this test.
bool qproHasLook(const CellBlock* block) {
  return block->borderLeft || block->borderRight || block->borderTop || block->borderBottom || block->shading ||
         block->alignment || block->style;
}

// The typeface code itself serves as the font's id, so qproRegisterFont gets the code back from
// the font mapping. A code such as 0xFA80 turns negative as int16_t, and the cast back to uint16_t
// restores it.
void qproAddDestFonts(CellBlock* block) {
  for (const QproTypeface& t : QPRO_DEST_FONTS)
    errThrowNoMemory(ssAddDestFont(block, static_cast<int16_t>(t.code), t.name), ssCatchPoint());
}

// The two-bit code that qproBorderKind reads back: 2 and 5 survive as codes 2 and 3, other known
// kinds become 1, unknown ones 0.
uint8_t qproBorderCode(uint8_t kind) {
  switch (kind) {
    case 0: return 0;
    case 2: return 2;
    case 5: return 3;
    case 1:
    case 3:
    case 4:
    case 6:
    case 7: return 1;
    default: return 0;
  }
}

// Returns the entry's number counted from 1, or 0 when the cell keeps the sheet's font. Cells with
// equal typeface, flags, points and colour share an entry.
int qproRegisterFont(QproContext* c, CellBlock* block) {
  auto typeface = static_cast<uint16_t>(ssMapFontKept(block, &c->fontMemo, block->font));
  if (typeface == 0) {
    // Without a mapped typeface a cell needs an entry only for its style bits, which then go with
    // the standard typeface.
    if (block->style == 0) return 0;
    typeface = QPRO_TYPEFACE_SWISS_SC;
  }
  // Division drops part points, so 250 twips give 12. A size under 20 twips would give 0 and takes
  // the default instead.
  uint16_t flags = qproFlagsFromStyle(block->style);
  uint16_t points =
      block->fontSize / TWIPS_PER_POINT > 0 ? static_cast<uint16_t>(block->fontSize / TWIPS_PER_POINT) : DEFAULT_POINTS;
  auto color = static_cast<uint16_t>(colorIndex(block->color));
  const uint16_t key[4] = {typeface, flags, points, color};
  for (int i = 0; i < c->fontCount && i < QPRO_REGISTRY_KEYS; ++i)
    if (c->registryKeys[0][i] == key[0] && c->registryKeys[1][i] == key[1] && c->registryKeys[2][i] == key[2] &&
        c->registryKeys[3][i] == key[3])
      return i + 1;
  // The attribute word names 128 registry entries; a cell past them keeps
  // the sheet's font.
  if (c->fontCount >= QPRO_REGISTRY_MOST) return 0;
  uint8_t entry[QPRO_REGISTRY_ENTRY];
  // The index word in the entry counts from 0, one less than the number returned below.
  putLe16(entry + QPRO_STYLE_INDEX, static_cast<uint16_t>(c->fontCount));
  putLook(entry + QPRO_STYLE_LOOK, flags, typeface, points, color);
  putStyleTail(entry);
  qproAppendChecked(entry, &c->fontRegistry, sizeof entry);
  // Stored at the old count, before the increment, so that the keys stay in step with the
  // registry.
  for (int k = 0; k < 4; ++k) c->registryKeys[k][c->fontCount] = key[k];
  return ++c->fontCount;
}

// Must run while c->body still starts with the cell's head, whose format byte is taken from there.
// A negative registryIndex leaves the style bits clear; otherwise it must fit in seven bits.
void qproAddAttributes(QproContext* c, CellBlock* block, int registryIndex) {
  uint8_t top = qproBorderCode(block->borderTop), left = qproBorderCode(block->borderLeft);
  uint8_t bottom = qproBorderCode(block->borderBottom), right = qproBorderCode(block->borderRight);
  int16_t alignment = block->alignment;
  // The attribute has to name a side, so an alignment outside the range is replaced: left for
  // labels, right for the rest. Values within it serve unchanged as the two-bit code.
  if (alignment < SS_ALIGN_LEFT || alignment > SS_ALIGN_CENTER)
    alignment = block->kind == CELL_LABEL ? ALIGN_CODE_LEFT : ALIGN_CODE_RIGHT;
  // A shading of 120 gives step 2. The clamp keeps larger values from spilling into the alignment
  // bits.
  int shading = std::clamp(block->shading / QPRO_SHADING_STEP, 0, QPRO_SHADING_MOST);
  // Top 1, left 2, shading 1 and alignment 3 give 0x00D9; registry index 5 then adds 0x8500, for
  // 0x85D9.
  uint16_t word = static_cast<uint16_t>(top | left << QPRO_ATTR_LEFT_SHIFT | shading << QPRO_ATTR_SHADING_SHIFT |
                                        alignment << QPRO_ATTR_ALIGN_SHIFT);
  if (registryIndex >= 0)
    word |=
        static_cast<uint16_t>((QPRO_ATTR_STYLE_SET >> QPRO_ATTR_STYLE_SHIFT | registryIndex) << QPRO_ATTR_STYLE_SHIFT);
  append(c, le16(c->body), block->column, block->row, word);
  // The borders on the right and below are the left and top borders of the
  // neighbouring cells.
  if (right && block->column < QPRO_COLUMN_MASK)
    append(c, 0, block->column + 1, block->row, static_cast<uint16_t>(right << QPRO_ATTR_LEFT_SHIFT));
  if (bottom && block->row < QPRO_ROW_MASK) append(c, 0, block->column, block->row + 1, bottom);
}

void qproWriteCellExtents(QproContext* c) {
  sortTable<QproCellEntry>(c->cellDirectory, c->cellCount, [](const QproCellEntry& a, const QproCellEntry& b) {
    if (a.column != b.column) return a.column < b.column;
    if (a.row != b.row) return a.row < b.row;
    // Entries for the same cell are ordered by their offset.
    return a.offset < b.offset;
  });
  writeExtents<QproCellEntry>(c, c->cellDirectory, c->cellCount, QPRO_CELL_EXTENTS);
}

// Has to run before qproWriteAttributes, which finds the entries of one cell only when this sort
// has put them side by side.
void qproWriteAttributeExtents(QproContext* c) {
  sortTable<QproAttributeEntry>(c->attributeTable, c->attributeCount,
                                [](const QproAttributeEntry& a, const QproAttributeEntry& b) {
                                  return a.column != b.column ? a.column < b.column : a.row < b.row;
                                });
  writeExtents<QproAttributeEntry>(c, c->attributeTable, c->attributeCount, QPRO_ATTRIBUTE_EXTENTS);
}

// Builds one record after another in c->body, so each must be written before the next is begun. It
// reads the font registry, so the cells' fonts have to be registered by then.
void qproWriteFormatting(QproContext* c) {
  putWords(c->body, SHEET_SETTINGS_WORDS, std::size(SHEET_SETTINGS_WORDS));
  qproWriteRecord(c, QPRO_SHEET_SETTINGS, sizeof SHEET_SETTINGS_WORDS);
  for (int i = 0; i < QPRO_FONT_COUNT; ++i)
    putLook(c->body + static_cast<size_t>(i) * QPRO_FONT_ENTRY, 0, QPRO_TYPEFACE_SWISS_SC, DEFAULT_POINTS, 0);
  qproWriteRecord(c, QPRO_FONTS, QPRO_FONT_COUNT * QPRO_FONT_ENTRY);
  putWords(c->body, MARGIN_WORDS, std::size(MARGIN_WORDS));
  qproWriteRecord(c, LOT_MARGINS, sizeof MARGIN_WORDS);
  putLe16(c->body, DEFAULT_STYLE_LENGTH);
  qproWriteRecord(c, QPRO_DEFAULT_STYLE_SIZE, 2);
  // Clears the whole record first: the high byte of the index word and the bytes after the name
  // are not set below.
  std::memset(c->body, 0, DEFAULT_STYLE_LENGTH);
  c->body[QPRO_STYLE_INDEX] = DEFAULT_STYLE_INDEX;
  putLook(c->body + QPRO_STYLE_LOOK, 0, QPRO_TYPEFACE_SWISS_SC, DEFAULT_POINTS, 0);
  putStyleTail(c->body);
  // The length leaves out the NUL: 6 for this name, which then fills bytes 13 to 18.
  c->body[QPRO_STYLE_NAME_LENGTH] = sizeof DEFAULT_STYLE_NAME - 1;
  std::memcpy(c->body + QPRO_STYLE_NAME, DEFAULT_STYLE_NAME, sizeof DEFAULT_STYLE_NAME - 1);
  qproWriteRecord(c, QPRO_DEFAULT_STYLE, DEFAULT_STYLE_LENGTH);
  if (c->fontCount == 0) return;
  // States the size of one entry in the table that follows. Entries are stored at
  // QPRO_REGISTRY_ENTRY bytes, so the two constants must agree.
  putLe16(c->body, QPRO_STYLE_ENTRY);
  qproWriteRecord(c, QPRO_STYLE_ENTRY_SIZE, 2);
  uint16_t bytes = static_cast<uint16_t>(c->fontCount * QPRO_REGISTRY_ENTRY);
  MemLock registry(c->fontRegistry);
  std::memcpy(c->body, registry.get(), bytes);
  qproWriteRecord(c, QPRO_STYLES, bytes);
}

// Joins neighbouring entries of the same column and row into one record. A cell's word 0x8540 and
// a left border 0x0004 from the cell beside it go out as 0x8544.
void qproWriteAttributes(QproContext* c) {
  if (!c->attributeCount) return;
  MemLock lock(c->attributeTable);
  const auto* entries = lock.as<QproAttributeEntry>();
  uint16_t head = 0, word = 0;
  for (uint32_t i = 0; i < c->attributeCount; ++i) {
    head |= entries[i].head;
    word |= entries[i].word;
    bool last = i + 1 == c->attributeCount || entries[i + 1].column != entries[i].column ||
                entries[i + 1].row != entries[i].row;
    if (!last) continue;
    c->body[LOT_CELL_FORMAT] = static_cast<uint8_t>(head & 0xFF);
    putLe16(c->body + 1, entries[i].column);
    putLe16(c->body + 3, entries[i].row);
    putLe16(c->body + 5, word);
    qproWriteRecord(c, QPRO_CELL_ATTRIBUTE, ATTRIBUTE_LENGTH);
    // Cleared for the next cell, which would otherwise inherit this one's borders and style.
    head = word = 0;
  }
}
