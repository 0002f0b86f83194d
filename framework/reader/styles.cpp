// The style table, the replay of recorded changes, and tab-stop lists.
#include "framework/reader/styles.h"

#include <cstddef>
#include <cstring>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/emit_codes.h"
#include "framework/reader/stream_state.h"

namespace {

// Styles refer to others (their base, and styles switched on in their
// changes); a chain deeper than this or a loop is cut off, and one
// application touches at most so many styles.
constexpr int STYLE_CHAIN_MAX = 32;
// Limits total work where the chain check cannot. If each style switches on the next one twice,
// ten levels cost 1 + 2 + ... + 512 = 1023 applications, and an eleventh would need 2047 although
// the chain is only eleven deep.
constexpr int STYLE_APPLY_BUDGET = 1024;

// Lives for one public call and is passed by reference through applyStyle, replay and applyCode,
// which call one another. The chain holds the ids on the current path and shrinks again as styles
// finish; the budget only goes down. So a style can be applied twice side by side, but not inside
// itself.
struct ApplyGuard {
  int16_t chain[STYLE_CHAIN_MAX];
  int depth = 0;
  int budget = STYLE_APPLY_BUDGET;
};

// Counts from the block's size, so the entry being collected is included. The result is
// styleCount, or styleCount + 1 during collection, and that difference is the only sign of a
// collection in progress.
int16_t entriesHeld() {
  StreamState& s = recState();
  if (s.styleTable == 0) return 0;
  return static_cast<int16_t>(memSize(s.styleTable) / sizeof(StyleEntry));
}

// Hands out a copy, so that no pointer into the table outlives the lock. The copy's changes handle
// still names the table's own list: it must not be freed through the copy while the entry remains.
bool readEntry(int16_t index, StyleEntry* out) {
  if (index < 0 || index >= entriesHeld()) return false;
  SizedHandle table = recState().styleTable;
  const auto* bytes = static_cast<const uint8_t*>(memLock(table));
  std::memcpy(out, bytes + size_t(index) * sizeof(StyleEntry), sizeof(StyleEntry));
  memUnlock(table);
  return true;
}

// Replaces the whole entry, so callers read it first, alter their copy and store it back. An index
// outside the table is ignored without a result.
void writeEntry(int16_t index, const StyleEntry* entry) {
  if (index < 0 || index >= entriesHeld()) return;
  SizedHandle table = recState().styleTable;
  auto* bytes = static_cast<uint8_t*>(memLock(table));
  std::memcpy(bytes + size_t(index) * sizeof(StyleEntry), entry, sizeof(StyleEntry));
  memUnlock(table);
}

// Works on the caller's copy of the entry. The caller must store the copy afterwards, or the table
// keeps the old list handle and byte count. A change with a 4-byte value adds 8 bytes: 4 of header
// and 4 of value.
int16_t addChange(StyleEntry* entry, int16_t code, const void* value, int16_t length) {
  if (entry->changes == 0 || length < 0) return ERR_NO_MEMORY;
  // Added up in 32 bits: a full list and the longest value make 32767 + 4 + 32767 = 65538, which
  // would wrap in the 16-bit changeBytes before the limit could be tested.
  int32_t grown = int32_t(entry->changeBytes) + CHANGE_ENTRY_HEADER + length;
  if (grown > CHANGE_LIST_MAX) return ERR_NO_MEMORY;
  // The entry is built whole first, so a failed growth leaves the list as
  // it was.
  SizedHandle item = memAlloc(CHANGE_ENTRY_HEADER + length);
  if (item == 0) return ERR_NO_MEMORY;
  auto* bytes = static_cast<uint8_t*>(memLock(item));
  std::memcpy(bytes, &code, 2);
  std::memcpy(bytes + 2, &length, 2);
  if (length > 0) std::memcpy(bytes + CHANGE_ENTRY_HEADER, value, length);
  SizedHandle list = memAppend(bytes, entry->changes, CHANGE_ENTRY_HEADER + length);
  memUnlock(item);
  memFree(item);
  if (list == 0) return ERR_NO_MEMORY;
  // The handle returned by the append replaces the old one, and the byte count moves only together
  // with it.
  entry->changes = list;
  entry->changeBytes = static_cast<uint16_t>(grown);
  return 0;
}

int16_t applyStyle(int16_t id, ParaProps* para, CharProps* chars, ApplyGuard& guard);

int32_t valueLong(const uint8_t* v) {
  int32_t x;
  std::memcpy(&x, v, 4);
  return x;
}

// One change onto the two records; the value holds `length` bytes, and
// what a code needs beyond them reads as zeros.
int16_t applyCode(int16_t code, const void* value, int32_t length, ParaProps* para, CharProps* chars,
                  ApplyGuard& guard) {
  // Eight zeroed bytes take any value used here, so a TabStop and a BorderBlock must each fit in
  // them. On a little-endian machine the two bytes F0 FF give x = 65520 but w = -16: word codes
  // see the sign even when the value was short.
  uint8_t v[8] = {};
  if (value != nullptr && length > 0) std::memcpy(v, value, length < 8 ? length : 8);
  int32_t x = valueLong(v);
  int16_t w = static_cast<int16_t>(x);
  switch (code) {
    case EMIT_FONT: chars->font = w; break;
    case EMIT_SIZE: chars->size = w; break;
    case EMIT_CHAR_WORD: chars->charWord = w; break;
    case EMIT_ATTR_ON: chars->attributes |= uint32_t(x); break;
    case EMIT_ATTR_OFF: chars->attributes &= ~uint32_t(x); break;
    case EMIT_COLOR: chars->color = x; break;
    case EMIT_BACK_COLOR: chars->backColor = x; break;
    case EMIT_CHAR_BYTE_A: chars->byteA = int8_t(x); break;
    case EMIT_CHAR_BYTE_B: chars->byteB = int8_t(x); break;
    // Both style codes go back into applyStyle with the same guard, so a style switched on by
    // another style's change counts towards that style's chain and budget.
    case EMIT_CHAR_STYLE_ON:
    case EMIT_PARA_STYLE: return applyStyle(w, para, chars, guard);
    case EMIT_ALIGN: para->alignment = w; break;
    case EMIT_FIRST_INDENT: para->firstIndent = w; break;
    case EMIT_LEFT_INDENT: para->leftIndent = w; break;
    case EMIT_RIGHT_INDENT: para->rightIndent = w; break;
    case EMIT_LINE_HEIGHT: para->lineHeight = w; break;
    case EMIT_LINE_SPACING: para->lineSpacing = w; break;
    case EMIT_SPACE_BEFORE: para->spaceBefore = w; break;
    case EMIT_SPACE_AFTER: para->spaceAfter = w; break;
    case EMIT_TABS_CLEAR: para->tabCount = 0; break;
    case EMIT_TAB_SET: {
      TabStop tab;
      std::memcpy(&tab, v, sizeof tab);
      return recInsertTab(&tab, para);
    }
    case EMIT_TAB_CLEAR: return recDeleteTab(x, para);
    // The three ADD codes build on the value already there, so the order of replay matters. A left
    // indent of 720 followed by an add of 240 gives 960; an absolute indent coming after the add
    // would discard it.
    case EMIT_LEFT_INDENT_ADD: para->leftIndent = int16_t(para->leftIndent + w); break;
    case EMIT_FIRST_INDENT_ADD: para->firstIndent = int16_t(para->firstIndent + w); break;
    case EMIT_RIGHT_INDENT_ADD: para->rightIndent = int16_t(para->rightIndent + w); break;
    case EMIT_BORDERS: std::memcpy(&para->borders, v, sizeof para->borders); break;
    // A code not listed leaves both records alone and counts as success, so a replay passes over
    // it.
    default: break;
  }
  return 0;
}

// The index of the completed style with the id, ERR_STYLE_NOT_FOUND when
// there is none, and with out its entry. Each paragraph looks its style
// up: the ids are compared in place, the table locked once.
int16_t findEntry(int16_t id, StyleEntry* out) {
  StreamState& s = recState();
  // The table holds every completed style (and the one being collected):
  // a style is counted only once its entry is there.
  int16_t count = s.styleTable != 0 ? s.styleCount : int16_t(0);
  if (count <= 0) return ERR_STYLE_NOT_FOUND;
  constexpr size_t ID_AT = offsetof(StyleEntry, def) + offsetof(StyleDef, id);
  const auto* bytes = static_cast<const uint8_t*>(memLock(s.styleTable));
  // Doubles as the loop's "not yet" value, which works only while ERR_STYLE_NOT_FOUND is negative.
  // The loop stops at the first match, so with duplicate ids the style defined first is used.
  int16_t found = ERR_STYLE_NOT_FOUND;
  for (int16_t i = 0; i < count && found < 0; ++i) {
    const uint8_t* entry = bytes + size_t(i) * sizeof(StyleEntry);
    int16_t entryId;
    // The id is copied out of the raw bytes at its offset, so entries that do not match are never
    // copied whole.
    std::memcpy(&entryId, entry + ID_AT, sizeof entryId);
    if (entryId != id) continue;
    found = i;
    if (out != nullptr) std::memcpy(out, entry, sizeof(StyleEntry));
  }
  memUnlock(s.styleTable);
  return found;
}

// Every entry is applied: a tab stop missing for one change is no reason to
// drop the changes after it.
int16_t replay(const uint8_t* bytes, uint32_t size, ParaProps* para, CharProps* chars, ApplyGuard& guard) {
  int16_t first = 0;
  for (uint32_t at = 0; at + CHANGE_ENTRY_HEADER <= size;) {
    int16_t code;
    int16_t length;
    std::memcpy(&code, bytes + at, 2);
    std::memcpy(&length, bytes + at + 2, 2);
    // A negative length or a value running past the end stops the replay, because the position of
    // the next header can no longer be known. The changes applied up to there stay in force.
    if (length < 0 || at + CHANGE_ENTRY_HEADER + length > size) break;
    if (code != 0) {
      int16_t r = applyCode(code, bytes + at + CHANGE_ENTRY_HEADER, length, para, chars, guard);
      // Keeps the first nonzero result while the loop goes on.
      if (first == 0) first = r;
    }
    at += CHANGE_ENTRY_HEADER + length;
  }
  return first;
}

int16_t replay(SizedHandle list, ParaProps* para, CharProps* chars, ApplyGuard& guard) {
  if (list == 0) return 0;
  // The list stays locked for the whole replay, also while a change in it applies another style,
  // which locks a list of its own.
  const auto* bytes = static_cast<const uint8_t*>(memLock(list));
  int16_t first = replay(bytes, memSize(list), para, chars, guard);
  memUnlock(list);
  return first;
}

// Builds the properties in layers: the base, then the style's whole records, then its changes,
// each able to override the one before. With a base that sets a left indent of 720 and a relative
// style that adds 360, the result is 1080. The result is 0 in every case, also for an unknown
// style or a failed tab removal inside it.
int16_t applyStyle(int16_t id, ParaProps* para, CharProps* chars, ApplyGuard& guard) {
  if (guard.depth >= STYLE_CHAIN_MAX || guard.budget <= 0) return 0;
  for (int i = 0; i < guard.depth; ++i)
    if (guard.chain[i] == id) return 0;  // a loop of bases or changes
  StyleEntry entry;
  // Looked up before the budget is charged, so an unknown id costs nothing and changes nothing.
  if (findEntry(id, &entry) < 0) return 0;
  guard.budget--;
  guard.chain[guard.depth++] = id;
  if (entry.def.flags & STYLEDEF_RELATIVE) applyStyle(entry.def.basedOn, para, chars, guard);
  if (entry.flags & STYLE_HAS_PARA) {
    *para = entry.para;
    // Set after the copy, which would otherwise overwrite them with the stored record's values. A
    // style without whole paragraph properties leaves the mark of whatever was applied before it.
    para->stylePresent = 1;
    para->styleId = id;
  }
  if (entry.flags & STYLE_HAS_CHAR) *chars = entry.chars;
  if (entry.changeBytes > 0) replay(entry.changes, para, chars, guard);
  // Takes the id off the path, so that a later change may apply this style again; the budget stays
  // spent.
  guard.depth--;
  return 0;
}

bool isCharCode(int16_t code) {
  switch (code) {
    case EMIT_FONT:
    case EMIT_SIZE:
    case EMIT_ATTR_ON:
    case EMIT_ATTR_OFF:
    case EMIT_COLOR:
    case EMIT_CHAR_STYLE_ON:
    case EMIT_BACK_COLOR: return true;
    default: return false;
  }
}

// Bytes of the value a code takes.
int32_t valueLength(int16_t code) {
  // A caller of recApplyCode passes a pointer without a length, so the code table decides how many
  // bytes may be read from it. For a code unknown there, or of another data kind, nothing is read
  // and the value counts as zeros.
  const EmitCodeInfo* info = recEmitCodeInfo(code);
  if (info == nullptr) return 0;
  switch (info->data) {
    case EmitData::Long: return 4;
    case EmitData::TabStop: return sizeof(TabStop);
    case EmitData::Borders: return sizeof(BorderBlock);
    default: return 0;
  }
}

// Bounds the count found in a caller's record before it is used as an index: -1 becomes 0, and
// anything above PARA_MAX_TABS becomes PARA_MAX_TABS.
int clampTabCount(int16_t count) { return count < 0 ? 0 : count > PARA_MAX_TABS ? PARA_MAX_TABS : count; }

}  // namespace

