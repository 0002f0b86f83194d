// Open and close: the front part of a document (header, rulers, style
// sheet, document records), the zone table and the walks that measure the
// zones, the headers and footers and the column layout.
#include <algorithm>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/clw1r/clw1r.h"

// Reads the front part of a document into the single global state, emits its page setup, fonts and
// styles on the way, and measures the zones that follow. The front part has no directory: each
// step starts where the one before left the shared reader, so the steps must run in file order and
// use up their bytes exactly. Lengths in the front part are checked against the rest of the file
// and raise ERR_DAMAGED when they do not fit, while the zone walks stop at the end of the file
// instead. Opening ends with the reader back at the first zone, ready for the zones to be read in
// earnest.
ClwDocument clw1;

// Depends on the version already being stored; any value but 1 selects the second layout.
const ClwVersionLayout& clw1Layout() { return clw1.state.version == 1 ? CLW1_LAYOUT_V1 : CLW1_LAYOUT_V2; }

// The room left is measured from the main reader's position, not from that of a copy, so the
// length word must have been read through the main reader. A value too large for int32_t cannot
// pass, since the file size is itself an int32_t.
int32_t clw1BoundedLength(uint32_t length) {
  const ClwState& s = clw1.state;
  int64_t left = static_cast<int64_t>(s.fileSize) - s.reader.position;
  if (left < 0 || length > static_cast<uint64_t>(left)) rdrThrow(ERR_DAMAGED);
  return static_cast<int32_t>(length);
}

void clw1ReadFontNames(ClwByteReader* r) {
  clw1ReadLong(r);  // the block's length, which the records need not fill
  int32_t count = clw1ReadWord(r);
  clw1SkipBytes(r, CLW1_RULER_TABLE_SKIP);
  // The count alone is not enough to end the loop, because reads past the end of the file still
  // succeed and advance the position.
  for (int32_t i = 0; i < count && r->position < clw1.state.fileSize; ++i) {
    uint8_t record[CLW1_FONT_RECORD_SIZE];
    clw1ReadBytes(r, record, sizeof record);
    char name[256];
    const uint8_t* pascal = record + CLW1_FONT_NAME_AT;
    size_t length = std::min<size_t>(pascal[0], sizeof record - CLW1_FONT_NAME_AT - 1);
    std::memcpy(name, pascal + 1, length);
    name[length] = 0;
    // File font numbers are raised by one because id 0 is taken by the Geneva definition that
    // clw1Open emits. emitStyle adds the same one, and the two must stay in step.
    recEmitFontDef(static_cast<int16_t>(be16(record) + 1), name);
  }
}

// Steps over length-prefixed blocks from a zone's tag to the next zone. The reader must stand on
// the tag, which is skipped first so that it is not taken for the next zone's. Each pass consumes
// at least the four bytes of the length, so zero lengths cannot stall it.
void clw1WalkBlocks(ClwByteReader* r, bool fontNames) {
  const int32_t size = clw1.state.fileSize;
  clw1SkipBytes(r, sizeof CLW1_ZONE_TAG);
  while (r->position < size) {
    uint32_t v = clw1ReadLong(r);
    if (r->position == size) break;
    if (v == CLW1_TAG_DSET) {
      // The tag was read where a length was expected; going back four bytes leaves the reader at
      // the start of the next zone.
      clw1ReaderSeek(r, r->position - 4);
      break;
    }
    if (fontNames && v == CLW1_TAG_FNTM) {
      clw1ReadFontNames(r);
      continue;
    }
    // Added in 64 bits, since a length near the top of the 32-bit range would overflow the
    // position. A block that runs past the end finishes the walk there without an error.
    if (static_cast<int64_t>(r->position) + v > size) {
      clw1ReaderSeek(r, size);
      break;
    }
    clw1SkipBytes(r, static_cast<int32_t>(v));
  }
}

