// Fields: page number, date and time become field records and their
// result is dropped; the result of every other field (a table of contents,
// a hyperlink, a cross-reference) is read as the document's own text.
#include <cstring>
#include <initializer_list>

#include "framework/reader/emit.h"
#include "readers/other/richr/richr.h"

namespace {

// The instruction's first word is one of these, upper or lower case.
bool firstWordIs(const char* text, const char* upper, const char* lower) {
  size_t n = std::strlen(upper);
  if (std::strncmp(text, upper, n) != 0 && std::strncmp(text, lower, n) != 0) return false;
  char next = text[n];
  return next == 0 || next == ' ' || next == '\\';
}

// The date picture switches that make a time: \@ "HH:mm" and the like.
bool isTimePicture(const char* text, int length) {
  constexpr int PICTURE_AT = 5;
  constexpr int PICTURE_LENGTH = 9;
  if (length < PICTURE_AT + PICTURE_LENGTH) return false;
  const char* p = text + PICTURE_AT;
  if (std::strncmp(p, "\\@ \"", 4) != 0) return false;
  for (const char* form : {"HH:mm", "HH:MM", "hh:mm", "H:MM:", "h:mm:"})
    if (std::strncmp(p + 4, form, 5) == 0) return true;
  return false;
}

// The text of the instruction group up to its "}", which is handed back:
// characters kept, control words dropped.
int readGroupText(char* buffer, int capacity) {
  int length = 0;
  for (int count = 1;;) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN) {
      count++;
    } else if (token == RICH_TOK_GROUP_END) {
      if (--count == 0) {
        richPushToken(token);
        break;
      }
    } else if (richIsChar(token) && length < capacity) {
      buffer[length++] = static_cast<char>(token);
    }
  }
  buffer[length] = 0;
  return length;
}

// The rest of the field, with count groups open: each result group is read
// as text. Braces read here count in the brace depth as the loops count them.
void readFieldResult(int count) {
  RichState& s = rich();
  int opened = 0;  // groups opened here, and counted in the brace depth
  while (count > 0) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN) {
      count++;
      opened++;
      s.braceDepth++;
    } else if (token == RICH_TOK_GROUP_END) {
      count--;
      if (opened > 0) {
        opened--;
        s.braceDepth--;
      }
    } else if (token == RICH_TOK_FLDRSLT) {
      // The result's own "}" ends the sub-document and lowers the depth.
      if (opened > 0)
        opened--;
      else
        s.braceDepth++;
      richReadSubDocument();
      count--;
    }
  }
}

void skipField(int count) {
  while (count > 0) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN) count++;
    if (token == RICH_TOK_GROUP_END) count--;
  }
}

}  // namespace

void richEmitField(int16_t kind, int16_t option) {
  // A field opens its paragraph with a space before it.
  if (!(richFlags() & RICH_IN_PARA)) richPutChar(' ');
  FieldHeader header{kind, option, 0};
  recEmitField(&header, nullptr);
}

void richReadField() {
  // Up to the instruction's group; a field without one ends here.
  for (;;) {
    int16_t token = richNextToken();
    if (token == RICH_TOK_GROUP_BEGIN) break;
    if (token == RICH_TOK_GROUP_END) {
      richPushToken(token);
      return;
    }
  }
  int count = 2;  // the field's group and the one just opened
  char text[RICH_FIELD_TEXT_MAX + 1] = {};
  int length = 0;
  int16_t token = richNextToken();
  if (token == RICH_TOK_STAR) token = richNextToken();
  if (token == RICH_TOK_FLDINST)
    length = readGroupText(text, RICH_FIELD_TEXT_MAX);
  else
    richPushToken(token);
  const char* inst = text;
  while (*inst == ' ') inst++, length--;

  if (firstWordIs(inst, "PAGE", "page")) {
    richEmitField(FIELD_PAGE_NUMBER, 0);
    skipField(count);
  } else if (firstWordIs(inst, "TIME", "time") || firstWordIs(inst, "DATE", "date")) {
    richEmitField(isTimePicture(inst, length) ? FIELD_TIME : FIELD_DATE, 0);
    skipField(count);
  } else {
    readFieldResult(count);
  }
  // The loop closes the field's group.
  richPushToken(RICH_TOK_GROUP_END);
}
