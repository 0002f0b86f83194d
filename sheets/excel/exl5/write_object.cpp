// An embedded object: its storage copied from the file that holds it into
// the workbook under a name of its own, and its OBJ record with a picture
// that stands in for it until it is next drawn.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "framework/common/ole.h"
#include "platform/bytes/bytes.h"
#include "sheets/excel/common/biff_records.h"
#include "sheets/excel/exl5/writer.h"

namespace {

constexpr uint32_t BIFF5_OBJECT_NUMBER_BASE = 256;
constexpr uint16_t OBJ_PICTURE = 8;
constexpr uint16_t OBJ_OPTIONS = 0x0614;
constexpr uint16_t OBJ_LENGTH = 86;
// The picture OBJ's fixed part: fill, line and picture options, then the
// class of the object.
constexpr uint8_t OBJ_PICTURE_PART[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x41, 0x01, 0x01, 0x40, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02,
    0x00, 0x6E, 0x2C, 0x00, 0x00, 0x16, 0x00, 0xBF, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0xB4, 0x4B,
    0x2F, 0x2D, 0x02, 0x1E, 0xAC, 0xEF, 0x08, 0x03, 0x07, 0x00, 'P',  'a',  'c',  'k',  'a',  'g',  'e',  0x00,
};
static_assert(sizeof OBJ_PICTURE_PART == 56);

// ---- the placeholder picture ----

// A Windows metafile that frames the text "OLE Object Was Here" in Times
// New Roman, padded by a comment to the size the record gives it.
constexpr int PICTURE_BYTES = 424;
constexpr uint16_t PICTURE_FORMAT_METAFILE = 2, PICTURE_ENVIRONMENT_WINDOWS = 1;
constexpr const char* PICTURE_TEXT = "OLE Object Was Here";
constexpr const char* PICTURE_FONT = "Times New Roman";
constexpr int16_t PICTURE_WIDTH = 2000, PICTURE_HEIGHT = 400, PICTURE_FONT_HEIGHT = -200;
constexpr int LOGFONT_FACE = 32;

// Metafile functions.
enum : uint16_t {
  META_EOF = 0x0000,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SELECTOBJECT = 0x012D,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_RECTANGLE = 0x041B,
  META_TEXTOUT = 0x0521,
  META_ESCAPE = 0x0626,
};
constexpr uint16_t MM_ANISOTROPIC = 8, BK_TRANSPARENT = 1, ESCAPE_COMMENT = 15;
constexpr int METAFILE_HEADER = 18;

class MetafileBuilder {
 public:
  constexpr void word(uint16_t w) {
    bytes[n++] = static_cast<uint8_t>(w);
    bytes[n++] = static_cast<uint8_t>(w >> 8);
  }
  constexpr void text(const char* s, int size) {
    int i = 0;
    for (; s[i] && i < size; ++i) bytes[n++] = static_cast<uint8_t>(s[i]);
    for (; i < size; ++i) bytes[n++] = 0;
  }
  // A record of so many words after its function.
  constexpr void record(uint16_t function, int words) {
    int size = 3 + words;
    if (size > largest) largest = size;
    word(static_cast<uint16_t>(size));
    word(0);
    word(function);
  }
  std::array<uint8_t, PICTURE_BYTES> bytes{};
  int n = 0;
  int largest = 0;
};

constexpr int stringLength(const char* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

constexpr std::array<uint8_t, PICTURE_BYTES> buildPicture() {
  MetafileBuilder m;
  m.n = METAFILE_HEADER;
  m.record(META_SETMAPMODE, 1);
  m.word(MM_ANISOTROPIC);
  m.record(META_SETWINDOWORG, 2);
  m.word(0), m.word(0);
  m.record(META_SETWINDOWEXT, 2);
  m.word(PICTURE_HEIGHT), m.word(PICTURE_WIDTH);
  m.record(META_CREATEPENINDIRECT, 5);  // solid, one unit wide, black
  m.word(0), m.word(1), m.word(0), m.word(0), m.word(0);
  m.record(META_SELECTOBJECT, 1);
  m.word(0);
  m.record(META_RECTANGLE, 4);  // bottom, right, top, left
  m.word(PICTURE_HEIGHT), m.word(PICTURE_WIDTH), m.word(0), m.word(0);
  m.record(META_CREATEFONTINDIRECT, 9 + LOGFONT_FACE / 2);
  m.word(static_cast<uint16_t>(PICTURE_FONT_HEIGHT));
  for (int i = 0; i < 3; ++i) m.word(0);  // width, escapement, orientation
  m.word(400);                            // weight
  for (int i = 0; i < 4; ++i) m.word(0);  // italic to pitch and family, a byte each
  m.text(PICTURE_FONT, LOGFONT_FACE);
  m.record(META_SELECTOBJECT, 1);
  m.word(1);
  m.record(META_SETBKMODE, 1);
  m.word(BK_TRANSPARENT);
  constexpr int textLength = stringLength(PICTURE_TEXT);
  constexpr int textBytes = (textLength + 1) / 2 * 2;
  m.record(META_TEXTOUT, 1 + textBytes / 2 + 2);
  m.word(textLength);
  m.text(PICTURE_TEXT, textBytes);
  m.word(PICTURE_HEIGHT / 4), m.word(PICTURE_WIDTH / 10);  // y, x
  // The comment takes what is left but the end record.
  int comment = (PICTURE_BYTES - m.n - 6 - 10) / 2 * 2;
  m.record(META_ESCAPE, 2 + comment / 2);
  m.word(ESCAPE_COMMENT);
  m.word(static_cast<uint16_t>(comment));
  for (int i = 0; i < comment; ++i) m.bytes[m.n++] = 0;
  m.record(META_EOF, 0);
  // The header: a memory metafile of version 3, its size in words, two
  // objects, its largest record.
  int end = m.n;
  m.n = 0;
  m.word(1), m.word(METAFILE_HEADER / 2), m.word(0x0300);
  m.word(static_cast<uint16_t>(PICTURE_BYTES / 2)), m.word(0);
  m.word(2);
  m.word(static_cast<uint16_t>(m.largest)), m.word(0);
  m.word(0);
  m.n = end;
  return m.bytes;
}

constexpr auto BIFF5_PLACEHOLDER_PICTURE = buildPicture();
static_assert(BIFF5_PLACEHOLDER_PICTURE[0] == 1 && BIFF5_PLACEHOLDER_PICTURE[PICTURE_BYTES - 2] == 0);

// ---- the storage ----

// A StorageBlock held for one scope: its storage released and the block
// freed at the end.
class HeldStorage {
 public:
  explicit HeldStorage(SizedHandle h = 0) : h_(h) {}
  ~HeldStorage() {
    if (h_) {
      oleReleaseRoot(h_);
      oleFreeStorage(h_);
    }
  }
  HeldStorage(const HeldStorage&) = delete;
  HeldStorage& operator=(const HeldStorage&) = delete;
  SizedHandle get() const { return h_; }

 private:
  SizedHandle h_;
};

// A NUL-ended name of a field that may hold none.
void nameOf(const void* field, size_t size, char (&out)[256]) {
  size_t n = strnlen(static_cast<const char*>(field), std::min(size, sizeof out - 1));
  std::memcpy(out, field, n);
  out[n] = 0;
}

// The object's storage into the workbook; false when the file that holds
// it, or the storage, cannot be opened (nothing is written for the cell).
bool copyStorage(Biff5WriterContext* c, CellBlock* b) {
  SizedHandle made = oleNewStorage(b->objectFile, BIFF5_STREAM_SLOTS);
  if (!made) ssThrow(ERR_NO_MEMORY);
  HeldStorage source(made);
  if (oleOpenRoot(source.get(), 0) != 0) return false;
  char inner[256], storage[256];
  nameOf(b->objectName, sizeof b->objectName, inner);
  nameOf(b->objectStorage, sizeof b->objectStorage, storage);
  HeldStorage within(inner[0] ? oleOpenSubStorage(source.get(), inner, 0) : 0);
  SizedHandle holder = inner[0] ? within.get() : source.get();
  if (!holder) return false;
  HeldStorage object(oleOpenSubStorage(holder, storage, 0));
  if (!object.get()) return false;
  uint32_t number = b->objectId + BIFF5_OBJECT_NUMBER_BASE;
  std::snprintf(b->objectStorage, sizeof b->objectStorage, "MBD%08X", static_cast<unsigned>(number));
  HeldStorage copy(oleCreateSubStorage(c->storage, b->objectStorage));
  if (!copy.get()) return false;
  if (int16_t status = oleCopyStorage(object.get(), copy.get())) {
    oleReleaseRoot(copy.get());
    ssThrow(status < 0 ? status : ERR_IO);
  }
  return true;
}

uint16_t clampRow(int16_t row) { return static_cast<uint16_t>(std::clamp<int>(row, 0, XLS_LAST_ROW)); }
uint16_t clampColumn(int16_t column) { return static_cast<uint16_t>(std::clamp<int>(column, 0, XLS_LAST_COLUMN)); }

}  // namespace

void biff5WriteObject(Biff5WriterContext* c, CellBlock* b) {
  if (b->objectFile && !copyStorage(c, b)) return;
  ++c->objectCount;
  uint8_t obj[OBJ_LENGTH] = {};
  putLe32(obj, static_cast<uint32_t>(c->objectCount));
  putLe16(obj + 4, OBJ_PICTURE);
  putLe16(obj + 6, static_cast<uint16_t>(c->objectCount + 1));
  putLe16(obj + 8, OBJ_OPTIONS);
  putLe16(obj + 10, clampColumn(b->objectLeftColumn));
  putLe16(obj + 14, clampRow(b->objectTopRow));
  putLe16(obj + 18, clampColumn(b->objectRightColumn));
  putLe16(obj + 22, clampRow(b->objectBottomRow));
  std::memcpy(obj + 26, OBJ_PICTURE_PART, sizeof OBJ_PICTURE_PART);
  putLe32(obj + 26 + sizeof OBJ_PICTURE_PART, b->objectId + BIFF5_OBJECT_NUMBER_BASE);
  xlsPutRecord(c, BIFF_OBJ, obj, sizeof obj);

  uint8_t picture[8 + PICTURE_BYTES];
  putLe16(picture, PICTURE_FORMAT_METAFILE);
  putLe16(picture + 2, PICTURE_ENVIRONMENT_WINDOWS);
  putLe32(picture + 4, PICTURE_BYTES);
  std::memcpy(picture + 8, BIFF5_PLACEHOLDER_PICTURE.data(), PICTURE_BYTES);
  xlsPutRecord(c, BIFF_IMDATA, picture, sizeof picture);
}
