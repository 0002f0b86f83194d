// The font pool, the styles and the initial codes of the prefix. Fonts
// become font definitions, found again by the hash of their names; styles
// become style groups after the built-in "WP Defaults"; the initial codes
// set the document's defaults.
#include <algorithm>
#include <cstring>
#include <string>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/common/wp_units.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

// The most fonts the hash table holds: one word each and one unused.
constexpr int32_t WPF5_MAX_FONTS = MEM_MAX_ALLOC / 2 - 1;

}  // namespace

// Each step rotates the 16-bit hash left by one, carrying the top bit round, and XORs in the next
// byte, so order counts: "AB" gives 0x41, then 0x82 ^ 0x42 = 0xC0, while "BA" gives 0xC5. An empty
// name hashes to 0.
uint16_t wpf5FontNameHash(const char* name, int32_t length) {
  uint16_t hash = 0;
  for (int32_t i = 0; i < length; ++i) {
    hash = static_cast<uint16_t>(hash << 1 | hash >> 15);
    hash ^= static_cast<uint8_t>(name[i]);
  }
  return hash;
}

// Courier is font 0 whether or not there is a pool; the pool's names take ids from 1 in pool
// order, and their hashes are kept for wpf5FontByHash.
void wpf5EmitFonts() {
  recEmitFontDef(0, "Courier");
  if (wpf5.fontPool == 0) return;
  MemLock lock(wpf5.fontPool);
  const char* pool = lock.as<char>();
  // The pool block ends in a NUL of the reader's own, so the last name ends
  // even where the packet's does not.
  int32_t size = static_cast<int32_t>(memSize(wpf5.fontPool)) - 1;
  // Slot 0 stands for Courier, so that an index into the table is also the font id.
  std::vector<uint16_t> hashes = {0};
  for (int32_t at = 0; pool != nullptr && at < size && static_cast<int32_t>(hashes.size()) <= WPF5_MAX_FONTS;) {
    int32_t length = static_cast<int32_t>(strnlen(pool + at, static_cast<size_t>(size - at)));
    int16_t id = static_cast<int16_t>(hashes.size());
    recEmitFontDef(id, pool + at);
    hashes.push_back(wpf5FontNameHash(pool + at, length));
    // An empty name still uses up an id, which keeps later ids in step with the pool: "AB", "" and
    // "C" start at 0, 3 and 4 and become fonts 1, 2 and 3.
    at += length + 1;
  }
  wpf5.fontCount = static_cast<int16_t>(hashes.size() - 1);
  if (wpf5.fontCount == 0) return;
  // The first name is the default font.
  wpf5.defaultFont = 1;
  wpf5.work.chars.font = wpf5.base.chars.font = 1;
  wpf5.fontHashes = memAlloc(static_cast<int32_t>(hashes.size() * sizeof(uint16_t)));
  wpf5CheckAlloc(wpf5.fontHashes);
  MemLock table(wpf5.fontHashes);
  std::memcpy(table.get(), hashes.data(), hashes.size() * sizeof(uint16_t));
}

// The search runs from the last font down, so the later of two names with equal hashes wins. It
// stops at 1, so Courier is not found this way; on -1 fontChange falls back to the group's font
// number or the default font.
int16_t wpf5FontByHash(uint16_t hash) {
  if (wpf5.fontCount == 0) return -1;
  MemLock lock(wpf5.fontHashes);
  const uint16_t* hashes = lock.as<uint16_t>();
  for (int16_t id = wpf5.fontCount; hashes != nullptr && id >= 1; --id)
    if (hashes[id] == hash) return id;
  return -1;
}

// Reading the packet moves the input's read position. Once appended, the record owns its codes
// block, which wpf5FreeStyles releases.
void wpf5AddStyle(uint32_t offset, uint32_t length) {
  // A packet shorter than the style header holds no style.
  if (length < WPF5_STYLE_HEAD_SIZE) return;
  Wpf5StyleRecord record = {};
  if (wpf5ReadAt(offset, record.head, WPF5_STYLE_HEAD_SIZE) < WPF5_STYLE_HEAD_SIZE) return;
  // The codes as far as the file holds them.
  uint32_t codesAt = offset + WPF5_STYLE_HEAD_SIZE;
  // The test keeps the unsigned subtraction from wrapping when the codes would start past the
  // file's end. With a file of 1000 bytes and codes at 900, a packet claiming 200 bytes of codes
  // gets 100.
  uint32_t held = codesAt < wpf5.in.fileSize ? wpf5.in.fileSize - codesAt : 0;
  uint32_t codeLength = std::min(length - WPF5_STYLE_HEAD_SIZE, held);
  if (codeLength > static_cast<uint32_t>(WPF5_MAX_READ)) rdrThrow(ERR_NO_MEMORY);
  record.codes = memAlloc(static_cast<int32_t>(codeLength));
  wpf5CheckAlloc(record.codes);
  int32_t got;
  {
    MemLock lock(record.codes);
    got = wpf5ReadAt(codesAt, lock.get(), static_cast<int32_t>(codeLength));
  }
  // The length kept is what was really read, which may be less than was asked for.
  record.codeLength = static_cast<int16_t>(got);
  SizedHandle grown = memAppend(&record, wpf5.styles, sizeof record);
  if (grown == 0) {
    // The record array is full, or memory is: the style is dropped.
    memFree(record.codes);
    // If one more record would still have fitted under the limit, the append failed for want of
    // memory and reading stops; otherwise the array is full and only this style is lost.
    if (static_cast<int32_t>(memSize(wpf5.styles)) + static_cast<int32_t>(sizeof record) <= MEM_MAX_APPENDED)
      rdrThrow(ERR_NO_MEMORY);
    return;
  }
  wpf5.styles = grown;
  ++wpf5.styleCount;
}

