// Fields: a field's code is dropped, its result shown or dropped by its
// type, page, date, time and file-name fields become field records, and
// embedded objects are emitted at their separator.
#include <cstring>

#include "framework/reader/emit.h"
#include "readers/word/common/word_chars.h"
#include "readers/word/common/word_fields.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

bool collected(uint8_t type) {
  return type == FLD_PAGE_COUNT || type == FLD_FILE_NAME || type == FLD_DATE || type == FLD_TIME || type == FLD_PAGE;
}

bool keepsResult(uint8_t type) { return type == FLD_CONTENTS || type == FLD_PICTURE; }

// The innermost kept level, or null beyond the levels kept.
Wfw6FieldLevel* innermost(Wfw6Cursor* c) {
  if (c->fieldDepth <= 0 || c->fieldDepth > WFW6_MAX_FIELD_LEVELS) return nullptr;
  return &c->fieldLevels[c->fieldDepth - 1];
}

bool startsWith(const std::string& s, size_t at, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= at + n && s.compare(at, n, prefix) == 0;
}

struct FieldKind {
  int16_t kind, option;
};

// A date or time field by its code's first six characters and its picture
// (the eleven characters from the eleventh).
FieldKind dateTime(const std::string& code) {
  std::string picture = code.size() > 10 ? code.substr(10, 11) : "";
  auto is = [&](const char* p) { return startsWith(picture, 0, p); };
  if (startsWith(code, 0, " TIME ")) {
    if (is("MERGEFORMAT") || is("h")) return {FIELD_TIME, 3};
    if (is("H")) return {FIELD_TIME, 1};
    if (is("MMMM")) return {FIELD_DATE, 2};
    if (is("M/d")) return {FIELD_DATE, 4};
    if (is("dddd") || is("d MMMM") || is("d-MMM")) return {FIELD_DATE, 1};
    if (is("MMM-y")) return {FIELD_DATE, 2};
    return {FIELD_TIME, 1};
  }
  if (startsWith(code, 0, " DATE ")) {
    if (is("MERGEFORMAT") || is("M/")) return {FIELD_DATE, 4};
    if (is("dd")) return {FIELD_DATE, 1};
    if (is("MMM")) return {FIELD_DATE, 2};
    return {FIELD_DATE, 1};
  }
  return {FIELD_DATE, 1};
}

}  // namespace

uint8_t wfw6FieldType(int32_t pos, const Wfw6Cursor& c) { return wordFieldType(c.fields, pos - c.start); }

void wfw6EmitField(uint8_t type, const std::string& text) {
  FieldKind k = {FIELD_DATE, 1};
  switch (type) {
    case FLD_PAGE_COUNT: k = {FIELD_PAGE_COUNT, 0}; break;
    case FLD_FILE_NAME: k = {FIELD_FILE_NAME, 0}; break;
    case FLD_PAGE: {
      // "\\* roman" after " PAGE ", with or without a blank before the name.
      bool roman = startsWith(text, 8, "roman") || startsWith(text, 9, "roman");
      k = {FIELD_PAGE_NUMBER, static_cast<int16_t>(roman ? 2 : 1)};
      break;
    }
    default: k = dateTime(text); break;
  }
  FieldHeader header = {k.kind, k.option, 0};
  recEmitField(&header, nullptr);
}

bool wfw6FieldShows(const Wfw6Cursor& c) {
  if (c.fieldDepth <= 0) return true;
  if (c.fieldDepth > WFW6_MAX_FIELD_LEVELS) return false;
  for (int i = 0; i < c.fieldDepth; ++i)
    if (!c.fieldLevels[i].inResult || !keepsResult(c.fieldLevels[i].type)) return false;
  return true;
}

bool wfw6FieldChar(Wfw6Cursor* c, int ch, int32_t pos) {
  if (c->collecting) {
    if (ch == CH_FIELD_END) {
      wfw6EmitField(c->collectType, c->collected);
      c->collecting = false;
      c->collected.clear();
      --c->fieldDepth;
    } else if (c->collected.size() < WFW6_FIELD_TEXT) {
      c->collected.push_back(static_cast<char>(ch));
    }
    return true;
  }
  if (ch == CH_FIELD_BEGIN) {
    uint8_t type = wfw6FieldType(pos, *c);
    // Inside a dropped part nothing is collected: it all goes.
    bool shown = wfw6FieldShows(*c);
    ++c->fieldDepth;
    if (Wfw6FieldLevel* level = innermost(c)) *level = {type, false};
    if (collected(type) && shown) {
      c->collecting = true;
      c->collectType = type;
      c->collected.clear();
    }
    return true;
  }
  if (c->fieldDepth <= 0) return false;
  if (ch == CH_FIELD_SEPARATOR) {
    Wfw6FieldLevel* level = innermost(c);
    if (level && !level->inResult) {
      level->inResult = true;
      bool object = level->type == FLD_EMBEDDED_OBJECT || level->type == FLD_LINKED_OBJECT;
      --c->fieldDepth;
      bool outside = wfw6FieldShows(*c);
      ++c->fieldDepth;
      if (object && outside) wfw6EmbeddedObject(c, pos);
    }
    return true;
  }
  if (ch == CH_FIELD_END) {
    --c->fieldDepth;
    return true;
  }
  return false;
}
