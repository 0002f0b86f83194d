// SS_CMD_WRITE_END: the whole "Book" stream in one pass. The globals name
// each worksheet's place in the stream, reckoned beforehand from the sizes
// of what the first worksheet will hold, so no record is written twice:
// the globals, the first worksheet with every cell, fifteen empty ones.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/common/ole.h"
#include "framework/sheet/values.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/common/cell_values.h"
#include "sheets/excel/common/write_sheet.h"
#include "sheets/excel/exl5/writer.h"

namespace {

constexpr uint16_t BIFF5_BUILD = 2412, BIFF5_YEAR = 1993;
constexpr uint16_t BIFF5_CODEPAGE = 1252;
constexpr uint16_t BIFF5_FUNCTION_GROUPS = 14;
constexpr uint16_t BIFF5_WINDOW1[] = {120, 90, 9435, 25365, 0x0038, 0, 0, 1, 600};
constexpr const char* BIFF5_SHEET_NAME = "Sheet";
// A record holds at most this many bytes after its header.
constexpr int BIFF5_RECORD_MAX = 2080;

// What the worksheets take: the BOUNDSHEETs and the EOF after them, the
// fixed records of the first worksheet, an empty worksheet.
constexpr int32_t BIFF5_SHEET_LIST_SIZE = 283;
constexpr int32_t BIFF5_FIRST_SHEET_FIXED = 305;
constexpr int32_t BIFF5_EMPTY_SHEET_SIZE = 125;

constexpr uint16_t SETUP_SCALE = 100, EMPTY_SETUP_SCALE = 1, EMPTY_SETUP_COPIES = 9987;
constexpr double SETUP_HEADER_MARGIN = 0.5;  // inches, header and footer alike

// A column's width: characters in the high byte, a fraction of one in the
// low byte; its XF and options.
constexpr uint16_t COLINFO_FRACTION = 182, COLINFO_LAST = 0x0044;
constexpr uint16_t WINDOW2_SHEET = 0x06B6, WINDOW2_EMPTY_SHEET = 0x00B6;
constexpr uint16_t PANE_ACTIVE = 3;
// A split's place in twips: past the row headings, each column its width
// in characters at this many twips plus a margin; past the column
// headings, each row its height.
constexpr XlsSplitMeasures WRITTEN_SPLIT = {.columnStart = 375,
                                            .character = 105,
                                            .columnMargin = 30,
                                            .defaultWidth = BIFF5_DEFAULT_WIDTH,
                                            .firstRowLimit = 0,
                                            .rowStart = 255,
                                            .rowHeight = 255,
                                            .rowMargin = 0};
// Pane 3, A1 active, one range A1:A1.
constexpr uint8_t BIFF5_SELECTION[] = {3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

// A record's body, field by field; what would pass its size is dropped.
class Body {
 public:
  Body& u8(uint8_t v) {
    if (n_ < sizeof bytes_) bytes_[n_++] = v;
    return *this;
  }
  Body& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
  Body& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
  Body& f64(double v) {
    uint64_t bits = ssBitsOfDouble(v);
    return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
  }
  Body& raw(const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) u8(static_cast<const uint8_t*>(p)[i]);
    return *this;
  }
  const uint8_t* data() const { return bytes_; }
  uint16_t size() const { return n_; }

 private:
  uint8_t bytes_[256];
  uint16_t n_ = 0;
};

void put(Biff5WriterContext* c, uint16_t number, const Body& b = Body()) {
  xlsPutRecord(c, number, b.data(), b.size());
}

void bof(Biff5WriterContext* c, uint16_t type) {
  put(c, BIFF5_BOF, Body().u16(BIFF5_VERSION).u16(type).u16(BIFF5_BUILD).u16(BIFF5_YEAR));
}

struct ColumnRun {
  uint16_t first, last, characters;
};

// What the first worksheet holds besides its fixed records and its cells.
struct SheetPlan {
  uint16_t rows = 0, columns = 0;   // DIMENSIONS: one past the last
  std::vector<ColumnRun> runs;      // COLINFO
  std::vector<uint16_t> rowBreaks;  // each less 1, as written
  std::vector<uint16_t> columnBreaks;
  int rowEntries = 0;
  int32_t noteBytes = 0;
  bool split = false;
};

std::vector<uint16_t> breaks(uint16_t list, int16_t count, int32_t limit) {
  std::vector<uint16_t> out;
  if (!list || count <= 0) return out;
  MemLock words(list);
  if (!words) return out;
  int stored = std::min<int>(count, memSize(list) / 2);
  const auto* p = words.as<const uint8_t>();
  for (int i = 0; i < stored && out.size() < (BIFF5_RECORD_MAX - 2) / 2; ++i) {
    uint16_t at = le16(p + 2 * static_cast<size_t>(i));
    if (at >= 1 && at <= limit) out.push_back(static_cast<uint16_t>(at - 1));
  }
  return out;
}

int16_t widthOf(const CellBlock* b, int column) { return b->colWidths[column]; }

SheetPlan planSheet(const Biff5WriterContext* c, const CellBlock* b) {
  SheetPlan p;
  p.rows = static_cast<uint16_t>(std::clamp<int>(b->rows, 0, XLS_LAST_ROW + 1));
  p.columns = static_cast<uint16_t>(std::clamp<int>(b->columns, 0, XLS_LAST_COLUMN + 1));
  for (int col = 0; col < p.columns;) {
    int16_t width = widthOf(b, col);
    int last = col;
    while (last + 1 < p.columns && widthOf(b, last + 1) == width) ++last;
    if (width > 0)
      p.runs.push_back({static_cast<uint16_t>(col), static_cast<uint16_t>(last),
                        static_cast<uint16_t>(std::min<int>(width, UINT8_MAX))});
    col = last + 1;
  }
  p.rowBreaks = breaks(b->rowBreaks, b->rowBreakCount, XLS_LAST_ROW + 1);
  p.columnBreaks = breaks(b->colBreaks, b->colBreakCount, XLS_LAST_COLUMN + 1);
  for (int row = 0; row <= XLS_LAST_ROW; ++row) {
    XlsRowEntry e;
    if (xlsRowTableFind(c->rowTables, row, &e)) ++p.rowEntries;
  }
  XlsTableView notes(c->notes);
  for (size_t at = 0; at + 5 <= notes.size(); at += 5 + notes.data()[at + 4])
    p.noteBytes += XLS_RECORD_HEADER + 6 + notes.data()[at + 4];
  p.split = b->splitRow > 0 || b->splitColumn > 0;
  return p;
}

// The bytes of the first worksheet beyond its fixed records.
int32_t variableSize(const SheetPlan& p, int32_t cells) {
  auto list = [](const std::vector<uint16_t>& v) {
    return v.empty() ? 0 : XLS_RECORD_HEADER + 2 + 2 * int32_t(v.size());
  };
  return p.rowEntries * (XLS_RECORD_HEADER + 16) + p.noteBytes + list(p.rowBreaks) + list(p.columnBreaks) +
         (p.split ? XLS_RECORD_HEADER + 10 : 0) + int32_t(p.runs.size()) * (XLS_RECORD_HEADER + 12) + cells;
}

// The worksheets' places follow from where their list starts: the first
// just past the list, the second past the first, and so on.
void globals(Biff5WriterContext* c, int32_t firstSheetVariable) {
  bof(c, BIFF_BOF_GLOBALS);
  put(c, BIFF_INTERFACEHDR);
  put(c, BIFF_MMS, Body().u16(0));
  put(c, BIFF_TOOLBARHDR);
  put(c, BIFF_TOOLBAREND);
  put(c, BIFF_INTERFACEEND);
  put(c, BIFF_CODEPAGE, Body().u16(BIFF5_CODEPAGE));
  put(c, BIFF_FNGROUPCOUNT, Body().u16(BIFF5_FUNCTION_GROUPS));
  put(c, BIFF_WINDOWPROTECT, Body().u16(0));
  Body window;
  for (uint16_t w : BIFF5_WINDOW1) window.u16(w);
  put(c, BIFF_WINDOW1, window);
  put(c, BIFF_DATEMODE, Body().u16(c->date1904 ? 1 : 0));
  put(c, BIFF_BOOKBOOL, Body().u16(0));
  biff5PutFormatRecords(c);
  int32_t start = c->output.streamBytes + BIFF5_SHEET_LIST_SIZE;
  for (int i = 0; i < BIFF5_WRITTEN_SHEETS; ++i) {
    std::string name = BIFF5_SHEET_NAME + std::to_string(i + 1);
    put(c, BIFF_BOUNDSHEET,
        Body()
            .u32(static_cast<uint32_t>(start))
            .u16(0)
            .u8(static_cast<uint8_t>(name.size()))
            .raw(name.data(), name.size()));
    start += i == 0 ? BIFF5_FIRST_SHEET_FIXED + firstSheetVariable : BIFF5_EMPTY_SHEET_SIZE;
  }
  put(c, BIFF_EOF);
}

void pageBreaks(Biff5WriterContext* c, uint16_t number, const std::vector<uint16_t>& list) {
  if (list.empty()) return;
  std::vector<uint8_t> body(2 + 2 * list.size());
  putLe16(body.data(), static_cast<uint16_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) putLe16(body.data() + 2 + 2 * i, list[i]);
  xlsPutRecord(c, number, body.data(), static_cast<uint16_t>(body.size()));
}

// The temporary cell stream, whole: a read that fails, or finds less than
// was written, fails the conversion.
void copyCells(Biff5WriterContext* c, int32_t size) {
  if (ResultCode r = fileSeek(c->cellStream, 0, FILE_SEEK_START)) ssThrow(r);
  uint8_t part[XLS_OUTPUT_SIZE];
  for (int32_t copied = 0; copied < size;) {
    int32_t want = std::min<int32_t>(sizeof part, size - copied);
    int32_t got = fileReadLong(c->cellStream, part, want);
    if (got != want) ssThrow(got < 0 ? static_cast<ResultCode>(got) : ERR_IO);
    xlsPutBytes(c, part, static_cast<int>(got));
    copied += got;
  }
}

void notes(Biff5WriterContext* c) {
  XlsTableView notes(c->notes);
  const uint8_t* p = notes.data();
  for (size_t at = 0; at + 5 <= notes.size(); at += 5 + p[at + 4]) {
    uint8_t n = p[at + 4];
    put(c, BIFF_NOTE, Body().raw(p + at, 4).u16(n).raw(p + at + 5, n));
  }
}

uint16_t clampWord(int32_t v, int32_t most) { return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, most)); }

