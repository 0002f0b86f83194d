// The writing half: the compound file made at WRITE_BEGIN with its header
// records in "MN0", each record's values as cells of one row, the end
// record and the row count patched.
#include <algorithm>
#include <cstring>
#include <string>

#include "databases/wkswd3/wkswd3.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/values.h"

namespace {

// Writes a table as a record stream inside a compound file, in a fixed order of calls:
// wwdbOpenWriter, wwdbWriteBegin, wwdbWriteNext for each record, wwdbWriteEnd. They share the
// WwdbContext, whose stream takes the records and whose row is the row word of the cells being
// written. One format is written per field in field order, so a field's number is also its format
// index in cells and field records. Failures come back as a code or leave through ssThrow.
constexpr uint8_t NAME_FILL = 0xCC;

// Only negative values are result codes. A positive storage status, or 0 when none was recorded,
// becomes ERR_IO, so the throw never carries success.
[[noreturn]] void throwOle(SizedHandle storage) {
  ResultCode status = oleLastError(storage);
  ssThrow(status < 0 ? status : ERR_IO);
}

void writeByteRecord(WorksStream* s, uint16_t type, uint8_t byte) { worksWriteRecord(s, type, &byte, 1); }

// The buffer starts as zeros, so the name at byte 2 is closed by the byte after it; a longer name
// must end before byte 34.
void writeFont(WorksStream* s, uint16_t type) {
  uint8_t data[WWDB_FONT_LENGTH] = {};
  std::copy_n(WWDB_FONT_NAME, std::strlen(WWDB_FONT_NAME), data + 2);
  data[34] = 16;
  data[36] = 24;
  worksWriteRecord(s, type, data, sizeof data);
}

// length covers the six bytes written here and the value after them: 14 is 6 + 8 for a double, 10
// is 6 + 4 for an RK. The caller must write exactly the rest, or the next record header is read
// from the wrong place.
void cellHead(WwdbContext* c, uint16_t type, uint16_t length, int16_t column) {
  worksWriteHeader(&c->stream, type, length);
  worksWriteWord(&c->stream, static_cast<uint16_t>(column));
  worksWriteWord(&c->stream, static_cast<uint16_t>(c->row));
  worksWriteWord(&c->stream, static_cast<uint16_t>(column));  // the field's format
}

void writeNumber(WwdbContext* c, int16_t column, double value) {
  cellHead(c, WKS_REC_NUMBER, WWDB_NUMBER_LENGTH, column);
  worksWriteDouble(&c->stream, value);
}

// The container: "MM", the empty storage "MatOST", and "MN0" for the
// records, kept open.
int16_t createDatabase(WwdbContext* c) {
  if (ResultCode started = oleStartup()) return started;
  c->oleStarted = 1;
  WorksStream& s = c->stream;
  s.storage = oleNewStorage(c->file, WWDB_SLOTS);
  if (!s.storage) return ERR_NO_MEMORY;
  // A positive storage status must not pass for a result code, so it is turned into ERR_IO.
  if (int16_t created = oleCreateRoot(s.storage)) return created < 0 ? created : ERR_IO;
  int16_t slot = -1;
  if (oleCreateStream(s.storage, WWDB_MM_STREAM, &slot) != 0) throwOle(s.storage);
  int32_t written = oleWriteStream(s.storage, slot, WWDB_MM, sizeof WWDB_MM);
  // Read before the stream is closed, so that it is the status of the write. A short count without
  // a status fails as well.
  ResultCode status = oleLastError(s.storage);
  oleCloseStream(s.storage, slot);
  if (status != 0 || written != static_cast<int32_t>(sizeof WWDB_MM)) ssThrow(status < 0 ? status : ERR_IO);
  SizedHandle sub = oleCreateSubStorage(s.storage, WWDB_MATOST_STORAGE);
  if (!sub) ssThrow(ERR_NO_MEMORY);
  if (ResultCode closed = oleCloseStorage(sub)) {
    // The throw leaves this function, and with it the only local hold on the sub-storage, so it is
    // freed first.
    oleFreeStorage(sub);
    ssThrow(closed < 0 ? closed : ERR_IO);
  }
  if (oleCreateStream(s.storage, WWDB_STREAM, &s.slot) != 0) {
    // Marks that no stream is open, whatever the failed call left in the slot.
    s.slot = -1;
    throwOle(s.storage);
  }
  return 0;
}

void writeFieldRecords(WwdbContext* c, InterchangeRecord* record) {
  WorksStream* s = &c->stream;
  // Runs one pass over the fields for each record type, so records of a type stand together. A
  // field that is not found is passed as null and still gets its record; leaving it out would
  // shift the format indexes of those after it.
  auto each = [&](auto&& write) {
    for (int i = 0; i < c->writeFields; ++i) {
      const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
      write(static_cast<uint16_t>(i), field);
    }
  };
  auto widthOf = [](const InterchangeField* field) { return field && field->length > 0 ? field->length : 0; };
  each([&](uint16_t, const InterchangeField* field) {
    uint16_t words[5] = {field ? wwdbFormatOfField(*field) : uint16_t{0}, 0, 1, 0, 0};
    worksWriteWords(s, WKS_REC_FORMAT, words, 5);
  });
  writeByteRecord(s, WKS_REC_0x545C, 0);
  each([&](uint16_t i, const InterchangeField* field) {
    int width = widthOf(field);
    // The width is one byte that the reader takes as signed, hence the cap at 127. A wider field
    // gets its width back from the form record below, as the reader keeps the larger of the two.
    uint8_t data[3] = {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8),
                       static_cast<uint8_t>(width < WWDB_MAX_WIDTH_BYTE ? width : WWDB_MAX_WIDTH_BYTE)};
    worksWriteRecord(s, WKS_REC_COLUMN_WIDTH, data, sizeof data);
  });
  writeByteRecord(s, WKS_REC_0x31, 1);
  each([&](uint16_t i, const InterchangeField*) {
    // The reader divides this word by 32 to get the format index: field 3 puts 96.
    uint16_t words[2] = {i, static_cast<uint16_t>(i * 32)};
    worksWriteWords(s, WKS_REC_FIELD_FORMAT_W3, words, 2);
  });
  each([&](uint16_t i, const InterchangeField* field) {
    worksWriteFieldName(s, field ? field->name : "", i, CHRSET_ANSI, NAME_FILL);
  });
  worksWriteFieldCount(s, c->writeFields);
  writeFont(s, WKS_REC_FONT_2);
  each([&](uint16_t i, const InterchangeField* field) {
    // The width in hundredths, as far as a word holds it.
    int width = widthOf(field);
    // 65535 / 100 is 655, which gives 65500; a width of 656 would give 65600 and wrap to 64.
    constexpr int MOST = 0xFFFF / WWDB_FORM_SCALE;
    uint16_t words[WWDB_FORM_LENGTH / 2] = {};
    words[0] = 1;
    words[1] = 120;
    words[2] = static_cast<uint16_t>(i * 360);
    words[16] = 1;
    // Words 17 and 18 are bytes 34 and 36, where the reader looks for field and width, provided
    // word 0 is 1.
    words[17] = i;
    words[18] = static_cast<uint16_t>((width < MOST ? width : MOST) * WWDB_FORM_SCALE);
    words[19] = 100;
    words[20] = 20;
    words[21] = 2;
    words[22] = 12960;
    words[24] = 25920;
    worksWriteWords(s, WKS_REC_FORM_W3, words, WWDB_FORM_LENGTH / 2);
  });
}

}  // namespace

