// The formatting reader: the .FM3 beside the sheet (row formats with
// attributes, colours and borders), and the format runs and style data of
// the .WK3 itself (number formats, fonts and sizes), kept at READ_BEGIN
// and looked up for every cell.
#include <algorithm>
#include <cstring>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "platform/bytes/bytes.h"
#include "sheets/lotus/common/cells.h"
#include "sheets/lotus/lotw3/lotw3.h"

namespace {

constexpr const char* FORMATTING_LOST = "Warning: Formating lost or Macintosh file\r";

// The font size (twips) of each size code of a format entry.
constexpr int16_t SIZE_CODES[16] = {200, 120, 140, 160, 180, 200, 240, 280, 320, 360, 400, 480, 720, 960, 1200, 1440};

constexpr uint8_t B0_BOLD = 0x08, B0_ITALIC = 0x10, B0_UNDERLINE = 0x60;
// An entry with all five of these bits set, followed by three FF bytes, stands for one of the
// named formats; its low three bits say which.
constexpr uint8_t B0_NAMED = 0xF8;
constexpr uint8_t B2_SHADED = 0x18;
constexpr uint8_t C1_BOLD = 0x40, C1_ITALIC = 0x80;
constexpr uint8_t C3_LEFT = 0x01, C3_RIGHT = 0x10, C3_STYLE = 0x40, C3_REPEATED = 0x80;
constexpr int STYLE_SHIFT = 14;
// The style number takes ten bits of the entry, from bit 14 up to bit 23.
constexpr uint32_t STYLE_MASK = 0x3FF;

enum : uint16_t { STYLE_4000 = 4000, STYLE_4010 = 4010, STYLE_4050 = 4050, STYLE_FONT = 4060 };
constexpr uint16_t STYLE_NAMED = 0x5000;
constexpr uint16_t STYLE_NUMBER = 0x0FFF;
constexpr int FONT_NAME = 8;
constexpr size_t FONT_NAME_MAX = 127;  // what the source font table keeps

bool readCompanionRecord(Lotw3Context* c) {
  // Reads one record: opcode and length, two bytes each with the low byte first, then the body.
  // False means the file has no further whole record.
  LotusInput<WK3_BUFFER>& in = c->companionInput;
  // The header pass stops at the end of the file, whatever record it is in.
  if (in.delivered + 4 > c->companionSize) return false;
  uint8_t head[4];
  lotReadBytes(LOTW3_HOOKS, c, head, 4);
  uint16_t length = le16(head + 2);
  // The head is already counted in delivered, so the difference is what is left for the body. The
  // check above ensures that it cannot wrap.
  if (length > c->companionSize - in.delivered) return false;
  c->opcode = le16(head);
  c->length = std::min<uint16_t>(length, WK3_BODY);
  lotReadBytes(LOTW3_HOOKS, c, c->body, c->length);
  // Only WK3_BODY bytes are kept. The rest is read and dropped, so the next call starts at a
  // record head.
  for (uint16_t rest = static_cast<uint16_t>(length - c->length); rest; --rest) wk3ReadByte(c);
  return true;
}

// Reads the .FM3's records up to its end record: true when it gave row
// formats.
bool headerPass(Lotw3Context* c) {
  Wk3Tables& t = *c->tables;
  // Row records do not name their sheet. They belong to the sheet of the latest FM3_SHEET record,
  // or to sheet 0 before the first.
  uint16_t sheet = 0;
  bool rows = false;
  while (readCompanionRecord(c)) {
    switch (c->opcode) {
      case FM3_END: return rows;
      case FM3_HEADER:
        if (c->length < 2 || le16(c->body) != FM3_VERSION) {
          // Not a formatting file of this kind: the sheet goes without it.
          ssSendText(ssMessageSink(), FORMATTING_LOST);
          return false;
        }
        break;
      case FM3_NAMED_FORMATS:
        if (c->length >= sizeof t.namedFormats) std::memcpy(t.namedFormats, c->body, sizeof t.namedFormats);
        break;
      case FM3_SHEET:
        if (c->length >= 2) sheet = le16(c->body);
        break;
      case FM3_ROW_FORMAT:
        if (c->length >= 4 && sheet < WK3_SHEETS) {
          // All runs share one array. The row keeps an offset and not a pointer, since the array
          // may move as it grows. The four leading bytes hold the row number and the height and
          // are not part of the runs.
          t.fm3Rows.push_back({wk3RowKey(sheet, le16(c->body)), static_cast<uint32_t>(t.fm3Runs.size()),
                               static_cast<uint16_t>(c->length - 4), c->body[2]});
          t.fm3Runs.insert(t.fm3Runs.end(), c->body + 4, c->body + c->length);
          rows = true;
        }
        break;
      default: break;
    }
  }
  // The file ends before its end record: the sheet is whole, the formats
  // of the rows past the cut are not, and the user is told so, as for a
  // companion that is not one at all.
  ssSendText(ssMessageSink(), FORMATTING_LOST);
  return rows;
}

// Opens the .FM3 beside the source, when there is one.
void openCompanion(Lotw3Context* c) {
  // When the companion cannot be named or opened, c->companion stays empty, which wk3CellFormat
  // later reports as lost formatting.
  SizedHandle f = wk3NewCompanion(c);
  if (!f) return;
  if (fileOpen(f, FILE_OPEN_READ) != 0) {
    memFree(f);
    return;
  }
  c->companion = f;
}

void decodeFm3(const Lotw3Context* c, const uint8_t* run, CellBlock* block) {
  uint8_t b[4];
  // Worked on as a copy, so a named format can replace the entry without changing the stored run.
  std::memcpy(b, run, 4);
  if ((b[0] & B0_NAMED) == B0_NAMED && b[1] == 0xFF && b[2] == 0xFF && b[3] == 0xFF)
    std::memcpy(b, c->tables->namedFormats[b[0] & 7], 4);
  int16_t style = 0;
  if (b[0] & B0_BOLD) style |= SS_STYLE_BOLD;
  if (b[0] & B0_ITALIC) style |= SS_STYLE_ITALIC;
  if (b[0] & B0_UNDERLINE) style |= SS_STYLE_UNDERLINE;
  block->style = style;
  block->color = FM3_COLORS[b[1] & 7];
  block->shading = (b[2] & B2_SHADED) ? 1 : 0;
  // Each border has two bits of the last byte, left in the lowest pair. For 1B that gives left 3,
  // right 2, top 1 and bottom 0.
  block->borderLeft = FM3_BORDERS[b[3] & 3];
  block->borderRight = FM3_BORDERS[(b[3] >> 2) & 3];
  block->borderTop = FM3_BORDERS[(b[3] >> 4) & 3];
  block->borderBottom = FM3_BORDERS[(b[3] >> 6) & 3];
}

bool byKey(const Wk3Tables::Fm3Row& a, const Wk3Tables::Fm3Row& b) { return a.key < b.key; }

void companionFormat(const Lotw3Context* c, CellBlock* block, uint32_t key) {
  const Wk3Tables& t = *c->tables;
  // A row can have several records. They are applied in file order, so where two cover the column,
  // the later one holds.
  auto [first, last] = std::equal_range(t.fm3Rows.begin(), t.fm3Rows.end(), Wk3Tables::Fm3Row{key, 0, 0, 0}, byKey);
  for (auto row = first; row != last; ++row) {
    block->rowHeight = static_cast<int16_t>(row->height * 20);
    const uint8_t* runs = t.fm3Runs.data() + row->at;
    int covered = 0;
    for (size_t at = 0; at + FM3_RUN <= row->length; at += FM3_RUN) {
      // The byte after the four format bytes is the number of columns less one. Counts of 2 and 0
      // cover columns 0 to 2 and then column 3. A column past the last run keeps the block as it
      // was.
      covered += runs[at + 4] + 1;
      if (covered > c->cell.column) {
        decodeFm3(c, runs + at, block);
        break;
      }
    }
  }
}

// A format entry of the .WK3: the style it names, or 0.
int decodeEntry(const Lotw3Context* c, uint32_t entry, CellBlock* block) {
  uint8_t c0 = entry & 0xFF, c1 = (entry >> 8) & 0xFF, c2 = (entry >> 16) & 0xFF, c3 = entry >> 24;
  block->locked = (c0 & LOT_FORMAT_PROTECTED) ? 1 : 0;
  FormatAndDecimals f = ssFormatFromLotus(c0 & 0x7F);
  block->format = f.format <= SS_FORMAT_TIME_D9 ? f.format : int16_t{SS_FORMAT_GENERAL};
  block->decimals = f.decimals;
  // Here the entry's upper bits hold a style number, so font, size and alignment are not read from
  // them. For 40014000 the number is 5.
  if (c3 & C3_STYLE) return static_cast<int>((entry >> STYLE_SHIFT) & STYLE_MASK);
  // Bold and italic from the .FM3 take precedence, so they are set from the sheet only when no
  // companion formats are in use.
  if (c->companionState != WK3_COMPANION_CELLS) {
    int16_t style = 0;
    if (c1 & C1_BOLD) style |= SS_STYLE_BOLD;
    if (c1 & C1_ITALIC) style |= SS_STYLE_ITALIC;
    block->style = style;
  }
  block->font = static_cast<int16_t>(c2 & 0x0F);
  // The upper four bits are the size code: C6 hex, for example, has code 12 and gives 720 twips,
  // with font 6.
  block->fontSize = SIZE_CODES[c2 >> 4];
  bool left = c3 & C3_LEFT, right = c3 & C3_RIGHT;
  if (left && right)
    block->alignment = SS_ALIGN_CENTER;
  else if (left)
    block->alignment = SS_ALIGN_LEFT;
  else if (right)
    block->alignment = SS_ALIGN_RIGHT;
  return 0;
}

}  // namespace

