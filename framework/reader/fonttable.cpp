// Font name tables and the mapping of a document's fonts onto a consumer's.
#include "framework/reader/fonttable.h"

#include <cstring>
#include <iterator>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/stream_state.h"
#include "framework/reader/writer.h"

namespace {

constexpr int ENTRY_HEADER = 4;  // int16 id, int16 value
// The similar-class links end in 0 and hold no cycle; a walk longer than
// the class table would be one.
constexpr int CLASS_CHAIN_MAX = int(std::size(FONT_CLASS_TABLE));

// Folds ASCII letters alone; other bytes, accented letters among them, must match exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Reads the entry at an offset into the table's current copy; false past
// the end or on a damaged entry.
bool loadEntry(FontTable* t, uint16_t at) {
  // The smallest entry is five bytes, a header and the NUL of an empty name. On false the
  // previously loaded entry stays current.
  if (t->block == 0 || at + ENTRY_HEADER + 1 > t->total) return false;
  const auto* bytes = static_cast<const uint8_t*>(memLock(t->block));
  std::memcpy(&t->currentId, bytes + at, 2);
  std::memcpy(&t->currentValue, bytes + at + 2, 2);
  const char* name = reinterpret_cast<const char*>(bytes + at + ENTRY_HEADER);
  uint32_t room = t->total - at - ENTRY_HEADER;
  uint32_t length = 0;
  while (length < room && name[length] != 0) length++;
  uint32_t copy = length < FONT_NAME_MAX ? length : FONT_NAME_MAX;
  std::memcpy(t->currentName, name, copy);
  t->currentName[copy] = 0;
  memUnlock(t->block);
  t->current = at;
  // The step uses the full stored length, not the shortened copy, so the walk stays on entry
  // boundaries: "Geneva" at offset 0 puts the next entry at 4 + 6 + 1 = 11. A name without a NUL
  // puts next past the total, which ends the walk.
  t->next = static_cast<uint16_t>(at + ENTRY_HEADER + length + 1);
  return true;
}

void rewind(FontTable* t) { t->next = 0; }

}  // namespace

// Starts with an empty block for memAppend to grow. If that block is 0, adding returns
// ERR_NO_MEMORY and lookups see an empty table.
FontTable fontTableMake() {
  FontTable t{};
  t.block = memAlloc(0);
  return t;
}

void fontTableFree(FontTable* table) {
  if (table->block != 0) memFree(table->block);
  *table = FontTable{};
}

int16_t fontTableAdd(int16_t id, int16_t value, const char* name, FontTable* table) {
  if (table->block == 0) return ERR_NO_MEMORY;
  uint8_t entry[ENTRY_HEADER + FONT_NAME_MAX + 1];
  size_t length = 0;
  while (length < size_t(FONT_NAME_MAX) && name[length] != 0) length++;
  std::memcpy(entry, &id, 2);
  std::memcpy(entry + 2, &value, 2);
  std::memcpy(entry + ENTRY_HEADER, name, length);
  entry[ENTRY_HEADER + length] = 0;
  SizedHandle grown = memAppend(entry, table->block, int32_t(ENTRY_HEADER + length + 1));
  if (grown == 0) return ERR_NO_MEMORY;
  // The appended block may have a new handle, and total is the bound loadEntry checks, so both are
  // renewed together.
  table->block = grown;
  table->total = memSize(grown);
  return 0;
}

bool fontTableNext(FontTable* table) { return loadEntry(table, table->next); }

// Leaves the found entry current for callers that read its value or name. For id 0 or an unknown
// id, the first entry becomes current as the default and the result is 0.
int16_t fontTableFind(int16_t id, FontTable* table) {
  if (id != 0) {
    rewind(table);
    while (fontTableNext(table))
      if (table->currentId == id) return id;
  }
  loadEntry(table, 0);
  return 0;
}

// Tries the strictest match first: equal names, then either name containing the other ("Times" and
// "Times New Roman"), then entries with id 0, whose name is a keyword and whose value is the
// answer. Table order decides within a pass.
int16_t fontTableMatchName(const char* name, FontTable* table) {
  rewind(table);
  while (fontTableNext(table))
    if (table->currentId != 0 && utilStrEqualNoCase(table->currentName, name, 0)) return table->currentId;
  rewind(table);
  while (fontTableNext(table))
    if (table->currentId != 0 &&
        (utilStrContainsNoCase(name, table->currentName) || utilStrContainsNoCase(table->currentName, name)))
      return table->currentId;
  rewind(table);
  while (fontTableNext(table))
    if (table->currentId == 0 && utilStrContainsNoCase(name, table->currentName)) return table->currentValue;
  return 0;
}

// Overwrites the value of the entry loaded last, so a find or walk must come first.
void fontTableSetValue(int16_t value, FontTable* table) {
  if (table->block == 0 || table->current + ENTRY_HEADER > table->total) return;
  auto* bytes = static_cast<uint8_t*>(memLock(table->block));
  std::memcpy(bytes + table->current + 2, &value, 2);
  memUnlock(table->block);
  table->currentValue = value;
}

int16_t fontBuildClassTable(FontTable* table) {
  for (const FontClassEntry& e : FONT_CLASS_TABLE)
    if (int16_t r = fontTableAdd(e.id, e.value, e.name, table)) return r;
  return 0;
}

