// The record writer: EMIT_ codes in, intermediate records out.
#include "framework/reader/writer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/reader/fonttable.h"
#include "framework/reader/records.h"
#include "framework/reader/stream_state.h"
#include "framework/reader/styles.h"

namespace {

// Keeps the first failure of a run of steps that all have to run.
struct FirstError {
  int16_t code = 0;
  // Only negative results count as failures, and the first one sticks: results 0, -3, 0, -5 leave
  // -3. The right side of += is evaluated whatever code already holds, so a failed step does not
  // skip the ones after it.
  void operator+=(int16_t r) {
    if (code == 0 && r < 0) code = r;
  }
};

// Copied byte by byte because data comes from the caller with no promise of alignment. Four
// readable bytes are needed, also for codes that keep only the low half: low16 turns 65537 into 1.
int32_t long32(const void* data) {
  int32_t v;
  std::memcpy(&v, data, 4);
  return v;
}
int16_t low16(const void* data) { return static_cast<int16_t>(long32(data)); }

// The reference belongs to the slot, not to the level number. A caller that moves s.level must
// call this again for the new level, while a reference taken before still names the old one.
LevelState& current(StreamState& s) { return s.levels[s.level]; }

bool inStyleGroup(const LevelState& level) { return level.groupKind == GROUP_STYLE; }

int16_t writeWord(int16_t code, int16_t word) { return recSpoolWrite(code, &word, 2); }

int16_t flushText(StreamState& s) {
  int32_t held = recTextHeld(s);
  if (held == 0) return 0;
  int16_t r = recSpoolWrite(REC_TEXT, s.text, held);
  // The buffer is emptied even when the write failed. The run is then lost and the error reported,
  // but the next character still has a place to go.
  gRecTextRoom.next = s.text;
  return r;
}

int16_t flushPageSetup(StreamState& s) {
  // Page setup codes only change s.page and set the dirty flag, so several changes in a row cost
  // one record. Held text goes out first because it was emitted under the old setup. The flag is
  // cleared after the write, so the record itself still carries it.
  if (!(s.page.flags & PAGE_FLAG_DIRTY)) return 0;
  FirstError e;
  e += flushText(s);
  e += recSpoolWrite(REC_PAGE_SETUP, &s.page, sizeof s.page);
  s.page.flags &= ~PAGE_FLAG_DIRTY;
  return e.code;
}

// The fields that decide whether text needs its properties written again;
// the reserved word and the character word do not.
bool charPropsDiffer(const CharProps& a, const CharProps& b) {
  return a.font != b.font || a.size != b.size || a.attributes != b.attributes || a.color != b.color ||
         a.backColor != b.backColor || a.byteA != b.byteA || a.byteB != b.byteB;
}

bool charPropsChanged(const LevelState& level) {
  // The unwritten mark forces a write even when the values are equal; paraBegin sets it so that
  // each paragraph states its character properties before its first text.
  return level.unwritten || charPropsDiffer(level.charInForce, level.charWritten);
}

int16_t flushCharProps(LevelState& level) {
  FirstError e;
  // The two pending marks share the one styleId, so a mark has to be written here before another
  // id replaces it. The in-force properties come last, after the marks, and become the values
  // later changes are compared with.
  e += recSpoolWrite(REC_CHAR_BASE_PROPS, &level.charBase, sizeof(CharProps));
  if (level.styleOnPending) {
    e += writeWord(REC_CHAR_STYLE_ON, level.styleId);
    level.styleOnPending = false;
  }
  if (level.styleOffPending) {
    e += writeWord(REC_CHAR_STYLE_OFF, level.styleId);
    level.styleOffPending = false;
  }
  e += recSpoolWrite(REC_CHAR_PROPS, &level.charInForce, sizeof(CharProps));
  level.charWritten = level.charInForce;
  level.unwritten = false;
  return e.code;
}

// A change list's first room, and its entries: a code with a 4-byte value.
constexpr int32_t CHANGE_ROOM_FIRST = 256;
// An entry is a 2-byte code, a 2-byte length and a 4-byte value, 8 bytes as recordChange lays it
// out. The first 256 bytes thus hold 32 entries before the list has to grow.
constexpr uint32_t CHANGE_ENTRY = CHANGE_ENTRY_HEADER + 4;

// The level's list, locked, in a block of its own.
void holdList(LevelState& level, SizedHandle list, uint8_t* bytes, uint32_t used) {
  // Overwrites the former list without freeing it, so the caller must have freed it or moved it
  // elsewhere. The room is what the block reports, which growList and recordChange then rely on.
  level.changes = list;
  level.changeList = bytes;
  level.changeBytes = used;
  level.changeRoom = memSize(list);
}

void freeList(LevelState& level) {
  memFreeLocked(&level.changes);
  // Clearing the fields leaves changes at 0, which recordChange and charStyleOff read as "no
  // list". The spare block is not touched.
  holdList(level, 0, nullptr, 0);
}

// A block of twice the room, or the largest there is, with the entries.
bool growList(LevelState& level) {
  int32_t room = std::min<int32_t>(int32_t(2 * level.changeRoom), MEM_MAX_ALLOC);
  // The old list stays in place until the new block is locked, so a failure here loses no entries.
  SizedHandle grown = memAlloc(room);
  auto* bytes = static_cast<uint8_t*>(memLock(grown));
  if (bytes == nullptr) {
    memFree(grown);
    return false;
  }
  std::memcpy(bytes, level.changeList, level.changeBytes);
  // Saved first, because freeList sets changeBytes to zero.
  uint32_t used = level.changeBytes;
  freeList(level);
  holdList(level, grown, bytes, used);
  return true;
}

// A list holds no more than a memory block may have appended.
int16_t recordChange(LevelState& level, int16_t code, const void* data) {
  // Lists exist only while a paragraph or a style collects changes. Elsewhere there is nothing to
  // record, and that is a success.
  if (level.changes == 0) return 0;
  if (level.changeBytes + CHANGE_ENTRY > uint32_t(MEM_MAX_APPENDED)) return ERR_NO_MEMORY;
  if (level.changeBytes + CHANGE_ENTRY > level.changeRoom && !growList(level)) return ERR_NO_MEMORY;
  uint8_t* entry = level.changeList + level.changeBytes;
  int16_t length = 4;
  // charStyleOff and writeChangeList walk this same layout: code at 0, length at 2, value at 4. A
  // change here has to be made in both.
  std::memcpy(entry, &code, 2);
  std::memcpy(entry + 2, &length, 2);
  std::memcpy(entry + 4, data, 4);
  level.changeBytes += CHANGE_ENTRY;
  return 0;
}

// A paragraph's list is kept for the next paragraph when there is no spare.
void endChangeList(LevelState& level) {
  if (level.changes != 0 && level.spareChanges == 0) {
    // The spare is kept unlocked, since recNewChangeList locks whatever block it takes. Once the
    // level's fields are cleared, the freeList below finds no list and only resets them again.
    memUnlock(level.changes);
    level.spareChanges = level.changes;
    holdList(level, 0, nullptr, 0);
  }
  freeList(level);
}

// A character property change: both the in-force and the base slot.
template <typename F>
int16_t charChange(LevelState& level, int16_t code, const void* data, F apply) {
  // The in-force slot may also hold what a style applied, while the base slot takes direct changes
  // only. paraEnd goes back to the base slot, so a direct change outlives the paragraph and a
  // character style does not. The change is applied before it is recorded and stands even if the
  // list is full.
  apply(level.charInForce);
  apply(level.charBase);
  return recordChange(level, code, data);
}

// A paragraph property change: the in-force and carried slots, and the base
// slot while no paragraph style applies. Returns the result for the last
// slot handled.
template <typename F>
int16_t paraChange(LevelState& level, F apply) {
  bool base = level.paraInForce.stylePresent == 0;
  apply(level.paraInForce);
  int16_t r = apply(level.paraCarried);
  if (base) r = apply(level.paraBase);
  return r;
}

template <typename F>
int16_t paraField(LevelState& level, F field) {
  // Wraps a plain setter that cannot fail. Paragraph changes made this way do not enter the
  // level's change list; only character changes and style codes do.
  return paraChange(level, [&](ParaProps& p) {
    field(p);
    return int16_t(0);
  });
}

void initLevelFromParent(LevelState& child, const LevelState& parent, int16_t kind) {
  // The slot may still own blocks from earlier use. They have to be freed before the assignment
  // below wipes their handles.
  recDropChanges(&child);
  child = LevelState{};
  child.groupKind = kind;
  // The child starts from what the stream last stated, not from what the parent had pending.
  // groupBegin writes the parent's changed properties first, so the two agree on every field that
  // charPropsDiffer compares.
  child.charWritten = child.charInForce = parent.charWritten;
  child.charBase = child.charParaStart = parent.charBase;
  child.paraInForce = parent.paraInForce;
  child.paraBase = child.paraCarried = parent.paraBase;
  child.paraPos = -1;
}

int16_t groupBegin(StreamState& s, int16_t kind) {
  FirstError e;
  LevelState& parent = current(s);
  if (charPropsChanged(parent)) {
    // Text held so far was emitted under the old properties, so it has to go out before the new
    // ones.
    e += flushText(s);
    e += flushCharProps(parent);
  }
  // Level numbers run from 0 to REC_LEVELS - 1. At the limit no group record is written and the
  // level stays, but the parent's text and properties may already have gone out; an error from
  // those is reported ahead of the nesting error.
  if (s.level + 1 >= REC_LEVELS) return e.code != 0 ? e.code : ERR_NESTING;
  e += flushText(s);
  e += flushPageSetup(s);
  e += writeWord(REC_GROUP_BEGIN, kind);
  // The level rises even when the write failed, so that the format's group
  // end still matches.
  s.level++;
  initLevelFromParent(current(s), parent, kind);
  return e.code;
}

int16_t groupEnd(StreamState& s, int16_t kind) {
  // Level 0 is the outermost level and was not opened by a group, so it cannot be closed.
  if (s.level == 0) return ERR_GROUP_UNDERFLOW;
  FirstError e;
  // Text of the group belongs inside it.
  e += flushText(s);
  // Has to come before the level drops, while current still names the group being closed.
  recDropChanges(&current(s));
  s.level--;
  e += writeWord(REC_GROUP_END, kind);
  return e.code;
}

int16_t styleBegin(StreamState& s) {
  // A style holds properties only; a style inside a style has no meaning
  // and would collect into its parent's entry.
  if (current(s).groupKind == GROUP_STYLE || s.level + 1 >= REC_LEVELS) return ERR_NESTING;
  FirstError e;
  e += flushText(s);
  e += flushPageSetup(s);
  e += writeWord(REC_GROUP_BEGIN, GROUP_STYLE);
  e += recBeginStyleEntry();
  s.level++;
  LevelState& level = current(s);
  recDropChanges(&level);
  level = LevelState{};
  level.groupKind = GROUP_STYLE;
  // Unlike an ordinary group, a style inherits nothing from the level around it. It starts from
  // the defaults, so what the level holds at the end comes from the style's own codes.
  level.charInForce = level.charBase = level.charWritten = level.charParaStart = CHAR_PROPS_DEFAULT;
  level.paraInForce = level.paraBase = level.paraCarried = PARA_PROPS_DEFAULT;
  level.paraPos = -1;
  // Filled by the codes inside the style, and freed again by styleEnd.
  e += recNewChangeList(&level);
  return e.code;
}

int16_t writeChangeList(const StyleEntry& entry) {
  if (entry.changes == 0) return 0;
  FirstError e;
  const auto* list = static_cast<const uint8_t*>(memLock(entry.changes));
  uint32_t size = memSize(entry.changes);
  for (uint32_t at = 0; at + CHANGE_ENTRY_HEADER <= size;) {
    int16_t code;
    int16_t length;
    std::memcpy(&code, list + at, 2);
    std::memcpy(&length, list + at + 2, 2);
    // Stops at an entry that would run past the block: with 20 bytes, an entry at 16 with length 4
    // would need 24. A negative length stops the walk too, as it could move it backwards.
    if (length < 0 || at + CHANGE_ENTRY_HEADER + length > size) break;
    e += recSpoolWrite(REC_STYLE_CHANGE, &code, 2, list + at + CHANGE_ENTRY_HEADER, length);
    at += CHANGE_ENTRY_HEADER + length;
  }
  memUnlock(entry.changes);
  return e.code;
}

int16_t styleEnd(StreamState& s) {
  FirstError e;
  LevelState& level = current(s);
  e += flushText(s);
  StyleEntry entry;
  bool collecting = recCollectedStyle(&entry);
  // Without a collected entry there is no definition to write, but the group end below still is,
  // to match the group begin that styleBegin wrote.
  if (collecting) {
    e += recSpoolWrite(REC_STYLE_DEF, &entry.def, sizeof entry.def);
    if (entry.flags & STYLE_HAS_PARA) {
      // The level's final values become the style's properties. They are put into the entry as
      // well as written, so recStoreCollectedStyle gets them too.
      entry.para = level.paraInForce;
      e += recSpoolWrite(REC_PARA_PROPS, &entry.para, sizeof entry.para);
    }
    if (entry.flags & STYLE_HAS_CHAR) {
      entry.chars = level.charInForce;
      e += recSpoolWrite(REC_CHAR_PROPS, &entry.chars, sizeof entry.chars);
    }
    e += writeChangeList(entry);
    recStoreCollectedStyle(&entry);
  }
  e += writeWord(REC_GROUP_END, GROUP_STYLE);
  recDropChanges(&level);
  level.styleOnPending = level.styleOffPending = false;
  s.level--;
  if (collecting) recEndStyleEntry();
  return e.code;
}

int16_t paraBegin(StreamState& s) {
  FirstError e;
  LevelState& level = current(s);
  e += flushText(s);
  e += flushPageSetup(s);
  e += writeWord(REC_GROUP_BEGIN, GROUP_PARAGRAPH);
  level.paraOpen = true;
  level.unwritten = true;
  // Placeholders, rewritten with the final values when the paragraph ends.
  int32_t position = s.writePos;
  int16_t r1 = recSpoolWrite(REC_PARA_BASE_PROPS, &level.paraBase, sizeof(ParaProps));
  int16_t r2 = recSpoolWrite(REC_PARA_PROPS, &level.paraInForce, sizeof(ParaProps));
  e += r1;
  e += r2;
  // The start of the base record, taken after the group begin was written. It is kept only when
  // both placeholders were written, since paraEnd works out the second one's place from it; -1
  // means there is nothing to rewrite.
  level.paraPos = (r1 == 0 && r2 == 0) ? position : -1;
  e += recNewChangeList(&level);
  // The starting point for charStyleOff, which replays the paragraph's list from here. It must
  // therefore be taken together with the new, empty list.
  level.charParaStart = level.charBase;
  return e.code;
}

int16_t paraEnd(StreamState& s) {
  LevelState& level = current(s);
  // With no paragraph open there is no placeholder to rewrite.
  if (!level.paraOpen) return ERR_GROUP_UNDERFLOW;
  FirstError e;
  e += flushText(s);
  if (level.styleOnPending || level.styleOffPending) e += flushCharProps(level);
  e += writeWord(REC_GROUP_END, GROUP_PARAGRAPH);
  if (level.paraPos >= 0) {
    constexpr int32_t basePayload = REC_HEADER_SIZE;
    constexpr int32_t inForcePayload = basePayload + sizeof(ParaProps) + REC_HEADER_SIZE;
    // paraPos is the start of a record, so its header is skipped to reach the payload. With a
    // header of, say, 4 bytes and ParaProps of 100, the two payloads lie at 4 and 108 from
    // paraPos.
    e += recSpoolRewrite(level.paraPos + basePayload, &level.paraBase, sizeof(ParaProps));
    e += recSpoolRewrite(level.paraPos + inForcePayload, &level.paraInForce, sizeof(ParaProps));
  }
  // The next paragraph starts with the direct properties, without the style.
  level.paraInForce = level.paraBase = level.paraCarried;
  // Drops whatever a character style or paragraph style had put in force. The properties are not
  // written here; paraBegin marks them unwritten and the first character then writes them.
  level.charInForce = level.charWritten = level.charBase;
  endChangeList(level);
  level.paraOpen = false;
  level.paraPos = -1;
  return e.code;
}

int16_t emitChar(StreamState& s, const void* data) {
  FirstError e;
  LevelState& level = current(s);
  e += flushPageSetup(s);
  // A style-off mark is written even when the properties come out the same, because the mark
  // itself has to stand before the character.
  if (charPropsChanged(level) || level.styleOffPending) {
    e += flushText(s);
    e += flushCharProps(level);
  }
  uint16_t ch;
  std::memcpy(&ch, data, 2);
  *gRecTextRoom.next++ = static_cast<uint8_t>(ch);
  // Flushing on the last place keeps the buffer from being full when the next character arrives,
  // so the store above needs no check of its own.
  if (recTextHeld(s) == REC_TEXT_MAX) e += flushText(s);
  // What the next character needs is written now: until another code comes
  // it goes straight in. A style's text is left to the checks.
  if (!inStyleGroup(level)) recOpenTextRoom(s);
  return e.code;
}

int16_t paraStyle(StreamState& s, const void* data) {
  LevelState& level = current(s);
  // Inside a style the code is only recorded. Outside, an unknown id changes no properties but is
  // recorded all the same, and any pending character style mark is dropped, since styleId now
  // names the paragraph style.
  if (!inStyleGroup(level)) {
    int16_t id = low16(data);
    level.styleId = id;
    level.styleOnPending = level.styleOffPending = false;
    if (recFindStyle(id) >= 0) {
      level.paraInForce.stylePresent = 1;
      level.paraInForce.styleId = id;
      recApplyStyle(id, &level.paraInForce, &level.charInForce);
      // Set a second time because recApplyStyle was given the whole block to write into; these two
      // must name this style whatever it left there.
      level.paraInForce.stylePresent = 1;
      level.paraInForce.styleId = id;
    }
  }
  return recordChange(level, EMIT_PARA_STYLE, data);
}

int16_t charStyleOn(StreamState& s, const void* data) {
  FirstError e;
  LevelState& level = current(s);
  int16_t id = low16(data);
  if (!inStyleGroup(level) && recFindStyle(id) >= 0) {
    // Writes the earlier mark while styleId still holds its id.
    if (level.styleOnPending || level.styleOffPending) e += flushCharProps(level);
    e += flushText(s);
    level.styleId = id;
    level.styleOnPending = true;
    // Works on the in-force slots only. The base slots keep the direct properties, which is what
    // lets the style be taken off again.
    recApplyStyle(id, &level.paraInForce, &level.charInForce);
  }
  e += recordChange(level, EMIT_CHAR_STYLE_ON, data);
  return e.code;
}

// Finds the properties without the style by replay, not by undoing. Take a list of size 24, style
// 5 on, font 2: taking style 5 off starts again from charParaStart and applies size 24 and font 2,
// so changes made while the style was on survive.
int16_t charStyleOff(StreamState& s, const void* data) {
  FirstError e;
  LevelState& level = current(s);
  if (level.styleOnPending || level.styleOffPending) e += flushCharProps(level);
  e += flushText(s);
  int32_t value = long32(data);
  // The replay needs paragraph properties to write to, but only the character result is wanted.
  // The copy keeps the paragraph's own values as they are.
  ParaProps scratch = level.paraInForce;
  level.charInForce = level.charParaStart;
  if (level.changes != 0) {
    uint8_t* list = level.changeList;
    uint32_t size = level.changeBytes;
    for (uint32_t at = 0; at + CHANGE_ENTRY <= size; at += CHANGE_ENTRY) {
      int16_t code;
      std::memcpy(&code, list + at, 2);
      if (code == EMIT_CHAR_STYLE_ON && long32(list + at + CHANGE_ENTRY_HEADER) == value) {
        // The code is blanked instead of the entry being removed, so the entries behind it keep
        // their places. Only the first match is blanked, and it stays blank for later replays in
        // this paragraph.
        int16_t none = 0;
        std::memcpy(list + at, &none, 2);
        break;
      }
    }
    recApplyChanges(list, size, &scratch, &level.charInForce);
  }
  level.styleOnPending = false;
  level.styleOffPending = true;
  level.styleId = static_cast<int16_t>(value);
  return e.code;
}

int16_t pageValue(StreamState& s, int16_t PageSetup::*field, const void* data) {
  s.page.*field = low16(data);
  s.page.flags |= PAGE_FLAG_DIRTY;
  return 0;
}

int16_t pageFlags(StreamState& s, uint16_t set, uint16_t clear) {
  // Clearing comes after setting, and the dirty flag is added last so that neither mask can remove
  // it.
  s.page.flags = static_cast<uint16_t>((s.page.flags | set) & ~clear) | PAGE_FLAG_DIRTY;
  return 0;
}

// A record written as it stands. Text emitted before it belongs before it.
int16_t writePayload(StreamState& s, int16_t code, const void* data, int32_t length) {
  FirstError e;
  e += flushText(s);
  e += recSpoolWrite(code, data, length);
  return e.code;
}

int16_t rowDef(StreamState& s, const void* data) {
  int16_t cells;
  std::memcpy(&cells, data, 2);
  // The count sets how many bytes are read from data, two for each cell, so it is checked before
  // the length is worked out: 3 cells add 6 bytes to the header.
  if (cells < 0 || cells > TABLE_MAX_COLUMNS) return ERR_IO;
  return writePayload(s, REC_ROW_DEF, data, int32_t(sizeof(RowDefHeader)) + 2 * cells);
}

int16_t pictureData(StreamState& s, const void* data) {
  EmitPictureData picture;
  std::memcpy(&picture, data, sizeof picture);
  // The record holds the picture bytes alone, not the EmitPictureData that points to them. A
  // length of 0 is allowed, even without a pointer, and gives an empty record.
  if (picture.length < 0 || (picture.length > 0 && picture.bytes == nullptr)) return ERR_IO;
  return writePayload(s, REC_PICTURE_DATA, picture.bytes, picture.length);
}

int16_t fontDef(StreamState& s, const void* data) {
  // Names are cut at 255 characters, which no font name reaches.
  const char* name = static_cast<const char*>(data) + 2;
  int32_t length = 0;
  while (length < 255 && name[length] != 0) length++;
  FirstError e;
  e += flushText(s);
  static constexpr char nul = 0;
  uint8_t head[2 + 255];
  std::memcpy(head, data, 2);
  std::memcpy(head + 2, name, length);
  // The payload is the two leading bytes, the name and a closing zero, so "Arial" gives 2 + 5 + 1
  // = 8 bytes. The zero is written as a second part because head has no room for it behind a
  // 255-character name.
  e += recSpoolWrite(REC_FONT_DEF, head, 2 + length, &nul, 1);
  return e.code;
}

int16_t field(StreamState& s, const void* data, const void* text) {
  FieldHeader header;
  std::memcpy(&header, data, sizeof header);
  // The header's size is taken off the limit instead of being added to the length, so a huge
  // length cannot overflow the test.
  if (header.length < 0 || (header.length > 0 && text == nullptr) ||
      header.length > REC_MAX_PAYLOAD - int32_t(sizeof header))
    return ERR_IO;
  FirstError e;
  LevelState& level = current(s);
  e += flushText(s);
  if (charPropsChanged(level)) e += flushCharProps(level);
  e += recSpoolWrite(REC_FIELD, &header, sizeof header, text, header.length);
  return e.code;
}

int16_t styleDef(StreamState& s, const void* data) {
  // A definition outside a style group has no entry to go to and is passed over without an error.
  if (!inStyleGroup(current(s))) return 0;
  StyleDef def;
  std::memcpy(&def, data, sizeof def);
  recStoreStyleDef(&def, s.styleCount);
  return 0;
}

// The character property codes; nothing for any other code.
std::optional<int16_t> charCode(LevelState& level, int16_t code, const void* data) {
  // An empty result means the code belongs to another group and handle should ask further; 0 means
  // it was handled and succeeded.
  switch (code) {
    case EMIT_FONT: return charChange(level, code, data, [&](CharProps& c) { c.font = low16(data); });
    case EMIT_SIZE: return charChange(level, code, data, [&](CharProps& c) { c.size = low16(data); });
    case EMIT_ATTR_ON:
      // The value is a mask, and bits outside it stay as they are: 5 with 2 switched on gives 7,
      // and 7 with 1 switched off gives 6.
      return charChange(level, code, data, [&](CharProps& c) { c.attributes |= uint32_t(long32(data)); });
    case EMIT_ATTR_OFF:
      return charChange(level, code, data, [&](CharProps& c) { c.attributes &= ~uint32_t(long32(data)); });
    case EMIT_CHAR_WORD: return charChange(level, code, data, [&](CharProps& c) { c.charWord = low16(data); });
    case EMIT_COLOR: return charChange(level, code, data, [&](CharProps& c) { c.color = long32(data); });
    case EMIT_BACK_COLOR: return charChange(level, code, data, [&](CharProps& c) { c.backColor = long32(data); });
    case EMIT_CHAR_BYTE_A: return charChange(level, code, data, [&](CharProps& c) { c.byteA = int8_t(long32(data)); });
    case EMIT_CHAR_BYTE_B: return charChange(level, code, data, [&](CharProps& c) { c.byteB = int8_t(long32(data)); });
    default: return std::nullopt;
  }
}

// The paragraph property codes; nothing for any other code.
std::optional<int16_t> paraCode(LevelState& level, int16_t code, const void* data) {
  switch (code) {
    case EMIT_ALIGN: return paraField(level, [&](ParaProps& p) { p.alignment = low16(data); });
    case EMIT_FIRST_INDENT: return paraField(level, [&](ParaProps& p) { p.firstIndent = low16(data); });
    case EMIT_LEFT_INDENT: return paraField(level, [&](ParaProps& p) { p.leftIndent = low16(data); });
    case EMIT_RIGHT_INDENT: return paraField(level, [&](ParaProps& p) { p.rightIndent = low16(data); });
    case EMIT_LINE_HEIGHT: return paraField(level, [&](ParaProps& p) { p.lineHeight = low16(data); });
    case EMIT_LINE_SPACING: return paraField(level, [&](ParaProps& p) { p.lineSpacing = low16(data); });
    case EMIT_SPACE_BEFORE: return paraField(level, [&](ParaProps& p) { p.spaceBefore = low16(data); });
    case EMIT_SPACE_AFTER: return paraField(level, [&](ParaProps& p) { p.spaceAfter = low16(data); });
    case EMIT_LEFT_INDENT_ADD:
      // Each slot adds to its own value. If a style put 700 in force while the carried slot holds
      // 0, adding 100 gives 800 and 100, so the next paragraph is indented by 100 only.
      return paraField(level, [&](ParaProps& p) { p.leftIndent = int16_t(p.leftIndent + low16(data)); });
    case EMIT_FIRST_INDENT_ADD:
      return paraField(level, [&](ParaProps& p) { p.firstIndent = int16_t(p.firstIndent + low16(data)); });
    case EMIT_RIGHT_INDENT_ADD:
      return paraField(level, [&](ParaProps& p) { p.rightIndent = int16_t(p.rightIndent + low16(data)); });
    case EMIT_TABS_CLEAR: return paraField(level, [&](ParaProps& p) { p.tabCount = 0; });
    case EMIT_TAB_SET: {
      TabStop tab;
      std::memcpy(&tab, data, sizeof tab);
      return paraChange(level, [&](ParaProps& p) { return recInsertTab(&tab, &p); });
    }
    case EMIT_TAB_CLEAR: {
      // A stop that is not there is nothing to remove: no failure. Inside a
      // style it may be a stop of the base style, so it is still recorded.
      int32_t position = long32(data);
      paraChange(level, [&](ParaProps& p) { return recDeleteTab(position, &p); });
      return 0;
    }
    case EMIT_BORDERS: return paraField(level, [&](ParaProps& p) { std::memcpy(&p.borders, data, sizeof p.borders); });
    default: return std::nullopt;
  }
}

// The page setup codes; nothing for any other code.
std::optional<int16_t> pageCode(StreamState& s, int16_t code, const void* data) {
  switch (code) {
    case EMIT_PAGE_HEIGHT: return pageValue(s, &PageSetup::height, data);
    case EMIT_PAGE_WIDTH: return pageValue(s, &PageSetup::width, data);
    case EMIT_MARGIN_TOP: return pageValue(s, &PageSetup::marginTop, data);
    case EMIT_MARGIN_BOTTOM: return pageValue(s, &PageSetup::marginBottom, data);
    case EMIT_MARGIN_LEFT: return pageValue(s, &PageSetup::marginLeft, data);
    case EMIT_MARGIN_RIGHT: return pageValue(s, &PageSetup::marginRight, data);
    case EMIT_PAGE_WORD7: return pageValue(s, &PageSetup::gutter, data);
    case EMIT_PAGE_FLAG_A: return pageFlags(s, PAGE_FLAG_A, 0);
    case EMIT_PAGE_FLAG_B_ON: return pageFlags(s, PAGE_FLAG_LANDSCAPE, 0);
    case EMIT_PAGE_FLAG_B_OFF: return pageFlags(s, 0, PAGE_FLAG_LANDSCAPE);
    default: return std::nullopt;
  }
}

// A record that the text and the page setup before it go out ahead of.
int16_t recordAfterText(StreamState& s, int16_t recordCode, const void* data, int32_t length) {
  FirstError e;
  // Needed although flushPageSetup flushes text as well, because that happens only when the page
  // setup is dirty.
  e += flushText(s);
  e += flushPageSetup(s);
  e += recSpoolWrite(recordCode, data, length);
  return e.code;
}

int16_t groupEndCode(StreamState& s, const void* data) {
  // The open group decides: a style level always ends as a style, so the
  // table never keeps a half-collected entry.
  int16_t kind = low16(data);
  if (inStyleGroup(current(s))) return styleEnd(s);
  // No style is open at this level, so there is nothing for a style end to close.
  if (kind == GROUP_STYLE) return ERR_GROUP_UNDERFLOW;
  return groupEnd(s, kind);
}

// Groups, paragraphs, text, breaks, styles, fonts, tables, pictures,
// objects and fields.
int16_t structureCode(StreamState& s, int16_t code, const void* data, const void* extra) {
  switch (code) {
    case EMIT_GROUP_BEGIN: {
      int16_t kind = low16(data);
      return kind == GROUP_STYLE ? styleBegin(s) : groupBegin(s, kind);
    }
    case EMIT_GROUP_END: return groupEndCode(s, data);
    case EMIT_PARA_BEGIN: return paraBegin(s);
    case EMIT_PARA_END: return paraEnd(s);
    case EMIT_CHAR: return emitChar(s, data);
    case EMIT_PAGE_BREAK: return recordAfterText(s, REC_PAGE_BREAK, nullptr, 0);
    case EMIT_LINE_BREAK: return recordAfterText(s, REC_LINE_BREAK, nullptr, 0);
    case EMIT_TABLE_ROW: return recordAfterText(s, REC_TABLE_ROW, data, sizeof(TableRowDef));
    case EMIT_CHAR_STYLE_ON: return charStyleOn(s, data);
    case EMIT_CHAR_STYLE_OFF: return charStyleOff(s, data);
    case EMIT_PARA_STYLE: return paraStyle(s, data);
    case EMIT_ROW_DEF: return rowDef(s, data);
    case EMIT_CELL_DEF: return writePayload(s, REC_CELL_DEF, data, sizeof(CellDef));
    case EMIT_HF_PAGES: return writePayload(s, REC_HF_PAGES, data, sizeof(HfPages));
    case EMIT_PICTURE_FRAME: return writePayload(s, REC_PICTURE_FRAME, data, sizeof(PictureFrame));
    case EMIT_PICTURE_DATA: return pictureData(s, data);
    case EMIT_FONT_DEF: return fontDef(s, data);
    // The alias and class codes go to the font table. No record is written for them here, so held
    // text need not be flushed.
    case EMIT_FONT_ALIAS: return fontAddAlias(data);
    case EMIT_FONT_CLASS: {
      int16_t id;
      std::memcpy(&id, data, sizeof id);
      return fontResolveClass(id);
    }
    case EMIT_STYLE_DEF: return styleDef(s, data);
    case EMIT_COLUMN_BREAK: return writePayload(s, REC_COLUMN_BREAK, nullptr, 0);
    case EMIT_SECTION_BREAK: return writePayload(s, REC_SECTION_BREAK, nullptr, 0);
    case EMIT_EMBEDDED_FILE: return writePayload(s, REC_EMBEDDED_FILE, data, sizeof(EmbeddedFile));
    case EMIT_OBJECT_FRAME: return writePayload(s, REC_OBJECT_FRAME, data, sizeof(ObjectFrame));
    case EMIT_OBJECT_NAME: return writePayload(s, REC_OBJECT_NAME, data, sizeof(ObjectName));
    case EMIT_FIELD: return field(s, data, extra);
    default: return ERR_BAD_EMIT_CODE;
  }
}

int16_t handle(StreamState& s, int16_t code, const void* data, const void* extra) {
  // The character and paragraph codes change this level only and write nothing to the spool, so
  // held text stays held. emitChar notices the difference when the next character comes.
  LevelState& level = current(s);
  if (std::optional<int16_t> r = charCode(level, code, data)) return *r;
  if (std::optional<int16_t> r = paraCode(level, code, data)) return *r;
  if (std::optional<int16_t> r = pageCode(s, code, data)) return *r;
  return structureCode(s, code, data, extra);
}

}  // namespace

