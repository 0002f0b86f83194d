// The emit interface: builders of the structured payloads, each ending in
// one call of the record writer (or one per piece for picture data).
#include "framework/reader/emit.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/queries.h"
#include "framework/reader/styles.h"
#include "framework/reader/writer.h"

namespace {

constexpr int32_t LOW_WORD = 0xFFFF;
constexpr int WORD_BITS = 16;

// Font names longer than this are cut; the writer keeps no more.
constexpr size_t FONT_DEF_NAME_MAX = 255;

size_t boundedLength(const char* s, size_t max) {
  if (s == nullptr) return 0;
  size_t n = 0;
  while (n < max && s[n] != 0) n++;
  return n;
}

int16_t fontRecord(int16_t code, int16_t fontId, const char* name) {
  uint8_t data[2 + FONT_DEF_NAME_MAX + 1];
  size_t length = boundedLength(name, FONT_DEF_NAME_MAX);
  std::memcpy(data, &fontId, 2);
  if (length > 0) std::memcpy(data + 2, name, length);
  data[2 + length] = 0;
  return recPut(code, data, nullptr);
}

// A 256-byte name field: the string cut to 255 characters, zeros after it.
// Only the string is read, never bytes past its end.
void nameField(char (&field)[OBJECT_NAME_SIZE], const char* name) {
  std::memset(field, 0, sizeof field);
  size_t length = boundedLength(name, OBJECT_NAME_SIZE - 1);
  if (length > 0) std::memcpy(field, name, length);
}

// One code and the value it carries.
struct CodeValue {
  int16_t code;
  int32_t value;
};

// Each code with its value, in order; the last result.
int16_t emitValues(std::initializer_list<CodeValue> values) {
  int16_t r = 0;
  for (const CodeValue& v : values) r = recEmit(v.code, v.value);
  return r;
}

// Copies n characters, as they are.
struct AsTheyAre {
  void operator()(uint8_t* to, const uint8_t* from, int32_t n) const { std::memcpy(to, from, size_t(n)); }
};

// Copies n characters through a byte table.
struct ThroughTable {
  const uint8_t* table;
  void operator()(uint8_t* to, const uint8_t* from, int32_t n) const {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
      to[i] = table[from[i]];
      to[i + 1] = table[from[i + 1]];
      to[i + 2] = table[from[i + 2]];
      to[i + 3] = table[from[i + 3]];
    }
    for (; i < n; ++i) to[i] = table[from[i]];
  }
};

// The characters go into the writer's room as long as it is open; the
// writer takes the one that finds it closed (the first, and each that
// fills its buffer), and opens it again.
template <typename Copy>
int16_t emitRun(const void* chars, int32_t count, Copy copy) {
  const auto* p = static_cast<const uint8_t*>(chars);
  RecTextRoom& room = gRecTextRoom;
  int16_t first = 0;
  while (count > 0) {
    ptrdiff_t free = room.ready - room.next;
    if (free <= 0) {
      uint8_t c;
      copy(&c, p++, 1);
      int16_t r = recPutChar(c);
      if (first == 0) first = r;
      --count;
      continue;
    }
    int32_t n = count < free ? count : static_cast<int32_t>(free);
    copy(room.next, p, n);
    room.next += n;
    p += n;
    count -= n;
  }
  return first;
}

}  // namespace

int16_t recEmit(int16_t code) { return recPut(code, nullptr, nullptr); }

int16_t recEmit(int16_t code, int32_t value) { return recPut(code, &value, nullptr); }

int16_t recEmitStruct(int16_t code, const void* payload) { return recPut(code, payload, nullptr); }

int16_t recEmitWords(int16_t code, const int16_t* words) { return recPut(code, words, nullptr); }

int16_t recEmitText(const void* chars, int32_t count) { return emitRun(chars, count, AsTheyAre{}); }

int16_t recEmitText(const void* chars, int32_t count, const uint8_t* table) {
  return emitRun(chars, count, ThroughTable{table});
}

int16_t recEmitFontDef(int16_t fontId, const char* name) { return fontRecord(EMIT_FONT_DEF, fontId, name); }

int16_t recEmitFontAlias(int16_t fontId, const char* name) { return fontRecord(EMIT_FONT_ALIAS, fontId, name); }

