// Builds Excel 5 workbooks for the tests: BIFF5 records, a "Book" stream of
// the workbook globals and one substream per sheet, in a compound file
// written by the storage engine.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using B5Bytes = std::vector<uint8_t>;

// Little-endian pieces of a record's data.
struct B5Data {
  B5Bytes bytes;
  B5Data& u8(unsigned v);
  B5Data& u16(unsigned v);
  B5Data& u32(uint32_t v);
  B5Data& f64(double v);
  B5Data& raw(const B5Bytes& b);
  B5Data& text(const std::string& s);    // the characters alone
  B5Data& text8(const std::string& s);   // a length byte, then the characters
  B5Data& text16(const std::string& s);  // a length word, then the characters
  operator B5Bytes() const { return bytes; }
};

// One whole record: number, length, data.
B5Bytes b5Record(uint16_t number, const B5Bytes& data);

// Cell records.
B5Bytes b5Number(int row, int column, double v, int xf = 0);
B5Bytes b5Rk(int row, int column, uint32_t rk, int xf = 0);
B5Bytes b5Label(int row, int column, const std::string& text, int xf = 0);
B5Bytes b5Blank(int row, int column, int xf = 0);
B5Bytes b5BoolErr(int row, int column, int value, bool error, int xf = 0);
// A FORMULA with its cached number and parsed expression.
B5Bytes b5Formula(int row, int column, const B5Bytes& expression, double value = 0, int xf = 0);
// ... with a result that is no number (result byte, value byte).
B5Bytes b5FormulaSpecial(int row, int column, const B5Bytes& expression, int kind, int value = 0, int xf = 0);
// The 8 bytes of such a result, in Excel 4's FORMULA records too.
B5Bytes b5SpecialResult(int kind, int value);
B5Bytes b5String(const std::string& text);
B5Bytes b5MulRk(int row, int first, const std::vector<uint32_t>& rks, int xf = 0);
B5Bytes b5MulBlank(int row, int first, int count, int xf = 0);
B5Bytes b5SharedFormula(int firstRow, int lastRow, int firstColumn, int lastColumn, const B5Bytes& expression);

// An RK number: an integer, or a double whose low half is zero.
uint32_t b5RkInteger(int32_t v, bool hundredths = false);
uint32_t b5RkDouble(double v, bool hundredths = false);

// Sheet-wide records.
B5Bytes b5Dimensions(int rows, int columns);
B5Bytes b5ColInfo(int first, int last, int characters);
B5Bytes b5Row(int row, int height, int firstColumn = 0, int lastColumn = 1);
B5Bytes b5Font(int height, int bits, const std::string& name, int color = 0x7FFF, int underline = 0);
// An XF: font, format, the alignment and border bytes at their places.
B5Bytes b5Xf(int font, int format, int alignment = 0, B5Bytes borders = {0, 0, 0, 0}, bool locked = true);
B5Bytes b5Format(int index, const std::string& text);
B5Bytes b5Name(const std::string& name, const B5Bytes& expression);
B5Bytes b5BuiltinName(int code, const B5Bytes& expression);
B5Bytes b5ExternCount(int n);
B5Bytes b5ExternSheet(const std::string& sheet, int encoding = 3);
B5Bytes b5Note(int row, int column, const std::string& text);
B5Bytes b5PageBreaks(bool rows, const std::vector<int>& at);

// Parsed-expression tokens.
namespace b5t {
B5Bytes ref(int row, int column, bool relativeRow = false, bool relativeColumn = false);
B5Bytes area(int r1, int c1, int r2, int c2, bool relative = false);
B5Bytes refN(int rowOffset, int columnOffset);
B5Bytes ref3d(int externIndex, int row, int column);
B5Bytes area3d(int externIndex, int r1, int c1, int r2, int c2);
B5Bytes integer(int v);
B5Bytes number(double v);
B5Bytes str(const std::string& s);
B5Bytes boolean(bool v);
B5Bytes error(int code);
B5Bytes op(uint8_t token);  // an operator or a one-byte token
B5Bytes func(int number);
B5Bytes funcVar(int number, int args);
B5Bytes name(int number);
B5Bytes attrSum();
B5Bytes exp(int row, int column);
}  // namespace b5t
B5Bytes operator+(B5Bytes a, const B5Bytes& b);

struct B5Sheet {
  std::string name = "Sheet1";
  uint16_t options = 0;          // BOUNDSHEET: hidden, or not a worksheet
  uint16_t type = 0x0010;        // its BOF: a worksheet
  std::vector<B5Bytes> records;  // between its BOF and its EOF
  bool eof = true;
};

// Streams named by their paths in a compound file ("MBD00000001/\1Ole"):
// a storage is made for each folder of a path.
using B5Streams = std::vector<std::pair<std::string, B5Bytes>>;

class B5Book {
 public:
  B5Book();
  // Records of the globals after the BOF and before the BOUNDSHEETs: the
  // constructor puts five fonts and 21 XF records (all General) there.
  std::vector<B5Bytes> globals;
  std::vector<B5Bytes> globalsTail;  // after the BOUNDSHEETs
  std::vector<B5Sheet> sheets;
  B5Streams others;  // more streams of the file, embedded objects' among them

  B5Sheet& sheet(const std::string& name = "Sheet1");
  // The "Book" stream.
  B5Bytes stream() const;
  // The compound file, written at the host path; its bytes.
  B5Bytes write(const std::string& hostPath, const std::string& streamName = "Book") const;
};

// A compound file of the named streams, written at the host path.
B5Bytes b5CompoundFile(const B5Streams& streams, const std::string& hostPath);

// What a compound file holds: every stream by its path, every storage's
// path (false when the file does not open as one).
struct B5Compound {
  B5Streams streams;
  std::vector<std::string> storages;
  const B5Bytes* stream(const std::string& path) const;
};
bool b5ReadCompound(const std::string& hostPath, B5Compound* out);

// The records of a stream, each with the offset of its header.
struct B5Record {
  size_t offset;
  uint16_t number;
  B5Bytes data;
};
std::vector<B5Record> b5Records(const B5Bytes& stream);
