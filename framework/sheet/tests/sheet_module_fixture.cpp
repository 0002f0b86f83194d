/*
 * Loads a converter library and runs its reader and writer entries against files on a scratch
 * drive. SetUp resolves both entries and records the memory block and file handle counts that
 * TearDown compares. Reading goes through ssRunConversion, whose item callback copies the driver's
 * block into a SheetCell; writing sends the commands to the writer entry directly, filling one
 * block from a SheetCell before each WRITE_NEXT. Messages go to a static vector shared by the
 * whole process, so SetUp and listen both clear it.
 */
#include "framework/sheet/tests/sheet_module_fixture.h"

#include <cstring>
#include <filesystem>

#include "framework/common/fileobj.h"
#include "framework/sheet/driver.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"

namespace {

// Byte 0 holds the length and the text follows it, so the count decides where the text ends, not a
// terminator.
int16_t collect(const uint8_t* message) {
  sheetMessages().emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  return 0;
}

// Copies everything by value, so the cell stays usable after the block is filled again or closed.
SheetCell cellOf(int16_t kind, const CellBlock* b) {
  SheetCell c;
  c.row = b->row, c.column = b->column, c.kind = kind;
  c.value = b->value, c.integer = b->integer;
  c.format = b->format, c.decimals = b->decimals, c.alignment = b->alignment, c.locked = b->locked;
  c.style = b->style, c.color = b->color;
  c.borders[0] = b->borderLeft, c.borders[1] = b->borderRight, c.borders[2] = b->borderTop;
  c.borders[3] = b->borderBottom;
  // Other kinds leave the text empty, whatever the block's text field still holds.
  if (kind == CELL_LABEL || kind == CELL_FORMULA_TEXT)
    c.text.assign(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
  // A length outside 1 to SS_FORMULA_WORDS leaves the formula empty, so such a count is not used
  // to read the array.
  if (b->formulaLength > 0 && b->formulaLength <= SS_FORMULA_WORDS)
    c.formula.assign(b->formula, b->formula + b->formulaLength);
  return c;
}

// Sets the fields whatever the kind is: writeCells uses one block for all its cells, and a skipped
// field would keep the previous cell's value.
void putCell(const SheetCell& c, CellBlock* block) {
  block->row = static_cast<int16_t>(c.row);
  block->column = static_cast<int16_t>(c.column);
  block->kind = static_cast<int16_t>(c.kind);
  block->value = c.value;
  block->integer = static_cast<int16_t>(c.integer);
  block->format = c.format;
  block->decimals = c.decimals;
  block->alignment = c.alignment;
  block->locked = c.locked;
  block->style = c.style;
  block->color = c.color;
  block->borderLeft = c.borders[0], block->borderRight = c.borders[1];
  block->borderTop = c.borders[2], block->borderBottom = c.borders[3];
  block->formulaLength = static_cast<int16_t>(c.formula.size());
  for (size_t i = 0; i < c.formula.size() && i < SS_FORMULA_WORDS; ++i) block->formula[i] = c.formula[i];
  ssSetCellText(block, c.text.data(), c.text.size());
}

}  // namespace

SheetCell SheetCell::number(int r, int c, double v, int16_t format, int16_t decimals) {
  SheetCell x;
  x.row = r, x.column = c, x.kind = CELL_NUMBER, x.value = v, x.format = format, x.decimals = decimals;
  return x;
}
SheetCell SheetCell::integerCell(int r, int c, int v) {
  SheetCell x;
  x.row = r, x.column = c, x.kind = CELL_INTEGER, x.integer = v;
  return x;
}
SheetCell SheetCell::label(int r, int c, const std::string& t) {
  SheetCell x;
  x.row = r, x.column = c, x.kind = CELL_LABEL, x.text = t;
  return x;
}
SheetCell SheetCell::blank(int r, int c) {
  SheetCell x;
  x.row = r, x.column = c, x.kind = CELL_BLANK;
  return x;
}
SheetCell SheetCell::formulaCell(int r, int c, double v, std::vector<uint16_t> words) {
  SheetCell x;
  x.row = r, x.column = c, x.kind = CELL_FORMULA, x.value = v, x.formula = std::move(words);
  return x;
}

// Format, decimals, alignment, lock, style, colour and borders do not take part; a test that cares
// about them has to compare them itself.
bool SheetCell::operator==(const SheetCell& o) const {
  if (row != o.row || column != o.column || kind != o.kind || formula != o.formula) return false;
  switch (kind) {
    case CELL_NUMBER:
    // Comparing bytes lets a NaN equal the same NaN, which == would refuse, and tells 0.0 from
    // -0.0.
    case CELL_FORMULA: return std::memcmp(&value, &o.value, sizeof value) == 0;
    case CELL_INTEGER: return integer == o.integer;
    case CELL_LABEL:
    case CELL_FORMULA_TEXT: return text == o.text;
    // Blank cells have no content beyond what was compared above.
    default: return true;
  }
}

// Shows what operator== compares. With the stream's default precision of six digits, two unequal
// numbers can print alike.
std::ostream& operator<<(std::ostream& os, const SheetCell& c) {
  os << "(" << c.row << "," << c.column << " kind " << c.kind;
  if (c.kind == CELL_NUMBER || c.kind == CELL_FORMULA) os << " " << c.value;
  if (c.kind == CELL_INTEGER) os << " " << c.integer;
  if (c.kind == CELL_LABEL || c.kind == CELL_FORMULA_TEXT) os << " \"" << c.text << "\"";
  if (!c.formula.empty()) {
    os << " formula";
    for (uint16_t w : c.formula) os << " " << w;
  }
  return os << ")";
}

// A failed step returns at once and leaves begin_ at ERR_IO, so a test sees the failure through
// begin(). The opening commands get the address of a context pointer to fill in, the later ones
// the pointer itself.
SheetReaderSession::SheetReaderSession(SheetEntry rdr, SizedHandle file) : rdr_(rdr) {
  if (rdr_(SS_CMD_ALLOCATE, &spare_, reinterpret_cast<intptr_t>(&block_), ssFileArg(0)) != 0) return;
  if (rdr_(SS_CMD_OPEN_READER, &context_, 0, ssFileArg(file)) != 0) return;
  begin_ = rdr_(SS_CMD_READ_BEGIN, context_, reinterpret_cast<intptr_t>(block_), nullptr);
}

// closeResult is handed over here, so a test that wants another result sets it before the session
// goes out of scope. The spare context and the block came from one ALLOCATE and are closed
// together, after the context that read into the block.
SheetReaderSession::~SheetReaderSession() {
  int32_t zero = 0;
  rdr_(SS_CMD_CLOSE, context_, 0, &closeResult);
  rdr_(SS_CMD_CLOSE, spare_, reinterpret_cast<intptr_t>(block_), &zero);
}

// Passes the same block each time, so look at block() before the next call.
int16_t SheetReaderSession::next() {
  return rdr_(SS_CMD_READ_NEXT, context_, reinterpret_cast<intptr_t>(block_), nullptr);
}

int16_t SheetReaderSession::progress() const { return rdr_(SS_CMD_PROGRESS, context_, 0, nullptr); }

// The sink is a plain function without a context argument, so the list it fills has to be
// reachable globally.
std::vector<std::string>& sheetMessages() {
  static std::vector<std::string> messages;
  return messages;
}

void SheetModuleTest::SetUp() {
  ScratchDriveWithWindir::SetUp();
  ASSERT_TRUE(kern::dosPathOf(KV_BIN_DIR, &modules_));
  module_ = kern::loadModule(modules_.c_str(), moduleName_);
  // Values below MODULE_MIN_VALID are error codes, not handles.
  ASSERT_GE(module_, kern::MODULE_MIN_VALID) << kern::moduleLastError();
  rdr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "rdrMain"));
  wtr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "wtrMain"));
  ASSERT_NE(rdr_, nullptr);
  ASSERT_NE(wtr_, nullptr);
  sheetMessages().clear();
  // Counted last, so that what loading the module allocates is part of the baseline and not taken
  // for a leak.
  blocks_ = kern::globalBlockCount();
  handles_ = kern::dosOpenHandleCount();
}