int16_t recEmitFontClass(int16_t fontId) { return recPut(EMIT_FONT_CLASS, &fontId, nullptr); }

int16_t recEmitStyleDef(int16_t styleId, const char* name, int16_t basedOn, int16_t kind, uint16_t flags) {
  StyleDef def{};
  def.id = styleId;
  def.kind = kind;
  def.basedOn = basedOn;
  def.flags = flags;
  size_t length = boundedLength(name, STYLE_NAME_SIZE - 1);
  if (length > 0) std::memcpy(def.name, name, length);
  return recPut(EMIT_STYLE_DEF, &def, nullptr);
}

int16_t recEmitTab(int16_t position, int16_t kind, int16_t alignChar, int16_t leader) {
  TabStop tab{position, kind, static_cast<int8_t>(alignChar & 0xFF), static_cast<int8_t>(leader & 0xFF)};
  return recPut(EMIT_TAB_SET, &tab, nullptr);
}

int16_t recEmitTableRow(uint8_t flags, int16_t count, const TableColumn* columns) {
  TableRowDef row{};
  int n = count < 0 ? 0 : count > TABLE_MAX_COLUMNS ? TABLE_MAX_COLUMNS : count;
  if (columns == nullptr) n = 0;
  row.flags = flags;
  row.columnCount = static_cast<uint8_t>(n);
  if (n > 0) std::memcpy(row.columns, columns, sizeof(TableColumn) * size_t(n));
  return recPut(EMIT_TABLE_ROW, &row, nullptr);
}

int16_t recEmitRowDef(const void* rowDef) { return recPut(EMIT_ROW_DEF, rowDef, nullptr); }

int16_t recEmitCellDef(const CellDef* cellDef) { return recPut(EMIT_CELL_DEF, cellDef, nullptr); }

int16_t recEmitPictureFrame(int16_t kind, const Rect16* rect, const void* borders) {
  PictureFrame frame{};
  frame.kind = kind;
  if (rect != nullptr) frame.rect = *rect;
  if (borders != nullptr) std::memcpy(&frame.borders, borders, sizeof frame.borders);
  return recPut(EMIT_PICTURE_FRAME, &frame, nullptr);
}

int16_t recEmitPictureData(const void* bytes, int32_t length) {
  if (length < 0 || (length > 0 && bytes == nullptr)) return recPut(EMIT_PICTURE_DATA, nullptr, nullptr);
  // No record may outgrow the buffer the entry reads records with.
  const auto* p = static_cast<const uint8_t*>(bytes);
  int16_t r = 0;
  do {
    int32_t piece = length < REC_READER_BUFFER ? length : REC_READER_BUFFER;
    EmitPictureData data{static_cast<int16_t>(piece), p};
    r = recPut(EMIT_PICTURE_DATA, &data, nullptr);
    if (r != 0) return r;
    p += piece;
    length -= piece;
  } while (length > 0);
  return r;
}

int16_t recEmitField(const FieldHeader* header, const void* text) { return recPut(EMIT_FIELD, header, text); }

int16_t recEmitExtra(int16_t code, const void* data, const void* extra) { return recPut(code, data, extra); }

int16_t recEmitEmbeddedFile(SizedHandle fileObject, const char* name) {
  EmbeddedFile payload{};
  MemLock lock(fileObject);
  if (!lock) return recPut(EMIT_EMBEDDED_FILE, nullptr, nullptr);
  std::memcpy(payload.fileObject, lock.get(), sizeof payload.fileObject);
  nameField(payload.name, name);
  return recPut(EMIT_EMBEDDED_FILE, &payload, nullptr);
}

int16_t recEmitObjectFrame(int16_t kind, int32_t placement, const Rect16* rect, const void* borders, int16_t option) {
  ObjectFrame frame{};
  frame.kind = kind;
  // The placement: its kind in the low word, the page in the high one.
  frame.positionKind = static_cast<int16_t>(placement & LOW_WORD);
  frame.page = static_cast<int16_t>((placement >> WORD_BITS) & LOW_WORD);
  if (rect != nullptr) frame.rect = *rect;
  if (borders != nullptr) std::memcpy(&frame.borders, borders, sizeof frame.borders);
  frame.option = option;
  return recPut(EMIT_OBJECT_FRAME, &frame, nullptr);
}