// Must run before cells are formatted, since it sets the state they are looked up by. The
// companion stays open even if it is too small or gives no rows, so c->companion alone does not
// mean that formats are available.
void wk3ReadCompanion(Lotw3Context* c) {
  c->formattingLost = 0;
  c->companionState = WK3_COMPANION_NONE;
  openCompanion(c);
  if (!c->companion) return;
  int32_t size = fileSize(c->companion);
  if (size < FM3_MIN_SIZE) return;
  c->companionSize = std::min(static_cast<uint32_t>(size), FM3_MAX_READ);
  c->companionState = WK3_COMPANION_READING;
  c->companionInput.seek(c->companion, 0);
  c->companionState = headerPass(c) ? WK3_COMPANION_CELLS : WK3_COMPANION_NONE;
  std::vector<Wk3Tables::Fm3Row>& rows = c->tables->fm3Rows;
  if (c->companionState == WK3_COMPANION_CELLS) {
    // The lookup needs the rows sorted by key. A stable sort keeps records of the same row in file
    // order, which decides the one that holds.
    std::stable_sort(rows.begin(), rows.end(), byKey);
  } else {
    // Drops rows gathered before the companion was turned down, so none of them is used by half.
    rows = {};
    c->tables->fm3Runs = {};
  }
}

// Unpacks the runs of a row to one entry per column, so a cell's format is found by index.
void wk3KeepFormatRuns(Lotw3Context* c) {
  if (c->length < WK3_ADDRESS || c->body[1] != 0) return;
  std::vector<uint32_t> cells;
  cells.reserve(WK3_COLUMNS);
  int at = WK3_ADDRESS;
  while (at + 4 <= c->length && cells.size() < WK3_COLUMNS) {
    uint32_t entry = le32(c->body + at);
    at += 4;
    size_t copies = 1;
    // A repeated entry is followed by its number of copies less one, so a byte of 2 gives three
    // columns. If that byte is cut off, the entry is dropped.
    if (entry >> 24 & C3_REPEATED) {
      if (at >= c->length) break;
      copies = c->body[at++] + 1u;
    }
    // Keeps a long run from going past the last column and the subtraction from wrapping.
    copies = std::min(copies, WK3_COLUMNS - cells.size());
    cells.insert(cells.end(), copies, entry);
  }
  // A row may have several records. They stay in the order read, and wk3CellFormat tries them in
  // turn.
  c->tables->formatRows[wk3RowKey(c->body[0], le16(c->body + 2))].push_back(std::move(cells));
}

