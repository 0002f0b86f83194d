/*
 * Builds BIFF5 test workbooks in memory, writes them as compound files and reads such files back.
 * The record builders chain little-endian pieces in a B5Data, and b5Record puts the number and
 * length in front. B5Book::stream joins the records into the globals and one substream per sheet,
 * working out where each sheet starts, and write passes the result with any other streams to
 * b5CompoundFile. In the other direction, b5ReadCompound collects streams by path and b5Records
 * cuts one into records. Numbers too wide for their field lose their high bits without an error,
 * so callers must keep to the field's range.
 */
#include "b5_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/bytes/bytes.h"
#include "platform/storage/storage.h"

namespace {

constexpr uint16_t BOF = 0x0809, EOF_ = 0x000A, BOUNDSHEET = 0x0085, CODEPAGE = 0x0042;
constexpr int DEFAULT_XFS = 21;
// XF records 0 to 14 are style records, which leaves 15 to 20 for cells; b5ColInfo and b5Row name
// 15.
constexpr int STYLE_XFS = 15;

// Widens byte by byte with no decoding, so it suits ASCII names only.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The six bytes that the single-cell records start with.
B5Bytes cellHead(int row, int column, int xf) { return B5Data().u16(row).u16(column).u16(xf); }

// The type word lands at byte 6 of the whole record, after the header and the version, which is
// where biff5Test reads it.
B5Bytes bof(uint16_t type) { return b5Record(BOF, B5Data().u16(0x0500).u16(type).u16(0x096C).u16(0x07C9)); }

}  // namespace

// Keeps the low byte, so -1 goes out as FF. Returning the object lets calls be chained in the
// order of the fields.
B5Data& B5Data::u8(unsigned v) {
  bytes.push_back(static_cast<uint8_t>(v));
  return *this;
}
// Low byte first: 0x0809 goes out as 09 08.
B5Data& B5Data::u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
B5Data& B5Data::u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
B5Data& B5Data::f64(double v) {
  uint64_t bits;
  // Copies the bit pattern, not the value; the halves then go out low first, so 1.0 ends in F0 3F.
  std::memcpy(&bits, &v, sizeof bits);
  return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
}
B5Data& B5Data::raw(const B5Bytes& b) {
  bytes.insert(bytes.end(), b.begin(), b.end());
  return *this;
}
B5Data& B5Data::text(const std::string& s) {
  bytes.insert(bytes.end(), s.begin(), s.end());
  return *this;
}
// The length is one byte, so the text may have at most 255 characters.
B5Data& B5Data::text8(const std::string& s) { return u8(static_cast<unsigned>(s.size())).text(s); }
B5Data& B5Data::text16(const std::string& s) { return u16(static_cast<unsigned>(s.size())).text(s); }

