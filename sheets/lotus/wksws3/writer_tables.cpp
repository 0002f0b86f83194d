// The fonts, cell styles and row heights the writer collects while the
// cells go to the spool file: one entry for each distinct font and style,
// which the cell records name by number.
#include <cstring>

#include "framework/sheet/colors.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/wksws3/wksws3.h"

namespace {

struct AttributeBit {
  int16_t block;
  uint16_t works;
};
constexpr AttributeBit ATTRIBUTES[] = {
    {SS_STYLE_BOLD, 0x01}, {SS_STYLE_ITALIC, 0x02}, {SS_STYLE_UNDERLINE, 0x04}, {SS_STYLE_STRIKEOUT, 0x08}};
constexpr int16_t POINT = 10;  // twips per font-record unit
constexpr uint16_t HEIGHT_SET = 0x8000;
constexpr int ROW_HEIGHT_ENTRY = 4;
constexpr int MAX_ROW_HEIGHTS = MEM_MAX_APPENDED / ROW_HEIGHT_ENTRY;

// The number of the entry equal to this one, appended when there is none.
template <class Entry>
int16_t registerEntry(SizedHandle* table, const Entry& entry) {
  int count = wwssCount(*table, sizeof(Entry));
  if (count > 0) {
    MemLock lock(*table);
    if (!lock) ssThrow(ERR_NO_MEMORY);
    const auto* p = lock.as<const uint8_t>();
    for (int i = 0; i < count; ++i)
      if (std::memcmp(p + i * sizeof(Entry), &entry, sizeof(Entry)) == 0) return static_cast<int16_t>(i);
  }
  wwssAppend(table, &entry, sizeof(Entry));
  return static_cast<int16_t>(count);
}

// One entry for the first cell of each row with a height, rows coming in
// ascending order.
void recordRowHeight(WwssContext* c, const CellBlock* block) {
  int16_t row = block->row, height = block->rowHeight;
  if (!(row > c->lastRow || (row == c->lastRow && height > 0 && c->lastHeight < 1))) return;
  c->lastRow = row;
  c->lastHeight = height;
  if (height <= 0 || wwssCount(c->rowHeights, ROW_HEIGHT_ENTRY) >= MAX_ROW_HEIGHTS) return;
  uint8_t entry[ROW_HEIGHT_ENTRY];
  putLe16(entry, static_cast<uint16_t>(row));
  putLe16(entry + 2, static_cast<uint16_t>(height) | HEIGHT_SET);
  wwssAppend(&c->rowHeights, entry, sizeof entry);
}

}  // namespace

int16_t wwssRegisterFont(WwssContext* c, CellBlock* block) {
  WwssFont f{};
  int16_t number = ssMapFontKept(block, &c->fontMemo, block->font);
  if (number < 0 || number >= WWSS_DEST_FONTS) number = 0;
  const WwssDestFont& dest = WWSS_DEST_FONT_TABLE[number];
  f.number = number;
  for (const AttributeBit& a : ATTRIBUTES)
    if (block->style & a.block) f.attributes |= a.works;
  f.color = static_cast<uint16_t>(ssNearestColor(block->color, WWSS_COLOR_TABLE));
  f.size = static_cast<int16_t>(block->fontSize / POINT);
  std::memcpy(f.name, dest.name, strnlen(dest.name, WWSS_FONT_NAME));
  f.family = dest.family;
  return registerEntry(&c->fonts, f);
}

int16_t wwssRegisterCellStyle(WwssContext* c, CellBlock* block) {
  WwssStyle s{};
  WwssWorksFormat format = wwssWorksFormat(block);
  s.format = format.code;
  s.decimals = format.subCode;
  s.unprotected = block->locked ? 0 : 1;
  s.alignment = wwssAlignmentToWorks(block->alignment);
  s.borderTop = wwssBorderToWorks(block->borderTop);
  s.borderLeft = wwssBorderToWorks(block->borderLeft);
  s.borderBottom = wwssBorderToWorks(block->borderBottom);
  s.borderRight = wwssBorderToWorks(block->borderRight);
  s.font = wwssRegisterFont(c, block);
  recordRowHeight(c, block);
  // Cells in a run mostly look alike.
  if (c->lastStyleNumber >= 0 && std::memcmp(&s, &c->lastStyle, sizeof s) == 0) return c->lastStyleNumber;
  c->lastStyle = s;
  c->lastStyleNumber = registerEntry(&c->styles, s);
  return c->lastStyleNumber;
}