int16_t recFindStyle(int16_t id) { return findEntry(id, nullptr); }

int16_t recStyleCount() { return recState().styleCount; }

bool recStyleEntry(int16_t index, StyleEntry* out) {
  // Tested against the completed styles, not the entries held: the index styleCount may exist as
  // the entry being collected, and it is refused here.
  if (index < 0 || index >= recState().styleCount) return false;
  return readEntry(index, out);
}

int16_t recBeginStyleEntry() {
  StreamState& s = recState();
  // The table block must exist already, and an earlier collection must have been ended: only one
  // entry may lie beyond the count.
  if (s.styleTable == 0 || entriesHeld() != s.styleCount) return ERR_NO_MEMORY;
  StyleEntry entry{};
  // Even an empty list needs a real handle, since addChange refuses an entry whose handle is 0.
  // Once the entry is in the table the list belongs to it; until then a failure has to free it
  // here.
  entry.changes = memAlloc(0);
  if (entry.changes == 0) return ERR_NO_MEMORY;
  SizedHandle grown = memAppend(&entry, s.styleTable, sizeof entry);
  if (grown == 0) {
    memFree(entry.changes);
    return ERR_NO_MEMORY;
  }
  s.styleTable = grown;
  return 0;
}

bool recCollectingStyle() {
  StreamState& s = recState();
  // With 3 completed styles, 4 entries held means that the fourth is being collected.
  return s.styleTable != 0 && entriesHeld() == s.styleCount + 1;
}