void window(Biff5WriterContext* c, CellBlock* b, bool split) {
  if (!split) b->topRow = b->leftColumn = 0;
  uint16_t top = clampWord(b->topRow, XLS_LAST_ROW), left = clampWord(b->leftColumn, XLS_LAST_COLUMN);
  put(c, BIFF_WINDOW2,
      Body().u16(b->frozen ? WINDOW2_SHEET | BIFF_WINDOW2_FROZEN : WINDOW2_SHEET).u16(top).u16(left).u32(0));
  if (!split) return;
  Body pane;
  if (b->frozen) {
    int32_t across = std::max<int>(b->splitColumn, 0), down = std::max<int>(b->splitRow, 0);
    pane.u16(clampWord(across, XLS_LAST_COLUMN)).u16(clampWord(down, XLS_LAST_ROW));
    pane.u16(clampWord(down + top, XLS_LAST_ROW)).u16(clampWord(across + left, XLS_LAST_COLUMN));
  } else {
    pane.u16(clampWord(xlsSplitAcross(b, WRITTEN_SPLIT), UINT16_MAX))
        .u16(clampWord(xlsSplitDown(b, c->rowTables, WRITTEN_SPLIT), UINT16_MAX));
    pane.u16(clampWord(b->splitRow, XLS_LAST_ROW)).u16(clampWord(b->splitColumn, XLS_LAST_COLUMN));
  }
  put(c, BIFF_PANE, pane.u16(PANE_ACTIVE));
}