namespace {

ClwState& st() { return clw1.state; }

// n bytes of the reader, which must lie inside the file.
std::vector<uint8_t> readBlock(int64_t n) {
  // Checked before the allocation, so a damaged count cannot ask for a huge block. The 64-bit
  // argument lets callers pass a product of count and record size without overflow.
  if (n < 0 || n > st().fileSize - st().reader.position) rdrThrow(ERR_DAMAGED);
  std::vector<uint8_t> block(static_cast<size_t>(n));
  clw1ReadBytes(&st().reader, block.data(), static_cast<int32_t>(n));
  return block;
}

void skipLengthBlock(ClwByteReader* r) { clw1SkipBytes(r, clw1BoundedLength(clw1ReadLong(r))); }

// Offsets count from byte 8 of the file, where the reader starts. Measures are in points and go
// out as twips: a page 612 points wide is emitted as 12240. Only version 2 keeps its columns here;
// version 1 has them in the first document record.
void readDocumentHeader() {
  ClwState& s = st();
  std::vector<uint8_t> h = readBlock(clw1Layout().headerSize);
  auto word = [&](int at) { return static_cast<int16_t>(be16(h.data() + at)); };
  s.mainZone = static_cast<int32_t>(be32(h.data() + clw1Layout().mainZoneAt));
  s.fieldFormat = h[static_cast<size_t>(clw1Layout().fieldFormatAt)];
  if (s.version == 2) {
    s.columnCount = word(CLW1_HDR_COLUMNS_V2);
    for (int i = 0; i < CLW1_MAX_COLUMNS_V2; ++i) {
      s.columnWidths[i] = word(CLW1_HDR_WIDTHS_V2 + 2 * i);
      s.columnGaps[i] = word(CLW1_HDR_GAPS_V2 + 2 * i);
    }
  }
  recEmit(EMIT_PAGE_HEIGHT, word(CLW1_HDR_PAGE_HEIGHT) * CLW1_POINT);
  recEmit(EMIT_PAGE_WIDTH, word(CLW1_HDR_PAGE_WIDTH) * CLW1_POINT);
  recEmit(EMIT_MARGIN_TOP, word(CLW1_HDR_MARGIN_TOP) * CLW1_POINT);
  recEmit(EMIT_MARGIN_BOTTOM, word(CLW1_HDR_MARGIN_BOTTOM) * CLW1_POINT);
  recEmit(EMIT_MARGIN_LEFT, word(CLW1_HDR_MARGIN_LEFT) * CLW1_POINT);
  recEmit(EMIT_MARGIN_RIGHT, word(CLW1_HDR_MARGIN_RIGHT) * CLW1_POINT);
  recEmit(EMIT_PAGE_WORD7, 0);
  // Page width less both side margins: 612 - 72 - 72 points gives 9360 twips. emitColumns divides
  // this for version 1.
  s.textWidth = (word(CLW1_HDR_PAGE_WIDTH) - word(CLW1_HDR_MARGIN_RIGHT) - word(CLW1_HDR_MARGIN_LEFT)) * CLW1_POINT;
  clw1.recordCount = word(CLW1_HDR_RECORD_COUNT);
}

void readRulerTable() {
  ClwByteReader* r = &st().reader;
  clw1ReadLong(r);
  int32_t count = clw1ReadWord(r);
  clw1SkipBytes(r, CLW1_RULER_TABLE_SKIP);
  clw1.rulers = readBlock(static_cast<int64_t>(count) * clw1Layout().rulerSize);
  clw1.rulerCount = count;
}

// An entry is 38 bytes: font number at 0, style word at 2, size in points at 4, colour index at 5
// and a length-prefixed name from 6. The name is cut at 31 characters, so a bad length byte cannot
// read past the entry.
void emitStyle(int32_t id, const uint8_t* entry) {
  char name[CLW1_STYLE_ENTRY_SIZE];
  size_t length = std::min<size_t>(entry[CLW1_STYLE_NAME_AT], CLW1_STYLE_ENTRY_SIZE - CLW1_STYLE_NAME_AT - 1);
  std::memcpy(name, entry + CLW1_STYLE_NAME_AT + 1, length);
  name[length] = 0;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(static_cast<int16_t>(id), name, 0, STYLE_KIND_CHAR, 0);
  recEmit(EMIT_FONT, be16(entry) + 1);
  recEmit(EMIT_SIZE, entry[4] * CLW1_POINT);
  recEmit(EMIT_COLOR, static_cast<int32_t>(clw1PaletteColor(entry[5])));
  recEmit(EMIT_BACK_COLOR, static_cast<int32_t>(CLW1_WHITE));
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(clw1StyleAttributes(be16(entry + 2), 10)));
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

void readStyleSheet() {
  ClwByteReader* r = &st().reader;
  for (int i = 0; i < 3; ++i) skipLengthBlock(r);
  int32_t length = clw1BoundedLength(clw1ReadLong(r));
  if (length != 0) {
    // The count word and ten skipped bytes are part of the length, so a shorter block would make
    // the size of the entries negative.
    if (length < CLW1_STYLE_HEAD_SIZE) rdrThrow(ERR_DAMAGED);
    int32_t count = clw1ReadWord(r);
    clw1SkipBytes(r, CLW1_RULER_TABLE_SKIP);
    std::vector<uint8_t> styles = readBlock(length - CLW1_STYLE_HEAD_SIZE);
    // The count cannot name more entries than the block holds.
    count = std::min<int32_t>(count, static_cast<int32_t>(styles.size() / CLW1_STYLE_ENTRY_SIZE));
    for (int32_t i = 0; i < count; ++i) emitStyle(i, styles.data() + static_cast<size_t>(i) * CLW1_STYLE_ENTRY_SIZE);
  }
  for (int i = 0; i < 2; ++i) skipLengthBlock(r);
  length = clw1BoundedLength(clw1ReadLong(r));
  if (length == 0) return;
  if (length < 2) rdrThrow(ERR_DAMAGED);
  int32_t items = clw1ReadWord(r);
  clw1SkipBytes(r, length - 2);
  skipLengthBlock(r);
  for (int32_t i = 0; i < items && r->position < st().fileSize; ++i) {
    skipLengthBlock(r);
    // The extra block is optional and recognised only by its length of 128. Any other value
    // belongs to what follows, so its four bytes are given back.
    if (clw1ReadLong(r) == CLW1_LIST_EXTRA_BLOCK)
      clw1SkipBytes(r, clw1BoundedLength(CLW1_LIST_EXTRA_BLOCK));
    else
      clw1ReaderSeek(r, r->position - 4);
  }
}

void readDocumentRecords() {
  ClwState& s = st();
  int32_t size = clw1Layout().docRecordSize;
  std::vector<uint8_t> records = readBlock(static_cast<int64_t>(clw1.recordCount) * size);
  // Only a count of zero is stopped here, as a negative one has already failed in readBlock. There
  // is then no first record to look at.
  if (clw1.recordCount <= 0) return;
  const uint8_t* first = records.data();
  s.headerZone = static_cast<int32_t>(be32(first + CLW1_DOC_HEADER_ZONE));
  s.footerZone = static_cast<int32_t>(be32(first + CLW1_DOC_FOOTER_ZONE));
  if (s.version == 1) {
    s.columnCount = static_cast<int16_t>(be16(first + CLW1_DOC_COLUMNS_V1));
    s.columnGap = static_cast<int16_t>(be16(first + CLW1_DOC_GAP_V1));
  }
}

// The value at the zone's offset 72, read on from the kind byte.
int32_t linkAfterKind(ClwByteReader* r, int32_t skip) {
  clw1SkipBytes(r, skip);
  return clw1ZoneIndex(clw1ReadLong(r));
}

// Visits each zone twice: once to read its kind and link at fixed offsets, then again from its
// start to find where it ends. That end is the next entry's start, so a wrong walk would misplace
// the zones after it.
void readZoneTable() {
  ClwState& s = st();
  ClwByteReader* r = &s.reader;
  clw1.zones.assign(static_cast<size_t>(std::max(s.zoneCount, 0)), ClwZoneEntry{});
  int32_t filled = 0;
  // The stored count is one more than the entries read: a count of 5 fills at most 4, at indexes 0
  // to 3. The file may end sooner, and zonesFilled records how many are valid.
  for (int32_t i = 1; i < s.zoneCount && r->position < s.fileSize; ++i) {
    ClwZoneEntry& e = clw1.zones[static_cast<size_t>(filled)];
    int32_t start = r->position;
    clw1SkipBytes(r, CLW1_ZONE_KIND_AT);
    int c = clw1ReadByte(r);
    e.kind = static_cast<int16_t>(c < 0 ? CLW1_ZONE_OTHER : c);
    switch (e.kind) {
      case CLW1_ZONE_DRAWING:
      case CLW1_ZONE_DRAWING_2: {
        // A copy does the looking, so the main reader stays just after the kind byte, from which
        // the link's distance is counted.
        ClwByteReader look = *r;
        clw1ReaderSeek(&look, start + CLW1_ZONE_PICTURE_TEST_AT);
        if (clw1ReadWord(&look) == 1) {
          clw1SkipBytes(&look, CLW1_ZONE_PICTURE_TEST_SKIP);
          e.picture = clw1ReadByte(&look) == CLW1_ZONE_PICTURE_MARK;
        }
        if (e.picture) {
          clw1ReaderSeek(&look, start + CLW1_ZONE_PICTURE_AT);
          uint32_t length = clw1ReadLong(&look);
          // The length word at 198 has just been read, so the picture data starts 202 bytes into
          // the zone.
          e.pictureAt = look.position;
          // The picture lies inside the file or is cut where it ends.
          int64_t room = std::max<int64_t>(0, static_cast<int64_t>(s.fileSize) - e.pictureAt);
          e.pictureLength = static_cast<int32_t>(std::min<int64_t>(length, room));
        }
        e.linked = linkAfterKind(r, CLW1_ZONE_LINK_SKIP);
        break;
      }
      case CLW1_ZONE_TEXT: e.linked = linkAfterKind(r, CLW1_ZONE_LINK_SKIP); break;
      case CLW1_ZONE_SHEET: e.linked = linkAfterKind(r, clw1Layout().sheetSkip); break;
      default: break;
    }
    e.start = start;
    clw1ReaderSeek(r, start);
    switch (e.kind) {
      case CLW1_ZONE_DRAWING:
      case CLW1_ZONE_DRAWING_2: clw1WalkBlocks(r, true); break;
      case CLW1_ZONE_TEXT: clw1WalkBlocks(r, false); break;
      case CLW1_ZONE_SHEET: clw1WalkSheetZone(r); break;
      default: break;
    }
    // A walk that found nothing still moves past the tag, so the next
    // entry never starts where this one did.
    if (r->position <= start) clw1ReaderSeek(r, start + static_cast<int32_t>(sizeof CLW1_ZONE_TAG));
    e.end = r->position;
    ++filled;
  }
  clw1.zonesFilled = filled;
  // Done after the table is filled, because a sheet may link to a zone that comes later. The first
  // sheet to name a zone becomes its owner, and later ones do not replace it.
  for (int32_t j = 0; j < filled; ++j) {
    const ClwZoneEntry& e = clw1.zones[static_cast<size_t>(j)];
    if (e.kind != CLW1_ZONE_SHEET || e.linked <= 0) continue;
    if (ClwZoneEntry* v = clw1ZoneAt(e.linked); v != nullptr && v->owner == -1) v->owner = j;
  }
}

// Called only with more than one column, so the division by n is sound. Version 1 has equal
// columns: 9360 twips in two columns with a 12-point gap gives (9360 - 240) / 2 = 4560 each.
// Version 2 stores each width and gap, and the last column gets no space after it.
void emitColumns() {
  const ClwState& s = st();
  int n = std::min<int>(s.columnCount, TABLE_MAX_COLUMNS);
  if (s.version == 2) n = std::min(n, CLW1_MAX_COLUMNS_V2);
  TableColumn columns[TABLE_MAX_COLUMNS] = {};
  for (int i = 0; i < n; ++i) {
    if (s.version == 1) {
      columns[i].width = static_cast<int16_t>((s.textWidth - (n - 1) * s.columnGap * CLW1_POINT) / n);
    } else {
      columns[i].width = static_cast<int16_t>(s.columnWidths[i] * CLW1_POINT);
      columns[i].spaceAfter = static_cast<int16_t>(i + 1 < n ? s.columnGaps[i] * CLW1_POINT : 0);
    }
  }
  recEmitTableRow(1, static_cast<int16_t>(n), columns);
}

}  // namespace

