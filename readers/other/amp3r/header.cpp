// The header pass: the version, the style sheet, the sections that define
// tags, frames and page layouts, and the index of embedded pictures that
// trails the body.
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/filepath.h"
#include "framework/reader/dispatch.h"
#include "readers/other/amp3r/amp3r.h"

namespace {

constexpr int16_t AMI_VERSION = 4;
// Each trailing section is preceded by ten bytes holding, in decimal, the
// position of the one before it; the last ten bytes of the file point at
// the last one.
constexpr int32_t AMI_TRAILER_POINTER = 10;
constexpr int AMI_TRAILER_DIGITS = 9;  // 8 characters
constexpr int AMI_EMBEDDED_TYPE_SIZE = 5;
constexpr int AMI_EMBEDDED_NAME_SIZE = 65;
inline constexpr char AMI_EMBEDDED[] = "Embedded";

// The section's name, then its entry in the table: the one of that name,
// else a new one; null when the table is full.
AmiNameEntry* namedEntry(AmiTextReader& reader, int32_t at, AmiNameEntry* table, int16_t* count, int16_t max,
                         char* name) {
  amp3ReadToken(reader, name, AMP3_NAME_SIZE);
  int16_t i = amp3FindName(table, *count, name);
  if (i < 0) {
    if (*count >= max) return nullptr;
    i = (*count)++;
  }
  amp3SetNameEntry(&table[i], name, at, reader.file);
  return &table[i];
}

void readTagSection(AmiTextReader& reader, int32_t at) {
  // A tag that the style sheet and the document both define is read from
  // the document's definition, which comes later.
  char name[AMP3_NAME_SIZE];
  if (!namedEntry(reader, at, amp3->tags, &amp3->tagCount, AMP3_MAX_TAGS, name)) return;
  amp3LoadTag(name);
  amp3FontId(amp3->tag.font);
  amp3EmitStyle();
}

void readFrameSection(AmiTextReader& reader, int32_t at) {
  if (amp3->frameCount >= AMP3_MAX_FRAMES) return;
  AmiFrameEntry& entry = amp3->frames[amp3->frameCount];
  std::memset(&entry, 0, sizeof entry);
  entry.position = at;
  amp3ReadFrameRecord(&amp3->frame, reader);
  entry.frameId = amp3->frame.frameId;
  if (amp3->frame.flags & AMI_FRAME_ANCHORED) {
    entry.anchored = 1;
    entry.ordinal = amp3->anchorCounter++;
  }
  ++amp3->frameCount;
}

void readLayoutSection(AmiTextReader& reader, int32_t at) {
  char name[AMP3_NAME_SIZE];
  namedEntry(reader, at, amp3->layouts, &amp3->layoutCount, AMP3_MAX_LAYOUTS, name);
}

// Reads the style sheet as the section pass and the page layouts will read
// it, keeping nothing: it throws where they would. Tags and layouts are
// taken as their tables would take them, a layout in its last definition.
void probeStyleSheet(SizedHandle sheet) {
  AmiTextReader scan;
  amp3ReaderPosition(scan, 0, sheet);
  AmiNameEntry tags[AMP3_MAX_TAGS] = {}, layouts[AMP3_MAX_LAYOUTS] = {};
  int16_t tagCount = 0, layoutCount = 0;
  char name[AMP3_NAME_SIZE];
  for (int16_t code = amp3ScanSection(scan); code != AMI_SECTION_EDOC; code = amp3ScanSection(scan)) {
    int32_t at = amp3SectionPosition(scan);
    if (code == AMI_SECTION_TAG && namedEntry(scan, at, tags, &tagCount, AMP3_MAX_TAGS, name)) {
      AmiTextReader reader;
      AmiTagRecord tag;
      amp3ReaderPosition(reader, at, sheet);
      amp3ReadTag(reader, &tag);
    } else if (code == AMI_SECTION_LAY) {
      namedEntry(scan, at, layouts, &layoutCount, AMP3_MAX_LAYOUTS, name);
    }
  }
  for (int16_t i = 0; i < layoutCount; ++i) {
    AmiTextReader reader;
    AmiLayoutBlock layout;
    amp3ReaderPosition(reader, layouts[i].position, sheet);
    amp3ReadLayout(reader, &layout);
  }
}

// The style sheet is looked for beside the document, whatever directory
// the document names for it: only its file name is taken, so the name can
// lead nowhere else. One that cannot be opened only leaves its tags out,
// and so does one that is damaged anywhere or far larger than a sheet.
void readStyleSheet(const char* named) {
  char name[AMP3_PATH_TOKEN_SIZE];
  amp3StyleSheetName(named, name, sizeof name);
  if (name[0] == '\0') return;
  std::string path;
  {
    MemLock lock(amp3->document);
    const FileObject* document = lock.as<FileObject>();
    if (document == nullptr) return;
    char dir[FILE_PATH_SIZE];
    pathDirPart(dir, document->path);
    path = std::string(dir) + name;
  }
  if (path.size() >= static_cast<size_t>(FILE_PATH_SIZE)) return;
  amp3->styleSheet = fileNew(path.c_str(), 0, 0, 0, 0);
  if (amp3->styleSheet == 0) rdrThrow(ERR_NO_MEMORY);
  if (fileOpen(amp3->styleSheet, FILE_OPEN_READ) != 0) return;
  amp3->styleSheetOpen = 1;
  int32_t size = fileSize(amp3->styleSheet);
  if (size > 0 && size <= AMP3_MAX_STYLE_SHEET) amp3->workLeft += AMP3_WORK_PER_BYTE * size;
  // The sheet is read whole before any of it is used, so that its damage
  // leaves it out as a whole instead of failing the document halfway
  // through its styles: this one reading is caught where it is made.
  if (size < 0 || size > AMP3_MAX_STYLE_SHEET ||
      errCatch(rdrCatchPoint(), [] { probeStyleSheet(amp3->styleSheet); }) != 0) {
    fileClose(amp3->styleSheet);
    memFree(amp3->styleSheet);
    amp3->styleSheet = 0;
    amp3->styleSheetOpen = 0;
    return;
  }
  amp3ReaderPosition(amp3->sheetReader, 0, amp3->styleSheet);
  amp3ReadSections(amp3->sheetReader);
}

// A trailing section's head, the "[" read: true when it is complete and
// names "[Embedded]"; the rest of its line is passed. Nothing here throws
// at the end of the file: a trailer that leads nowhere is no error.
bool embeddedHead(AmiTextReader& reader) {
  char name[AMP3_SECTION_NAME_SIZE];
  int length = 0;
  int16_t c = amp3RawChar(reader);
  for (; c != AMP3_END && c != ']'; c = amp3RawChar(reader))
    if (length < AMP3_SECTION_NAME_SIZE - 1) name[length++] = static_cast<char>(c);
  if (c == AMP3_END) return false;
  name[length] = '\0';
  if (std::strcmp(name, AMI_EMBEDDED) != 0) return false;
  for (c = amp3RawChar(reader); c != AMP3_END && c != AMP3_LF; c = amp3RawChar(reader)) {
  }
  return true;
}

void skipBlanks(AmiTextReader& reader) {
  int16_t c = amp3NextChar(reader);
  while (c == ' ') c = amp3NextChar(reader);
  amp3PushBack(reader, c);
}

// One line of the index: frame id, picture type, data position and length,
// a second position and length, a name.
void readEmbeddedEntry(AmiTextReader& reader, int32_t fileSize) {
  int16_t frameId = amp3ReadShort(reader);
  skipBlanks(reader);
  char type[AMI_EMBEDDED_TYPE_SIZE];
  amp3ReadTokenUntil(reader, type, sizeof type, ' ');
  int32_t dataPosition = amp3ReadLong(reader);
  int32_t dataLength = amp3ReadLong(reader);
  int32_t secondPosition = amp3ReadLong(reader);
  amp3ReadLong(reader);  // the second length
  skipBlanks(reader);
  char name[AMI_EMBEDDED_NAME_SIZE];
  amp3ReadToken(reader, name, sizeof name);
  amp3SkipLine(reader);

  // The body's progress is measured up to the first picture's data.
  for (int32_t p : {dataPosition, secondPosition})
    if (p > 0 && p < amp3->progressEnd) amp3->progressEnd = p;
  // Data that does not lie in the file is no picture.
  if (dataPosition < 0 || dataLength < 0 || int64_t(dataPosition) + dataLength > fileSize) return;
  for (int16_t i = 0; i < amp3->frameCount; ++i) {
    AmiFrameEntry& frame = amp3->frames[i];
    if (frame.frameId != frameId) continue;
    std::strcpy(frame.pictureType, type);
    frame.dataPosition = dataPosition;
    frame.dataLength = dataLength;
    return;
  }
}

}  // namespace

