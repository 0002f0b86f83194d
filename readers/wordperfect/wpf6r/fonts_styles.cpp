// Fonts and styles of the prefix: font descriptors become font definitions
// (one per distinct name), style packets become style groups, the built-in
// "WP Defaults" first.
#include <algorithm>
#include <cstring>

#include "framework/common/chrset.h"
#include "framework/reader/emit.h"
#include "platform/bytes/cursor.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

constexpr int STYLE_HEAD_SIZE = 32;
constexpr int STYLE_CODE_OFFSET = 6;  // int32: where the codes begin in the packet
constexpr int STYLE_LENGTH_A = 10;    // int32: length of the first part of the codes
constexpr int STYLE_LENGTH_B = 14;    // int32: length of the second part
constexpr int STYLE_KIND = 26;        // 1, 2 or 3
constexpr int STYLE_FLAGS = 27;       // value 2: the style is not used
constexpr int STYLE_NAME_END = 30;    // word: offset just past the name

int32_t headLong(const uint8_t* head, int offset) { return static_cast<int32_t>(le32(head + offset)); }

}  // namespace

void wpf6FontPacket(const uint8_t* data, int32_t size, int16_t id) {
  ByteCursor c(data, static_cast<size_t>(size));
  Wpf6FontDescriptor d = {};
  d.id = id;
  c.bytes(d.head, sizeof d.head);
  uint16_t n = c.u16le();
  // Characters are words whose low byte counts. A zero becomes a space,
  // and a second one in a row ends the name.
  int length = 0;
  for (int i = 0; i < n / 2 && c.has(2); ++i) {
    uint8_t b = static_cast<uint8_t>(c.u16le() & 0xFF);
    if (b == 0) {
      if (length > 0 && d.name[length - 1] == ' ') {
        d.name[--length] = 0;
        break;
      }
      b = ' ';
    }
    if (length < WPF6_FONT_NAME_SIZE - 1) d.name[length++] = static_cast<char>(b);
  }
  d.name[length] = 0;
  wpf6ListAppend(&wpf6.fontDescriptors, &d, sizeof d);
}

namespace {

// The place of a name in the font name list, or -1.
int findFontName(const char* name) {
  return wpf6ListFind<Wpf6FontName>(wpf6.fontNames,
                                    [name](const Wpf6FontName& f) { return std::strcmp(f.name, name) == 0; });
}

bool findDescriptor(int16_t id, Wpf6FontDescriptor* out) { return wpf6ListFindId(wpf6.fontDescriptors, id, out); }

}  // namespace

void wpf6BuildFonts() {
  for (int i = 0; i < wpf6.fontDescriptors.count; ++i) {
    Wpf6FontDescriptor d;
    {
      const Wpf6FontDescriptor* all = wpf6ListLock<Wpf6FontDescriptor>(wpf6.fontDescriptors);
      d = all[i];
      wpf6ListUnlock(wpf6.fontDescriptors);
    }
    if (d.name[0] == 0 || findFontName(d.name) >= 0) continue;
    Wpf6FontName entry = {};
    std::memcpy(entry.name, d.name, sizeof entry.name);
    std::memcpy(entry.head, d.head, sizeof entry.head);
    wpf6ListAppend(&wpf6.fontNames, &entry, sizeof entry);
  }
  Wpf6FontDescriptor initial;
  wpf6.defaultFont = 0;
  if (findDescriptor(wpf6.initialFontId, &initial) && initial.name[0] != 0)
    wpf6.defaultFont = static_cast<int16_t>(findFontName(initial.name) + 1);
  recEmitFontDef(0, wpf6.defaultFont == 0 ? "Courier" : initial.name);
  for (int i = 0; i < wpf6.fontNames.count; ++i) {
    Wpf6FontName entry;
    {
      const Wpf6FontName* names = wpf6ListLock<Wpf6FontName>(wpf6.fontNames);
      entry = names[i];
      wpf6ListUnlock(wpf6.fontNames);
    }
    recEmitFontDef(static_cast<int16_t>(i + 1), entry.name);
  }
}

int16_t wpf6FontIdForDescriptor(int16_t descriptorId) {
  Wpf6FontDescriptor d;
  if (!findDescriptor(descriptorId, &d)) return 0;
  int place = findFontName(d.name);
  return static_cast<int16_t>(place < 0 ? 0 : place + 1);
}