// The first record with the number wins. The copy shares its codes handle with the array, so the
// caller must not free it; on false, *found is left untouched.
bool wpf5FindStyle(int16_t number, Wpf5StyleRecord* found) {
  if (wpf5.styleCount == 0) return false;
  MemLock lock(wpf5.styles);
  const Wpf5StyleRecord* records = lock.as<Wpf5StyleRecord>();
  for (int i = 0; records != nullptr && i < wpf5.styleCount; ++i) {
    if (records[i].head[WPF5_STYLE_NUMBER] != number) continue;
    *found = records[i];
    return true;
  }
  return false;
}

void wpf5FreeStyles() {
  if (wpf5.styles != 0) {
    // The codes go first, because their handles are held only in the array; the inner block ends
    // the lock before the array itself is freed.
    MemLock lock(wpf5.styles);
    Wpf5StyleRecord* records = lock.as<Wpf5StyleRecord>();
    for (int i = 0; records != nullptr && i < wpf5.styleCount; ++i) {
      memFree(records[i].codes);
      records[i].codes = 0;
    }
  }
  memFree(wpf5.styles);
  wpf5.styles = 0;
  wpf5.styleCount = 0;
}

namespace {

bool isParagraphCode(uint8_t lead) {
  switch (lead) {
    case WP5_JUSTIFY_ON:
    case WP5_JUSTIFY_OFF:
    case WP5_END_ALIGNMENT:
    case WP5_CODE_8F:
    case WP5_TAB_CODE:
    case WP5_INDENT_CODE:
    case WP5_END_INDENT:
    case WP5_FORMAT_GROUP: return true;
    default: return false;
  }
}

}  // namespace

// Steps from code to code by wpf5CodeSize, so that a byte inside a code's data is not mistaken for
// a lead byte: a group whose length word is 8 is passed over as 12 bytes. One paragraph code
// anywhere is enough.
bool wpf5StyleIsParagraph(SizedHandle codes, int16_t length) {
  MemLock lock(codes);
  const uint8_t* bytes = lock.as<uint8_t>();
  if (bytes == nullptr) return false;
  int32_t n = std::min<int32_t>(length, memSize(codes));
  ByteCursor c(bytes, static_cast<size_t>(std::max(n, 0)));
  while (!c.atEnd()) {
    if (isParagraphCode(*c.here())) return true;
    c.skip(wpf5CodeSize(c.from(c.pos())));
  }
  return false;
}

// Needs wpf5UseStyleCodes called first: the bytes, and those the group handlers take, then come
// from the style's memory, and its end reads as -1.
void wpf5ParseStyleCodes() {
  for (;;) {
    int b = wpf5NextByte();
    if (b < 0) return;
    switch (b) {
      case WP5_JUSTIFY_ON: recEmit(EMIT_ALIGN, ALIGN_JUSTIFY); break;
      case WP5_JUSTIFY_OFF: recEmit(EMIT_ALIGN, ALIGN_LEFT); break;
      case WP5_TAB_CODE: {
        int16_t none = 0;
        wpf5TabCode(&none);
        break;
      }
      case WP5_INDENT_CODE: wpf5IndentCode(0); break;
      case WP5_ATTRIBUTE_ON:
      case WP5_ATTRIBUTE_OFF: {
        int number = wpf5NextByte();
        wpf5NextByte();  // the closing byte
        const WpAttribute* a = wpAttribute(number);
        // Sizes are not a style's.
        if (a == nullptr || a->sizeBit != 0) break;
        recEmit(b == WP5_ATTRIBUTE_ON ? EMIT_ATTR_ON : EMIT_ATTR_OFF, static_cast<int32_t>(wpf5AttributeBit(*a)));
        break;
      }
      case WP5_FORMAT_GROUP: wpf5FormatGroup(); break;
      case WP5_FONT_GROUP: wpf5FontGroup(); break;
      case WP5_SET_GROUP: wpf5SetGroup(); break;
      // Plain characters land here too; wpf5SkipCode takes nothing further for them, so a style's
      // text is not put out.
      default: wpf5SkipCode(b); break;
    }
  }
}