// The left side is taken by value, so neither operand changes.
B5Bytes operator+(B5Bytes a, const B5Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The length word is taken from the data, which must stay within 65535 bytes; nothing is split
// into further records. With no data the record is its four header bytes.
B5Bytes b5Record(uint16_t number, const B5Bytes& data) {
  B5Data d;
  d.u16(number).u16(static_cast<unsigned>(data.size())).raw(data);
  return d;
}

B5Bytes b5Number(int row, int column, double v, int xf) {
  return b5Record(0x0203, B5Data().raw(cellHead(row, column, xf)).f64(v));
}
// Takes the number already encoded, by b5RkInteger or b5RkDouble.
B5Bytes b5Rk(int row, int column, uint32_t rk, int xf) {
  return b5Record(0x027E, B5Data().raw(cellHead(row, column, xf)).u32(rk));
}
B5Bytes b5Label(int row, int column, const std::string& text, int xf) {
  return b5Record(0x0204, B5Data().raw(cellHead(row, column, xf)).text16(text));
}
B5Bytes b5Blank(int row, int column, int xf) { return b5Record(0x0201, cellHead(row, column, xf)); }
// The last byte tells whether the value before it is an error code or a boolean.
B5Bytes b5BoolErr(int row, int column, int value, bool error, int xf) {
  return b5Record(0x0205, B5Data().raw(cellHead(row, column, xf)).u8(value).u8(error ? 1 : 0));
}
// The expression's size word comes at byte 20 of the data: 6 of cell head, 8 of result, then 2 and
// 4 of zeros.
B5Bytes b5Formula(int row, int column, const B5Bytes& expression, double value, int xf) {
  return b5Record(0x0006, B5Data()
                              .raw(cellHead(row, column, xf))
                              .f64(value)
                              .u16(0)
                              .u32(0)
                              .u16(static_cast<unsigned>(expression.size()))
                              .raw(expression));
}
// The final FFFF fills the top 16 bits of what would be a double, a pattern no ordinary number
// has, and so marks the result as special. The kind is byte 0 and the value byte 2.
B5Bytes b5SpecialResult(int kind, int value) { return B5Data().u8(kind).u8(0).u8(value).u8(0).u16(0).u16(0xFFFF); }
// Laid out as in b5Formula, since the special result takes the same 8 bytes as the double.
B5Bytes b5FormulaSpecial(int row, int column, const B5Bytes& expression, int kind, int value, int xf) {
  return b5Record(0x0006, B5Data()
                              .raw(cellHead(row, column, xf))
                              .raw(b5SpecialResult(kind, value))
                              .u16(0)
                              .u32(0)
                              .u16(static_cast<unsigned>(expression.size()))
                              .raw(expression));
}
// Carries no cell position: it gives the text result of the formula before it, so it must follow
// that record.
B5Bytes b5String(const std::string& text) { return b5Record(0x0207, B5Data().text16(text)); }
// The last column is worked out from the count: three numbers from column 2 end at column 4. All
// share one XF. The list should not be empty, or the last column falls before the first.
B5Bytes b5MulRk(int row, int first, const std::vector<uint32_t>& rks, int xf) {
  B5Data d;
  d.u16(row).u16(first);
  for (uint32_t rk : rks) d.u16(xf).u32(rk);
  d.u16(first + static_cast<int>(rks.size()) - 1);
  return b5Record(0x00BD, d);
}
B5Bytes b5MulBlank(int row, int first, int count, int xf) {
  B5Data d;
  d.u16(row).u16(first);
  for (int i = 0; i < count; ++i) d.u16(xf);
  d.u16(first + count - 1);
  return b5Record(0x00BE, d);
}
// Rows are words but columns are single bytes, so a column must be at most 255.
B5Bytes b5SharedFormula(int firstRow, int lastRow, int firstColumn, int lastColumn, const B5Bytes& expression) {
  return b5Record(0x04BC, B5Data()
                              .u16(firstRow)
                              .u16(lastRow)
                              .u8(firstColumn)
                              .u8(lastColumn)
                              .u16(0)
                              .u16(static_cast<unsigned>(expression.size()))
                              .raw(expression));
}

// Bit 1 marks an integer and bit 0 a value in hundredths, with the number in the 30 bits above. 5
// becomes 5 << 2 | 2 = 22; with hundredths it is 23 and reads as 0.05.
uint32_t b5RkInteger(int32_t v, bool hundredths) { return static_cast<uint32_t>(v) << 2 | 2 | (hundredths ? 1 : 0); }
// Keeps the top 30 bits of the double and drops the other 34, so 1.5 survives exactly but 0.1 does
// not. With hundredths set, v must already be 100 times the value meant.
uint32_t b5RkDouble(double v, bool hundredths) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (static_cast<uint32_t>(bits >> 32) & ~3u) | (hundredths ? 1 : 0);
}