void wpf6StylePacket(const uint8_t* data, int32_t size, int16_t id) {
  if (size < STYLE_HEAD_SIZE) return;
  Wpf6StyleEntry entry = {};
  std::memcpy(entry.head, data, STYLE_HEAD_SIZE);
  if (entry.head[STYLE_FLAGS] & 2) return;
  entry.id = id;

  // The name: words of (character, set), kept to 25 characters.
  int32_t nameEnd = std::clamp<int32_t>(le16(entry.head + STYLE_NAME_END), STYLE_HEAD_SIZE, size);
  int length = 0;
  for (int32_t at = STYLE_HEAD_SIZE; at + 1 < nameEnd && length < WPF6_STYLE_NAME_SIZE - 1; at += 2) {
    int ch = data[at];
    int set = data[at + 1];
    uint16_t c;
    switch (set) {
      case 0: c = static_cast<uint16_t>(ch); break;
      case 1: c = chrTranslate(ch + 1, CHRSET_WP_SET1); break;
      case 4: c = chrTranslate(ch + 1, CHRSET_WP_SET4); break;
      case 6: c = chrTranslate(ch, CHRSET_WP6_LOW); break;  // indexed by the byte itself
      default: c = '_'; break;
    }
    if (c == 0) break;
    entry.name[length++] = static_cast<char>(c > 0xFF ? '_' : c);
  }
  entry.name[length] = 0;

  // The codes run from the offset at 6 to the end of the packet; an offset
  // outside the packet, or before the end of the name, leaves none.
  int32_t codesAt = headLong(entry.head, STYLE_CODE_OFFSET);
  int32_t codeLength = (codesAt >= nameEnd && codesAt <= size) ? size - codesAt : 0;
  entry.codes = memAlloc(codeLength);
  wpf6CheckAlloc(entry.codes);
  if (codeLength > 0) {
    MemLock lock(entry.codes);
    std::memcpy(lock.get(), data + codesAt, static_cast<size_t>(codeLength));
  }
  entry.codeLength = static_cast<int16_t>(codeLength);
  int16_t before = wpf6.styles.count;
  wpf6ListAppend(&wpf6.styles, &entry, sizeof entry);
  if (wpf6.styles.count == before) memFree(entry.codes);  // the list is full
}

int16_t wpf6StyleKind(int16_t index) {
  if (index < 0 || index >= wpf6.styles.count) return 0;
  const Wpf6StyleEntry* s = wpf6ListLock<Wpf6StyleEntry>(wpf6.styles);
  int16_t kind = s[index].head[STYLE_KIND];
  wpf6ListUnlock(wpf6.styles);
  return kind;
}

bool wpf6StyleHasParaGroup(int16_t index) {
  if (index < 0 || index >= wpf6.styles.count) return false;
  const Wpf6StyleEntry* s = wpf6ListLock<Wpf6StyleEntry>(wpf6.styles);
  SizedHandle codes = s[index].codes;
  int32_t length = s[index].codeLength;
  wpf6ListUnlock(wpf6.styles);
  MemLock lock(codes);
  return lock && wpf6CodesHaveParaGroup(lock.as<uint8_t>(), length);
}

namespace {

// How much of a style's codes apply, by its kind.
int32_t styleCodeLimit(const Wpf6StyleEntry& s) {
  int32_t a = headLong(s.head, STYLE_LENGTH_A);
  int32_t b = headLong(s.head, STYLE_LENGTH_B);
  int32_t limit;
  switch (s.head[STYLE_KIND]) {
    case 1: limit = s.codeLength; break;
    case 2: limit = b != 0 ? b : a; break;
    case 3: limit = a != 0 ? a : b; break;
    default: limit = 0; break;
  }
  return std::clamp<int32_t>(limit, 0, s.codeLength);
}

}  // namespace

void wpf6EmitStyles() {
  wpf6.emittingStyles = true;
  recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
  recEmitStyleDef(0, "WP Defaults", 0, STYLE_KIND_PARA, 0);
  recEmit(EMIT_ALIGN, wpf6.defaultAlign);
  recEmit(EMIT_FONT, wpf6.defaultFont);
  recEmit(EMIT_SIZE, WPF6_DEFAULT_SIZE);
  for (int i = 0; i < wpf6.tabTable.count && i < WPF6_TAB_TABLE_SIZE; ++i)
    recEmitTab(wpf6.tabTable.positions[i], wpf6.tabTable.kinds[i], 0, wpf6.tabTable.leaders[i]);
  recEmit(EMIT_GROUP_END, GROUP_STYLE);

  for (int16_t i = 0; i < wpf6.styles.count; ++i) {
    Wpf6StyleEntry s;
    {
      const Wpf6StyleEntry* all = wpf6ListLock<Wpf6StyleEntry>(wpf6.styles);
      s = all[i];
      wpf6ListUnlock(wpf6.styles);
    }
    int kind = s.head[STYLE_KIND];
    bool paragraph = kind == 3 || (kind == 2 && wpf6StyleHasParaGroup(i));
    recEmit(EMIT_GROUP_BEGIN, GROUP_STYLE);
    recEmitStyleDef(s.id, s.name, 0, paragraph ? STYLE_KIND_PARA : STYLE_KIND_CHAR, STYLEDEF_CHANGES_ONLY);
    int32_t limit = styleCodeLimit(s);
    if (limit > 0) {
      MemLock lock(s.codes);
      wpf6UseStyleCodes(lock.as<uint8_t>(), limit);
      wpf6.readingStyleCodes = true;
      wpf6ReadStyleCodes();
      wpf6.readingStyleCodes = false;
      wpf6EndStyleCodes();
    }
    recEmit(EMIT_GROUP_END, GROUP_STYLE);
    wpf6ResetProps();
  }
  wpf6.emittingStyles = false;
}
