// Byte input in blocks and the lexer: characters, braces, escapes and
// control words with their parameters. Past the end of the input every byte
// is "}", which closes whatever groups are still open.
#include <algorithm>
#include <climits>

#include "framework/common/chrset.h"
#include "framework/common/fileobj.h"
#include "readers/other/richr/richr.h"

namespace {

constexpr uint8_t CLOSE_BRACE = '}';
constexpr int16_t NB_SPACE = 160;  // Windows ANSI, as all the text the reader emits

void fillBuffer(RichState& s) {
  s.bufferPos = 0;
  int16_t n = s.inputEnded ? int16_t(0) : fileRead(gRichSource.file, s.buffer, RICH_BUFFER_SIZE);
  if (n > 0) {
    s.bufferCount = n;
    return;
  }
  // The end of the input, or a failed read: from here on every byte is "}".
  s.inputEnded = 1;
  s.buffer[0] = CLOSE_BRACE;
  s.bufferCount = 0;
}

inline int16_t nextByte(RichState& s) {
  s.consumed++;
  if (s.bufferPos >= s.bufferCount) fillBuffer(s);
  if (s.bufferCount == 0) return CLOSE_BRACE;
  return s.buffer[s.bufferPos++];
}

// A hexadecimal digit's value, -1 for any other byte. Upper-case digits
// are written by some programs and mean the same.
int hexValue(int16_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

bool isLetter(int16_t b) { return b >= 'a' && b <= 'z'; }
// A word begins with a lower-case letter; later programs go on in mixed
// case (\mmathPr, \trftsWidthB), and the whole word is one name.
bool continuesWord(int16_t b) { return isLetter(b) || (b >= 'A' && b <= 'Z'); }

// A byte the loops take as a character of text, as it stands.
bool isPlainText(uint8_t b) { return b >= ' ' && b != '\\' && b != '{' && b != '}'; }
bool isDigit(int16_t b) { return b >= '0' && b <= '9'; }

// "\'hh": the character in the table the document chose; -1 when the
// escape is broken and dropped.
int16_t hexEscape(RichState& s) {
  int high = hexValue(nextByte(s));
  if (high < 0) {
    nextByte(s);
    return -1;
  }
  int low = hexValue(nextByte(s));
  if (low < 0) return -1;
  return static_cast<int16_t>(chrTranslate(int32_t(high * 16 + low), s.charTable));
}

// A byte that stands for a control word: \tab, \par.
int16_t wordWithoutParameter(RichState& s, int16_t token) {
  s.param = 1;
  s.longParam = 0;
  return token;
}

}  // namespace

int16_t richGetByte() { return nextByte(rich()); }

void richUngetByte() {
  RichState& s = rich();
  // Only ever right after a byte was taken, so it is still in the buffer.
  if (s.bufferPos > 0) s.bufferPos--;
  s.consumed--;
}

void richTakeBinary(int32_t count) {
  RichState& s = rich();
  // Never past the end of the source, whatever the length claims.
  for (int32_t i = 0; i < count && !s.inputEnded && s.consumed < gRichSource.size; ++i) {
    auto b = static_cast<uint8_t>(nextByte(s));
    if (s.picture != nullptr) richPictureByte(b);
  }
}

int richTakeTextRun(const uint8_t** run) {
  RichState& s = rich();
  if (s.tokenPushed) return 0;
  int start = s.bufferPos, end = start;
  while (end < s.bufferCount && isPlainText(s.buffer[end])) end++;
  *run = s.buffer + start;
  s.bufferPos = static_cast<int16_t>(end);
  s.consumed += end - start;
  return end - start;
}

void richPushToken(int16_t token) {
  RichState& s = rich();
  s.tokenPushed = 1;
  s.pushedToken = token;
}

int16_t richNextToken() {
  RichState& s = rich();
  if (s.tokenPushed) {
    s.tokenPushed = 0;
    return s.pushedToken;
  }
  s.nameLength = 0;
  s.word[0] = 0;
  for (;;) {
    int16_t b = nextByte(s);
    switch (b) {
      case '{': return RICH_TOK_GROUP_BEGIN;
      case '}': return RICH_TOK_GROUP_END;
      case RICH_TAB: return wordWithoutParameter(s, RICH_TOK_TAB);
      case '\\': break;
      default: return b;
    }
    int16_t c = nextByte(s);
    if (isLetter(c)) return richReadControlWord(c);
    switch (c) {
      case RICH_LF: return wordWithoutParameter(s, RICH_TOK_PAR);
      case '\'': {
        int16_t ch = hexEscape(s);
        if (ch >= 0) return ch;
        continue;
      }
      case '*': return RICH_TOK_STAR;
      case '\\':
      case '{':
      case '}': return c;
      case '_': return RICH_TOK_NB_HYPHEN;
      case '~': return NB_SPACE;
      default: continue;  // a backslash before any other byte: both dropped
    }
  }
}

int16_t richReadControlWord(int16_t firstLetter) {
  RichState& s = rich();
  int length = 1;
  bool tooLong = false;
  s.word[0] = static_cast<char>(firstLetter);
  s.param = 1;
  s.longParam = 0;
  int16_t b = nextByte(s);
  for (; continuesWord(b); b = nextByte(s)) {
    if (length < RICH_WORD_MAX)
      s.word[length++] = static_cast<char>(b);
    else
      tooLong = true;
  }
  s.word[length] = 0;
  s.nameLength = static_cast<int16_t>(tooLong ? RICH_WORD_MAX + 1 : length);

  bool negative = b == '-';
  if (negative || isDigit(b)) {
    // The parameter wraps as a 16-bit number; the long one saturates.
    uint16_t value = 0;
    int64_t wide = 0;
    if (negative) b = nextByte(s);
    for (; isDigit(b); b = nextByte(s)) {
      value = static_cast<uint16_t>(value * 10 + (b - '0'));
      wide = std::min<int64_t>(wide * 10 + (b - '0'), INT32_MAX);
    }
    s.param = static_cast<int16_t>(negative ? uint16_t(-value) : value);
    s.longParam = static_cast<int32_t>(negative ? -wide : wide);
  }
  if (b != ' ' && b != RICH_CR && b != RICH_LF && b != RICH_TAB) richUngetByte();

  int16_t token = richLookupKeyword();
  if (token == RICH_TOK_BIN && s.longParam > 0) richTakeBinary(s.longParam);
  return token;
}

int16_t richLookupKeyword() {
  const RichState& s = rich();
  if (s.nameLength > RICH_WORD_MAX) return RICH_TOK_UNKNOWN;
  return richKeywordToken(s.word, s.nameLength);
}
