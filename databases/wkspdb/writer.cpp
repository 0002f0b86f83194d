// The writing half: the header records from the field table, each record's
// values as cells of one row, the end record and the row count patched.
#include <cstring>
#include <string>

#include "databases/wkspdb/wkspdb.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/macnumber.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"

namespace {

// A logical field holds the labels True and False: wide enough for them.
int widthOf(const InterchangeField* field) {
  // A column without a field still gets its records, with width 0, so that column numbers stay in
  // step.
  if (!field) return 0;
  constexpr int LABEL_WIDTH = 5;
  return field->type == DB_FIELD_LOGICAL && field->length < LABEL_WIDTH ? LABEL_WIDTH : field->length;
}

void writeByteRecord(WorksStream* s, uint16_t type, uint8_t byte) { worksWriteRecord(s, type, &byte, 1); }

void writeWordRecord(WorksStream* s, uint16_t type, uint16_t word) { worksWriteWords(s, type, &word, 1); }

void writeNumber(WpdbContext* c, int16_t column, double value) {
  WorksStream* s = &c->stream;
  // The 13 data bytes are the format byte, two words for column and row, and an eight-byte double.
  // The length goes out first, so it must match what follows or the next record is read from the
  // wrong place.
  worksWriteHeader(s, WKS_REC_NUMBER, WPDB_NUMBER_LENGTH);
  worksWriteByte(s, WPDB_NUMBER_BYTE);
  worksWriteWord(s, static_cast<uint16_t>(column));
  worksWriteWord(s, static_cast<uint16_t>(c->row));
  worksWriteDouble(s, value);
}

void writeLabel(WpdbContext* c, int16_t column, const uint8_t* text, size_t n) {
  WorksStream* s = &c->stream;
  // The 7 bytes beside the text are the format byte, column, row, prefix and closing NUL. A text
  // of one character gives a length of 8.
  worksWriteHeader(s, WKS_REC_LABEL, static_cast<uint16_t>(n + 7));
  worksWriteByte(s, WPDB_LABEL_BYTE);
  worksWriteWord(s, static_cast<uint16_t>(column));
  worksWriteWord(s, static_cast<uint16_t>(c->row));
  worksWriteByte(s, WPDB_LABEL_PREFIX);
  dbWriteBytes(s, text, static_cast<int32_t>(n));
  worksWriteByte(s, 0);
}

void writeFieldNames(WpdbContext* c, InterchangeRecord* record) {
  for (int i = 0; i < c->writeFields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    // A missing field is written with an empty name rather than skipped, since the index ties the
    // name to its column.
    worksWriteFieldName(&c->stream, field ? field->name : "", static_cast<uint16_t>(i), CHRSET_ANSI_TO_WORKS, 0);
  }
}

void writeForms(WpdbContext* c, InterchangeRecord* record) {
  for (int first = 0; first < c->writeFields; first += WPDB_FORM_ENTRIES) {
    int n = c->writeFields - first < WPDB_FORM_ENTRIES ? c->writeFields - first : WPDB_FORM_ENTRIES;
    // Zeroed because the loop leaves some bytes of an entry alone, such as the word between the
    // field and the column.
    uint8_t data[WPDB_FORM_ENTRY * WPDB_FORM_ENTRIES] = {};
    for (int k = 0; k < n; ++k) {
      int i = first + k;
      const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
      // The form's width covers the name and the value together: a name of 20 and a length of 300
      // give 320. The reader takes the name off again. strnlen stops at the array's size should a
      // name fill it without a NUL.
      int width = field ? widthOf(field) + static_cast<int>(strnlen(field->name, DB_NAME_SIZE)) : 0;
      uint8_t* e = data + WPDB_FORM_ENTRY * static_cast<size_t>(k);
      e[WPDB_FORM_USED] = 1;
      e[WPDB_FORM_FIELD] = static_cast<uint8_t>(i & 0xFF), e[WPDB_FORM_FIELD + 1] = static_cast<uint8_t>(i >> 8);
      e[WPDB_FORM_COLUMN] = static_cast<uint8_t>(i & 0xFF), e[WPDB_FORM_COLUMN + 1] = static_cast<uint8_t>(i >> 8);
      e[WPDB_FORM_WIDTH] = static_cast<uint8_t>(width & 0xFF);
      e[WPDB_FORM_WIDTH + 1] = static_cast<uint8_t>((width >> 8) & 0xFF);
      e[WPDB_FORM_WIDTH_VALID] = 1;
    }
    worksWriteRecord(&c->stream, WKS_REC_FORM_PC, data, static_cast<uint16_t>(WPDB_FORM_ENTRY * n));
  }
}

}  // namespace

