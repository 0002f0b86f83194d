// The writing half: a dBase III-style header from the field table, one
// record per WRITE_NEXT, the record count patched at the end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "databases/common/frame.h"
#include "databases/xdbf/xdbf.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"

namespace {

void dbfFlush(DbfContext* context) {
  if (context->outputFill == 0) return;
  int16_t written = fileWrite(context->file, context->output, context->outputFill);
  // The buffer is marked empty before the result is looked at, so a flush after a failed one does
  // not write the same bytes again.
  context->outputFill = 0;
  if (written < 0) ssThrow(written);
}

// The buffer is flushed as soon as it is full, so on entry there is room for at least one byte.
// Header and records both go out through here, which keeps their order.
void dbfPutByte(DbfContext* context, uint8_t byte) {
  context->output[context->outputFill++] = byte;
  if (context->outputFill == DBF_OUTPUT_BUFFER) dbfFlush(context);
}

void dbWriteBytes(DbfContext* context, const void* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) dbfPutByte(context, static_cast<const uint8_t*>(bytes)[i]);
}

void putZeros(DbfContext* context, int n) {
  for (int i = 0; i < n; ++i) dbfPutByte(context, 0);
}

// The low byte goes first, as dBase wants it: 98 is written as 62 00 in hex.
void putWord(DbfContext* context, uint16_t value) {
  dbfPutByte(context, static_cast<uint8_t>(value & 0xFF));
  dbfPutByte(context, static_cast<uint8_t>(value >> 8));
}

void warn(const std::string& text) { ssSendText(ssMessageSink(), text.c_str()); }