void amp3StyleSheetName(const char* path, char* name, int capacity) {
  const char* start = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == ':' || *p == '\\' || *p == '/') start = p + 1;
  name[0] = '\0';
  if (std::strcmp(start, ".") == 0 || std::strcmp(start, "..") == 0) return;
  // A name cut short would name another file.
  if (std::strlen(start) >= static_cast<size_t>(capacity)) return;
  std::strcpy(name, start);
}

void amp3ReadHeader() {
  AmiTextReader& doc = amp3->documentReader;
  amp3ReaderPosition(doc, 0, amp3->document);
  amp3Progress(doc);
  amp3ExpectSection(AMI_SECTION_VER, doc);
  if (amp3ReadShort(doc) != AMI_VERSION) rdrThrow(ERR_IO);
  amp3ExpectSection(AMI_SECTION_STY, doc);
  char styleSheet[AMP3_PATH_TOKEN_SIZE];
  amp3ReadToken(doc, styleSheet, sizeof styleSheet);
  if (styleSheet[0] != '\0') readStyleSheet(styleSheet);
  amp3ReadSections(doc);
  amp3->bodyStart = amp3ReaderOffset(doc);
  amp3->body = doc;
  amp3ReadTrailer();
}

void amp3ReadSections(AmiTextReader& reader) {
  for (int16_t code = amp3ScanSection(reader); code != AMI_SECTION_EDOC; code = amp3ScanSection(reader)) {
    int32_t at = amp3SectionPosition(reader);
    if (code == AMI_SECTION_TAG)
      readTagSection(reader, at);
    else if (code == AMI_SECTION_FRM && &reader == &amp3->documentReader)
      readFrameSection(reader, at);
    else if (code == AMI_SECTION_LAY)
      readLayoutSection(reader, at);
    amp3Progress(reader);
  }
}

void amp3ReadTrailer() {
  AmiTextReader& reader = amp3->documentReader;
  int32_t size = fileSize(amp3->document);
  int32_t pointer = size - AMI_TRAILER_POINTER;
  int32_t previous = size;
  // Every step goes back before the pointer it read, so the walk ends.
  while (pointer < previous && pointer > amp3->bodyStart) {
    amp3ReaderPosition(reader, pointer, amp3->document);
    char digits[AMI_TRAILER_DIGITS];
    amp3ReadToken(reader, digits, sizeof digits);
    int32_t value = static_cast<int32_t>(std::atol(digits));
    if (value >= pointer || value <= amp3->bodyStart) return;
    previous = value;
    amp3ReaderPosition(reader, value, amp3->document);
    int16_t c = amp3RawChar(reader);
    while (c == ' ' || c == '\t') c = amp3RawChar(reader);
    if (c != '[') return;
    if (embeddedHead(reader)) {
      while (amp3ReaderOffset(reader) < pointer) readEmbeddedEntry(reader, size);
      return;
    }
    pointer = value - AMI_TRAILER_POINTER;
  }
}
