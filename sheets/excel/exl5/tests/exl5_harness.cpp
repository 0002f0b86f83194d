/*
 * Drives a loaded module's reader and writer for the tests and turns the cell block they share
 * with their caller into plain B5Cell values and back. A read puts bytes on the scratch drive,
 * runs a whole conversion and copies each item in a callback. A write sends the writer its
 * commands one by one, refilling one block for each cell, then parses the file that results into
 * records. Each run clears the message sink first, so messages() tells of the latest run alone.
 * Memory and file handles a test takes must be released before TearDown, which compares their
 * counts with those from SetUp.
 */
#include "exl5_harness.h"

#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/sheet/driver.h"
#include "framework/sheet/formula.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"
#include "tests/support/host_files.h"
#include "tests/support/messages.h"
#include "tests/support/processes.h"

namespace {

// The first byte is the length and no terminator is needed, so a length of 0 gives an empty
// string.
std::string pstr(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Words are stored low byte first. The block's own size caps the count, so a count larger than the
// block does not read past its end; no handle, or a count of 0 or less, gives an empty list.
std::vector<uint16_t> wordsOf(uint16_t handle, int count) {
  std::vector<uint16_t> out;
  if (!handle || count <= 0) return out;
  MemLock lock(handle);
  const auto* p = static_cast<const uint8_t*>(lock.get());
  size_t have = memSize(handle) / 2;
  for (int i = 0; i < count && static_cast<size_t>(i) < have; ++i)
    out.push_back(static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
  return out;
}

// Text and storage are taken just for the kinds that carry them; for other kinds the strings of
// the result stay empty, whatever the block holds.
B5Cell cellOf(int16_t kind, const CellBlock* b) {
  B5Cell c;
  c.row = b->row, c.column = b->column, c.kind = kind;
  c.value = b->value, c.integer = b->integer;
  if (kind == CELL_LABEL || kind == CELL_FORMULA_TEXT) c.text = pstr(b->text);
  c.format = b->format, c.decimals = b->decimals;
  c.custom = pstr(b->customFormat);
  // Held between 0 and SS_FORMULA_WORDS: a longer length must not run past the array, and a
  // negative one gives no words.
  int n = b->formulaLength < SS_FORMULA_WORDS ? b->formulaLength : SS_FORMULA_WORDS;
  c.formula.assign(b->formula, b->formula + (n > 0 ? n : 0));
  c.font = b->font, c.fontSize = b->fontSize, c.style = b->style, c.alignment = b->alignment;
  c.locked = b->locked, c.rowHeight = b->rowHeight, c.extra = b->formulaExtra, c.color = b->color;
  c.logic = b->logic;
  c.borders[0] = b->borderLeft, c.borders[1] = b->borderRight, c.borders[2] = b->borderTop;
  c.borders[3] = b->borderBottom;
  c.note = pstr(b->note);
  if (kind == CELL_OBJECT) c.storage = b->objectStorage;
  return c;
}

// Sets the cell's look even where c holds defaults, since the block still carries the values of
// the cell written before it.
void putCell(const B5Cell& c, CellBlock* b) {
  b->row = static_cast<int16_t>(c.row), b->column = static_cast<int16_t>(c.column);
  b->kind = static_cast<int16_t>(c.kind);
  b->value = c.value, b->integer = static_cast<int16_t>(c.integer);
  ssSetCellText(b, c.text.data(), c.text.size());
  b->format = c.format, b->decimals = c.decimals;
  // One byte of the array is the length, so the text may fill the rest; longer text is cut.
  size_t n = std::min(c.custom.size(), sizeof b->customFormat - 1);
  b->customFormat[0] = static_cast<uint8_t>(n);
  std::memcpy(b->customFormat + 1, c.custom.data(), n);
  b->formulaLength = static_cast<int16_t>(c.formula.size());
  std::copy_n(c.formula.begin(), std::min<size_t>(c.formula.size(), SS_FORMULA_WORDS), b->formula);
  b->font = c.font, b->fontSize = c.fontSize, b->style = c.style, b->alignment = c.alignment;
  b->locked = c.locked, b->rowHeight = c.rowHeight, b->formulaExtra = c.extra, b->color = c.color;
  b->shading = c.shading;
  b->logic = c.logic;
  b->borderLeft = c.borders[0], b->borderRight = c.borders[1], b->borderTop = c.borders[2];
  b->borderBottom = c.borders[3];
  n = std::min(c.note.size(), SS_PSTR_MAX);
  b->note[0] = static_cast<uint8_t>(n);
  std::memcpy(b->note + 1, c.note.data(), n);
}

}  // namespace

B5Cell b5NumberCell(int row, int column, double v, int16_t format, int16_t decimals) {
  B5Cell c;
  c.row = row, c.column = column, c.kind = CELL_NUMBER, c.value = v, c.format = format, c.decimals = decimals;
  return c;
}

B5Cell b5IntegerCell(int row, int column, int v, int16_t format) {
  B5Cell c;
  c.row = row, c.column = column, c.kind = CELL_INTEGER, c.integer = v, c.format = format;
  return c;
}

B5Cell b5LabelCell(int row, int column, const std::string& text) {
  B5Cell c;
  c.row = row, c.column = column, c.kind = CELL_LABEL, c.text = text, c.format = 17;
  return c;
}

B5Cell b5FormulaCell(int row, int column, const std::vector<uint16_t>& words, double value) {
  B5Cell c;
  c.row = row, c.column = column, c.kind = CELL_FORMULA, c.formula = words, c.value = value, c.format = 17;
  return c;
}

// For a count of 100 the order runs 0, 67, 34, 1, 68 and so on, then the same again, so neighbours
// differ and each XF is met a second time. A count that is a multiple of 67 would break this: 67
// itself gives 0 every time.
std::vector<int> b5XfsInTurns(int count) {
  std::vector<int> xfs;
  // 67 shares no factor with the counts the tests take: each XF comes once a pass.
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < count; ++j) xfs.push_back(j * 67 % count);
  return xfs;
}

// The quoted number is literal text in the format, so XF 12 gives 0.0"12": still one decimal, yet
// different from the text of every other XF.
std::string b5XfFormatText(int i) { return "0.0\"" + std::to_string(i) + "\""; }

// The look follows from the XF's number, so the test's book must build its XFs by the same rule.
// XF 5 is odd, hence bold, size 300 and row height 400, and 5 % 3 = 2 makes it right-aligned.
// Cells beyond the list are not checked.
void b5ExpectXfLooks(const std::vector<B5Cell>& cells, const std::vector<int>& xfs) {
  constexpr int16_t ALIGNMENTS[] = {SS_ALIGN_LEFT, SS_ALIGN_CENTER, SS_ALIGN_RIGHT};
  ASSERT_GE(cells.size(), xfs.size());
  for (size_t k = 0; k < xfs.size(); ++k) {
    int i = xfs[k];
    bool big = i % 2;
    EXPECT_EQ(cells[k].custom, b5XfFormatText(i)) << k;
    EXPECT_EQ(cells[k].format, SS_FORMAT_FIXED) << k;
    EXPECT_EQ(cells[k].decimals, 1) << k;
    EXPECT_EQ(cells[k].fontSize, big ? 300 : 200) << k;
    EXPECT_EQ(cells[k].style, big ? SS_STYLE_BOLD : 0) << k;
    EXPECT_EQ(cells[k].rowHeight, big ? 400 : 0) << k;
    EXPECT_EQ(cells[k].alignment, ALIGNMENTS[i % 3]) << k;
  }
}

// Each changed cell differs from the plain one in one respect, and plain cells come back in
// between, so a look carried over from the cell before shows up. Equal neighbours, and changes
// straight from one colour or border to another, are covered too.
std::vector<B5Cell> b5CellsOfChangingFormats() {
  const B5Cell plain = b5NumberCell(0, 0, 1.5, SS_FORMAT_FIXED, 3);
  auto with = [&](auto change) {
    B5Cell c = plain;
    change(c);
    return c;
  };
  std::vector<B5Cell> cells = {
      plain,
      with([](B5Cell& c) { c.fontSize = 300; }),
      plain,
      with([](B5Cell& c) { c.style = SS_STYLE_BOLD; }),
      plain,
      with([](B5Cell& c) { c.color = 0x0000FF; }),
      with([](B5Cell& c) { c.color = 0xFF0000; }),
      plain,
      with([](B5Cell& c) { c.alignment = SS_ALIGN_RIGHT; }),
      plain,
      with([](B5Cell& c) { c.borders[2] = 1; }),
      with([](B5Cell& c) { c.borders[2] = 2; }),
      with([](B5Cell& c) { c.borders[2] = 2; }),
      plain,
      with([](B5Cell& c) { c.custom = "0.0%"; }),
      with([](B5Cell& c) { c.custom = "0.0%"; }),
      plain,
      with([](B5Cell& c) { c.format = SS_FORMAT_COMMA, c.decimals = 0; }),
      with([](B5Cell& c) { c.format = SS_FORMAT_COMMA, c.decimals = 0; }),
      plain,
      plain,
  };
  // All cells stay in row 0, so the index as column gives each its own place, in rising order.
  for (size_t i = 0; i < cells.size(); ++i) cells[i].column = static_cast<int>(i);
  return cells;
}

// Two things come back other than written: a cell with the custom text 0.0% returns as the percent
// format with 1 decimal, though it was written as fixed with 3, and a font size of 0 returns as
// 200.
void b5ExpectSameFormats(const std::vector<B5Cell>& written, const std::vector<B5Cell>& read) {
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const B5Cell &w = written[i], &r = read[i];
    bool percent = w.custom == "0.0%";
    EXPECT_EQ(r.format, percent ? int16_t{SS_FORMAT_PERCENT} : w.format) << i;
    EXPECT_EQ(r.decimals, percent ? 1 : w.decimals) << i;
    EXPECT_EQ(r.fontSize, w.fontSize ? w.fontSize : 200) << i;
    EXPECT_EQ(r.style, w.style) << i;
    EXPECT_EQ(r.color, w.color) << i;
    EXPECT_EQ(r.alignment, w.alignment) << i;
    for (int side = 0; side < 4; ++side) EXPECT_EQ(r.borders[side], w.borders[side]) << i << " " << side;
  }
}