// The bounds are one past the last: 3 rows means rows 0 to 2.
B5Bytes b5Dimensions(int rows, int columns) {
  return b5Record(0x0200, B5Data().u16(0).u16(rows).u16(0).u16(columns).u16(0));
}
// Widths are stored in 256ths of a character: 10 goes out as 2560, and biff5ReadColumnWidths gets
// 10 back from the high byte.
B5Bytes b5ColInfo(int first, int last, int characters) {
  return b5Record(0x007D, B5Data().u16(first).u16(last).u16(characters * 256).u16(15).u16(0).u16(0));
}
// lastColumn is one past the last cell, so the defaults 0 and 1 cover column 0 alone.
B5Bytes b5Row(int row, int height, int firstColumn, int lastColumn) {
  return b5Record(0x0208,
                  B5Data().u16(row).u16(firstColumn).u16(lastColumn).u16(height).u16(0).u16(0).u16(0x100).u16(15));
}
B5Bytes b5Font(int height, int bits, const std::string& name, int color, int underline) {
  // Bit 0 of the font bits is bold; the weight word follows it so that the two agree.
  int weight = (bits & 1) ? 700 : 400;
  return b5Record(
      0x0031, B5Data().u16(height).u16(bits).u16(color).u16(weight).u16(0).u8(underline).u8(0).u8(0).u8(0).text8(name));
}
// borders is indexed without a check and must hold at least four bytes, each a style of 0 to 7, as
// three bits are kept.
B5Bytes b5Xf(int font, int format, int alignment, B5Bytes borders, bool locked) {
  // borders: bottom, top, left, right line styles.
  int bottom = borders[0], top = borders[1], left = borders[2], right = borders[3];
  B5Data d;
  d.u16(font).u16(format).u16(locked ? 0x0001 : 0x0000).u8((alignment & 7) | 0x20).u8(0);
  // The bottom style is split over two bytes: its low two bits go to the top of one, its third to
  // the bottom of the next. Style 5 gives 40 01.
  d.u8(0xC0).u8(0x20).u8((bottom & 3) << 6).u8((bottom >> 2) & 1);
  // Top, left and right share a byte, and the right style's third bit spills into the next: top 1,
  // left 2, right 5 give 51 01.
  d.u8((top & 7) | (left & 7) << 3 | (right & 3) << 6).u8((right >> 2) & 1).u8(0).u8(0);
  return b5Record(0x00E0, d);
}
B5Bytes b5Format(int index, const std::string& text) { return b5Record(0x041E, B5Data().u16(index).text8(text)); }
// The sizes of the name and the expression both come in the fixed 14 bytes, ahead of the name and
// then the expression themselves.
B5Bytes b5Name(const std::string& name, const B5Bytes& expression) {
  return b5Record(0x0018, B5Data()
                              .u16(0)
                              .u8(0)
                              .u8(static_cast<unsigned>(name.size()))
                              .u16(static_cast<unsigned>(expression.size()))
                              .u16(0)
                              .u16(0)
                              .u8(0)
                              .u8(0)
                              .u8(0)
                              .u8(0)
                              .text(name)
                              .raw(expression));
}
// A built-in name has the 0x0020 flag and a single code byte in place of its text, so its length
// is 1.
B5Bytes b5BuiltinName(int code, const B5Bytes& expression) {
  return b5Record(0x0018, B5Data()
                              .u16(0x0020)
                              .u8(0)
                              .u8(1)
                              .u16(static_cast<unsigned>(expression.size()))
                              .u16(0)
                              .u16(1)
                              .u8(0)
                              .u8(0)
                              .u8(0)
                              .u8(0)
                              .u8(code)
                              .raw(expression));
}
B5Bytes b5ExternCount(int n) { return b5Record(0x0016, B5Data().u16(n)); }
// The length counts the sheet name alone, not the encoding byte after it.
B5Bytes b5ExternSheet(const std::string& sheet, int encoding) {
  return b5Record(0x0017, B5Data().u8(static_cast<unsigned>(sheet.size())).u8(encoding).text(sheet));
}
B5Bytes b5Note(int row, int column, const std::string& text) {
  return b5Record(0x001C, B5Data().u16(row).u16(column).text16(text));
}
// Values go out as given; biff5AddBreaks adds 1 on reading, so 9 comes back as 10.
B5Bytes b5PageBreaks(bool rows, const std::vector<int>& at) {
  B5Data d;
  d.u16(static_cast<unsigned>(at.size()));
  for (int v : at) d.u16(v);
  return b5Record(rows ? 0x001B : 0x001A, d);
}

namespace b5t {
// The row has the low 14 bits of its word and the two flags lie above it: row 4, relative both
// ways, is 0xC004.
B5Bytes ref(int row, int column, bool relativeRow, bool relativeColumn) {
  return B5Data().u8(0x24).u16(row | (relativeRow ? 0x8000 : 0) | (relativeColumn ? 0x4000 : 0)).u8(column);
}
B5Bytes area(int r1, int c1, int r2, int c2, bool relative) {
  unsigned flags = relative ? 0xC000 : 0;
  return B5Data().u8(0x25).u16(r1 | flags).u16(r2 | flags).u8(c1).u8(c2);
}
// Offsets are cut to two's complement of 14 and 8 bits: -1 and -1 give row word 0xFFFF and column
// byte 0xFF.
B5Bytes refN(int rowOffset, int columnOffset) {
  return B5Data().u8(0x2C).u16((rowOffset & 0x3FFF) | 0xC000).u8(columnOffset & 0xFF);
}
B5Bytes ref3d(int externIndex, int row, int column) {
  B5Data d;
  // The index from 0 is stored as a negative number from -1: index 0 is 0xFFFF and index 1 is
  // 0xFFFE. Negative marks a sheet of the same workbook.
  d.u8(0x3A).u16(static_cast<uint16_t>(-externIndex - 1));
  for (int i = 0; i < 8; ++i) d.u8(0);
  return d.u16(0).u16(0).u16(row).u8(column);
}
B5Bytes area3d(int externIndex, int r1, int c1, int r2, int c2) {
  B5Data d;
  d.u8(0x3B).u16(static_cast<uint16_t>(-externIndex - 1));
  for (int i = 0; i < 8; ++i) d.u8(0);
  return d.u16(0).u16(0).u16(r1).u16(r2).u8(c1).u8(c2);
}
B5Bytes integer(int v) { return B5Data().u8(0x1E).u16(v); }
B5Bytes number(double v) { return B5Data().u8(0x1F).f64(v); }
B5Bytes str(const std::string& s) { return B5Data().u8(0x17).text8(s); }
B5Bytes boolean(bool v) { return B5Data().u8(0x1D).u8(v ? 1 : 0); }
B5Bytes error(int code) { return B5Data().u8(0x1C).u8(code); }
B5Bytes op(uint8_t token) { return {token}; }
// The function has a fixed number of arguments, so no count is stored; funcVar puts one before the
// number.
B5Bytes func(int number) { return B5Data().u8(0x41).u16(number); }
B5Bytes funcVar(int number, int args) { return B5Data().u8(0x42).u8(args).u16(number); }
B5Bytes name(int number) {
  B5Data d;
  d.u8(0x23).u16(number);
  for (int i = 0; i < 12; ++i) d.u8(0);
  return d;
}
// The short form of SUM with one argument, put after that argument's tokens.
B5Bytes attrSum() { return B5Data().u8(0x19).u8(0x10).u16(0); }
// Stands for a whole expression kept elsewhere, naming the cell where the shared or array formula
// starts.
B5Bytes exp(int row, int column) { return B5Data().u8(0x01).u16(row).u16(column); }
}  // namespace b5t