// The counterpart of wwdbFieldOfFormat. Decimals are held to 0 to 15, the four bits the word has
// for them: currency with 2 decimals is 2 * 32 + 2 = 66.
uint16_t wwdbFormatOfField(const InterchangeField& field) {
  auto word = [](int digits, int kind) { return static_cast<uint16_t>((digits << WWDB_DIGITS_SHIFT) + kind); };
  int decimals = field.decimals < 0 ? 0 : (field.decimals > WWDB_DIGITS_MASK ? WWDB_DIGITS_MASK : field.decimals);
  switch (field.type) {
    case DB_FIELD_NUMBER:
      switch (field.format) {
        // The decimals are dropped, because with this kind the digits select the type: 1 would be
        // read back as a logical field.
        case DB_FORMAT_GENERAL: return word(0, WWDB_KIND_SPECIAL);
        case DB_FORMAT_SCIENTIFIC: return word(decimals, WWDB_KIND_SCIENTIFIC);
        case DB_FORMAT_CURRENCY: return word(decimals, WWDB_KIND_CURRENCY);
        case DB_FORMAT_PERCENT: return word(decimals, WWDB_KIND_PERCENT);
        case DB_FORMAT_COMMA: return word(decimals, WWDB_KIND_COMMA);
        default: return word(decimals, WWDB_KIND_FIXED);
      }
    case DB_FIELD_TEXT: return word(WWDB_DIGITS_TEXT, WWDB_KIND_SPECIAL);
    case DB_FIELD_DATE: return word(0, WWDB_KIND_DATE);
    case DB_FIELD_LOGICAL: return word(WWDB_DIGITS_LOGICAL, WWDB_KIND_SPECIAL);
    case DB_FIELD_TIME: return word(WWDB_DIGITS_TIME, WWDB_KIND_SPECIAL);
    default: return 0;
  }
}