int16_t recEmitObjectName(int16_t objectId, const char* name) {
  ObjectName payload{};
  payload.id = objectId;
  nameField(payload.name, name);
  return recPut(EMIT_OBJECT_NAME, &payload, nullptr);
}

int16_t recEmitPageSetup(const PageSetup* page) {
  return emitValues({
      {EMIT_PAGE_HEIGHT, page->height},
      {EMIT_PAGE_WIDTH, page->width},
      {EMIT_MARGIN_TOP, page->marginTop},
      {EMIT_MARGIN_LEFT, page->marginLeft},
      {EMIT_MARGIN_BOTTOM, page->marginBottom},
      {EMIT_MARGIN_RIGHT, page->marginRight},
      {EMIT_PAGE_WORD7, page->gutter},
  });
}

int16_t recEmitCharProps(const CharProps* chars) {
  return emitValues({
      {EMIT_ATTR_OFF, -1},
      {EMIT_ATTR_ON, static_cast<int32_t>(chars->attributes)},
      {EMIT_FONT, chars->font},
      {EMIT_SIZE, chars->size},
      {EMIT_COLOR, chars->color},
      {EMIT_BACK_COLOR, chars->backColor},
      {EMIT_CHAR_BYTE_A, chars->byteA},
      {EMIT_CHAR_BYTE_B, chars->byteB},
  });
}

int16_t recEmitParaProps(const ParaProps* para) {
  if (para->stylePresent) recEmit(EMIT_PARA_STYLE, para->styleId);
  emitValues({
      {EMIT_ALIGN, para->alignment},
      {EMIT_FIRST_INDENT, para->firstIndent},
      {EMIT_LEFT_INDENT, para->leftIndent},
      {EMIT_RIGHT_INDENT, para->rightIndent},
      {EMIT_LINE_HEIGHT, para->lineHeight},
      {EMIT_SPACE_BEFORE, para->spaceBefore},
      {EMIT_SPACE_AFTER, para->spaceAfter},
      {EMIT_LINE_SPACING, para->lineSpacing},
  });
  recEmitStruct(EMIT_BORDERS, &para->borders);
  int16_t r = recEmit(EMIT_TABS_CLEAR);
  // The count is the record's own; it is bounded by the list it counts.
  int count = para->tabCount < 0 ? 0 : para->tabCount > PARA_MAX_TABS ? PARA_MAX_TABS : para->tabCount;
  for (int i = 0; i < count; ++i) r = recEmitStruct(EMIT_TAB_SET, &para->tabs[i]);
  return r;
}

int16_t recEmitString(const char* text) {
  int16_t r = 0;
  if (text == nullptr) return r;
  for (; *text != 0; ++text) r = recEmitChar(static_cast<uint8_t>(*text));
  return r;
}

int16_t paraInsertTab(const TabStop* tab, ParaProps* para) { return recInsertTab(tab, para); }

int16_t paraDeleteTab(const int16_t* position, ParaProps* para) { return recDeleteTab(*position, para); }

int16_t recQueryColorIndex(uint32_t color, const uint32_t* palette) {
  return recQuery(QUERY_COLOR_INDEX, &color, const_cast<uint32_t*>(palette), nullptr);
}

int16_t recQueryCharDiff(CharProps* a, CharProps* b, CharProps* difference) {
  return recQuery(QUERY_CHAR_DIFF, a, b, difference);
}

int16_t recQueryParaDiff(ParaProps* a, ParaProps* b, ParaProps* difference) {
  return recQuery(QUERY_PARA_DIFF, a, b, difference);
}

int16_t recQueryApplyStyle(int16_t styleId, ParaProps* para, CharProps* chars) {
  return recQuery(QUERY_APPLY_STYLE, &styleId, para, chars);
}

int16_t recQueryStyleHasPara(int16_t styleId) { return recQuery(QUERY_STYLE_HAS_PARA, &styleId, nullptr, nullptr); }

int16_t recQueryStyleHasChar(int16_t styleId) { return recQuery(QUERY_STYLE_HAS_CHAR, &styleId, nullptr, nullptr); }
