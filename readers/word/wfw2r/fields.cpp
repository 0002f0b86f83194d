// Fields: a field's code and result are dropped, but for a table of
// contents, whose result shows; page, date, time and file-name fields
// become field records. Fields do not nest: a 21 ends the field.
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/word/common/word_chars.h"
#include "readers/word/common/word_fields.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

bool collected(uint8_t type) {
  return type == FLD_PAGE_COUNT || type == FLD_FILE_NAME || type == FLD_DATE || type == FLD_TIME || type == FLD_PAGE;
}

// Whether the field's text holds these characters from offset at.
bool holds(const std::string& text, size_t at, const char* what) {
  size_t n = std::strlen(what);
  return text.size() >= at + n && text.compare(at, n, what) == 0;
}

// Where a date or time field's picture and a page field's switch begin
// (the text starts after the 19).
constexpr size_t PICTURE_AT = 9;
constexpr size_t SWITCH_AT = 8;

FieldHeader fieldOf(uint8_t type, const std::string& text) {
  switch (type) {
    case FLD_PAGE_COUNT: return {FIELD_PAGE_COUNT, 0, 0};
    case FLD_FILE_NAME: return {FIELD_FILE_NAME, 0, 0};
    case FLD_PAGE: return {FIELD_PAGE_NUMBER, static_cast<int16_t>(holds(text, SWITCH_AT, "roman") ? 2 : 1), 0};
    case FLD_DATE:
      if (holds(text, PICTURE_AT, "MMMM d, yyyy")) return {FIELD_DATE, 3, 0};
      if (holds(text, PICTURE_AT, "M/d/yy h:mm AM/PM")) return {FIELD_DATE, 1, 0};
      if (holds(text, PICTURE_AT, "HH:mm AM/PM")) return {FIELD_TIME, 3, 0};
      return {FIELD_DATE, 1, 0};
    default:  // the time
      if (holds(text, PICTURE_AT, "hh:mm AM/PM")) return {FIELD_TIME, 3, 0};
      if (holds(text, PICTURE_AT, "HH:mm")) return {FIELD_TIME, 1, 0};
      if (holds(text, PICTURE_AT, "M/d/yy h:mm AM/PM")) return {FIELD_DATE, 1, 0};
      return {FIELD_TIME, 3, 0};
  }
}

}  // namespace

uint8_t wfw2FieldType(int32_t pos, const Wfw2Cursor& c) { return wordFieldType(c.fields, pos - c.base); }

void wfw2FieldBegin(Wfw2Cursor* c, int32_t pos) {
  Wfw2Field& f = c->field;
  f = Wfw2Field{};
  f.inside = true;
  f.type = wfw2FieldType(pos, *c);
  f.collecting = collected(f.type);
}

void wfw2EmitField(uint8_t type, const std::string& text) {
  FieldHeader header = fieldOf(type, text);
  recEmitField(&header, nullptr);
}

bool wfw2FieldChar(Wfw2Cursor* c, int ch) {
  Wfw2Field& f = c->field;
  if (f.collecting) {
    if (ch == CH_FIELD_END) {
      wfw2EmitField(f.type, f.collected);
      f = Wfw2Field{};
    } else if (f.collected.size() < WFW2_FIELD_TEXT) {
      f.collected.push_back(static_cast<char>(ch));
    }
    return true;
  }
  if (ch == CH_FIELD_END) {
    f = Wfw2Field{};
    return true;
  }
  if (f.showing) return false;
  if (ch == CH_FIELD_SEPARATOR && f.type == FLD_CONTENTS) f.showing = true;
  return true;
}