// GoogleTest calls this even when an ASSERT in SetUp failed, hence the checks on rdr_ and module_
// before they are used.
void SheetModuleTest::TearDown() {
  // Compared while the module is still loaded, as it was when the counts were taken.
  EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
  EXPECT_EQ(kern::dosOpenHandleCount(), handles_) << "files left open";
  // The sink is taken out through the library's own entry, which can only be called before the
  // module is freed.
  if (rdr_) rdr_(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
  if (module_ >= kern::MODULE_MIN_VALID) kern::freeModule(module_);
  ScratchDriveWithWindir::TearDown();
}

// The sink stays set until TearDown removes it.
void SheetModuleTest::listen() {
  sheetMessages().clear();
  rdr_(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&collect));
}

SizedHandle SheetModuleTest::newFile(const std::string& name, const std::string& bytes) {
  writeHost(name, bytes);
  return fileFromPath(("D:\\" + name).c_str());
}

std::vector<SheetCell> SheetModuleTest::readCells(const std::string& name, const std::string& bytes, int32_t option,
                                                  int16_t* result, CellBlock* begin) {
  writeHost(name, bytes);
  return readFile(name, option, nullptr, result, begin);
}

std::vector<SheetCell> SheetModuleTest::readFile(const std::string& name, int32_t option, const char* module,
                                                 int16_t* result, CellBlock* begin) {
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = module ? module : moduleName_;
  job.inputPath = "D:\\" + name;
  job.readerOption = option;
  std::vector<SheetCell> cells;
  // Keeps a copy of the block as it stood at the begin callback, since later cells may change it.
  job.onBegin = [&](void* block) {
    if (begin) std::memcpy(begin, block, sizeof *begin);
  };
  job.onItem = [&](int16_t kind, void* p) {
    auto* b = static_cast<CellBlock*>(p);
    // The kind arrives twice, as an argument and in the block, and both must agree.
    EXPECT_EQ(b->kind, kind);
    cells.push_back(cellOf(kind, b));
  };
  int16_t r = ssRunConversion(job);
  // Passing result makes the caller responsible for checking it; without it a nonzero result fails
  // the test. The cells collected before a failure are returned in both cases.
  if (result)
    *result = r;
  else
    EXPECT_EQ(r, 0);
  return cells;
}

