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

// The longest a number prints (to_chars' shortest form of a double).
constexpr size_t NUMBER_CHARS = 32;

std::string number(double v) {
  char buf[NUMBER_CHARS];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A database library's block is much smaller than a CellBlock: its own
// handle tells the two apart.
bool isCellBlock(const void* p) { return memSize(static_cast<const CellBlock*>(p)->ownHandle) >= sizeof(CellBlock); }

// A cell's line, written at a cursor into a buffer that holds the longest:
// the words, a number, a text and a custom format quoted, the formula's
// words, and room for the last number written.
class Line {
 public:
  void start() { at_ = chars_; }
  void put(char c) { *at_++ = c; }
  void put(const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(at_, s, n);
    at_ += n;
  }
  void integer(long v) { at_ = std::to_chars(at_, at_ + NUMBER_CHARS, v).ptr; }
  void number(double v) { at_ = std::to_chars(at_, at_ + NUMBER_CHARS, v).ptr; }
  void quoted(const uint8_t* bytes, size_t n) { at_ = kvcellsQuoteInto(at_, bytes, n); }
  void write(FILE* out) const { std::fwrite(chars_, 1, static_cast<size_t>(at_ - chars_), out); }

 private:
  static constexpr size_t WORDS = 128;       // the address, the kind, "format", "custom" and the like
  static constexpr size_t FORMULA_WORD = 6;  // " 65535"
  static constexpr size_t MOST = WORDS + 5 * NUMBER_CHARS + kvcellsQuotedSize(SS_PSTR_MAX) +
                                 kvcellsQuotedSize(sizeof(CellBlock::customFormat)) + FORMULA_WORD * SS_FORMULA_WORDS;
  char chars_[MOST];
  char* at_ = chars_;
};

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
    // A conversion hands every cell in the same block.
    if (p != checked_) {
      checked_ = p;
      isCells_ = isCellBlock(p);
    }
    if (!isCells_) return;
    auto* b = static_cast<const CellBlock*>(p);
    char address[SS_ADDRESS_SIZE];
    ssCellAddress(b, address);
    Line& line = line_;
    line.start();
    line.put(address);
    const char* name = kindName(kind);
    line.put(' ');
    line.put(name);
    if (std::strcmp(name, "kind") == 0) {
      line.put(' ');
      line.integer(kind);
    }
    switch (kind) {
      case CELL_NUMBER:
      case CELL_FORMULA:
        line.put(' ');
        line.number(b->value);
        break;
      case CELL_INTEGER:
        line.put(' ');
        line.integer(b->integer);
        break;
      default: break;
    }
    if (kind == CELL_LABEL || kind == CELL_FORMULA_TEXT) {
      line.put(' ');
      line.quoted(b->text + 1, b->text[0]);
    }
    line.put(" format ");
    line.integer(b->format);
    line.put('.');
    line.integer(b->decimals);
    if (size_t n = std::min<size_t>(b->customFormat[0], sizeof b->customFormat - 1)) {
      line.put(" custom ");
      line.quoted(b->customFormat + 1, n);
    }
    if (b->formulaLength > 0) {
      int n = b->formulaLength < SS_FORMULA_WORDS ? b->formulaLength : SS_FORMULA_WORDS;
      line.put(" formula");
      for (int i = 0; i < n; ++i) {
        line.put(' ');
        line.integer(b->formula[i]);
      }
      if (b->formulaLength > SS_FORMULA_WORDS) {
        line.put(" ... (");
        line.integer(b->formulaLength);
        line.put(" words)");
      }
    }
    line.put('\n');
    line.write(out_);
  }

 private:
  FILE* out_;
  const void* checked_ = nullptr;
  bool isCells_ = false;
  Line line_;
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

char* kvcellsQuoteInto(char* out, const uint8_t* bytes, size_t n) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  constexpr unsigned NIBBLE = 4, LOW_NIBBLE = 0xF;
  *out++ = '"';
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = bytes[i];
    char escaped = 0;
    switch (c) {
      case '"':
      case '\\': escaped = static_cast<char>(c); break;
      case '\n': escaped = 'n'; break;
      case '\r': escaped = 'r'; break;
      case '\t': escaped = 't'; break;
      default: break;
    }
    if (escaped) {
      *out++ = '\\';
      *out++ = escaped;
    } else if (!asciiPrintable(static_cast<unsigned char>(c))) {
      *out++ = '\\';
      *out++ = 'x';
      *out++ = HEX[c >> NIBBLE];
      *out++ = HEX[c & LOW_NIBBLE];
    } else {
      *out++ = static_cast<char>(c);
    }
  }
  *out++ = '"';
  return out;
}

std::string kvcellsQuote(const uint8_t* bytes, size_t n) {
  std::string s(kvcellsQuotedSize(n), 0);
  s.resize(static_cast<size_t>(kvcellsQuoteInto(s.data(), bytes, n) - s.data()));
  return s;
}

std::unique_ptr<ItemPrinter> makeSheetPrinter(FILE* out) { return std::make_unique<SheetPrinter>(out); }

std::unique_ptr<ItemPrinter> makeDatabasePrinter(FILE* out) { return std::make_unique<DatabasePrinter>(out); }
