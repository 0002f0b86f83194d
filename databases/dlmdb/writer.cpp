// The writing half: a line of names, a line of empty values, then one line
// per record.
#include <cstring>
#include <string>

#include "databases/dlmdb/dlmdb.h"
#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"

namespace {

void dldbFlush(DldbContext* context) {
  if (context->outputCount == 0) return;
  int16_t written = fileWrite(context->file, context->io, context->outputCount);
  context->outputCount = 0;
  if (written < 0) ssThrow(written);
}

void dldbPutByte(DldbContext* context, uint8_t byte) {
  context->io[context->outputCount++] = byte;
  if (context->outputCount == DLDB_IO_BUFFER) dldbFlush(context);
}

// dldbPutByte for each of n bytes, a run at a time.
void dldbPutBytes(DldbContext* context, const uint8_t* bytes, size_t n) {
  while (n > 0) {
    size_t room = static_cast<size_t>(DLDB_IO_BUFFER - context->outputCount);
    size_t k = n < room ? n : room;
    std::memcpy(context->io + context->outputCount, bytes, k);
    context->outputCount = static_cast<int16_t>(context->outputCount + k);
    bytes += k;
    n -= k;
    if (context->outputCount == DLDB_IO_BUFFER) dldbFlush(context);
  }
}

void dldbPutString(DldbContext* context, const std::string& text) {
  dldbPutBytes(context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void dldbPutQuote(DldbContext* context) {
  if (context->quote) dldbPutByte(context, static_cast<uint8_t>(context->quote));
}

void dldbPutLineEnd(DldbContext* context) {
  dldbPutByte(context, DLDB_CR);
  if (context->crlf) dldbPutByte(context, DLDB_LF);
}

void putSeparator(DldbContext* context) { dldbPutByte(context, static_cast<uint8_t>(context->separator)); }

// The characters of a text as written: Macintosh characters for CR-only
// lines, and "_" for the separator and the quote, which would end the value.
void dldbWriteText(DldbContext* context, const uint8_t* chars, size_t n) {
  dldbPutQuote(context);
  uint8_t mapped[DB_VALUE_SIZE];
  while (n > 0) {
    size_t k = n < sizeof mapped ? n : sizeof mapped;
    if (context->crlf)
      std::memcpy(mapped, chars, k);
    else
      chrTranslateSpan(chars, k, CHRSET_ANSI_TO_MAC, mapped);
    for (size_t i = 0; i < k; ++i)
      if (chars[i] == context->separator || (context->quote && chars[i] == context->quote)) mapped[i] = '_';
    dldbPutBytes(context, mapped, k);
    chars += k;
    n -= k;
  }
  dldbPutQuote(context);
}

std::string twoDigits(int value) {
  std::string s = std::to_string(value);
  return s.size() == 1 ? "0" + s : s;
}

void dldbWriteValue(DldbContext* context, const InterchangeField& field, const uint8_t* value) {
  switch (field.type) {
    case DB_FIELD_NUMBER: {
      double v;
      macDecimalToDouble(reinterpret_cast<const InterchangeNumber*>(value), &v);
      dldbPutString(context, dldbNumberText(v, field, context->formatted != 0));
      break;
    }
    case DB_FIELD_TEXT: dldbWriteText(context, value + 1, value[0]); break;
    case DB_FIELD_DATE: {
      InterchangeDateTime d;
      std::memcpy(&d, value, sizeof d);
      int style = context->separator == DLDB_COMMA ? 99 : field.format;
      dldbPutString(context, dldbFormatDate(d, style));
      break;
    }
    case DB_FIELD_LOGICAL: {
      // Readers give false as "F" or as 0; the text says T or F.
      uint8_t letter = value[0] == DB_TRUE ? DB_TRUE : DB_FALSE;
      dldbWriteText(context, &letter, 1);
      break;
    }
    case DB_FIELD_TIME: {
      InterchangeDateTime t;
      std::memcpy(&t, value, sizeof t);
      std::string text = twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
      dldbWriteText(context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
      break;
    }
    default: break;
  }
}

// The bytes of a value its type reads that the entry did not hold read as
// zeros.
void clearPastEntry(int16_t type, uint8_t* value, size_t copied) {
  size_t read = 0;
  switch (type) {
    case DB_FIELD_NUMBER: read = sizeof(InterchangeNumber); break;
    case DB_FIELD_DATE:
    case DB_FIELD_TIME: read = sizeof(InterchangeDateTime); break;
    case DB_FIELD_LOGICAL: read = 1; break;
    case DB_FIELD_TEXT: read = copied > 0 ? 1 + size_t{value[0]} : 1; break;
    default: break;
  }
  if (copied < read) std::memset(value + copied, 0, read - copied);
}

}  // namespace

int16_t dldbWriteBegin(DldbContext* context, InterchangeRecord* record) {
  context->outputCount = 0;
  int n = record->fieldCount;
  context->fieldCount = static_cast<int16_t>(n);
  for (int i = 0; i < n; ++i) {
    if (i > 0) putSeparator(context);
    const InterchangeField* field = dbRecFindField(record, static_cast<int16_t>(i));
    const char* name = field ? field->name : "";
    // Names keep their characters, but not a separator or quote, which
    // would split or end them.
    std::string text;
    for (size_t k = 0; k < strnlen(name, DB_NAME_SIZE); ++k) {
      uint8_t c = static_cast<uint8_t>(name[k]);
      bool breaks = c == context->separator || (context->quote && c == context->quote) || c == DLDB_CR || c == DLDB_LF;
      text += breaks ? '_' : static_cast<char>(c);
    }
    dldbPutQuote(context);
    dldbPutString(context, text);
    dldbPutQuote(context);
  }
  if (n > 0) dldbPutLineEnd(context);
  for (int i = 0; i < n; ++i) {
    if (i > 0) putSeparator(context);
    dldbPutQuote(context);
    dldbPutQuote(context);
  }
  if (n > 0) dldbPutLineEnd(context);
  return 0;
}

int16_t dldbWriteNext(DldbContext* context, InterchangeRecord* record) {
  int n = context->fieldCount;
  int next = 0;  // the next column to be written
  int16_t index = 0;
  alignas(8) uint8_t value[DB_VALUE_SIZE];
  for (;;) {
    int16_t copied = 0;
    if (dbRecGetValue(record, &index, value, &copied) != 0) break;
    // A value out of column order, or past the last column, has no place
    // on the line: every line keeps n - 1 separators.
    if (index < next || index >= n) continue;
    const InterchangeField* field = dbRecFindField(record, index);
    if (!field) continue;
    clearPastEntry(field->type, value, static_cast<size_t>(copied));
    for (int c = next; c <= index; ++c)
      if (c > 0) putSeparator(context);
    dldbWriteValue(context, *field, value);
    next = index + 1;
  }
  for (int c = next; c < n; ++c)
    if (c > 0) putSeparator(context);
  dldbPutLineEnd(context);
  return 0;
}

int16_t dldbWriteEnd(DldbContext* context) {
  dldbFlush(context);
  return 0;
}
