// Collect mode: a stream that reads an intermediate file back rebuilds the
// style and font tables from the records it hands out. The records come from
// a file, so every length is checked before it is used.
#include <cstring>

#include "framework/common/result.h"
#include "framework/reader/records.h"
#include "framework/reader/stream_state.h"
#include "framework/reader/styles.h"

namespace {

// Copies the word out with memcpy, so the payload needs no alignment. On a payload under two
// bytes, word stays unset and the caller must stop.
int16_t payloadWord(const uint8_t* payload, int16_t length, int16_t* word) {
  if (length < 2) return ERR_DAMAGED;
  std::memcpy(word, payload, 2);
  return 0;
}

// Both must hold: a group nested in a style has a level of its own, so records inside it are not
// taken for the style's.
bool inStyle(const StreamState& s) { return s.levels[s.level].groupKind == GROUP_STYLE && recCollectingStyle(); }

// Paragraph groups do not count towards the nesting, as in the writer, so
// a file the writer made never goes past the deepest level.
int16_t groupBegin(StreamState& s, const uint8_t* payload, int16_t length) {
  int16_t kind;
  if (int16_t r = payloadWord(payload, length, &kind)) return r;
  if (kind == GROUP_PARAGRAPH) return 0;
  if (s.level + 1 >= REC_LEVELS) return ERR_NESTING;
  // Worked out before the level goes up; afterwards s.levels[s.level] is the new group, no longer
  // the enclosing one.
  bool styleInStyle = kind == GROUP_STYLE && s.levels[s.level].groupKind == GROUP_STYLE;
  s.level++;
  s.levels[s.level].groupKind = kind;
  if (kind != GROUP_STYLE) return 0;
  if (styleInStyle) return ERR_DAMAGED;
  return recBeginStyleEntry();
}

int16_t groupEnd(StreamState& s, const uint8_t* payload, int16_t length) {
  int16_t kind;
  if (int16_t r = payloadWord(payload, length, &kind)) return r;
  if (kind == GROUP_PARAGRAPH) return 0;
  if (s.level == 0) return ERR_GROUP_UNDERFLOW;
  // The kind noted at the group's begin decides here; the one in the end record only serves to
  // skip paragraphs.
  if (s.levels[s.level].groupKind == GROUP_STYLE) recEndStyleEntry();
  s.levels[s.level].groupKind = GROUP_DOCUMENT;
  s.level--;
  return 0;
}

int16_t fontDef(StreamState& s, const uint8_t* payload, int16_t length) {
  int16_t id;
  if (int16_t r = payloadWord(payload, length, &id)) return r;
  char name[FONT_NAME_MAX + 1];
  // The name may fill the payload with no closing zero: a length of 7 leaves room for 5 bytes, and
  // name[5] gets the zero. Longer names are cut at FONT_NAME_MAX.
  int32_t room = length - 2;
  int32_t n = 0;
  while (n < room && n < FONT_NAME_MAX && payload[2 + n] != 0) n++;
  std::memcpy(name, payload + 2, n);
  name[n] = 0;
  return fontTableAdd(id, 0, name, &s.fontDefs);
}

}  // namespace

// recStreamNext calls this once the read position is past the record, so an error returned here
// does not bring the record up again.
int16_t recCollectRecord(int16_t code, const uint8_t* payload, int16_t length) {
  StreamState& s = recState();
  switch (code) {
    case REC_GROUP_BEGIN: return groupBegin(s, payload, length);
    case REC_GROUP_END: return groupEnd(s, payload, length);
    case REC_FONT_DEF: return fontDef(s, payload, length);
    case REC_STYLE_DEF: {
      if (!inStyle(s)) return 0;
      if (length != int16_t(sizeof(StyleDef))) return ERR_DAMAGED;
      StyleEntry entry;
      // The entry is fetched whole, changed in one part and stored back, so what earlier records
      // of the same style set is kept.
      recCollectedStyle(&entry);
      std::memcpy(&entry.def, payload, sizeof entry.def);
      // The name comes from the file and may lack its closing zero.
      entry.def.name[STYLE_NAME_SIZE - 1] = 0;
      recStoreCollectedStyle(&entry);
      return 0;
    }
    case REC_PARA_PROPS: {
      if (!inStyle(s)) return 0;
      if (length != int16_t(sizeof(ParaProps))) return ERR_DAMAGED;
      StyleEntry entry;
      recCollectedStyle(&entry);
      std::memcpy(&entry.para, payload, sizeof entry.para);
      entry.flags |= STYLE_HAS_PARA;
      recStoreCollectedStyle(&entry);
      return 0;
    }
    case REC_CHAR_PROPS: {
      if (!inStyle(s)) return 0;
      if (length != int16_t(sizeof(CharProps))) return ERR_DAMAGED;
      StyleEntry entry;
      recCollectedStyle(&entry);
      std::memcpy(&entry.chars, payload, sizeof entry.chars);
      entry.flags |= STYLE_HAS_CHAR;
      recStoreCollectedStyle(&entry);
      return 0;
    }
    case REC_STYLE_CHANGE: {
      if (!inStyle(s)) return 0;
      int16_t changeCode;
      if (int16_t r = payloadWord(payload, length, &changeCode)) return r;
      // payloadWord has refused lengths under 2, so the remainder is zero or more: a length of 6
      // passes on 4 bytes.
      return recAppendStyleChange(changeCode, payload + 2, static_cast<int16_t>(length - 2));
    }
    default: return 0;
  }
}