bool recCollectedStyle(StyleEntry* out) { return recCollectingStyle() && readEntry(recState().styleCount, out); }

void recStoreCollectedStyle(const StyleEntry* entry) {
  if (recCollectingStyle()) writeEntry(recState().styleCount, entry);
}

void recEndStyleEntry() {
  // Counting the entry is what makes it visible to findEntry. It also ends the collection, so a
  // second call does nothing.
  if (recCollectingStyle()) recState().styleCount++;
}

void recStoreStyleDef(const StyleDef* def, int16_t index) {
  StyleEntry entry;
  if (!readEntry(index, &entry)) return;
  entry.def = *def;
  entry.def.name[STYLE_NAME_SIZE - 1] = 0;
  // Only a style that is neither relative nor a list of changes gets a whole-properties flag. The
  // definition has to be stored before the group's codes arrive, because recCollectStyleChange
  // looks at these flags to decide whether a code is recorded.
  if (!(def->flags & (STYLEDEF_CHANGES_ONLY | STYLEDEF_RELATIVE))) {
    if (def->kind == STYLE_KIND_PARA) entry.flags |= STYLE_HAS_PARA;
    if (def->kind == STYLE_KIND_CHAR) entry.flags |= STYLE_HAS_CHAR;
  }
  writeEntry(index, &entry);
}

