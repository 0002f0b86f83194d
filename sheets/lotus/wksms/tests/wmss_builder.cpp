/*
 * Assembles the bytes of a sheet in memory for the tests. WmssTokens strings together formula
 * tokens, and the label, number and formula calls wrap their data in a record that raw adds to the
 * row rowFor finds. Nothing is laid out until build, which writes header, sheet block, rows and
 * notes in file order. Only the last row stays open, so calls must follow row and column order.
 */
#include "wmss_builder.h"

#include "framework/sheet/macnumber.h"

namespace {

std::string be16(int v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }
void putBe16(std::string& s, size_t at, int v) {
  s[at] = char(v >> 8 & 0xFF);
  s[at + 1] = char(v & 0xFF);
}

}  // namespace

std::string wmssExtended(double v) {
  uint8_t b[10];
  macPutExtendedBE(v, b);
  return std::string(reinterpret_cast<const char*>(b), 10);
}

// Rows are stored from 1 and columns from 0, with the absolute marks in the top two bits of the
// row word: row 1, column 2 with an absolute row gives 0A 80 02 02.
WmssTokens& WmssTokens::cell(int row, int column, bool absRow, bool absColumn) {
  int w = (row + 1) | (absColumn ? 0x4000 : 0) | (absRow ? 0x8000 : 0);
  bytes += '\x0A' + be16(w) + char(column);
  return *this;
}

WmssTokens& WmssTokens::range(int r1, int c1, int r2, int c2) {
  bytes += '\x0E' + be16(r1 + 1) + char(c1) + be16(r2 + 1) + char(c2);
  return *this;
}

WmssTokens& WmssTokens::number(double v, const std::string& text) {
  bytes += '\x08' + std::string(1, char(text.size())) + text + wmssExtended(v);
  return *this;
}

WmssTokens& WmssTokens::function(uint8_t works) {
  bytes += '\x0C' + std::string(1, char(works));
  return *this;
}

WmssTokens& WmssTokens::code(uint8_t c) {
  bytes += char(c);
  return *this;
}

WmssBuilder::WmssBuilder(int version, int columns) : version_(version), columns_(columns), widths_(256, 10) {}

// Pads skipped columns with one zero byte each, so a first cell in column 3 is preceded by three.
// The reference points into rowList_ and holds only until another row is added.
WmssBuilder::Row& WmssBuilder::rowFor(int row, int column) {
  if (rowList_.empty() || rowList_.back().row != row) rowList_.push_back({row, "", -1});
  Row& r = rowList_.back();
  while (r.lastColumn + 1 < column) {
    r.entries += '\0';
    ++r.lastColumn;
  }
  r.lastColumn = column;
  return r;
}

WmssBuilder& WmssBuilder::raw(int row, int column, const std::string& record) {
  rowFor(row, column).entries += record;
  return *this;
}

// The length byte counts the text, its closing zero and the five trailer bytes, but not itself:
// "Qty" gives 3 + 1 + 5 = 9.
WmssBuilder& WmssBuilder::label(int row, int column, const std::string& macText, uint8_t b0, uint8_t b2) {
  std::string data = macText + '\0';
  return raw(row, column, std::string(1, char(data.size() + 5)) + data + '\0' + '\0' + char(b0) + '\0' + char(b2));
}

WmssBuilder& WmssBuilder::number(int row, int column, double v, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t color,
                                 uint8_t note) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  std::string data = std::string(text) + wmssExtended(v);
  return raw(row, column,
             std::string(1, char(data.size() + 5)) + data + char(color) + char(note) + char(b0) + char(b1) + char(b2));
}

WmssBuilder& WmssBuilder::formula(int row, int column, const std::string& tokens, double cached, uint8_t b1,
                                  uint8_t b0) {
  // The ten zeros hold the place of the chain bytes between the tokens and the cached value.
  std::string data = tokens + std::string(10, '\0') + wmssExtended(cached);
  return raw(row, column, std::string(1, char(data.size() + 5)) + data + '\0' + '\0' + char(b0) + char(b1) + '\xC0');
}

WmssBuilder& WmssBuilder::note(const std::string& text) {
  notes_.push_back(text);
  return *this;
}

WmssBuilder& WmssBuilder::width(int column, int characters) {
  widths_[size_t(column)] = characters;
  return *this;
}

std::string WmssBuilder::build() const {
  int blockLength = version_ == 9 ? 1388 : 1386;
  std::string header(32, '\0');
  putBe16(header, 2, version_);
  putBe16(header, 4, 40);  // the window: top, left, bottom, right
  putBe16(header, 6, 40);
  putBe16(header, 8, 300);
  putBe16(header, 10, 500);
  putBe16(header, 14, blockLength);
  putBe16(header, 16, 3);

  int rows = rows_;
  // A negative count means rows() was not called, so the sheet ends at its last row with cells.
  if (rows < 0) rows = rowList_.empty() ? 0 : rowList_.back().row + 1;
  std::string sheet(size_t(blockLength), '\0');
  sheet[0] = char(sheetFlags_);
  putBe16(sheet, 2, columns_);
  putBe16(sheet, 4, rows);
  int edge = 30;
  putBe16(sheet, 46, edge);
  for (int i = 0; i <= 256; ++i) {
    putBe16(sheet, 48 + size_t(i) * 4, i + 1);
    // Each edge is the running sum of the widths: the default 10 characters add 64 pixels, moving
    // the edge from 30 to 94.
    if (i < 256) edge += widths_[size_t(i)] * 6 + 4;
    putBe16(sheet, 50 + size_t(i) * 4, edge);
  }
  putBe16(sheet, 1342, 44);
  putBe16(sheet, 1358, 3);
  putBe16(sheet, 1360, 9);

  std::string cells;
  int next = 0;
  for (const Row& r : rowList_) {
    // Rows 2 and 4 with nothing between them leave next at 3, so a run of one row is written
    // first.
    if (r.row > next) cells += be16(0x8000) + be16(r.row - next);
    std::string body = r.entries + '\xFF';
    cells += be16(0) + be16(int(body.size())) + body;
    next = r.row + 1;
  }
  if (next < rows) cells += be16(0x8000) + be16(rows - next);

  std::string tail;
  if (version_ == 9 && !notes_.empty()) {
    for (size_t i = 0; i < notes_.size(); ++i) {
      std::string text = std::string(1, char(notes_[i].size())) + notes_[i];
      // Notes are numbered from 1, and the length word includes the text's own length byte.
      tail += be16(int(i + 1)) + be16(int(text.size())) + text;
    }
    tail += std::string(4, '\0');
  } else {
    tail = std::string(16, '\0');
  }
  if (version_ == 9) tail += std::string(2 + 360, '\0');
  return header + sheet + cells + tail;
}