// Only a to z are changed, without regard to a locale; digits, "_" and accented letters pass
// unchanged.
uint8_t upper(char c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// Compares with the first count names only, so those must be filled in already and the name under
// test must not be among them. Names are stored in their own case and upper-cased when written,
// hence the folding here: "Name" and "NAME" would be the same in the file.
bool dbfNameIsUnique(const DbfContext* context, const char* name, int count) {
  size_t n = std::strlen(name);
  for (int j = 0; j < count; ++j) {
    const char* other = context->names[j];
    if (std::strlen(other) != n) continue;
    size_t k = 0;
    while (k < n && upper(other[k]) == upper(name[k])) ++k;
    if (k == n) return false;
  }
  return true;
}

// What a descriptor says about a field. The width is an int because it can exceed what the
// descriptor's single byte holds until dbfWriteBegin cuts it.
struct FieldShape {
  uint8_t letter;
  int width;
  int decimals;
};

// Derives the shape from the field table alone, without looking at a value. dbfWriteNext calls it
// again for the decimals, so it must give the same answer for a field throughout a conversion. A
// missing field gets a text column of the default width, and a length of zero or less also takes
// that default.
FieldShape shapeOf(const DbfContext* context, const InterchangeField* field) {
  if (!field) return {'C', DBF_DEFAULT_WIDTH, 0};
  int length = field->length > 0 ? field->length : DBF_DEFAULT_WIDTH;
  switch (field->type) {
    case DB_FIELD_NUMBER: {
      int decimals =
          field->decimals < 0 ? 0 : (field->decimals > DBF_MAX_DECIMALS ? DBF_MAX_DECIMALS : field->decimals);
      bool floating = context->writeVersion == DBF_WRITE_DBASE4 && decimals > 0;
      return {static_cast<uint8_t>(floating ? 'F' : 'N'), length, decimals};
    }
    case DB_FIELD_DATE: return {'D', DBF_DATE_WIDTH, 0};
    case DB_FIELD_LOGICAL: return {'L', 1, 0};
    case DB_FIELD_TIME: return {'C', DBF_TIME_WIDTH, 0};
    default: return {'C', length, 0};
  }
}

// The field's name as written: at most 10 characters, blanks as "_", and
// "_FIELD" with the field's number for an empty or repeated name.
void makeName(DbfContext* context, const InterchangeField* field, int i, char* out) {
  // The buffer has one byte more than the longest name and is cleared whole, so the name ends in a
  // zero even when it is cut, and the bytes behind it are zeros when the descriptor is written.
  std::memset(out, 0, DBF_NAME_MAX + 1);
  if (field) std::memcpy(out, field->name, strnlen(field->name, DBF_NAME_MAX));
  for (int k = 0; out[k]; ++k)
    if (out[k] == ' ') out[k] = '_';
  // The first field returns at once, even with an empty name. Later ones are checked against the i
  // names before them.
  if (i == 0 || (out[0] && dbfNameIsUnique(context, out, i))) return;
  // The number makes the name unique unless an earlier field already holds
  // that very name; then the next free number is taken.
  for (int number = i + 1;; ++number) {
    std::string made = "_FIELD" + std::to_string(number);
    std::memset(out, 0, DBF_NAME_MAX + 1);
    std::copy_n(made.data(), std::min<size_t>(made.size(), DBF_NAME_MAX), out);
    // At most i names can be taken, so a free number turns up within i + 1 tries: as field 7,
    // "_field7" after "_FIELD7" finds number 7 taken and gets _FIELD8. Up to 9999 the made name
    // fits in ten characters.
    if (dbfNameIsUnique(context, out, i) || number > 9999) return;
  }
}

// Fills from the right and drops what does not fit: 12345 in four digits would give "2345". The
// value must not be negative, so callers check the range first. No zero byte is added.
void putDigits(char* out, int value, int digits) {
  for (int k = digits - 1; k >= 0; --k, value /= 10) out[k] = static_cast<char>('0' + value % 10);
}

// Two digits of a month, day, hour, minute or second; "00" for a value
// that two digits cannot hold.
void putTwo(char* out, int value) { putDigits(out, value >= 0 && value <= 99 ? value : 0, 2); }

// Turns the value into a double, scales it, and brings it back to decimal for the fixed text,
// overwriting the caller's value buffer on the way. Exactly width characters are written to out.
void formatNumber(DbfContext* context, int16_t index, uint8_t* value, const InterchangeField* field, int width,
                  int decimals, char* out) {
  auto* number = reinterpret_cast<InterchangeNumber*>(value);
  double v;
  macDecimalToDouble(number, &v);
  if (field->format == DB_FORMAT_PERCENT) v *= 100;  // dbfScalePercent
  dbNumberFromDouble(v, number);
  if (!std::isfinite(v)) {
    std::memset(out, ' ', static_cast<size_t>(width));  // dBase has no infinity: no value
    return;
  }
  MacNumberFormat fixed{1, static_cast<int16_t>(decimals)};
  uint8_t text[256];
  macDecimalToFixedText(&fixed, number, text);
  // The text carries its length in the first byte and has no terminating zero, so the string is
  // built from that count.
  std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  // A field without decimals holds a whole number: no point, and 0 is 0.
  if (decimals == 0 && !s.empty() && s.back() == '.') s.pop_back();
  // Zero is written without a digit before the point, so with no decimals nothing may be left once
  // the point is gone.
  if (s.empty() || s == "-") s = "0";
  // A true result means that the field already holds asterisks. The record is still written; the
  // warning adds 1 to recordsWritten because the current record is not counted yet.
  if (dbfFitNumber(s.c_str(), width, decimals, out)) {
    warn("Warning:  Numeric Overflow Occurred.  Record " + std::to_string(context->recordsWritten + 1) + ",  Field " +
         std::to_string(index + 1) + ".");
  }
}

void formatText(const uint8_t* value, int width, char* out) {
  std::memset(out, ' ', static_cast<size_t>(width));
  // The first byte is the length. Longer text is cut at the field's width, and shorter text keeps
  // the blanks set above.
  int n = value[0] < width ? value[0] : width;
  for (int k = 0; k < n; ++k) {
    uint8_t c = value[1 + k];
    out[k] = static_cast<char>(c > 0x7F ? chrTranslate(c, CHRSET_ANSI_TO_PC437) : c);
  }
}

void formatDate(const uint8_t* value, char* out) {
  InterchangeDateTime d;
  std::memcpy(&d, value, sizeof d);
  // Only the year is replaced when it is out of range; month and day are judged on their own. The
  // result takes exactly eight bytes.
  putDigits(out, d.year >= 1000 && d.year <= 9999 ? d.year : 0, 4);
  putTwo(out + 4, d.month);
  putTwo(out + 6, d.day);
}

void formatTime(const uint8_t* value, char* out) {
  InterchangeDateTime t;
  std::memcpy(&t, value, sizeof t);
  putTwo(out, t.hour);
  out[2] = ':';
  putTwo(out + 3, t.minute);
  out[5] = ':';
  putTwo(out + 6, t.second);
}

}  // namespace

