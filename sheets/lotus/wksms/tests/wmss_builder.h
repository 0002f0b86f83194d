// A builder of Works for Macintosh spreadsheets as the reader takes them
// and other readers of the format do: the header, a sheet block laid out
// as Works lays it out (column marks and edges), rows of cell records,
// runs of empty rows, and the notes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A Works token string.
struct WmssTokens {
  std::string bytes;
  WmssTokens& cell(int row, int column, bool absRow = false, bool absColumn = false);
  WmssTokens& range(int r1, int c1, int r2, int c2);
  WmssTokens& number(double v, const std::string& text);
  WmssTokens& function(uint8_t works);
  WmssTokens& code(uint8_t c);  // an operator or punctuation
  std::string end() const { return bytes + '\x16'; }
};

class WmssBuilder {
 public:
  explicit WmssBuilder(int version = 9, int columns = 4);
  // Cells of one row go in column order; rows in order (skipped rows become
  // runs of empty rows).
  WmssBuilder& label(int row, int column, const std::string& macText, uint8_t b0 = 0, uint8_t b2 = 0xC0);
  WmssBuilder& number(int row, int column, double v, uint8_t b0 = 0x00, uint8_t b1 = 0x40, uint8_t b2 = 0xC0,
                      uint8_t color = 0, uint8_t note = 0);
  WmssBuilder& formula(int row, int column, const std::string& tokens, double cached, uint8_t b1 = 0x80,
                       uint8_t b0 = 0x00);
  WmssBuilder& raw(int row, int column, const std::string& record);  // length byte included
  WmssBuilder& note(const std::string& text);                        // the next note number
  WmssBuilder& width(int column, int characters);
  WmssBuilder& rows(int n) {
    rows_ = n;
    return *this;
  }
  WmssBuilder& flags(uint8_t f) {
    sheetFlags_ = f;
    return *this;
  }
  std::string build() const;

 private:
  struct Row {
    int row;
    std::string entries;
    int lastColumn = -1;
  };
  Row& rowFor(int row, int column);
  int version_, columns_, rows_ = -1;
  uint8_t sheetFlags_ = 0;
  std::vector<int> widths_;
  std::vector<Row> rowList_;
  std::vector<std::string> notes_;
};

// The 10 big-endian bytes of a Macintosh extended real.
std::string wmssExtended(double v);
