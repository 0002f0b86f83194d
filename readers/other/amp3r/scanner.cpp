// The text scanner: every byte of a document and of its style sheet comes
// through here, a buffered character reader with characters put back, the
// readers of numbers and tokens in the format's one-value-a-line notation,
// and the recogniser of bracketed section names. Line ends are CR LF or
// CR CR LF, and nothing here depends on which: numbers stop at CR or LF,
// lines are skipped through their LF, tokens stop at CR.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

bool isDigit(int16_t c) { return c >= '0' && c <= '9'; }

[[noreturn]] void throwFileError(SizedHandle file, ResultCode otherwise) {
  ResultCode code = fileLastError(file);
  rdrThrow(code != 0 ? code : otherwise);
}

}  // namespace

bool amp3IsPrintable(int16_t c) { return c >= 0x20 && c <= 0x7E; }

// Drops characters put back as well, then reads the first block at once, so count and buffer can
// be used directly, as amp3Picture does. A position at or past the end of the file throws.
void amp3ReaderPosition(AmiTextReader& reader, int32_t position, SizedHandle file) {
  std::memset(&reader, 0, sizeof reader);
  reader.file = file;
  reader.nextBlock = position;
  amp3ReaderFill(reader);
  if (reader.endFlag != 0) throwFileError(file, ERR_EOF);
}

void amp3ReaderFill(AmiTextReader& reader) {
  // The charge is a full buffer even for a short read, so reading the same parts over and over
  // uses up the work budget and ends in ERR_DAMAGED.
  amp3Work(AMP3_BUFFER_SIZE);
  // Readers keep their own positions and may share one file, so each fill seeks before it reads.
  if (fileSeek(reader.file, reader.nextBlock, FILE_SEEK_START) != 0) throwFileError(reader.file, ERR_IO);
  int16_t got = fileRead(reader.file, reader.buffer, AMP3_BUFFER_SIZE);
  reader.index = 0;
  // Taken before nextBlock moves on: this is the file offset of buffer[0], from which
  // amp3ReaderOffset counts.
  reader.bufferPosition = reader.nextBlock;
  if (got > 0) {
    reader.endFlag = 0;
    reader.count = got;
    reader.nextBlock += got;
  } else if (got == 0 || got == ERR_EOF) {
    reader.endFlag = ERR_EOF;
    reader.count = 0;
  } else {
    rdrThrow(got);
  }
}

// Characters put back are the ones last read, so they count as unread.
int32_t amp3ReaderOffset(const AmiTextReader& reader) { return reader.bufferPosition + reader.index - reader.pushed; }

int16_t amp3RawChar(AmiTextReader& reader) {
  if (reader.pushed > 0) return reader.stack[--reader.pushed];
  if (reader.index >= reader.count) {
    amp3ReaderFill(reader);
    if (reader.count == 0) return AMP3_END;
  }
  return reader.buffer[reader.index++];
}

// Loops that wait for a delimiter can use this without an end test, since the end of the file
// throws. Where the end is acceptable, amp3RawChar is called instead.
int16_t amp3NextChar(AmiTextReader& reader) {
  int16_t c = amp3RawChar(reader);
  if (c == AMP3_END) throwFileError(reader.file, ERR_EOF);
  return c;
}

int16_t amp3PushBack(AmiTextReader& reader, int16_t character) {
  // The end marker is not stored: cut to a byte, it would come back as a real character.
  if (character == AMP3_END) return character;
  if (reader.pushed >= AMP3_PUSHBACK_MAX) rdrThrow(ERR_NO_MEMORY);
  reader.stack[reader.pushed++] = static_cast<uint8_t>(character);
  return character;
}

void amp3SkipLine(AmiTextReader& reader) {
  while (amp3NextChar(reader) != AMP3_LF) {
  }
}