// Sets the decimals of a plain number text and puts it at the right of width characters, without a
// terminating zero. Returns true when it does not fit. Missing places are filled with zeros and
// surplus ones cut, not rounded: "2.25" with three decimals in a width of 8 becomes "   2.250".
bool dbfFitNumber(const char* text, int width, int decimals, char* out) {
  std::string s = text;
  size_t point = s.find('.');
  if (decimals != 0 && point != std::string::npos) {
    size_t places = s.size() - point - 1;
    if (places < static_cast<size_t>(decimals))
      s.append(static_cast<size_t>(decimals) - places, '0');
    else
      s.resize(point + 1 + static_cast<size_t>(decimals));
  }
  if (s.size() > static_cast<size_t>(width)) {
    // dBase marks a number too wide for its field with asterisks; its last
    // characters alone would be another number.
    std::memset(out, '*', static_cast<size_t>(width));
    return true;
  }
  size_t pad = static_cast<size_t>(width) - s.size();
  std::memset(out, ' ', pad);
  std::copy_n(s.data(), s.size(), out + pad);
  return false;
}

int16_t dbfOpenWriter(void** contextOut, void** recordOut, SizedHandle file) {
  int16_t opened = ssOpenWriter(DBF_HOOKS, contextOut, recordOut, file);
  // The version is set here so that a conversion without an option command still has one. The
  // pointer is tested because a failed open may leave no context.
  if (auto* context = static_cast<DbfContext*>(*contextOut)) context->writeVersion = DBF_WRITE_DBASE3;
  return opened;
}

// Has to run before dbfWriteBegin, which puts the version in the first byte and lets it choose the
// letter of number fields. A null option or an unknown value leaves dBase III.
int16_t dbfSetOption(DbfContext* context, const int32_t* option) {
  context->mode = 2;
  context->writeVersion = DBF_WRITE_DBASE3;
  if (!option) return 0;
  int32_t low = *option & DBF_OPTION_MASK;
  if (low == DBF_OPTION_DBASE4) context->writeVersion = DBF_WRITE_DBASE4;
  if (low == DBF_OPTION_FOXBASE) context->writeVersion = DBF_WRITE_FOXBASE;
  return 0;
}

int16_t dbfWriteBegin(DbfContext* context, InterchangeRecord* record) {
  if (context->imageHandle) return ERR_IO;  // begun already
  int fields = record->fieldCount;
  // Checked before anything is allocated or written. The array of shapes below has just this many
  // entries, so a larger count must not get past this line.
  if (fields > DBF_MAX_WRITE_FIELDS) ssRefuseResult({"A dBase file", DBF_MAX_WRITE_FIELDS, SS_LIMIT_FIELDS});
  context->writeFields = static_cast<int16_t>(fields);
  FieldShape shapes[DBF_MAX_WRITE_FIELDS];
  // Byte 0 of a record is its flag, so the first field starts at 1. Widths 12 and 5 give offsets 1
  // and 13 and a length of 18. The lengths are worked out in a pass of their own because the
  // header needs the total before the first descriptor.
  int32_t length = 1;
  for (int i = 0; i < fields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    shapes[i] = shapeOf(context, field);
    // The descriptor has a single byte for the width. Cutting it here, before widths, offsets and
    // length are stored, keeps header and records in agreement.
    if (shapes[i].width > DBF_MAX_WIDTH) {
      warn("Warning:  Field " + std::to_string(i + 1) + " is " + std::to_string(shapes[i].width) +
           " characters wide; it is written " + std::to_string(DBF_MAX_WIDTH) + " wide.");
      shapes[i].width = DBF_MAX_WIDTH;
    }
    context->widths[i] = static_cast<int16_t>(shapes[i].width);
    context->offsets[i] = static_cast<int16_t>(length);
    length += shapes[i].width;
  }
  context->writeRecordLength = length;
  // The image holds one record and is reused for all of them. Its handle also marks the writer as
  // begun, which the test at the top relies on.
  context->imageHandle = memAlloc(length);
  if (!context->imageHandle) ssThrow(ERR_NO_MEMORY);
  context->image = static_cast<uint8_t*>(memLock(context->imageHandle));
  if (!context->image) ssThrow(ERR_NO_MEMORY);

  dbfPutByte(context, context->writeVersion);
  dbWriteBytes(context, DBF_WRITE_DATE, sizeof DBF_WRITE_DATE);
  putZeros(context, 4);  // the record count, patched at the end
  // The added 2 covers the terminator and the zero byte written after the descriptors, so two
  // fields give 32 + 64 + 2 = 98.
  putWord(context, static_cast<uint16_t>(DBF3_DESCRIPTOR_SIZE * fields + DBF3_HEADER_SIZE + 2));
  putWord(context, static_cast<uint16_t>(length));
  putZeros(context, 20);

  context->namesCount = 0;
  for (int i = 0; i < fields; ++i) {
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    char* name = context->names[i];
    makeName(context, field, i, name);
    ++context->namesCount;
    // The upper-casing happens only on the way out; the stored name keeps its case. The byte after
    // the ten name characters is written as zero, so the name in the file is terminated.
    for (int k = 0; k < DBF_NAME_BYTES; ++k) dbfPutByte(context, k < DBF_NAME_MAX ? upper(name[k]) : 0);
    dbfPutByte(context, shapes[i].letter);
    putZeros(context, 4);
    dbfPutByte(context, static_cast<uint8_t>(shapes[i].width));
    dbfPutByte(context,
               static_cast<uint8_t>(shapes[i].letter == 'N' || shapes[i].letter == 'F' ? shapes[i].decimals : 0));
    putZeros(context, 14);
  }
  dbfPutByte(context, DBF_HEADER_END);
  dbfPutByte(context, 0);
  return 0;
}