// Parts count from 0 at each BOF (0x0809) and include their EOF (0x000A); in a workbook part 0 is
// the globals. A BOF nested in a sheet counts as a part as well. An n past the last part gives an
// empty list.
std::vector<B5Record> B5Written::part(int n) const {
  std::vector<B5Record> out;
  int at = -1;
  for (const B5Record& r : book) {
    if (r.number == 0x0809) ++at;
    if (at == n) out.push_back(r);
    if (at == n && r.number == 0x000A) break;
  }
  return out;
}

std::vector<B5Record> B5Written::records(uint16_t number, int n) const {
  std::vector<B5Record> out;
  // The conditional yields a temporary vector, a copy of book when n is negative, which the
  // range-for keeps alive for the whole loop.
  for (const B5Record& r : n < 0 ? book : part(n))
    if (r.number == number) out.push_back(r);
  return out;
}

// The opcode, then the double's 64 bits as four words, lowest first: 1.5 is 0x3FF8000000000000, so
// its words are 0, 0, 0, 0x3FF8.
B5Words b5NumberWords(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return {FML_OP_NUMBER, uint16_t(bits), uint16_t(bits >> 16), uint16_t(bits >> 32), uint16_t(bits >> 48)};
}

B5Words operator+(B5Words a, const B5Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Format and decimals are joined by a dot: "format 17.0" is format 17 with 0 decimals.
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
  module_ = kern::loadModule(modules_.c_str(), moduleName());
  ASSERT_GE(module_, kern::MODULE_MIN_VALID) << kern::moduleLastError();
  rdr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "rdrMain"));
  wtr_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(module_, "wtrMain"));
  ASSERT_NE(rdr_, nullptr);
  ASSERT_NE(wtr_, nullptr);
  rdr_(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(&sinkCollect));
  // Counted after the module is loaded, so what loading takes is not held against the test.
  blocks_ = kern::globalBlockCount();
  handles_ = kern::dosOpenHandleCount();
}

