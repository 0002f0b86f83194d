// A converter library loaded through the kernel's module loader, as the
// shell loads it, with helpers that read a file into cells through the
// conversion driver and drive the writer with cells. The tests of every
// sheet library derive their fixture from it.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/protocol.h"
#include "platform/kernel/module.h"
#include "tests/support/scratch_drive.h"

// One cell as the block carries it.
struct SheetCell {
  int row = 0;
  int column = 0;
  int kind = 0;
  double value = 0;  // numbers and formulas
  int integer = 0;   // integers
  std::string text;  // labels and string results
  int16_t format = 17;
  int16_t decimals = 0;
  int16_t alignment = 0;
  int16_t locked = 0;
  int16_t style = 0;
  uint32_t color = 0;
  uint8_t borders[4] = {};  // left, right, top, bottom
  std::vector<uint16_t> formula;

  static SheetCell number(int r, int c, double v, int16_t format = 17, int16_t decimals = 0);
  static SheetCell integerCell(int r, int c, int v);
  static SheetCell label(int r, int c, const std::string& t);
  static SheetCell blank(int r, int c);
  static SheetCell formulaCell(int r, int c, double v, std::vector<uint16_t> words);
  // The content: position, kind, value, text and formula words.
  bool operator==(const SheetCell& o) const;
};
std::ostream& operator<<(std::ostream& os, const SheetCell& c);

// What the messages of a library's sink said, in order (SheetModuleTest::listen).
std::vector<std::string>& sheetMessages();

// A reader driven through the library's entries over a FileObject the test
// holds: the block from SS_CMD_ALLOCATE, the context from
// SS_CMD_OPEN_READER, then READ_BEGIN; both closed at the end, the context
// with the result closeResult.
class SheetReaderSession {
 public:
  SheetReaderSession(SheetEntry rdr, SizedHandle file);
  ~SheetReaderSession();
  SheetReaderSession(const SheetReaderSession&) = delete;
  SheetReaderSession& operator=(const SheetReaderSession&) = delete;

  int16_t begin() const { return begin_; }  // READ_BEGIN's answer
  int16_t next();                           // one READ_NEXT
  int16_t progress() const;
  CellBlock* block() const { return block_; }
  int32_t closeResult = 0;

 private:
  SheetEntry rdr_;
  void* context_ = nullptr;
  void* spare_ = nullptr;
  CellBlock* block_ = nullptr;
  int16_t begin_ = ERR_IO;
};

class SheetModuleTest : public ScratchDriveWithWindir {
 protected:
  explicit SheetModuleTest(const char* module) : moduleName_(module) {}
  void SetUp() override;
  void TearDown() override;

  // Runs the reader over the bytes (as the file name) through the
  // conversion driver; the cells it handed over and the driver's result.
  std::vector<SheetCell> readCells(const std::string& name, const std::string& bytes, int32_t option,
                                   int16_t* result = nullptr, CellBlock* begin = nullptr);
  // The same for a file of the scratch directory, through this library or
  // another of the program's directory.
  std::vector<SheetCell> readFile(const std::string& name, int32_t option, const char* module = nullptr,
                                  int16_t* result = nullptr, CellBlock* begin = nullptr);
  // Drives the writer directly with the cells (after prepare, given the
  // block the writer made, when set); the bytes it wrote to the file name.
  std::string writeCells(const std::string& name, const std::vector<SheetCell>& cells, int32_t option,
                         int16_t* result = nullptr, const std::function<void(CellBlock*)>& prepare = {});
  // The library's messages from now on go to sheetMessages().
  void listen();
  // The temporary files left in TEMP (the scratch directory).
  int temporaries() const;

  SheetEntry rdr() const { return rdr_; }
  SheetEntry wtr() const { return wtr_; }
  std::string modules() const { return modules_; }
  SizedHandle newFile(const std::string& name, const std::string& bytes);

 private:
  const char* moduleName_;
  kern::ModuleHandle module_ = 0;
  std::string modules_;
  SheetEntry rdr_ = nullptr, wtr_ = nullptr;
  unsigned blocks_ = 0, handles_ = 0;
};