int16_t clw1Open(SizedHandle file, [[maybe_unused]] void* pointer, int16_t topLevel) {
  clw1 = ClwDocument{};
  ClwState& s = st();
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  // Stored only after a successful open, so clw1Close does not try to close a file that failed to
  // open.
  s.file = file;
  s.fileSize = fileSize(file);
  if (s.fileSize < 0) rdrThrow(ERR_IO);
  chrByteTable(CHRSET_MAC_TO_ANSI, clw1.macToAnsi);

  uint8_t head[CLW1_HEADER_AT] = {};
  if (fileSeek(file, 0, FILE_SEEK_START) != 0) rdrThrow(fileLastError(file));
  if (fileRead(file, head, sizeof head) != static_cast<int16_t>(sizeof head)) rdrThrow(ERR_DAMAGED);
  bool magic = std::memcmp(head + CLW1_MAGIC_AT, CLW1_MAGIC, sizeof CLW1_MAGIC) == 0;
  if (!magic || (head[0] != 1 && head[0] != 2)) rdrThrow(ERR_DAMAGED);
  // Must be set before the header is read, since the layout sizes depend on it.
  s.version = head[0];

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  recEmitFontDef(0, "Geneva");
  macFontEmitAll();

  clw1ReaderInit(&s.reader, file, CLW1_HEADER_AT);
  readDocumentHeader();
  readRulerTable();
  skipLengthBlock(&s.reader);
  if (s.version == 2) readStyleSheet();
  readDocumentRecords();
  s.zoneCount = clw1ReadWord(&s.reader);
  // Building the table runs the reader through the zones, so the place of the first one is kept
  // for returning to it.
  int32_t zonesAt = s.reader.position;
  readZoneTable();
  clw1ReaderSeek(&s.reader, zonesAt);
  clw1ProgressAt(zonesAt);

  s.inZone = true;
  s.zoneStart = true;
  if (clw1EmitHeadersFooters() < 0) return -1;
  s.inZone = false;
  if (s.columnCount > 1) emitColumns();
  clw1ReaderSeek(&s.reader, zonesAt);
  return 0;
}

int16_t clw1Close(int16_t topLevel) {
  // Copied out first because the reset clears the handle. The file is closed only for a top-level
  // call, matching clw1Open, which opens it only then.
  SizedHandle file = clw1.state.file;
  clw1 = ClwDocument{};
  if (topLevel != 0 && file != 0) return fileClose(file);
  return 0;
}