std::string SheetModuleTest::writeCells(const std::string& name, const std::vector<SheetCell>& cells, int32_t option,
                                        int16_t* result, const std::function<void(CellBlock*)>& prepare) {
  OwnedFile out(fileFromPath(("D:\\" + name).c_str()));
  void* context = nullptr;
  CellBlock* block = nullptr;
  int16_t r = wtr_(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&block), ssFileArg(out.get()));
  if (r == 0) {
    // Runs before SET_OPTION and WRITE_BEGIN, so both are given the block with the changes made
    // here.
    if (prepare) prepare(block);
    int32_t opt = option;
    wtr_(SS_CMD_SET_OPTION, context, reinterpret_cast<intptr_t>(block), &opt);
    r = wtr_(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(block), nullptr);
    // The first nonzero result stops the loop and also skips WRITE_END, so r keeps the error that
    // came first.
    for (const SheetCell& c : cells) {
      if (r != 0) break;
      putCell(c, block);
      r = wtr_(SS_CMD_WRITE_NEXT, context, reinterpret_cast<intptr_t>(block), nullptr);
    }
    if (r == 0) r = wtr_(SS_CMD_WRITE_END, context, reinterpret_cast<intptr_t>(block), nullptr);
  }
  // CLOSE takes the address of a 32-bit status, so the 16-bit result is widened first. It is sent
  // after a failure too, and tells the writer how the run ended.
  int32_t status = r;
  wtr_(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(block), &status);
  if (result)
    *result = r;
  else
    EXPECT_EQ(r, 0);
  // A missing file and an empty one both give an empty string.
  return existsHost(name) ? readHost(name) : std::string();
}

// Looks only at the top level of the directory, and the extension has to be in capitals.
int SheetModuleTest::temporaries() const {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(host("")))
    if (e.path().extension() == ".TMP") ++n;
  return n;
}