void firstSheet(Biff5WriterContext* c, CellBlock* b, const SheetPlan& p, int32_t cells) {
  bof(c, BIFF_BOF_WORKSHEET);
  put(c, BIFF_ITERATION, Body().u16(1));
  put(c, BIFF_PRINTHEADERS, Body().u16((b->printOptions & SS_PRINT_HEADINGS) ? 1 : 0));
  put(c, BIFF_PRINTGRIDLINES, Body().u16((b->printOptions & SS_PRINT_GRIDLINES) ? 1 : 0));
  put(c, BIFF_GRIDSET, Body().u16(1));
  pageBreaks(c, BIFF_HORIZONTALPAGEBREAKS, p.rowBreaks);
  pageBreaks(c, BIFF_VERTICALPAGEBREAKS, p.columnBreaks);
  xlsPutMargins(c, b);
  uint8_t printRecord[XLS_MAC_PRINT_RECORD];
  xlsPageDefaults(b->pageHeight, b->pageWidth, printRecord);
  put(c, BIFF_PLS, Body().u16(BIFF_PLS_MACINTOSH).raw(printRecord, sizeof printRecord));
  put(c, BIFF_SETUP,
      Body()
          .u16(xlsSetupPaper(b->pageHeight, b->pageWidth))
          .u16(SETUP_SCALE)
          .u16(1)
          .u16(1)
          .u16(1)
          .u16(b->pageWidth < b->pageHeight ? BIFF_SETUP_PORTRAIT : 0)
          .u16(0)
          .u16(0)
          .f64(SETUP_HEADER_MARGIN)
          .f64(SETUP_HEADER_MARGIN)
          .u16(1));
  put(c, BIFF_BUILTINFMTCOUNT, Body().u16(static_cast<uint16_t>(c->formatCount)));
  for (const ColumnRun& r : p.runs)
    put(c, BIFF_COLINFO,
        Body()
            .u16(r.first)
            .u16(r.last)
            .u16(static_cast<uint16_t>(r.characters << 8 | COLINFO_FRACTION))
            .u16(XLS_DEFAULT_CELL_XF)
            .u16(0)
            .u16(COLINFO_LAST));
  put(c, BIFF_DIMENSIONS, Body().u16(0).u16(p.rows).u16(0).u16(p.columns).u16(0));
  xlsPutRows(c, c->rowTables);
  copyCells(c, cells);
  notes(c);
  window(c, b, p.split);
  put(c, BIFF_SELECTION, Body().raw(BIFF5_SELECTION, sizeof BIFF5_SELECTION));
  put(c, BIFF_EOF);
}