// Runs even when an ASSERT in SetUp failed, hence the checks on the entry and the module. The
// counts are compared before the module is freed, as they were taken with it loaded.
void Exl5Test::TearDown() {
  EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
  EXPECT_EQ(kern::dosOpenHandleCount(), handles_) << "files left open";
  if (rdr_) rdr_(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
  if (module_ >= kern::MODULE_MIN_VALID) kern::freeModule(module_);
  ScratchDriveWithWindir::TearDown();
}

// The caller owns the handle; the tests wrap it in OwnedFile.
SizedHandle Exl5Test::newFile(const std::string& name, const B5Bytes& bytes) {
  writeHost(name, bytes);
  return fileFromPath(("D:\\" + name).c_str());
}

std::vector<B5Cell> Exl5Test::read(const B5Book& book, int32_t option, int16_t* result, B5Sheetwide* sheet) {
  return readBytes(book.write(host("book.xls")), option, result, sheet);
}

std::vector<B5Cell> Exl5Test::readBytes(const B5Bytes& bytes, int32_t option, int16_t* result, B5Sheetwide* sheet) {
  writeHost("source.xls", bytes);
  return readFile("source.xls", option, result, sheet);
}

// Without a result pointer any error fails the test; with one the caller judges the code, and the
// cells read before the error are still returned.
std::vector<B5Cell> Exl5Test::readFile(const std::string& name, int32_t option, int16_t* result, B5Sheetwide* sheet) {
  sinkMessages().clear();
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = moduleName();
  job.inputPath = "D:\\" + name;
  job.readerOption = option;
  std::vector<B5Cell> cells;
  job.onBegin = [&](void* block) {
    // A copy of the block as it stands before the first cell is delivered, so later changes to it
    // do not show here.
    if (sheet) std::memcpy(&sheet->begin, block, sizeof sheet->begin);
  };
  job.onItem = [&](int16_t kind, void* p) {
    auto* b = static_cast<CellBlock*>(p);
    EXPECT_EQ(b->kind, kind);
    cells.push_back(cellOf(kind, b));
    // Taken anew at each item, so the state at the last one stands; a source without items leaves
    // both lists untouched.
    if (sheet) {
      sheet->rowBreaks = wordsOf(b->rowBreaks, b->rowBreakCount);
      sheet->colBreaks = wordsOf(b->colBreaks, b->colBreakCount);
    }
  };
  int16_t r = ssRunConversion(job);
  if (result)
    *result = r;
  else
    EXPECT_EQ(r, 0);
  return cells;
}

// Dimensions are one more than the last index: a formula at row 2, column 3 needs 3 rows and 4
// columns. A formula that does not translate gives an empty list.
std::vector<uint16_t> Exl5Test::formulaOf(const B5Bytes& expression, int row, int column) {
  B5Book book;
  book.sheet().records = {b5Dimensions(row + 1, column + 1), b5Formula(row, column, expression)};
  std::vector<B5Cell> cells = read(book);
  EXPECT_EQ(cells.size(), 1u);
  return cells.empty() ? std::vector<uint16_t>{} : cells[0].formula;
}

const std::vector<std::string>& Exl5Test::messages() const { return sinkMessages(); }

// The calls to prepare and each sit at fixed points: prepare changes the block before the option
// is set and writing begins, each changes it after the cell is filled in and before it is written.
// The first error stops the cells and skips WRITE_END.
B5Written Exl5Test::write(const std::vector<B5Cell>& cells, int32_t option,
                          const std::function<void(CellBlock*)>& prepare,
                          const std::function<void(CellBlock*, size_t)>& each, bool expectFailure) {
  sinkMessages().clear();
  OwnedFile out(fileFromPath("D:\\out.xls"));
  void* context = nullptr;
  CellBlock* block = nullptr;
  auto arg = [](void* p) { return reinterpret_cast<intptr_t>(p); };
  int16_t r = wtr_(SS_CMD_OPEN_WRITER, &context, arg(&block), ssFileArg(out.get()));
  if (r == 0) {
    if (prepare) prepare(block);
    int32_t opt = option;
    wtr_(SS_CMD_SET_OPTION, context, arg(block), &opt);
    r = wtr_(SS_CMD_WRITE_BEGIN, context, arg(block), nullptr);
    for (size_t i = 0; i < cells.size() && r == 0; ++i) {
      putCell(cells[i], block);
      if (each) each(block, i);
      r = wtr_(SS_CMD_WRITE_NEXT, context, arg(block), nullptr);
    }
    if (r == 0) r = wtr_(SS_CMD_WRITE_END, context, arg(block), nullptr);
  }
  // Close is called even after a failed open, and is told the first error through status; it must
  // itself answer 0.
  int32_t status = r;
  EXPECT_EQ(wtr_(SS_CMD_CLOSE, context, arg(block), &status), 0);
  B5Written w;
  w.result = r;
  if (expectFailure)
    EXPECT_NE(r, 0);
  else
    EXPECT_EQ(r, 0);
  w.exists = existsHost("out.xls");
  if (w.exists && b5ReadCompound(host("out.xls"), &w.file)) {
    // A compound file without a Book stream leaves the record list empty.
    if (const B5Bytes* book = w.file.stream("Book")) w.book = b5Records(*book);
  } else if (w.exists) {
    // Output that is no compound file is taken as a bare run of records.
    std::string bytes = readHost("out.xls");
    w.book = b5Records(B5Bytes(bytes.begin(), bytes.end()));
  }
  return w;
}

void Exl5Test::installModules(const std::vector<std::string>& modules) {
  for (const char* d : {"prog", "temp", "win", "pc", "out"}) makeHostDir(d);
  for (const std::string& m : modules) linkFile(std::string(KV_BIN_DIR) + "/" + m, host("prog/" + m));
}

int Exl5Test::kvconvert(const std::vector<std::string>& args, std::string* out) const {
  return runKvconvert(KV_KVCONVERT, root_, args, out);
}

// The result starts at the match, not at the start of its line, and is empty when nothing matches.
// On a last line without a newline, substr stops at the end of the text.
std::string Exl5Test::line(const std::string& list, const std::string& what) {
  size_t at = list.find(what);
  return at == std::string::npos ? std::string() : list.substr(at, list.find('\n', at) - at);
}