void wk3KeepStyle(Lotw3Context* c, CellBlock* block) {
  if (c->length < 2) return;
  const uint8_t* b = c->body;
  // Brings three record layouts to one set of seven words for wk3ApplyStyle. Word 0 identifies the
  // style. In a named style words 1 to 4 are borders and word 6 leads to another style; otherwise
  // word 2 gives the size and word 5 the attribute bits.
  std::array<uint16_t, 7> w{};
  switch (le16(b)) {
    case STYLE_4000:
      if (c->length < 14) return;
      w = {le16(b + 2), b[7], le16(b + 8), b[10], b[11], le16(b + 12), 0};
      break;
    case STYLE_4010:
      if (c->length < 10) return;
      w = {0, le16(b + 2), b[6], b[7], le16(b + 8), 0, 0};
      break;
    case STYLE_4050:
      if (c->length < 18) return;
      w = {le16(b + 2), le16(b + 6), le16(b + 8), le16(b + 10), le16(b + 12), le16(b + 14), le16(b + 16)};
      break;
    case STYLE_FONT: {
      // At least one byte of the name must be present.
      if (c->length <= FONT_NAME) return;
      // The name ends at its NUL or with the record.
      char name[FONT_NAME_MAX + 1] = {};
      size_t n =
          strnlen(reinterpret_cast<const char*>(b + FONT_NAME), std::min<size_t>(c->length - FONT_NAME, FONT_NAME_MAX));
      std::memcpy(name, b + FONT_NAME, n);
      ssAddSourceFont(block, b[2], name);
      return;
    }
    default: return;
  }
  c->tables->styles.push_back(w);
}

