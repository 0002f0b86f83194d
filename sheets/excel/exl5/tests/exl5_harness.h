// EXL5 loaded through the kernel's module loader, with helpers that read a
// built workbook (or any file) into cells.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "b5_fixture.h"
#include "framework/sheet/cellblock.h"
#include "framework/sheet/protocol.h"
#include "platform/kernel/module.h"
#include "tests/support/scratch_drive.h"

struct B5Cell {
  int row = 0, column = 0, kind = 0;
  double value = 0;
  int integer = 0;
  std::string text;
  int16_t format = 0, decimals = 0;
  std::string custom;  // the custom number format
  std::vector<uint16_t> formula;
  int16_t font = 0, fontSize = 0, style = 0, alignment = 0, locked = 0, rowHeight = 0, extra = 0, shading = 0;
  int16_t logic = SS_LOGIC_NUMBERS;  // what the formula's comparisons give
  uint32_t color = 0;
  uint8_t borders[4] = {};  // left, right, top, bottom
  std::string note;
  std::string storage;  // an object's
};
std::ostream& operator<<(std::ostream& os, const B5Cell& c);
B5Cell b5NumberCell(int row, int column, double v, int16_t format = 17, int16_t decimals = 2);
B5Cell b5IntegerCell(int row, int column, int v, int16_t format = 17);
B5Cell b5LabelCell(int row, int column, const std::string& text);
B5Cell b5FormulaCell(int row, int column, const std::vector<uint16_t>& words, double value = 0);
// XF numbers 0 to count - 1, each twice, in an order that takes XFs far
// apart in turn: more of them than a reader keeps at once.
std::vector<int> b5XfsInTurns(int count);
// XF i of those tests: its own format text, font 300 twips bold for odd i
// (200 plain else), alignment left, centre or right in turn. Cell k is of
// XF xfs[k].
std::string b5XfFormatText(int i);
void b5ExpectXfLooks(const std::vector<B5Cell>& cells, const std::vector<int>& xfs);

// Cells in a row, each of which differs from the one before in one format
// field or is like the one before: what a writer keeps of a cell must go
// to no other. Each format field comes back through a reader as it went.
std::vector<B5Cell> b5CellsOfChangingFormats();
void b5ExpectSameFormats(const std::vector<B5Cell>& written, const std::vector<B5Cell>& read);

// What the writer made: its result, and the file when there is one.
struct B5Written {
  int16_t result = 0;
  bool exists = false;
  B5Compound file;
  // The "Book" stream's records; a file that is no compound file (Excel
  // 4's) as a stream of records itself.
  std::vector<B5Record> book;
  // The records of substream n (0: the globals), BOF to EOF.
  std::vector<B5Record> part(int n) const;
  // The records of that number, in order.
  std::vector<B5Record> records(uint16_t number, int part = -1) const;
};

// Intermediate formula words: a number token of a double, and words joined.
using B5Words = std::vector<uint16_t>;
B5Words b5NumberWords(double v);
B5Words operator+(B5Words a, const B5Words& b);

// What the block held after the reader's begin, and its page breaks at the
// end.
struct B5Sheetwide {
  CellBlock begin;
  std::vector<uint16_t> rowBreaks, colBreaks;
};

class Exl5Test : public ScratchDriveWithWindir {
 protected:
  // The library under test (EXL4's tests take the same harness).
  virtual const char* moduleName() const { return "EXL5.DLL"; }
  void SetUp() override;
  void TearDown() override;

  // Writes the workbook and reads it through the conversion driver; the
  // cells handed over. The result goes to *result when asked for, else it
  // must be 0.
  std::vector<B5Cell> read(const B5Book& book, int32_t option = 0, int16_t* result = nullptr,
                           B5Sheetwide* sheet = nullptr);
  // The same for a file of any bytes.
  std::vector<B5Cell> readBytes(const B5Bytes& bytes, int32_t option = 0, int16_t* result = nullptr,
                                B5Sheetwide* sheet = nullptr);
  // One workbook of one sheet holding the records; its one cell's formula.
  std::vector<uint16_t> formulaOf(const B5Bytes& expression, int row = 0, int column = 0);
  // The messages sent to the library's sink during the last read.
  const std::vector<std::string>& messages() const;
  // The file of the scratch directory through the reader.
  std::vector<B5Cell> readFile(const std::string& name, int32_t option = 0, int16_t* result = nullptr,
                               B5Sheetwide* sheet = nullptr);

  // Drives the writer with the cells into out.xls: prepare gets the block
  // after the writer made it, each the block with cell i in it before it
  // goes to the writer. The result must be 0 unless expectFailure.
  B5Written write(const std::vector<B5Cell>& cells, int32_t option = 0,
                  const std::function<void(CellBlock*)>& prepare = {},
                  const std::function<void(CellBlock*, size_t)>& each = {}, bool expectFailure = false);
  // The workbook written by the last write, read back.
  std::vector<B5Cell> readBack(B5Sheetwide* sheet = nullptr) { return readFile("out.xls", 0, nullptr, sheet); }
  SheetEntry wtr() const { return wtr_; }

  SheetEntry rdr() const { return rdr_; }
  SizedHandle newFile(const std::string& name, const B5Bytes& bytes);

  // The program's road: a program directory holding the modules, kvconvert
  // run there, and the line of its output that holds what.
  void installModules(const std::vector<std::string>& modules);
  int kvconvert(const std::vector<std::string>& args, std::string* out) const;
  static std::string line(const std::string& list, const std::string& what);

  kern::ModuleHandle module_ = 0;
  std::string modules_;
  SheetEntry rdr_ = nullptr, wtr_ = nullptr;
  unsigned blocks_ = 0, handles_ = 0;
};
