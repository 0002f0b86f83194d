#include "exl5_harness.h"

#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/driver.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"
#include "tests/support/messages.h"

namespace {

std::string pstr(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::vector<uint16_t> wordsOf(uint16_t handle, int count) {
  std::vector<uint16_t> out;
  if (!handle || count <= 0) return out;
  MemLock lock(handle);
  const auto* p = static_cast<const uint8_t*>(lock.get());
  size_t have = memSize(handle) / 2;
  for (int i = 0; i < count && static_cast<size_t>(i) < have; ++i) out.push_back(static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
  return out;
}

B5Cell cellOf(int16_t kind, const CellBlock* b) {
  B5Cell c;
  c.row = b->row, c.column = b->column, c.kind = kind;
  c.value = b->value, c.integer = b->integer;
  if (kind == CELL_LABEL || kind == CELL_FORMULA_TEXT) c.text = pstr(b->text);
  c.format = b->format, c.decimals = b->decimals;
  c.custom = pstr(b->customFormat);
  int n = b->formulaLength < SS_FORMULA_WORDS ? b->formulaLength : SS_FORMULA_WORDS;
  c.formula.assign(b->formula, b->formula + (n > 0 ? n : 0));
  c.font = b->font, c.fontSize = b->fontSize, c.style = b->style, c.alignment = b->alignment;
  c.locked = b->locked, c.rowHeight = b->rowHeight, c.extra = b->formulaExtra, c.color = b->color;
  c.borders[0] = b->borderLeft, c.borders[1] = b->borderRight, c.borders[2] = b->borderTop;
  c.borders[3] = b->borderBottom;
  c.note = pstr(b->note);
  if (kind == CELL_OBJECT) c.storage = b->objectStorage;
  return c;
}

}  // namespace

B5Words b5NumberWords(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return {FML_OP_NUMBER, uint16_t(bits), uint16_t(bits >> 16), uint16_t(bits >> 32), uint16_t(bits >> 48)};
}

B5Words operator+(B5Words a, const B5Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::ostream& operator<<(std::ostream& os, const B5Cell& c) {
  os << "(" << c.row << "," << c.column << " kind " << c.kind << " " << c.value;
  if (c.kind == CELL_INTEGER) os << " int " << c.integer;
  if (!c.text.empty()) os << " \"" << c.text << "\"";
  os << " format " << c.format << "." << c.decimals;
  if (!c.formula.empty()) {
    os << " [";
    for (uint16_t w : c.formula) os << " " << w;
    os << " ]";
  }
  return os << ")";
}

void Exl5Test::SetUp() {
  ScratchDriveWithWindir::SetUp();
  ASSERT_TRUE(kern::dosPathOf(KV_BIN_DIR, &modules_));
  module_ = kern::loadModule(modules_.c_str(), "EXL5.DLL");
  ASSERT_GE(module_, kern::MODULE_MIN_VALID) << kern::moduleLastError();
  rdr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "rdrMain"));
  wtr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "wtrMain"));
  ASSERT_NE(rdr_, nullptr);
  ASSERT_NE(wtr_, nullptr);
  rdr_(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&sinkCollect));
  blocks_ = kern::globalBlockCount();
  handles_ = kern::dosOpenHandleCount();
}

void Exl5Test::TearDown() {
  EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
  EXPECT_EQ(kern::dosOpenHandleCount(), handles_) << "files left open";
  if (rdr_) rdr_(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
  if (module_ >= kern::MODULE_MIN_VALID) kern::freeModule(module_);
  ScratchDriveWithWindir::TearDown();
}

SizedHandle Exl5Test::newFile(const std::string& name, const B5Bytes& bytes) {
  writeHost(name, bytes);
  return fileFromPath(("D:\\" + name).c_str());
}

std::vector<B5Cell> Exl5Test::read(const B5Book& book, int32_t option, int16_t* result, B5Sheetwide* sheet) {
  return readBytes(book.write(host("book.xls")), option, result, sheet);
}

std::vector<B5Cell> Exl5Test::readBytes(const B5Bytes& bytes, int32_t option, int16_t* result,
                                        B5Sheetwide* sheet) {
  writeHost("source.xls", bytes);
  sinkMessages().clear();
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = "EXL5.DLL";
  job.inputPath = "D:\\source.xls";
  job.readerOption = option;
  std::vector<B5Cell> cells;
  job.onBegin = [&](void* block) {
    if (sheet) std::memcpy(&sheet->begin, block, sizeof sheet->begin);
  };
  job.onItem = [&](int16_t kind, void* p) {
    auto* b = static_cast<CellBlock*>(p);
    EXPECT_EQ(b->kind, kind);
    cells.push_back(cellOf(kind, b));
    if (sheet) {
      sheet->rowBreaks = wordsOf(b->rowBreaks, b->rowBreakCount);
      sheet->colBreaks = wordsOf(b->colBreaks, b->colBreakCount);
    }
  };
  int16_t r = ssRunConversion(job);
  if (result) *result = r;
  else EXPECT_EQ(r, 0);
  return cells;
}

std::vector<uint16_t> Exl5Test::formulaOf(const B5Bytes& expression, int row, int column) {
  B5Book book;
  book.sheet().records = {b5Dimensions(row + 1, column + 1), b5Formula(row, column, expression)};
  std::vector<B5Cell> cells = read(book);
  EXPECT_EQ(cells.size(), 1u);
  return cells.empty() ? std::vector<uint16_t>{} : cells[0].formula;
}

const std::vector<std::string>& Exl5Test::messages() const { return sinkMessages(); }