// Resets the block first, so nothing of an earlier cell shows through, then applies the .FM3 and
// after it the sheet's own entry. The result is the style number for wk3ApplyStyle, or 0.
int wk3CellFormat(Lotw3Context* c, CellBlock* block) {
  block->style = 0;
  block->decimals = 0;
  block->format = SS_FORMAT_NONE;
  block->alignment = SS_ALIGN_LEFT;
  block->locked = 0;
  block->font = 0;
  block->fontSize = LOT_SOURCE_FONT_SIZE;
  block->color = 0;
  block->borderLeft = block->borderRight = block->borderTop = block->borderBottom = 0;
  block->shading = 0;
  block->rowHeight = 0;
  if (!c->companion) {
    ssSendText(ssMessageSink(), FORMATTING_LOST);
    // Makes wk3ApplyStyle leave the cell alone from now on.
    c->formattingLost = 1;
  }
  uint32_t key = wk3RowKey(c->cell.sheet, c->cell.row);
  if (c->companionState == WK3_COMPANION_CELLS) companionFormat(c, block, key);
  int style = 0;
  auto found = c->tables->formatRows.find(key);
  if (found != c->tables->formatRows.end()) {
    for (const std::vector<uint32_t>& cells : found->second) {
      // This record stops short of the column, so the next one is tried. The first that reaches it
      // decides.
      if (c->cell.column >= cells.size()) {
        if (c->companionState != WK3_COMPANION_CELLS) block->style = 0;
        block->fontSize = LOT_SOURCE_FONT_SIZE;
        block->alignment = SS_ALIGN_LEFT;
        continue;
      }
      style = decodeEntry(c, cells[c->cell.column], block);
      break;
    }
  }
  if (block->format == SS_FORMAT_NONE) block->format = SS_FORMAT_GENERAL;
  return style;
}

void wk3ApplyStyle(Lotw3Context* c, CellBlock* block, int n) {
  if (c->formattingLost) return;
  bool fm3 = c->companionState == WK3_COMPANION_CELLS;
  const auto& styles = c->tables->styles;
  for (const auto& w : styles) {
    if (!(w[0] & STYLE_NAMED) || (w[0] & STYLE_NUMBER) != n) continue;
    if (!fm3) {
      if (w[1]) block->borderTop = 1;
      if (w[2]) block->borderLeft = 1;
      if (w[3]) block->borderBottom = 1;
      if (w[4]) block->borderRight = 1;
    }
    // Without a link n stays as it is, and the second pass looks for the same number.
    if (w[6] > 0) n = w[6];
    break;
  }
  for (const auto& w : styles) {
    // Compares the whole word, so a record with one of the STYLE_NAMED bits does not match a plain
    // number.
    if (w[0] != n) continue;
    // The size is in 1/32 of a point and becomes twips: 384 gives 12 points, or 240. The division
    // comes first and drops fractions of a point.
    block->fontSize = static_cast<int16_t>(w[2] / 32 * 20);
    if (!fm3) {
      uint16_t f = w[5];
      int16_t style = 0;
      if (f & 0x001) style |= SS_STYLE_BOLD;
      if (f & 0x002) style |= SS_STYLE_ITALIC;
      if (f & 0x184) style |= SS_STYLE_UNDERLINE;
      if (f & 0x008) style |= SS_STYLE_OUTLINE;
      if (f & 0x010) style |= SS_STYLE_SHADOW;
      block->style = style;
      // The first alignment bit set holds.
      static constexpr struct {
        uint16_t bit;
        int16_t alignment;
      } ALIGNMENTS[] = {
          {0x0800, SS_ALIGN_LEFT}, {0x1000, SS_ALIGN_RIGHT}, {0x2000, SS_ALIGN_CENTER}, {0x4000, SS_ALIGN_LEFT}};
      for (const auto& a : ALIGNMENTS) {
        if (f & a.bit) {
          block->alignment = a.alignment;
          break;
        }
      }
    }
    break;
  }
}
