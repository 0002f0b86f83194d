#include "tools/kvcells/printers.h"

#include <charconv>
#include <string>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/names.h"
#include "framework/sheet/protocol.h"

namespace {

const char* kindName(int16_t kind) {
  switch (kind) {
    case CELL_BLANK: return "blank";
    case CELL_NUMBER: return "number";
    case CELL_LABEL: return "label";
    case CELL_FORMULA: return "formula";
    case CELL_FORMULA_TEXT: return "formula-text";
    case CELL_INTEGER: return "integer";
    case CELL_OBJECT: return "object";
    default: return "kind";
  }
}

std::string number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

class SheetPrinter : public ItemPrinter {
 public:
  explicit SheetPrinter(FILE* out) : out_(out) {}
  void begin(const void* p) override {
    auto* b = static_cast<const CellBlock*>(p);
    std::fprintf(out_, "sheet rows %d columns %d rowMask %d colMask %d\n", b->rows, b->columns, b->rowMask,
                 b->colMask);
  }
  void item(int16_t kind, const void* p) override {
    auto* b = static_cast<const CellBlock*>(p);
    char address[SS_ADDRESS_SIZE];
    ssCellAddress(b, address);
    std::string line = std::string(address) + " " + kindName(kind);
    if (std::string(kindName(kind)) == "kind") line += " " + std::to_string(kind);
    switch (kind) {
      case CELL_NUMBER:
      case CELL_FORMULA: line += " " + number(b->value); break;
      case CELL_INTEGER: line += " " + std::to_string(b->integer); break;
      default: break;
    }
    if (kind == CELL_LABEL || kind == CELL_FORMULA_TEXT) line += " " + kvcellsQuote(b->text + 1, b->text[0]);
    line += " format " + std::to_string(b->format) + "." + std::to_string(b->decimals);
    if (b->formulaLength > 0) {
      int n = b->formulaLength < SS_FORMULA_WORDS ? b->formulaLength : SS_FORMULA_WORDS;
      line += " formula";
      for (int i = 0; i < n; ++i) line += " " + std::to_string(b->formula[i]);
      if (b->formulaLength > SS_FORMULA_WORDS) line += " ... (" + std::to_string(b->formulaLength) + " words)";
    }
    std::fprintf(out_, "%s\n", line.c_str());
  }

 private:
  FILE* out_;
};

}  // namespace

std::string kvcellsQuote(const uint8_t* bytes, size_t n) {
  std::string s = "\"";
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = bytes[i];
    if (c == '"' || c == '\\') s += '\\', s += static_cast<char>(c);
    else if (c == '\n') s += "\\n";
    else if (c == '\r') s += "\\r";
    else if (c == '\t') s += "\\t";
    else if (c < 0x20 || c >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      s += esc;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "\"";
}

std::unique_ptr<ItemPrinter> makeSheetPrinter(FILE* out) { return std::make_unique<SheetPrinter>(out); }

std::unique_ptr<ItemPrinter> makeDatabasePrinter(FILE*) { return nullptr; }
