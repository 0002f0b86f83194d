/*
 * Keeps the converters' tables in SizedHandle blocks that are locked only while their bytes are in
 * use. Byte tables grow through xlsTableAppend and are read through XlsTableView. Row entries sit
 * in two fixed-size blocks made on first use, where a negative height marks an empty slot. A
 * reader sets and finds rows through xlsReaderRowSet and xlsReaderRowFind, which keep its one-row
 * memo in step with those blocks.
 */
#include "sheets/excel/common/tables.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "framework/sheet/hooks.h"

bool xlsTableAppend(XlsTable* table, const void* bytes, int n) {
  // Nothing to add counts as success and makes no block, so an empty table keeps its handle of 0.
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
  // The returned handle may differ from the old one, so a copy of the handle must not be kept
  // across an append.
  SizedHandle grown = memAppend(bytes, table->handle, n);
  if (!grown) ssThrow(ERR_NO_MEMORY);
  table->handle = grown;
  table->size = static_cast<uint16_t>(table->size + n);
  return true;
}

void xlsTableFree(XlsTable* table) {
  memFree(table->handle);
  table->handle = 0;
  table->size = 0;
}

// Pointer and size are taken once here; bytes appended later are not seen by this view.
XlsTableView::XlsTableView(const XlsTable& t)
    : handle_(t.handle), data_(static_cast<const uint8_t*>(memLock(t.handle))), size_(t.size) {}

XlsTableView::~XlsTableView() {
  if (data_) memUnlock(handle_);
}

// Hops from length byte to length byte: after texts of 3 and 5 characters, entry 1 starts at 4 and
// entry 2 at 10. An n past the last entry, or a negative one, runs to the end and gives null.
const uint8_t* xlsNthText(const XlsTableView& view, int n) {
  const uint8_t* p = view.data();
  size_t at = 0, size = view.size();
  for (int i = 0; at < size; ++i) {
    if (i == n) return p + at;
    at += 1 + p[at];
  }
  return nullptr;
}

namespace {

constexpr XlsRowEntry NO_ROW = {0, 0, -1};

// The table holding the row and the row's index in it; false for a row
// neither holds.
bool rowSlot(int32_t row, int* table, int* index) {
  // Row 8200 lands in table 1 at index 8; 16384 is the first row past both tables.
  if (row < 0 || row >= 2 * XLS_ROW_TABLE_ROWS) return false;
  *table = row / XLS_ROW_TABLE_ROWS;
  *index = row % XLS_ROW_TABLE_ROWS;
  return true;
}

}  // namespace

void xlsRowTableSet(XlsRowTables& tables, int32_t row, int16_t first, int16_t last, int16_t height) {
  int table, index;
  if (!rowSlot(row, &table, &index)) return;
  if (!tables[table]) {
    SizedHandle h = memAlloc(XLS_ROW_TABLE_ROWS * sizeof(XlsRowEntry));
    if (!h) ssThrow(ERR_NO_MEMORY);
    MemLock rows(h);
    auto* entries = rows.as<XlsRowEntry>();
    // Each slot needs the marker, since a height of 0 would pass for a real entry.
    for (int i = 0; i < XLS_ROW_TABLE_ROWS; ++i) entries[i] = NO_ROW;
    tables[table] = h;
  }
  MemLock rows(tables[table]);
  rows.as<XlsRowEntry>()[index] = {first, last, height};
}

void xlsRowTablesFree(XlsRowTables& tables) {
  for (SizedHandle& rows : tables) {
    memFree(rows);
    rows = 0;
  }
}

bool xlsRowTableFind(const XlsRowTables& tables, int32_t row, XlsRowEntry* out) {
  int table, index;
  if (!rowSlot(row, &table, &index) || !tables[table]) return false;
  MemLock rows(tables[table]);
  *out = rows.as<XlsRowEntry>()[index];
  // The slot is copied out even when it is empty, and out is untouched when there is no table, so
  // callers must go by the answer.
  return out->height >= 0;
}

void xlsRowTableWiden(XlsRowTables& tables, int32_t row, int16_t column, int16_t height) {
  int table, index;
  if (!rowSlot(row, &table, &index)) return;
  if (tables[table]) {
    MemLock rows(tables[table]);
    XlsRowEntry& e = rows.as<XlsRowEntry>()[index];
    if (e.height >= 0) {
      // Only the last column moves: {3, 5, 255} widened to 8 becomes {3, 8, 255}, and widened to 1
      // it stays as it is.
      e.lastColumn = std::max(e.lastColumn, column);
      return;
    }
  }
  xlsRowTableSet(tables, row, column, column, height);
}

void xlsReaderRowSet(XlsReaderTables& t, int32_t row, int16_t first, int16_t last, int16_t height) {
  // The memo may hold this row's old entry, or that it had none, so it is dropped before the
  // change.
  t.rowMemo.known = 0;
  xlsRowTableSet(t.rowTables, row, first, last, height);
}

bool xlsReaderRowFind(XlsReaderTables& t, int32_t row, XlsRowEntry* out) {
  XlsRowMemo& m = t.rowMemo;
  // A row without an entry is remembered too, which spares its later cells the search.
  if (!m.known || m.row != row) {
    m.found = xlsRowTableFind(t.rowTables, row, &m.entry);
    m.row = row;
    m.known = 1;
  }
  *out = m.entry;
  return m.found;
}

void xlsFreeReaderTables(XlsReaderTables& t) {
  // Without this a later lookup could still answer from the freed row tables.
  t.rowMemo.known = 0;
  for (XlsTable* table : {&t.fonts, &t.palette, &t.notes, &t.nameTexts, &t.nameExpressions, &t.xfs})
    xlsTableFree(table);
  xlsRowTablesFree(t.rowTables);
}

bool xlsFindXf(const XlsReaderTables& t, uint16_t index, int size, uint8_t* out) {
  if (index >= t.xfCount) return false;
  XlsTableView xfs(t.xfs);
  // The size must be the one the records were stored with: at 20 bytes each, record 3 covers bytes
  // 60 to 79.
  size_t at = static_cast<size_t>(index) * static_cast<size_t>(size);
  if (at + static_cast<size_t>(size) > xfs.size()) return false;
  std::memcpy(out, xfs.data() + at, static_cast<size_t>(size));
  return true;
}

bool xlsFindNote(const XlsTable& notes, int row, int column, uint8_t* note) {
  XlsTableView view(notes);
  size_t count = view.size() / sizeof(XlsNote);
  // Each entry's place is read where it lies; only the one found is copied.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = view.data() + i * sizeof(XlsNote);
    int16_t noteRow, noteColumn;
    std::memcpy(&noteRow, entry + offsetof(XlsNote, row), sizeof noteRow);
    std::memcpy(&noteColumn, entry + offsetof(XlsNote, column), sizeof noteColumn);
    // The first match wins if a cell has several notes. The caller's buffer must have room for the
    // length byte and the text.
    if (noteRow == row && noteColumn == column) {
      const uint8_t* text = entry + offsetof(XlsNote, text);
      std::memcpy(note, text, 1 + text[0]);
      return true;
    }
  }
  return false;
}
