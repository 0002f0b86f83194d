#include "tools/kvcells/printers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "databases/common/interchange.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/names.h"
#include "framework/sheet/protocol.h"
#include "platform/bytes/ascii.h"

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

// A database library's block is much smaller than a CellBlock: its own
// handle tells the two apart.
bool isCellBlock(const void* p) { return memSize(static_cast<const CellBlock*>(p)->ownHandle) >= sizeof(CellBlock); }

class SheetPrinter : public ItemPrinter {
 public:
  explicit SheetPrinter(FILE* out) : out_(out) {}
  void begin(const void* p) override {
    if (!isCellBlock(p)) {
      std::fprintf(out_, "not a cell block: a database library's records print with --database\n");
      return;
    }
    auto* b = static_cast<const CellBlock*>(p);
    std::fprintf(out_, "sheet rows %d columns %d rowMask %d colMask %d\n", b->rows, b->columns, b->rowMask, b->colMask);
  }
  void item(int16_t kind, const void* p) override {
    if (!isCellBlock(p)) return;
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
    if (size_t n = std::min<size_t>(b->customFormat[0], sizeof b->customFormat - 1))
      line += " custom " + kvcellsQuote(b->customFormat + 1, n);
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

const char* typeName(int16_t type) {
  switch (type) {
    case DB_FIELD_NUMBER: return "number";
    case DB_FIELD_TEXT: return "text";
    case DB_FIELD_DATE: return "date";
    case DB_FIELD_LOGICAL: return "logical";
    case DB_FIELD_TIME: return "time";
    default: return "type";
  }
}

std::string twoDigits(int v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); }

// The field table once, then one line per record: the record's number and
// each value it holds as index=value, tab-separated.
class DatabasePrinter : public ItemPrinter {
 public:
  explicit DatabasePrinter(FILE* out) : out_(out) {}
  void begin(const void* p) override {
    auto* r = static_cast<const InterchangeRecord*>(p);
    std::fprintf(out_, "fields %d\n", r->fieldCount);
    for (int i = 0; i < r->fieldCount; ++i) {
      const InterchangeField& f = r->fieldTable[i];
      std::string name = kvcellsQuote(reinterpret_cast<const uint8_t*>(f.name), strnlen(f.name, sizeof f.name));
      std::fprintf(out_, "field %d %s %s length %d decimals %d format %d\n", f.index, name.c_str(), typeName(f.type),
                   f.length, f.decimals, f.format);
    }
  }
  void item(int16_t, const void* p) override {
    // The writer reads the record after this: walk it and leave its read
    // position where it was.
    auto* r = const_cast<InterchangeRecord*>(static_cast<const InterchangeRecord*>(p));
    int16_t saved = r->position;
    r->position = 0;
    std::string line = "record " + std::to_string(++records_);
    int16_t index = 0;
    alignas(8) uint8_t value[DB_VALUE_SIZE];
    while (dbRecCommand(r, DBREC_CMD_GET, &index, value) == 0) {
      line += "\t" + std::to_string(index) + "=";
      const InterchangeField* f = dbRecFindField(r, index);
      switch (f ? f->type : 0) {
        case DB_FIELD_NUMBER: {
          double v;
          macDecimalToDouble(reinterpret_cast<const InterchangeNumber*>(value), &v);
          line += number(v);
          break;
        }
        case DB_FIELD_TEXT: line += kvcellsQuote(value + 1, value[0]); break;
        case DB_FIELD_DATE:
        case DB_FIELD_TIME: {
          InterchangeDateTime d;
          std::memcpy(&d, value, sizeof d);
          if (f->type == DB_FIELD_DATE)
            line += std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
          else
            line += twoDigits(d.hour) + ":" + twoDigits(d.minute) + ":" + twoDigits(d.second);
          break;
        }
        case DB_FIELD_LOGICAL: line += value[0] == DB_TRUE ? "T" : "F"; break;
        default: line += "?"; break;
      }
    }
    r->position = saved;
    std::fprintf(out_, "%s\n", line.c_str());
  }

 private:
  FILE* out_;
  int records_ = 0;
};

}  // namespace

std::string kvcellsQuote(const uint8_t* bytes, size_t n) {
  std::string s = "\"";
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = bytes[i];
    if (c == '"' || c == '\\')
      s += '\\', s += static_cast<char>(c);
    else if (c == '\n')
      s += "\\n";
    else if (c == '\r')
      s += "\\r";
    else if (c == '\t')
      s += "\\t";
    else if (!asciiPrintable(static_cast<unsigned char>(c))) {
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

std::unique_ptr<ItemPrinter> makeDatabasePrinter(FILE* out) { return std::make_unique<DatabasePrinter>(out); }