// The compound file is made afresh at WRITE_BEGIN: until then no file
// stands under the destination's path.
int16_t wwdbOpenWriter(void** contextOut, void** recordOut, SizedHandle file) {
  // Cleared first, so that a failure below leaves no stale pointer with the caller.
  if (recordOut) *recordOut = nullptr;
  auto* c = static_cast<WwdbContext*>(wwdbNewContext());
  *contextOut = c;
  if (!c) return ERR_NO_MEMORY;
  c->isWriter = 1;
  fileClose(file);
  fileDelete(file);
  c->file = file;
  // Clears whatever the close and the delete left as the file's last result, so that it does not
  // count against the new file.
  if (MemLock fo{file}) fo.as<FileObject>()->lastResult = 0;
  void* record = WWDB_HOOKS.newBlock();
  // Without a place to hand the record over it is freed at once, and the call still succeeds.
  if (recordOut)
    *recordOut = record;
  else if (record)
    WWDB_HOOKS.freeBlock(record);
  return record ? 0 : ERR_NO_MEMORY;
}

int16_t wwdbWriteBegin(WwdbContext* c, InterchangeRecord* record) {
  if (c->begun || !c->isWriter) return ERR_IO;
  // Set before anything can fail, so a failed begin cannot be repeated on the same context.
  c->begun = 1;
  if (int16_t created = createDatabase(c)) return created;
  fileSetMacType(c->file, WWDB_TYPE, WWDB_CREATOR);
  c->writeFields = worksFieldsToWrite(record, WWDB_NAME);
  c->row = record->recordCount;
  WorksStream* s = &c->stream;
  s->characters = WKS_CHARACTERS_W3;
  worksWriteStart(s);

  uint16_t zero = 0;
  worksWriteWords(s, WKS_REC_W3_BEGIN, &zero, 1);
  worksWriteWords(s, WKS_REC_CHARACTERS, &s->characters, 1);
  worksWriteWords(s, WKS_REC_0x5426, &zero, 1);
  // Takes the last column, not a count: four fields give 3, and none gives 0. The row is not final
  // yet and is patched by wwdbWriteEnd.
  worksWriteDimensions(s, static_cast<uint16_t>(c->writeFields > 0 ? c->writeFields - 1 : 0), c->row);
  writeFont(s, WKS_REC_FONT);
  writeFieldRecords(c, record);
  return 0;
}

int16_t wwdbWriteNext(WwdbContext* c, InterchangeRecord* record) {
  if (!c->stream.storage) return ERR_IO;
  // Checked before the first cell, so a row past the limit puts no part of itself into the stream.
  worksCheckRow(c->row, WWDB_NAME);
  alignas(8) uint8_t area[DB_VALUE_SIZE];
  WorksValue v;
  while (worksNextValue(record, c->writeFields, area, &v)) {
    switch (v.kind) {
      // Dates and times come this way too, already turned into numbers.
      case WorksValue::NUMBER: writeNumber(c, v.index, v.number); break;
      case WorksValue::LOGICAL:
        cellHead(c, WKS_REC_RK, WWDB_RK_LENGTH, v.index);
        worksWriteLong(&c->stream, ssRkFromInt(v.truth ? 1 : 0));
        break;
      case WorksValue::TEXT: {
        uint8_t text[WKS_MAX_TEXT];
        size_t n = worksValueText(v.text, CHRSET_ANSI, text);
        // The text is converted first because its length goes into the header: 6 bytes of cell
        // head, n of text and 1 closing zero, so 3 characters give 10.
        cellHead(c, WKS_REC_LABEL, static_cast<uint16_t>(n + 7), v.index);
        dbWriteBytes(&c->stream, text, static_cast<int32_t>(n));
        worksWriteByte(&c->stream, 0);
        break;
      }
    }
  }
  // A record without values has put no cell; it shows only as a gap in the row words.
  c->row = record->recordCount;
  return 1;
}

// The end record is appended and flushed before the patches, which carry the final row count.
int16_t wwdbWriteEnd(WwdbContext* c) {
  if (!c->stream.storage || !c->isWriter) return ERR_IO;
  worksWriteHeader(&c->stream, WKS_REC_END, 0);
  worksFlush(&c->stream);
  worksApplyPatches(&c->stream, c->row);
  return 0;
}
