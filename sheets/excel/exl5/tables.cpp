// The tables of the reader and the writer: growing blocks, the row-height
// tables and text translation.
#include <cstring>

#include "framework/sheet/messages.h"
#include "sheets/excel/exl5/exl5.h"

// False means the table would pass MEM_MAX_APPENDED and is left as it was; running out of memory
// throws instead.
bool biff5TableAppend(Biff5Table* table, const void* bytes, int n) {
  if (n <= 0) return true;
  if (table->size + n > MEM_MAX_APPENDED) return false;
  if (!table->handle) {
    SizedHandle made = memAlloc(n);
    if (!made) ssThrow(ERR_NO_MEMORY);
    {
      MemLock block(made);
      std::memcpy(block.get(), bytes, static_cast<size_t>(n));
    }
    table->handle = made;
    table->size = static_cast<uint16_t>(n);
    return true;
  }
  // A caller that keeps its own copy of the handle must take it again after this, as
  // biff5AddBreaks does.
  SizedHandle grown = memAppend(bytes, table->handle, n);
  if (!grown) ssThrow(ERR_NO_MEMORY);
  table->handle = grown;
  table->size = static_cast<uint16_t>(table->size + n);
  return true;
}

void biff5TableFree(Biff5Table* table) {
  memFree(table->handle);
  table->handle = 0;
  table->size = 0;
}

// The block stays locked and the size is the one at this moment, so the table must not grow or be
// freed while a view of it lives.
Biff5TableView::Biff5TableView(const Biff5Table& t)
    : handle_(t.handle), data_(static_cast<const uint8_t*>(memLock(t.handle))), size_(t.size) {}

Biff5TableView::~Biff5TableView() {
  if (data_) memUnlock(handle_);
}

// Steps over length-prefixed texts to number n, counted from 0, and points at its length byte: in
// 2 A B 1 C, text 1 is at offset 3. Null when there is no such text; the pointer is good only
// while the view lives.
const uint8_t* biff5NthText(const Biff5TableView& view, int n) {
  const uint8_t* p = view.data();
  size_t at = 0, size = view.size();
  for (int i = 0; at < size; ++i) {
    if (i == n) return p + at;
    at += 1 + p[at];
  }
  return nullptr;
}

namespace {

// Height -1 marks a row never set, which biff5RowTableFind reports as not found.
constexpr Biff5RowEntry NO_ROW = {0, 0, -1};

// The table holding the row and the row's index in it; false for a row
// neither holds.
bool rowSlot(int32_t row, int* table, int* index) {
  // Row BIFF5_ROW_TABLE_ROWS is the first of the second table: table 1, index 0.
  if (row < 0 || row >= 2 * BIFF5_ROW_TABLE_ROWS) return false;
  *table = row / BIFF5_ROW_TABLE_ROWS;
  *index = row % BIFF5_ROW_TABLE_ROWS;
  return true;
}

}  // namespace

void biff5RowTableSet(Biff5RowTables& tables, int32_t row, int16_t first, int16_t last, int16_t height) {
  int table, index;
  if (!rowSlot(row, &table, &index)) return;
  if (!tables[table]) {
    SizedHandle h = memAlloc(BIFF5_ROW_TABLE_ROWS * sizeof(Biff5RowEntry));
    if (!h) ssThrow(ERR_NO_MEMORY);
    MemLock rows(h);
    auto* entries = rows.as<Biff5RowEntry>();
    for (int i = 0; i < BIFF5_ROW_TABLE_ROWS; ++i) entries[i] = NO_ROW;
    tables[table] = h;
  }
  MemLock rows(tables[table]);
  rows.as<Biff5RowEntry>()[index] = {first, last, height};
}

void biff5RowTablesFree(Biff5RowTables& tables) {
  for (SizedHandle& rows : tables) {
    memFree(rows);
    rows = 0;
  }
}

bool biff5RowTableFind(const Biff5RowTables& tables, int32_t row, Biff5RowEntry* out) {
  int table, index;
  if (!rowSlot(row, &table, &index) || !tables[table]) return false;
  MemLock rows(tables[table]);
  *out = rows.as<Biff5RowEntry>()[index];
  // For an unset row the answer is false, though out has been written.
  return out->height >= 0;
}

// Maps byte for byte in place, so the length stays the same.
void biff5TranslateText(const Biff5ReaderContext* c, uint8_t* text, int length) {
  if (c->charset == CHRSET_ANSI) return;
  for (int i = 0; i < length; ++i) text[i] = static_cast<uint8_t>(ssCharsetMap(text[i], c->charset));
}