// Stores the matching class as the alias's value, 0 when none matches, so the class table must be
// filled before aliases arrive.
int16_t fontAddAlias(const void* idAndName) {
  StreamState& s = recState();
  int16_t id;
  std::memcpy(&id, idAndName, 2);
  const char* name = static_cast<const char*>(idAndName) + 2;
  char bounded[FONT_NAME_MAX + 1];
  size_t length = 0;
  while (length < size_t(FONT_NAME_MAX) && name[length] != 0) length++;
  std::memcpy(bounded, name, length);
  bounded[length] = 0;
  int16_t cls = fontTableMatchName(bounded, &s.fontClasses);
  return fontTableAdd(id, cls, bounded, &s.fontAliases);
}

// Finds the consumer's font by name, then through the font's class and its similar classes. A
// nonzero result is kept as the definition's value, so later calls return at once.
int16_t fontResolveClass(int16_t fontId) {
  StreamState& s = recState();
  FontTable& defs = s.fontDefs;
  fontTableFind(fontId, &defs);
  if (defs.total == 0) return 0;
  if (defs.currentValue != 0) return defs.currentValue;
  char name[FONT_NAME_MAX + 1];
  std::memcpy(name, defs.currentName, sizeof name);
  if (int16_t alias = fontTableMatchName(name, &s.fontAliases)) {
    fontTableSetValue(alias, &defs);
    return alias;
  }
  int16_t cls = fontTableMatchName(name, &s.fontClasses);
  for (int step = 0; cls != 0 && step <= CLASS_CHAIN_MAX; ++step) {
    FontTable& aliases = s.fontAliases;
    rewind(&aliases);
    while (fontTableNext(&aliases)) {
      if (aliases.currentValue == cls) {
        int16_t found = aliases.currentId;
        fontTableSetValue(found, &defs);
        return found;
      }
    }
    // The class entry is still current, so its value links to the similar class to try next; link
    // 0 ends the loop.
    cls = fontTableFind(s.fontClasses.currentValue, &s.fontClasses);
  }
  // Falls back to the first defined font; passing 0 limits this to one recursion.
  return fontId != 0 ? fontResolveClass(0) : int16_t{0};
}

int16_t macFontEmitAll() {
  int16_t r = 0;
  for (const MacFontEntry& e : MAC_FONT_TABLE) {
    uint8_t data[2 + sizeof e.name];
    // Ids are the Macintosh numbers plus one, because id 0 means no particular font in these
    // tables.
    int16_t id = static_cast<int16_t>(e.number + 1);
    std::memcpy(data, &id, 2);
    std::memcpy(data + 2, e.name, sizeof e.name);
    r = recPut(EMIT_FONT_DEF, data, nullptr);
  }
  return r;
}

// The given name goes out first under id 0, from the zero-filled buffer. The loop continues after
// a failure, and only the last result is returned.
int16_t macFontEmitAliases(const char* name) {
  uint8_t data[2 + FONT_NAME_MAX + 1] = {};
  size_t length = 0;
  while (length < size_t(FONT_NAME_MAX) && name[length] != 0) length++;
  std::memcpy(data + 2, name, length);
  int16_t r = recPut(EMIT_FONT_ALIAS, data, nullptr);
  for (const MacFontEntry& e : MAC_FONT_TABLE) {
    uint8_t entry[2 + sizeof e.name];
    int16_t id = static_cast<int16_t>(e.number + 1);
    std::memcpy(entry, &id, 2);
    std::memcpy(entry + 2, e.name, sizeof e.name);
    r = recPut(EMIT_FONT_ALIAS, entry, nullptr);
  }
  return r;
}

// The buffer must hold the table's whole name field, since its full size is copied; an unknown
// number gives an empty string.
void macFontName(int16_t number, char* out) {
  out[0] = 0;
  for (const MacFontEntry& e : MAC_FONT_TABLE)
    if (e.number == number) std::memcpy(out, e.name, sizeof e.name);
}

// Matches case exactly and returns the table's number, without the one added for emitted ids.
int16_t macFontId(const char* name) {
  for (const MacFontEntry& e : MAC_FONT_TABLE)
    if (std::strcmp(e.name, name) == 0) return e.number;
  return -1;
}

// The prefix result applies when the first string ends early: "Gen" against "Geneva" returns it,
// the reverse returns 0.
int16_t utilStrEqualNoCase(const char* a, const char* b, int16_t prefixResult) {
  size_t i = 0;
  for (; a[i] != 0 && b[i] != 0; ++i)
    if (lower(a[i]) != lower(b[i])) return 0;
  if (a[i] == 0 && b[i] == 0) return 1;
  return a[i] == 0 ? prefixResult : int16_t{0};
}

int16_t utilStrContainsNoCase(const char* s, const char* t) {
  // An empty search string is found in any string, even an empty one.
  if (t[0] == 0) return 1;
  for (size_t start = 0; s[start] != 0; ++start) {
    size_t i = 0;
    while (t[i] != 0 && s[start + i] != 0 && lower(s[start + i]) == lower(t[i])) i++;
    if (t[i] == 0) return 1;
  }
  return 0;
}
