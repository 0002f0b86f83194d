#include "dlmss_fixture.h"

#include <cmath>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/sheet/driver.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"

Cell Cell::number(int r, int c, double v, int16_t format, int16_t decimals) {
  Cell x;
  x.row = r, x.column = c, x.kind = CELL_NUMBER, x.value = v, x.format = format, x.decimals = decimals;
  return x;
}
Cell Cell::integerCell(int r, int c, int v) {
  Cell x;
  x.row = r, x.column = c, x.kind = CELL_INTEGER, x.integer = v, x.format = 17;
  return x;
}
Cell Cell::label(int r, int c, const std::string& t) {
  Cell x;
  x.row = r, x.column = c, x.kind = CELL_LABEL, x.text = t, x.format = 17;
  return x;
}
Cell Cell::blank(int r, int c) {
  Cell x;
  x.row = r, x.column = c, x.kind = CELL_BLANK, x.format = 17;
  return x;
}

bool Cell::operator==(const Cell& o) const {
  if (row != o.row || column != o.column || kind != o.kind) return false;
  switch (kind) {
    case CELL_NUMBER: return std::memcmp(&value, &o.value, sizeof value) == 0;
    case CELL_INTEGER: return integer == o.integer;
    case CELL_LABEL: return text == o.text;
    default: return true;
  }
}

std::ostream& operator<<(std::ostream& os, const Cell& c) {
  os << "(" << c.row << "," << c.column << " kind " << c.kind;
  if (c.kind == CELL_NUMBER) os << " " << c.value;
  if (c.kind == CELL_INTEGER) os << " " << c.integer;
  if (c.kind == CELL_LABEL) os << " \"" << c.text << "\"";
  return os << ")";
}

void Dlmss::SetUp() {
  ScratchDriveWithWindir::SetUp();
  ASSERT_TRUE(kern::dosPathOf(KV_BIN_DIR, &modules_));
  module_ = kern::loadModule(modules_.c_str(), "DLMSS.DLL");
  ASSERT_GE(module_, kern::MODULE_MIN_VALID) << kern::moduleLastError();
  rdr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "rdrMain"));
  wtr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "wtrMain"));
  ASSERT_NE(rdr_, nullptr);
  ASSERT_NE(wtr_, nullptr);
  blocks_ = kern::globalBlockCount();
  handles_ = kern::dosOpenHandleCount();
}

void Dlmss::TearDown() {
  EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
  EXPECT_EQ(kern::dosOpenHandleCount(), handles_) << "files left open";
  if (module_ >= kern::MODULE_MIN_VALID) kern::freeModule(module_);
  ScratchDriveWithWindir::TearDown();
}

SizedHandle Dlmss::newFile(const std::string& name, const std::string& bytes) {
  writeHost(name, bytes);
  return fileFromPath(("D:\\" + name).c_str());
}

std::vector<Cell> Dlmss::read(const std::string& bytes, int32_t option, int16_t* result, CellBlock* begin) {
  writeHost("source.csv", bytes);
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = "DLMSS.DLL";
  job.inputPath = "D:\\source.csv";
  job.readerOption = option;
  std::vector<Cell> cells;
  job.onBegin = [&](void* block) {
    if (begin) std::memcpy(begin, block, sizeof *begin);
  };
  job.onItem = [&](int16_t kind, void* p) {
    auto* b = static_cast<CellBlock*>(p);
    Cell c;
    c.row = b->row, c.column = b->column, c.kind = kind;
    c.value = b->value, c.integer = b->integer;
    c.format = b->format, c.decimals = b->decimals;
    if (kind == CELL_LABEL) c.text.assign(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
    EXPECT_EQ(b->kind, kind);
    cells.push_back(c);
  };
  int16_t r = ssRunConversion(job);
  if (result) *result = r;
  else EXPECT_EQ(r, 0);
  return cells;
}

std::string Dlmss::write(const std::vector<Cell>& cells, int32_t option, int16_t* result) {
  OwnedFile out(fileFromPath("D:\\written.csv"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  int16_t r = wtr_(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(out.get()));
  if (r == 0) {
    int32_t opt = option;
    wtr_(SS_CMD_SET_OPTION, context, reinterpret_cast<intptr_t>(block), &opt);
    r = wtr_(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr);
    for (const Cell& c : cells) {
      if (r != 0) break;
      block->row = static_cast<int16_t>(c.row);
      block->column = static_cast<int16_t>(c.column);
      block->kind = static_cast<int16_t>(c.kind);
      block->value = c.value;
      block->integer = static_cast<int16_t>(c.integer);
      block->format = c.format;
      block->decimals = c.decimals;
      block->formulaLength = static_cast<int16_t>(c.formula.size());
      for (size_t i = 0; i < c.formula.size(); ++i) block->formula[i] = c.formula[i];
      ssSetCellText(block, c.text.data(), c.text.size());
      r = wtr_(SS_CMD_WRITE_NEXT, context, reinterpret_cast<intptr_t>(block), nullptr);
    }
    if (r == 0) r = wtr_(SS_CMD_WRITE_END, context, reinterpret_cast<intptr_t>(block), nullptr);
  }
  int32_t status = r;
  wtr_(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &status);
  if (result) *result = r;
  else EXPECT_EQ(r, 0);
  return readHost("written.csv");
}