int16_t recCollectStyleChange(int16_t code, const void* data) {
  StyleEntry entry;
  if (!recCollectedStyle(&entry)) return 0;
  // A paragraph style that receives character codes defines character
  // properties too.
  if (isCharCode(code) && (entry.flags & STYLE_HAS_PARA)) entry.flags |= STYLE_HAS_CHAR;
  int16_t r = 0;
  int length = recStyleChangeLength(code);
  // A style with whole properties records no changes. For the others a negative length marks a
  // code that is not to be kept.
  if (!(entry.flags & (STYLE_HAS_PARA | STYLE_HAS_CHAR)) && length >= 0)
    r = addChange(&entry, code, data, static_cast<int16_t>(length));
  // Stored also when the append failed, since the flags may have changed above.
  recStoreCollectedStyle(&entry);
  return r;
}

int16_t recAppendStyleChange(int16_t code, const void* value, int16_t length) {
  StyleEntry entry;
  if (!recCollectedStyle(&entry)) return 0;
  // Takes the change whatever the entry's flags are, unlike recCollectStyleChange.
  int16_t r = addChange(&entry, code, value, length);
  recStoreCollectedStyle(&entry);
  return r;
}

void recFreeStyles() {
  StreamState& s = recState();
  // Includes an entry still being collected, whose list would otherwise be lost. The lists go
  // before the table because their handles are kept in it.
  int16_t held = entriesHeld();
  for (int16_t i = 0; i < held; ++i) {
    StyleEntry entry;
    readEntry(i, &entry);
    if (entry.changes != 0) memFree(entry.changes);
  }
  if (s.styleTable != 0) memFree(s.styleTable);
  s.styleTable = 0;
  s.styleCount = 0;
}

