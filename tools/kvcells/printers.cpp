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

void appendNumber(std::string& line, double v) {
  char buf[64];
  line.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void appendInteger(std::string& line, long v) {
  char buf[24];
  line.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string number(double v) {
  std::string s;
  appendNumber(s, v);
  return s;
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
  // One line a cell, built in a buffer kept from cell to cell.
  void item(int16_t kind, const void* p) override {
    if (!isCellBlock(p)) return;
    auto* b = static_cast<const CellBlock*>(p);
    char address[SS_ADDRESS_SIZE];
    ssCellAddress(b, address);
    std::string& line = line_;
    line.assign(address);
    const char* name = kindName(kind);
    line += ' ';
    line += name;
    if (std::strcmp(name, "kind") == 0) {
      line += ' ';
      appendInteger(line, kind);
    }
    switch (kind) {
      case CELL_NUMBER:
      case CELL_FORMULA:
        line += ' ';
        appendNumber(line, b->value);
        break;
      case CELL_INTEGER:
        line += ' ';
        appendInteger(line, b->integer);
        break;
      default: break;
    }
    if (kind == CELL_LABEL || kind == CELL_FORMULA_TEXT) {
      line += ' ';
      kvcellsQuoteTo(line, b->text + 1, b->text[0]);
    }
    line += " format ";
    appendInteger(line, b->format);
    line += '.';
    appendInteger(line, b->decimals);
    if (size_t n = std::min<size_t>(b->customFormat[0], sizeof b->customFormat - 1)) {
      line += " custom ";
      kvcellsQuoteTo(line, b->customFormat + 1, n);
    }
    if (b->formulaLength > 0) {
      int n = b->formulaLength < SS_FORMULA_WORDS ? b->formulaLength : SS_FORMULA_WORDS;
      line += " formula";
      for (int i = 0; i < n; ++i) {
        line += ' ';
        appendInteger(line, b->formula[i]);
      }
      if (b->formulaLength > SS_FORMULA_WORDS) {
        line += " ... (";
        appendInteger(line, b->formulaLength);
        line += " words)";
      }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out_);
  }

 private:
  FILE* out_;
  std::string line_;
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

void kvcellsQuoteTo(std::string& out, const uint8_t* bytes, size_t n) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = bytes[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (!asciiPrintable(static_cast<unsigned char>(c))) {
      const char escape[] = {'\\', 'x', HEX[c >> 4], HEX[c & 0xF]};
      out.append(escape, sizeof escape);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

std::string kvcellsQuote(const uint8_t* bytes, size_t n) {
  std::string s;
  kvcellsQuoteTo(s, bytes, n);
  return s;
}

std::unique_ptr<ItemPrinter> makeSheetPrinter(FILE* out) { return std::make_unique<SheetPrinter>(out); }

std::unique_ptr<ItemPrinter> makeDatabasePrinter(FILE* out) { return std::make_unique<DatabasePrinter>(out); }
