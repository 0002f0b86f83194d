// DLMSS loaded through the kernel's module loader, with helpers that read a
// text into cells and write cells into a text.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/protocol.h"
#include "platform/kernel/module.h"
#include "tests/support/scratch_drive.h"

struct Cell {
  int row = 0;
  int column = 0;
  int kind = 0;
  double value = 0;  // numbers
  int integer = 0;   // integers
  std::string text;  // labels
  int16_t format = 0;
  int16_t decimals = 0;
  std::vector<uint16_t> formula;  // written with the cell

  static Cell number(int r, int c, double v, int16_t format = 17, int16_t decimals = 0);
  static Cell integerCell(int r, int c, int v);
  static Cell label(int r, int c, const std::string& t);
  static Cell blank(int r, int c);
  bool operator==(const Cell& o) const;
};
std::ostream& operator<<(std::ostream& os, const Cell& c);

// Option words: variant in the low word, a nonzero high word for CR LF.
inline constexpr int32_t DLSS_COMMA_MAC = 1;
inline constexpr int32_t DLSS_TAB_MAC = 3;
inline constexpr int32_t DLSS_COMMA_PC = 0x4D530001;
inline constexpr int32_t DLSS_TAB_PC = 0x4D530003;

class Dlmss : public ScratchDriveWithWindir {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string modules() const { return modules_; }
  // Runs the reader over the bytes through the conversion driver; the cells it
  // handed over and the driver's result.
  std::vector<Cell> read(const std::string& bytes, int32_t option = DLSS_COMMA_MAC, int16_t* result = nullptr,
                         CellBlock* begin = nullptr);
  // Drives the writer directly with the cells; the bytes it wrote.
  std::string write(const std::vector<Cell>& cells, int32_t option = DLSS_COMMA_MAC, int16_t* result = nullptr);
  // The library's entries.
  SheetEntry rdr() const { return rdr_; }
  SheetEntry wtr() const { return wtr_; }
  SizedHandle newFile(const std::string& name, const std::string& bytes);

  kern::ModuleHandle module_ = 0;
  std::string modules_;
  SheetEntry rdr_ = nullptr, wtr_ = nullptr;
  unsigned blocks_ = 0, handles_ = 0;
};
