// The writer: cells in any order into rows kept in a temporary file, then
// the recalculation chain, the rows in order, the patched sheet block, the
// notes and the trailer.
#include <algorithm>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/colors.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/wksms/writer.h"

namespace {

constexpr int16_t WIDTH_MAX = 40;
constexpr int16_t WIDTH_MIN = 1;
constexpr int16_t UNUSED_COLUMN_PIXELS = 76;
// Added before the low two bits are cleared, so a column's pixel width is a multiple of 4.
constexpr int EDGE_ROUNDING = 7;
constexpr uint8_t SHEET_BYTE_40 = 0x40;
constexpr uint8_t CIRCULAR = 0xFF;
constexpr int NOTES_TAIL = 4;
constexpr int NO_NOTES_TAIL = 16;
constexpr int TRAILER_GAP = 2;
constexpr const char* WMSS_NAME = "A Works for Macintosh sheet";

void writeAt(SizedHandle file, int32_t offset, const void* bytes, size_t n) {
  if (fileSeek(file, offset, FILE_SEEK_START) != 0) ssThrow(fileLastError(file));
  if (n == 0) return;
  if (fileWriteLong(file, bytes, static_cast<int32_t>(n)) != static_cast<int32_t>(n)) ssThrow(fileLastError(file));
}

void append(SizedHandle file, const std::string& bytes) {
  if (bytes.empty()) return;
  if (fileWriteLong(file, bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
    ssThrow(fileLastError(file));
}

std::string be16s(int v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }

// Saves the current row if it changed. A row that was selected but got no record stays at length 0
// in the index and so counts as empty at the end.
void writeBack(WmssWriter& w) {
  if (w.currentRow < 0 || !w.dirty) return;
  WmssRowEntry& e = w.index[size_t(w.currentRow)];
  int32_t length = static_cast<int32_t>(w.row.size());
  // A row that grew goes to the end of the file; the old copy is left.
  if (e.position < 0 || length > e.length) {
    e.position = w.rowFileEnd;
    w.rowFileEnd += length;
  }
  writeAt(w.rowFile, e.position, w.row.data(), w.row.size());
  // The index keeps the length last written, not the room once taken, so a row that shrank and
  // grows again moves to the end.
  e.length = length;
  w.dirty = false;
}

// The row must have a length above 0, since an unwritten one has no position, and its latest
// changes must already be written back.
void loadRow(WmssWriter& w, int16_t row, std::vector<uint8_t>* out) {
  const WmssRowEntry& e = w.index[size_t(row)];
  out->resize(size_t(e.length));
  if (fileSeek(w.rowFile, e.position, FILE_SEEK_START) != 0) ssThrow(fileLastError(w.rowFile));
  if (fileReadLong(w.rowFile, out->data(), e.length) != e.length) ssThrow(ERR_EOF);
}

void selectRow(WmssWriter& w, int16_t row) {
  if (row == w.currentRow) return;
  // Must come before currentRow changes, because writeBack files the buffer under that number.
  writeBack(w);
  w.currentRow = row;
  if (w.index[size_t(row)].length > 0) {
    loadRow(w, row, &w.row);
  } else {
    // A new row is its zero marker word, a length word of 1 and the end byte that this length
    // counts.
    w.row = {0, 0, 0, 1, WMSS_ENTRY_END};
  }
}

// Puts a record at its column of the current row: after the empty columns
// it needs, or in place of what stood there.
bool placeRecord(WmssWriter& w, int16_t column, const std::string& record) {
  std::vector<uint8_t>& r = w.row;
  size_t at = WMSS_ROW_HEAD;
  int col = 0;
  while (at < r.size() && r[at] != WMSS_ENTRY_END && col < column) {
    // An empty column takes one byte; a record takes its length byte and the bytes it counts.
    at += r[at] == WMSS_ENTRY_EMPTY ? 1 : size_t(r[at]) + 1;
    ++col;
  }
  size_t replaced = 0;
  std::string insert;
  // The row ends before this column: the record goes in front of the end byte, after one zero for
  // each missing column. Column 2 of a new row needs two.
  if (at >= r.size() || r[at] == WMSS_ENTRY_END) {
    at = std::min(at, r.size() - 1);
    insert.assign(size_t(column - col), '\0');
  } else {
    replaced = r[at] == WMSS_ENTRY_EMPTY ? 1 : size_t(r[at]) + 1;
  }
  insert += record;
  // Checked before anything is changed, so a refused record leaves the row as it was.
  if (r.size() - replaced + insert.size() > size_t(WMSS_ROW_BUFFER)) return false;
  r.erase(r.begin() + ptrdiff_t(at), r.begin() + ptrdiff_t(at + replaced));
  r.insert(r.begin() + ptrdiff_t(at), insert.begin(), insert.end());
  // The length leaves out the four head bytes but counts the end byte: a 17-byte record in column
  // 2 of a new row makes 24 bytes and a length of 20.
  putBe16(r.data() + 2, static_cast<uint16_t>(r.size() - WMSS_ROW_HEAD));
  w.dirty = true;
  return true;
}

// Keeps one entry per formula cell, at the place of its first writing. Another kind of cell only
// marks the entry dead, since erasing it would shift the indexes held in formulaAt; a later
// formula there revives it.
void noteFormula(WmssWriter& w, const CellBlock* block, const std::string& record, bool isFormula) {
  int32_t key = wmssCellKey(block->row, block->column);
  auto it = w.formulaAt.find(key);
  if (!isFormula) {
    if (it != w.formulaAt.end()) w.formulas[it->second].alive = false;
    return;
  }
  // The token string: the record's data up to its chain bytes.
  size_t dataLength = size_t(uint8_t(record[0])) - WMSS_TRAILER_BYTES;
  // Tokens come first, then chain bytes, value and trailer: a length byte of 45 leaves 40 bytes of
  // data and 20 of tokens.
  std::string tokens = record.substr(1, dataLength - WMSS_CHAIN_BYTES - WMSS_VALUE_SIZE);
  if (it != w.formulaAt.end()) {
    w.formulas[it->second].tokens = tokens;
    w.formulas[it->second].alive = true;
    return;
  }
  w.formulaAt[key] = w.formulas.size();
  w.formulas.push_back({block->row, block->column, tokens});
}

// The formula records of a row get their chain bytes and their chained bit.
void linkRow(std::vector<uint8_t>& r, int row, const WmssChain& chain) {
  size_t at = WMSS_ROW_HEAD;
  int col = 0;
  while (at < r.size() && r[at] != WMSS_ENTRY_END) {
    if (r[at] == WMSS_ENTRY_EMPTY) {
      ++at;
      ++col;
      continue;
    }
    size_t a = r[at];
    // Stops at a record that would run past the row, before its trailer is touched.
    if (at + 1 + a > r.size()) break;
    // The middle format byte, one before the record's last; its top two bits tell the content.
    uint8_t& b1 = r[at + a - 1];
    auto link = chain.links.find(wmssCellKey(row, col));
    if ((b1 & WMSS_CONTENT_MASK) >= 0x80 && link != chain.links.end()) {
      b1 |= 0x40;
      // Counts back from the trailer over the value to the ten chain bytes: 3 for the next cell, 3
      // for the previous and 4 for the sequence, the last in little-endian order unlike the file's
      // other numbers.
      uint8_t* bytes = &r[at + 1 + (a - WMSS_TRAILER_BYTES) - WMSS_VALUE_SIZE - WMSS_CHAIN_BYTES];
      std::memcpy(bytes, link->second.next, 3);
      std::memcpy(bytes + 3, link->second.previous, 3);
      putLe32(bytes + 6, link->second.sequence);
    }
    at += 1 + a;
    ++col;
  }
}

}  // namespace

// Needs the version set beforehand, as it picks the template. The column edges, counts and an
// empty row index are set up here, and the block is written once now and again by wmssWriteEnd.
int16_t wmssWriteBegin(WmssContext* c, CellBlock* block) {
  c->charset = CHRSET_ANSI_TO_MAC;
  c->writer = new WmssWriter;
  WmssWriter& w = *c->writer;
  int16_t version = c->version;
  w.header = wmssTemplate(version);
  if (version != WMSS_VERSION_2) {
    fileSetMacType(c->file, makeOSType("AWSS"), makeOSType("MSWK"));
    for (int i = 0; i < WMSS_PALETTE_SIZE; ++i) w.palette.push_back(wmssBlockColorOf(i));
    w.palette.push_back(SS_PALETTE_END);
  }
  w.rowLimit = std::clamp<int16_t>(int16_t{block->rows}, 0, WMSS_ROWS);
  w.columnLimit = std::clamp<int16_t>(int16_t{block->columns}, 0, int16_t{WMSS_COLUMNS});
  uint8_t* sheet = w.header.data() + WMSS_HEADER_SIZE;
  int32_t edge = static_cast<int16_t>(be16(sheet + WMSS_SHEET_EDGES));
  for (int i = 0; i < WMSS_COLUMNS; ++i) {
    if (i < w.columnLimit) {
      int16_t width = std::clamp<int16_t>(int16_t{block->colWidths[i]}, WIDTH_MIN, WIDTH_MAX);
      block->colWidths[i] = width;
      // Ten characters give 60 + 7 = 67, rounded down to 64 pixels.
      edge += (width * WMSS_CHAR_WIDTH + EDGE_ROUNDING) & ~3;
    } else {
      edge += UNUSED_COLUMN_PIXELS;
    }
    // The right edge of column i is the left edge of column i + 1; column 0 keeps the template's.
    putBe16(sheet + WMSS_SHEET_EDGES + WMSS_EDGE_STRIDE * static_cast<size_t>(i + 1), static_cast<uint16_t>(edge));
  }
  putBe16(sheet + WMSS_SHEET_COLUMNS, static_cast<uint16_t>(w.columnLimit));
  putBe16(sheet + WMSS_SHEET_ROWS, static_cast<uint16_t>(w.rowLimit));
  writeAt(c->file, 0, w.header.data(), w.header.size());
  w.index.assign(size_t(w.rowLimit), WmssRowEntry{});
  w.rowFile = fileCreateTemp();
  if (w.rowFile == 0) ssThrow(ERR_NO_MEMORY);
  if (ResultCode r = fileLastError(w.rowFile)) ssThrow(r);
  return 0;
}

int16_t wmssWriteNext(WmssContext* c, CellBlock* block) {
  WmssWriter& w = *c->writer;
  if (block->kind == CELL_OBJECT || !ssWriterTakesCell(block, {WMSS_NAME, WMSS_COLUMNS, WMSS_ROWS})) return 0;
  if (block->row >= w.rowLimit || block->column >= w.columnLimit) return 0;
  std::string record = wmssCellRecord(c, block);
  // Tested before selectRow, so a cell that is not written neither loads a row nor replaces what
  // stood there.
  if (record.empty()) return 0;
  selectRow(w, block->row);
  if (!placeRecord(w, block->column, record)) ssRefuseResult({WMSS_NAME, WMSS_ROW_BUFFER, SS_LIMIT_ROW_BYTES});
  noteFormula(w, block, record, block->kind == CELL_FORMULA);
  return 0;
}

// The last row is still in memory and must be written back before the rows are read again. The
// chain comes next, because its links go into the rows as they are copied out.
int16_t wmssWriteEnd(WmssContext* c, CellBlock* block) {
  WmssWriter& w = *c->writer;
  writeBack(w);
  WmssChain chain = wmssBuildChain(w);

  if (fileSeek(c->file, static_cast<int32_t>(w.header.size()), FILE_SEEK_START) != 0) ssThrow(fileLastError(c->file));
  int32_t empty = 0;
  std::vector<uint8_t> row;
  for (int16_t r = 0; r < w.rowLimit; ++r) {
    // Empty rows are counted and written as one run when a filled row or the end comes: rows 0 and
    // 4 alone give a run of 3 between them.
    if (w.index[size_t(r)].length == 0) {
      ++empty;
      continue;
    }
    if (empty > 0) append(c->file, be16s(WMSS_ROW_RUN) + be16s(empty));
    empty = 0;
    loadRow(w, r, &row);
    // Changes only the copy in memory; the lengths hold, as each formula record already has room
    // for its chain bytes.
    linkRow(row, r, chain);
    append(c->file, std::string(row.begin(), row.end()));
  }
  if (empty > 0) append(c->file, be16s(WMSS_ROW_RUN) + be16s(empty));

  std::string tail;
  if (c->version == WMSS_VERSION_3 && !w.notes.empty()) {
    // The zeros in front of the notes fill the area whose size the template gives.
    tail.assign(be16(w.header.data() + WMSS_HEADER_SIZE + WMSS_SHEET_AREA_B), '\0');
    for (size_t i = 0; i < w.notes.size(); ++i) {
      std::string text = std::string(1, char(w.notes[i].size())) + w.notes[i];
      tail += be16s(int(i + 1)) + be16s(int(text.size())) + text;
    }
    tail += std::string(NOTES_TAIL, '\0');
  } else {
    tail.assign(NO_NOTES_TAIL, '\0');
  }
  if (c->version == WMSS_VERSION_3) tail += std::string(TRAILER_GAP + WMSS_TRAILER_SIZE, '\0');
  append(c->file, tail);

  uint8_t* sheet = w.header.data() + WMSS_HEADER_SIZE;
  // These fields are known only once the chain is built, so they are patched here and the whole
  // block is written over the first copy.
  sheet[WMSS_SHEET_CIRCULAR] = chain.circular ? CIRCULAR : 0;
  std::memcpy(sheet + WMSS_SHEET_CHAIN_FIRST, chain.first, 3);
  std::memcpy(sheet + WMSS_SHEET_CHAIN_LAST, chain.last, 3);
  putBe32(sheet + WMSS_SHEET_FORMULAS, static_cast<uint32_t>(chain.links.size()));
  sheet[WMSS_SHEET_BYTE_40] = SHEET_BYTE_40;
  if (!(block->printOptions & 1)) sheet[WMSS_SHEET_FLAGS] |= WMSS_NO_GRIDLINES;
  writeAt(c->file, 0, w.header.data(), w.header.size());
  return 0;
}

// Does nothing without a writer, and clears the pointer so a second call does nothing either. The
// temporary file is closed, then deleted, and its handle freed last because both calls still use
// it.
void wmssFreeWriter(WmssContext* c) {
  if (!c->writer) return;
  if (SizedHandle f = c->writer->rowFile) {
    fileClose(f);
    fileDelete(f);
    memFree(f);
  }
  delete c->writer;
  c->writer = nullptr;
}