int16_t recApplyStyle(int16_t id, ParaProps* para, CharProps* chars) {
  // A fresh guard for each outside call: limits reached in one call do not carry over to the next.
  ApplyGuard guard;
  return applyStyle(id, para, chars, guard);
}

int16_t recApplyCode(int16_t code, const void* value, ParaProps* para, CharProps* chars) {
  ApplyGuard guard;
  return applyCode(code, value, value != nullptr ? valueLength(code) : 0, para, chars, guard);
}

int16_t recApplyChanges(const uint8_t* list, uint32_t size, ParaProps* para, CharProps* chars) {
  ApplyGuard guard;
  return replay(list, size, para, chars, guard);
}

int16_t recInsertTab(const TabStop* tab, ParaProps* para) {
  int count = clampTabCount(para->tabCount);
  // The first stop not before the new one: replaced when at its position,
  // else the new one goes in front of it.
  int i = 0;
  while (i < count && para->tabs[i].position < tab->position) ++i;
  if (i < count && para->tabs[i].position == tab->position) {
    para->tabs[i] = *tab;
  } else if (i < count) {
    // Stops move up from the back so that none is overwritten before it is copied. With 3 stops
    // and a new one for place 1, place 2 moves to 3 and 1 to 2. In a full list the move starts at
    // the last place, whose stop is dropped.
    int last = count < PARA_MAX_TABS ? count : PARA_MAX_TABS - 1;
    for (int j = last; j > i; --j) para->tabs[j] = para->tabs[j - 1];
    para->tabs[i] = *tab;
    if (count < PARA_MAX_TABS) ++count;
  } else if (count < PARA_MAX_TABS) {
    para->tabs[count++] = *tab;
  }
  // Written back even when no stop was added, so a count out of range leaves here corrected.
  para->tabCount = static_cast<int16_t>(count);
  return 0;
}

int16_t recDeleteTab(int32_t position, ParaProps* para) {
  int count = clampTabCount(para->tabCount);
  for (int i = 0; i < count; ++i) {
    if (int32_t(para->tabs[i].position) != position) continue;
    // Closes the gap: removing 1000 from 500, 1000, 2000 leaves 500, 2000 and a count of 2. The
    // freed last place keeps its old bytes, so only the count tells which stops are valid.
    for (int j = i; j + 1 < count; ++j) para->tabs[j] = para->tabs[j + 1];
    para->tabCount = static_cast<int16_t>(count - 1);
    return 0;
  }
  return -1;
}