void emptySheet(Biff5WriterContext* c, uint16_t paper) {
  bof(c, BIFF_BOF_WORKSHEET);
  put(c, BIFF_ITERATION, Body().u16(1));
  put(c, BIFF_PRINTHEADERS, Body().u16(0));
  put(c, BIFF_PRINTGRIDLINES, Body().u16(1));
  put(c, BIFF_GRIDSET, Body().u16(0));
  put(c, BIFF_SETUP,
      Body()
          .u16(paper)
          .u16(EMPTY_SETUP_SCALE)
          .u16(1)
          .u16(1)
          .u16(1)
          .u16(BIFF_SETUP_NO_PRINTER)
          .u16(0)
          .u16(0)
          .f64(SETUP_HEADER_MARGIN)
          .f64(SETUP_HEADER_MARGIN)
          .u16(EMPTY_SETUP_COPIES));
  put(c, BIFF_DIMENSIONS, Body().u16(0).u16(0).u16(0).u16(1).u16(0));
  put(c, BIFF_WINDOW2, Body().u16(WINDOW2_EMPTY_SHEET).u32(0).u32(0));
  put(c, BIFF_SELECTION, Body().raw(BIFF5_SELECTION, sizeof BIFF5_SELECTION));
  put(c, BIFF_EOF);
}

}  // namespace

int16_t biff5WriteEnd(Biff5WriterContext* c, CellBlock* b) {
  // The cells' buffer into the cell stream; from here on bytes go into
  // "Book".
  xlsSetTarget(c, 0);
  c->output.streamBytes = 0;
  int32_t cells = fileSize(c->cellStream);
  if (cells < 0) ssThrow(ERR_IO);
  SheetPlan plan = planSheet(c, b);
  int32_t variable = variableSize(plan, cells);

  globals(c, variable);
  int32_t sheetStart = c->output.streamBytes;
  firstSheet(c, b, plan, cells);
  // The places the globals gave hold only if the worksheet took what was
  // reckoned for it.
  if (c->output.streamBytes - sheetStart != BIFF5_FIRST_SHEET_FIXED + variable) ssThrow(ERR_IO);
  uint16_t paper = xlsSetupPaper(b->pageHeight, b->pageWidth);
  for (int i = 1; i < BIFF5_WRITTEN_SHEETS; ++i) emptySheet(c, paper);
  xlsSetTarget(c, 0);
  if (ResultCode r = fileLastError(c->file)) ssThrow(r);
  if (ResultCode r = biff5ReleaseWorkbook(c)) ssThrow(r);
  return 0;
}