int32_t amp3ReadLong(AmiTextReader& reader) {
  int16_t c = amp3NextChar(reader);
  while (c == ' ' || c == '\t' || c == ',') c = amp3NextChar(reader);
  // An empty value is 0, and its CR, LF or ">" stays unread for the caller. Other characters are
  // an error.
  if (!isDigit(c) && c != '+' && c != '-') {
    if (c == AMP3_CR || c == AMP3_LF || c == '>') {
      amp3PushBack(reader, c);
      return 0;
    }
    rdrThrow(ERR_IO);
  }
  // Digits past the kept ones are read and dropped; the value wraps as a
  // 32-bit long does.
  bool negative = c == '-';
  // The first character counts as kept even when it is a sign. For "-12," the value goes 0, 1, 12,
  // the comma is put back and the result is -12.
  int kept = 1;
  uint32_t value = isDigit(c) ? static_cast<uint32_t>(c - '0') : 0;
  for (c = amp3NextChar(reader); isDigit(c); c = amp3NextChar(reader)) {
    if (kept++ < AMP3_NUMBER_DIGITS) value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  amp3PushBack(reader, c);
  return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t amp3SectionPosition(const AmiTextReader& reader) {
  int32_t at = amp3ReaderOffset(reader) - AMP3_SECTION_BACKUP;
  return at < 0 ? 0 : at;
}

// Keeps the low 16 bits: 65535 becomes -1.
int16_t amp3ReadShort(AmiTextReader& reader) { return static_cast<int16_t>(amp3ReadLong(reader)); }

int16_t amp3ReadNumberLine(AmiTextReader& reader) {
  int16_t value = amp3ReadShort(reader);
  amp3SkipLine(reader);
  return value;
}

int32_t amp3ReadLongLine(AmiTextReader& reader) {
  int32_t value = amp3ReadLong(reader);
  amp3SkipLine(reader);
  return value;
}

// Fits only lines that hold a number or are empty: amp3ReadLong throws on one that starts with a
// letter.
void amp3SkipNumberLines(AmiTextReader& reader, int count) {
  for (int i = 0; i < count; ++i) amp3ReadNumberLine(reader);
}

// Reading "Arial,2" up to a comma gives "Arial" and takes the comma. A CR stays unread, so further
// tokens on that line are empty instead of coming from the next line. Characters beyond capacity -
// 1 are read but dropped.
int16_t amp3ReadTokenUntil(AmiTextReader& reader, char* buffer, int capacity, int delimiter) {
  int16_t length = 0;
  buffer[0] = '\0';
  int16_t c = amp3RawChar(reader);
  while (c != AMP3_END && c != AMP3_CR && !amp3IsPrintable(c)) c = amp3RawChar(reader);
  if (c == AMP3_END) return 0;
  if (c == AMP3_CR || c == delimiter) {
    if (c == AMP3_CR) amp3PushBack(reader, c);
    return 0;
  }
  while (c != AMP3_END && amp3IsPrintable(c) && c != delimiter) {
    if (length < capacity - 1) buffer[length++] = static_cast<char>(c);
    c = amp3RawChar(reader);
  }
  buffer[length] = '\0';
  if (c == AMP3_CR) amp3PushBack(reader, c);
  return length;
}

int16_t amp3ReadToken(AmiTextReader& reader, char* buffer, int capacity) {
  return amp3ReadTokenUntil(reader, buffer, capacity, ',');
}

void amp3ReadTokenLine(AmiTextReader& reader, char* buffer, int capacity) {
  amp3ReadToken(reader, buffer, capacity);
  amp3SkipLine(reader);
}

// An empty line gives a space with its CR unread, so a line skip afterwards still ends this line
// and not the next.
int16_t amp3ReadFirstChar(AmiTextReader& reader) {
  for (;;) {
    int16_t c = amp3NextChar(reader);
    if (amp3IsPrintable(c)) return c;
    if (c == AMP3_CR) {
      amp3PushBack(reader, c);
      return ' ';
    }
  }
}

int16_t amp3SectionCode(const char* name) {
  for (const AmiSectionName& s : AMI_SECTIONS)
    if (std::strcmp(s.name, name) == 0) return s.code;
  return AMI_SECTION_OTHER;
}

void amp3SkipMarkup(AmiTextReader& reader) {
  // Markup nests: a "<" inside opens more of it, "<<" is a plain "<", and
  // "<*" takes the character after it whatever it is.
  int32_t depth = 1;
  // With the "<" already read, "a<*>>b>" goes to depth 2 at "<*", takes the first ">" as its
  // character, falls to 1 at the second and ends at the last.
  while (depth > 0) {
    int16_t c = amp3NextChar(reader);
    if (c == '>') {
      --depth;
    } else if (c == '<') {
      int16_t next = amp3NextChar(reader);
      if (next == '<') continue;
      ++depth;
      if (next == '*')
        amp3NextChar(reader);
      else
        amp3PushBack(reader, next);
    }
  }
}

void amp3SkipTo(AmiTextReader& reader, int16_t stop) {
  for (;;) {
    int16_t c = amp3NextChar(reader);
    if (c == stop) return;
    if (c != '<') continue;
    int16_t next = amp3NextChar(reader);
    if (next == '<') continue;
    amp3PushBack(reader, next);
    amp3SkipMarkup(reader);
  }
}

void amp3ReadTabLines(AmiTextReader& reader, int16_t count, AmiColumnEntry* column) {
  for (int16_t i = 0; i < count; ++i) {
    int32_t flags = amp3ReadLongLine(reader);
    int16_t position = amp3ReadNumberLine(reader);
    // Lines past AMP3_MAX_TABS are read but not stored, so the reader stays in step with the file.
    if (i < AMP3_MAX_TABS) column->tabs[i] = {flags, position};
  }
  column->tabCount = static_cast<int16_t>(std::clamp<int>(count, 0, AMP3_MAX_TABS));
}

int16_t amp3ScanSection(AmiTextReader& reader) {
  // Brackets inside markup are no section.
  amp3SkipTo(reader, '[');
  char name[AMP3_SECTION_NAME_SIZE];
  int length = 0;
  for (int16_t c = amp3NextChar(reader); c != ']'; c = amp3NextChar(reader))
    if (length < AMP3_SECTION_NAME_SIZE - 1) name[length++] = static_cast<char>(c);
  name[length] = '\0';
  // amp3RawChar lets a section name on the last line count even without a line feed.
  for (int16_t c = amp3RawChar(reader); c != AMP3_END && c != AMP3_LF; c = amp3RawChar(reader)) {
  }
  return amp3SectionCode(name);
}

// Passes over other sections; if the wanted one does not come, the end of the file throws.
// amp3RequireSection accepts no other section in between.
void amp3ExpectSection(int16_t code, AmiTextReader& reader) {
  while (amp3ScanSection(reader) != code) {
  }
}

void amp3RequireSection(int16_t code, AmiTextReader& reader) {
  if (amp3ScanSection(reader) != code) rdrThrow(ERR_IO);
}

int16_t amp3PeekPastSpace(AmiTextReader& reader) {
  int16_t c = amp3RawChar(reader);
  while (c == ' ' || c == '\t' || c == AMP3_CR || c == AMP3_LF) c = amp3RawChar(reader);
  // The end marker is returned but not stored, and the next read meets the end of the file again.
  return amp3PushBack(reader, c);
}