uint16_t wpdbFormatOfField(const InterchangeField& field) {
  switch (field.type) {
    case DB_FIELD_NUMBER: {
      // Three bits hold the decimals, so 8 would spill into bit 13.
      int decimals = field.decimals < 0 ? 0 : (field.decimals > WPDB_MAX_DECIMALS ? WPDB_MAX_DECIMALS : field.decimals);
      int k = 0;
      switch (field.format) {
        case DB_FORMAT_SCIENTIFIC: k = 1; break;
        case DB_FORMAT_CURRENCY: k = 2; break;
        case DB_FORMAT_PERCENT: k = 3; break;
        case DB_FORMAT_COMMA: k = 4; break;
        default: break;
      }
      // k * 32 moves the style number into bits 5-7. Currency with 2 decimals is 2048 + 64 + 8 =
      // 2120. Formats not listed above keep k at 0, the fixed style.
      return static_cast<uint16_t>((decimals << WPDB_DECIMALS_SHIFT) + k * 32 + WPDB_WORD_NUMBER);
    }
    case DB_FIELD_TEXT: return WPDB_WORD_TEXT;
    case DB_FIELD_DATE: return WPDB_WORD_DATE;
    case DB_FIELD_LOGICAL: return WPDB_WORD_LOGICAL;
    case DB_FIELD_TIME: return WPDB_WORD_TIME;
    default: return 0;
  }
}

int16_t wpdbWriteBegin(WpdbContext* c, InterchangeRecord* record) {
  // A context begins once, and one opened for reading is turned away.
  if (c->begun || !c->isWriter) return ERR_IO;
  c->begun = 1;
  // Settled before the stream is started, so a source with too many fields is refused with nothing
  // written.
  c->writeFields = worksFieldsToWrite(record, WPDB_NAME);
  c->row = record->recordCount;
  WorksStream* s = &c->stream;
  s->file = c->file;
  s->characters = WKS_CHARACTERS_PC;
  worksWriteStart(s);
  for (int i = 0; i < c->writeFields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    // Kept in the context because wpdbWriteNext repeats the word after each cell.
    c->formats[i] = field ? wpdbFormatOfField(*field) : 0;
  }

  writeWordRecord(s, WKS_REC_PC_BEGIN, 0);
  writeWordRecord(s, WKS_REC_CHARACTERS, s->characters);
  worksWriteHeader(s, WKS_REC_0x5425, 0);
  writeWordRecord(s, WKS_REC_0x5426, 0);
  // The row count is not known yet. This record is written with the count at the start, and
  // wpdbWriteEnd patches it.
  worksWriteDimensions(s, static_cast<uint16_t>(c->writeFields - 1), c->row);
  worksWriteRecord(s, WKS_REC_WINDOW, WPDB_WINDOW, sizeof WPDB_WINDOW);
  for (int i = 0; i < c->writeFields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    uint8_t data[3] = {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8),
                       static_cast<uint8_t>(widthOf(field) & 0xFF)};
    worksWriteRecord(s, WKS_REC_COLUMN_WIDTH, data, sizeof data);
  }
  writeByteRecord(s, WKS_REC_0x31, 1);
  for (int i = 0; i < c->writeFields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    // Text fields get no format record. Their labels tell the reader the type.
    if (field && field->type == DB_FIELD_TEXT) continue;
    uint16_t words[2] = {static_cast<uint16_t>(i), c->formats[i]};
    worksWriteWords(s, WKS_REC_FIELD_FORMAT_PC, words, 2);
  }
  writeFieldNames(c, record);
  worksWriteFieldCount(s, c->writeFields);
  writeForms(c, record);
  writeByteRecord(s, WKS_REC_0x24, 0);
  writeByteRecord(s, WKS_REC_0x5433, 0);
  return 0;
}

int16_t wpdbWriteNext(WpdbContext* c, InterchangeRecord* record) {
  if (!c->begun) return ERR_IO;
  // Checked before the first cell, so a row past the limit leaves no partial record behind.
  worksCheckRow(c->row, WPDB_NAME);
  alignas(8) uint8_t area[DB_VALUE_SIZE];
  WorksValue v;
  // A record without values writes no cells, but the row still moves on below. Dates and times
  // have no case of their own and go out as numbers, told apart by the format word.
  while (worksNextValue(record, c->writeFields, area, &v)) {
    switch (v.kind) {
      case WorksValue::NUMBER: writeNumber(c, v.index, v.number); break;
      // Written as labels, so a logical field is read back as text.
      case WorksValue::LOGICAL: {
        const char* text = v.truth ? "True" : "False";
        writeLabel(c, v.index, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
        break;
      }
      case WorksValue::TEXT: {
        uint8_t text[WKS_MAX_TEXT];
        writeLabel(c, v.index, text, worksValueText(v.text, CHRSET_ANSI_TO_WORKS, text));
        break;
      }
    }
    // Must directly follow its cell, since it carries no column or row of its own.
    writeWordRecord(&c->stream, WKS_REC_CELL_FORMAT, c->formats[v.index]);
  }
  // The cells above used the count from before this record, which is its row from zero. By now
  // recordCount includes it, so the next record gets the next row.
  c->row = record->recordCount;
  return 1;
}

int16_t wpdbWriteEnd(WpdbContext* c) {
  if (!c->begun || !c->isWriter) return ERR_IO;
  worksWriteHeader(&c->stream, WKS_REC_END, 0);
  worksFlush(&c->stream);
  // c->row is now the number of records, and 1000 of them make the last row 999. The flush comes
  // first so that the patches meet a complete stream.
  worksApplyPatches(&c->stream, c->row);
  return 0;
}