B5Book::B5Book() {
  globals.push_back(b5Record(CODEPAGE, B5Data().u16(1252)));
  for (int i = 0; i < 5; ++i) globals.push_back(b5Font(200, 0, "Arial"));
  for (int i = 0; i < DEFAULT_XFS; ++i) {
    B5Bytes xf = b5Xf(0, 0);
    // Past the 4 header bytes, data bytes 4 and 5 are the word b5Xf filled with the locked bit; it
    // becomes 0xFFF5, whose bit 2 marks a style.
    if (i < STYLE_XFS) xf[4 + 4] = 0xF5, xf[4 + 5] = 0xFF;  // style records
    globals.push_back(xf);
  }
}

// The reference points into the sheets vector, so a later call can leave it dangling; finish one
// sheet before adding the next.
B5Sheet& B5Book::sheet(const std::string& name) {
  sheets.push_back(B5Sheet{});
  sheets.back().name = name;
  return sheets.back();
}

B5Bytes B5Book::stream() const {
  auto joined = [](const std::vector<B5Bytes>& records) {
    B5Bytes out;
    for (const B5Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
  };
  // The BOUNDSHEETs name where each sheet's BOF lies: the globals' size
  // first, then each sheet's.
  size_t boundSheets = 0;
  // A BOUNDSHEET is 4 bytes of header, then 4 of position, 2 of options and 1 of name length, then
  // the name: 17 bytes for "Sheet1".
  for (const B5Sheet& s : sheets) boundSheets += 4 + 7 + s.name.size();
  // The closing 4 is the globals' EOF record. This sum must match what is joined into out below,
  // or the positions miss the sheets' BOFs.
  size_t at = bof(0x0005).size() + joined(globals).size() + boundSheets + joined(globalsTail).size() + 4;
  std::vector<B5Bytes> bodies;
  B5Bytes head = bof(0x0005) + joined(globals);
  for (const B5Sheet& s : sheets) {
    // at is still this sheet's start here; its body is added to it only afterwards.
    head = head + b5Record(BOUNDSHEET, B5Data().u32(static_cast<uint32_t>(at)).u16(s.options).text8(s.name));
    B5Bytes body = bof(s.type) + joined(s.records);
    // Without the EOF the substream simply stops after its last record.
    if (s.eof) body = body + b5Record(EOF_, {});
    at += body.size();
    bodies.push_back(body);
  }
  B5Bytes out = head + joined(globalsTail) + b5Record(EOF_, {});
  for (const B5Bytes& b : bodies) out = out + b;
  return out;
}

B5Bytes B5Book::write(const std::string& hostPath, const std::string& streamName) const {
  B5Streams all = {{streamName, stream()}};
  all.insert(all.end(), others.begin(), others.end());
  return b5CompoundFile(all, hostPath);
}

namespace {

constexpr uint32_t CREATE = kvstg::MODE_READWRITE | kvstg::MODE_SHARE_EXCLUSIVE | kvstg::MODE_CREATE;

// The storage a path's folders name, made or opened from the root; the
// storages opened on the way go to held.
kvstg::Storage* folderOf(kvstg::Storage* root, const std::string& path, std::string* leaf,
                         std::vector<kvstg::Storage*>* held) {
  kvstg::Storage* at = root;
  size_t from = 0;
  // For "A/B/c" this enters A, then B within it, and leaves c as the leaf.
  for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1) {
    kvstg::Storage* next = nullptr;
    std::u16string name = u16(path.substr(from, slash - from));
    // Opening is tried first so that streams in the same folder end up in one storage.
    if (kvstg::failed(at->openStorage(name, kvstg::MODE_READWRITE | kvstg::MODE_SHARE_EXCLUSIVE, &next)) &&
        kvstg::failed(at->createStorage(name, CREATE, &next)))
      throw std::runtime_error("cannot make storage " + path);
    held->push_back(next);
    at = next;
  }
  *leaf = path.substr(from);
  return at;
}

// Goes down through the storages and gives each element its full path; an element that does not
// open is passed over.
void readAll(kvstg::Storage* s, const std::string& prefix, B5Compound* out) {
  std::vector<kvstg::ElementInfo> elements;
  s->elements(&elements);
  for (const kvstg::ElementInfo& e : elements) {
    std::string name(e.name.begin(), e.name.end());
    if (e.type == kvstg::ELEMENT_STORAGE) {
      kvstg::Storage* child = nullptr;
      if (kvstg::failed(s->openStorage(e.name, kvstg::MODE_READ | kvstg::MODE_SHARE_EXCLUSIVE, &child))) continue;
      out->storages.push_back(prefix + name);
      readAll(child, prefix + name + "/", out);
      child->release();
      continue;
    }
    kvstg::Stream* st = nullptr;
    if (kvstg::failed(s->openStream(e.name, kvstg::MODE_READ | kvstg::MODE_SHARE_EXCLUSIVE, &st))) continue;
    B5Bytes bytes(static_cast<size_t>(e.size));
    uint32_t done = 0;
    if (!bytes.empty()) st->read(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
    // A short read keeps just the bytes that came, with no tail of zeros.
    bytes.resize(done);
    st->release();
    out->streams.emplace_back(prefix + name, bytes);
  }
}

}  // namespace

B5Bytes b5CompoundFile(const B5Streams& streams, const std::string& hostPath) {
  using namespace kvstg;
  Storage* root = nullptr;
  if (failed(createHostFile(hostPath, CREATE, &root))) throw std::runtime_error("cannot create " + hostPath);
  for (const auto& [path, bytes] : streams) {
    std::vector<Storage*> held;
    std::string leaf;
    Storage* folder = folderOf(root, path, &leaf, &held);
    Stream* st = nullptr;
    if (failed(folder->createStream(u16(leaf), CREATE, &st))) throw std::runtime_error("cannot create stream " + path);
    uint32_t done = 0;
    if (!bytes.empty()) st->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
    st->release();
    // Inner storages are let go before the ones that hold them.
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->release();
  }
  // The file is read back only after the root is released, and a failed release counts as a failed
  // write.
  if (failed(root->release())) throw std::runtime_error("cannot write " + hostPath);
  std::ifstream in(hostPath, std::ios::binary);
  return B5Bytes(std::istreambuf_iterator<char>(in), {});
}

// The path must match exactly. The pointer is into streams and lasts only until they change; null
// when there is no such stream.
const B5Bytes* B5Compound::stream(const std::string& path) const {
  for (const auto& [name, bytes] : streams)
    if (name == path) return &bytes;
  return nullptr;
}

// When the file does not open, out keeps what it held; otherwise its old contents are dropped
// first.
bool b5ReadCompound(const std::string& hostPath, B5Compound* out) {
  kvstg::Storage* root = nullptr;
  if (kvstg::failed(kvstg::openHostFile(hostPath, kvstg::MODE_READ | kvstg::MODE_SHARE_DENY_WRITE, &root)))
    return false;
  *out = B5Compound{};
  readAll(root, "", out);
  root->release();
  return true;
}

std::vector<B5Record> b5Records(const B5Bytes& stream) {
  std::vector<B5Record> out;
  for (size_t at = 0; at + 4 <= stream.size();) {
    size_t n = le16(stream.data() + at + 2);
    // A record that runs past the end is left out and ends the list, with no error.
    if (at + 4 + n > stream.size()) break;
    out.push_back({at, le16(stream.data() + at), B5Bytes(stream.begin() + at + 4, stream.begin() + at + 4 + n)});
    at += 4 + n;
  }
  return out;
}