int16_t recPut(int16_t code, const void* data, const void* extra) {
  StreamState& s = recState();
  // Any code may change what the next character needs.
  recShutTextRoom(s);
  if (!s.started) return ERR_IO;
  const EmitCodeInfo* info = recEmitCodeInfo(code);
  int16_t r;
  if (info == nullptr)
    r = ERR_BAD_EMIT_CODE;
  else if (info->data != EmitData::None && data == nullptr)
    r = ERR_IO;
  else
    r = handle(s, code, data, extra);
  // Tested after the code was handled, when the level may have changed: the code that opens a
  // style is passed on, the one that ends it is not. A failed code is not collected.
  if (r == 0 && inStyleGroup(current(s))) r = recCollectStyleChange(code, data);
  // The first failure is kept for the whole stream, while the caller still gets the result of its
  // own code.
  if (r < 0 && s.stickyError == 0) s.stickyError = r;
  return r;
}

int16_t recNewChangeList(LevelState* level) {
  freeList(*level);
  // The spare left by endChangeList is taken before a new block is allocated. Its old entries need
  // no clearing, since the list starts again with 0 bytes used.
  SizedHandle list = level->spareChanges;
  level->spareChanges = 0;
  if (list == 0) list = memAlloc(CHANGE_ROOM_FIRST);
  auto* bytes = static_cast<uint8_t*>(memLock(list));
  if (bytes == nullptr) {
    memFree(list);
    // The level is left without a list, so later changes still take effect but are not recorded.
    return ERR_NO_MEMORY;
  }
  holdList(*level, list, bytes, 0);
  return 0;
}

void recDropChanges(LevelState* level) {
  freeList(*level);
  // Frees the spare too, unlike endChangeList, because the level itself is being closed or set up
  // anew.
  memFree(level->spareChanges);
  level->spareChanges = 0;
}

int16_t recPutChar(uint8_t character) {
  // Widened because emitChar reads two bytes from data.
  uint16_t c = character;
  return recPut(EMIT_CHAR, &c, nullptr);
}