int16_t dbfWriteNext(DbfContext* context, InterchangeRecord* record) {
  if (!context->image) return ERR_IO;
  // The record is built whole, each value at its field's place, so fields
  // that are absent stay blank and every record keeps its length.
  std::memset(context->image, ' ', static_cast<size_t>(context->writeRecordLength));
  int16_t index = 0;
  alignas(8) uint8_t value[DB_VALUE_SIZE];
  for (;;) {
    // Cleared for every value, because formatNumber writes into this buffer and a value may fill
    // only part of it.
    std::memset(value, 0, sizeof value);
    // The record hands out one value per call and sets index to its field, in whatever order the
    // values were put in. A result other than 0 ends the list.
    if (dbRecCommand(record, DBREC_CMD_GET, &index, value) != 0) break;
    if (index < 0 || index >= context->writeFields) continue;
    const InterchangeField* field = dbRecFindField(record, index);
    if (!field) continue;
    char* out = reinterpret_cast<char*>(context->image + context->offsets[index]);
    int width = context->widths[index];
    switch (field->type) {
      case DB_FIELD_NUMBER:
        // The context keeps widths and offsets but no decimals, so these are derived again from
        // the field.
        formatNumber(context, index, value, field, width, shapeOf(context, field).decimals, out);
        break;
      case DB_FIELD_TEXT: formatText(value, width, out); break;
      case DB_FIELD_DATE: formatDate(value, out); break;
      case DB_FIELD_LOGICAL: out[0] = value[0] == DB_TRUE ? 'T' : 'F'; break;
      case DB_FIELD_TIME: formatTime(value, out); break;
      default: break;
    }
  }
  dbWriteBytes(context, context->image, static_cast<size_t>(context->writeRecordLength));
  // Counted only after the bytes have been passed on, so a write that throws leaves the record out
  // of the count.
  ++context->recordsWritten;
  return 0;
}

int16_t dbfWriteEnd(DbfContext* context) {
  if (!context->isWriter || !context->image) return ERR_IO;  // no header was written
  dbfPutByte(context, DBF_DATA_END);
  // Must come before the seek: bytes still in the buffer would otherwise land on the header, at
  // the place of the count.
  dbfFlush(context);
  if (fileSeek(context->file, DBF3_COUNT, FILE_SEEK_START) != 0) ssThrow(ERR_IO);
  uint8_t count[4];
  for (int k = 0; k < 4; ++k)
    count[k] = static_cast<uint8_t>((static_cast<uint32_t>(context->recordsWritten) >> (8 * k)) & 0xFF);
  // The count goes straight to the file, past the buffer, with the low byte first: three records
  // give 03 00 00 00.
  int16_t written = fileWrite(context->file, count, sizeof count);
  if (written < 0) ssThrow(written);
  return 0;
}