namespace {

// Style 0 carries the document defaults, which the format and font handlers fill in during
// wpf5InitialCodes, so those codes have to be read before this runs.
void emitBuiltInStyle() {
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(0, "WP Defaults", 0, STYLE_KIND_PARA, 0);
  recEmit(EMIT_ALIGN, wpf5.defaultAlign);
  recEmit(EMIT_FONT, wpf5.defaultFont);
  recEmit(EMIT_SIZE, wpf5.defaultSize);
  for (int i = 0; i < wpf5.tabTable.count && i < WPF5_TAB_TABLE_SIZE; ++i) {
    const TabStop& t = wpf5.tabTable.tabs[i];
    recEmitTab(t.position, t.kind, 0, t.leader);
  }
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
}

// The style's name: NUL-terminated, and never past the type byte.
std::string styleName(const Wpf5StyleRecord& s) {
  const char* name = reinterpret_cast<const char*>(s.head + WPF5_STYLE_NAME);
  return std::string(name, strnlen(name, WPF5_STYLE_TYPE - WPF5_STYLE_NAME));
}

// Types with any of these bits, other than 1, are not styles to emit.
constexpr uint8_t STYLE_TYPE_NOT_EMITTED = 0x1E;

void emitStyle(const Wpf5StyleRecord& s) {
  uint8_t type = s.head[WPF5_STYLE_TYPE];
  // Types 0 and 1 pass the mask; type 3, for instance, has bit 0x02 set and is left out.
  if (s.head[WPF5_STYLE_NAME] == WPF5_STYLE_HIDDEN || (type != 1 && (type & STYLE_TYPE_NOT_EMITTED))) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  // Both the type's low bit and a paragraph code are needed; a type 0 style is therefore a
  // character style whatever its codes.
  bool paragraph = (type & 1) && wpf5StyleIsParagraph(s.codes, s.codeLength);
  recEmitStyleDef(s.head[WPF5_STYLE_NUMBER], styleName(s).c_str(), 0, paragraph ? STYLE_KIND_PARA : STYLE_KIND_CHAR,
                  STYLEDEF_CHANGES_ONLY);
  if (s.codeLength > 0) {
    // Type 0 uses all its codes, other types only the leading part the header gives, capped at
    // what was read: 40 given with 25 held parses 25.
    int32_t length = type == 0 ? s.codeLength : std::min<int32_t>(le16(s.head + WPF5_STYLE_LEADING), s.codeLength);
    MemLock lock(s.codes);
    // The input keeps a bare pointer into the locked block, so the lock must last until
    // wpf5EndStyleCodes has turned the input back to the file.
    wpf5UseStyleCodes(lock.as<uint8_t>(), length);
    wpf5ParseStyleCodes();
    wpf5EndStyleCodes();
  }
  recEmit(EMIT_GROUP_END, GROUP_STYLE);
  // The handlers work on shared reader state, so it is reset before the next style is parsed.
  wpf5ResetState();
}

}  // namespace

void wpf5EmitStyles() {
  if (wpf5.styleCount == 0) return;
  emitBuiltInStyle();
  for (int i = 0; i < wpf5.styleCount; ++i) {
    Wpf5StyleRecord s;
    {
      // The record is copied out so that the array is no longer locked while the style is emitted.
      MemLock lock(wpf5.styles);
      if (!lock) return;
      s = lock.as<Wpf5StyleRecord>()[i];
    }
    emitStyle(s);
  }
}

// While the flag is set, the format and font handlers also store what they read as defaults:
// alignment, font, size, tab table and page margins.
void wpf5InitialCodes(uint32_t start, uint32_t end) {
  wpf5.initialCodes = true;
  wpf5Seek(start);
  // The end is tested only between codes, so a code that starts before it is read whole even if it
  // runs past. A zero byte or the end of the input also stops the loop.
  while (wpf5.in.readPos < end) {
    int b = wpf5NextByte();
    if (b <= 0) break;
    if (b == WP5_FORMAT_GROUP)
      wpf5FormatGroup();
    else if (b == WP5_FONT_GROUP)
      wpf5FontGroup();
    else
      wpf5SkipCode(b);
  }
  // Buffering leaves the file ahead of the read position: 512 bytes buffered from 1000 with 40
  // used leave it at 1512, and this moves it back to 1040.
  wpf5DropBuffer();
  wpf5.initialCodes = false;
}
