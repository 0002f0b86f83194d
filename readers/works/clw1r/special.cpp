// What a text refers to outside its own characters: the header and footer
// zones, footnotes (a zone read inside the paragraph that calls it), frames
// (pictures here, spreadsheets after the paragraph) and fields.
#include <algorithm>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/clw1r/clw1r.h"

namespace {

ClwState& st() { return clw1.state; }

inline constexpr int PICTURE_PIECE = 512;

int16_t emitHeaderFooter(int16_t kind, int32_t index) {
  recEmit(EMIT_GROUP_BEGIN, kind);
  const int16_t allPages[2] = {1, 0};
  recEmitWords(EMIT_HF_PAGES, allPages);
  int16_t r = clw1ProcessZone(index);
  recEmit(EMIT_GROUP_END, kind);
  return r;
}

// The special item at the text's current index; null when the text has
// none left.
const uint8_t* currentItem() {
  const ClwTextState& t = st().text;
  if (t.specialsLeft <= 0) return nullptr;
  return t.specials.data() + static_cast<size_t>(t.specialIndex) * CLW1_SPECIAL_SIZE;
}

void consumeItem() {
  ClwTextState& t = st().text;
  if (--t.specialsLeft > 0) ++t.specialIndex;
}

void emitFootnote(const uint8_t* item) {
  ClwState& s = st();
  if (be16(item + CLW1_SPECIAL_KIND) != CLW1_ITEM_FOOTNOTE || s.noteDepth >= CLW1_MAX_NOTE_DEPTH) return;
  int32_t zone = clw1ZoneIndex(be32(item + CLW1_SPECIAL_ZONE));
  ClwState saved = s;
  s.text = ClwTextState{};
  s.text.nestedNote = true;
  s.nestedNote = true;
  s.zoneStart = true;
  s.inZone = true;
  ++s.noteDepth;
  recEmit(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  clw1ProcessZone(zone);
  recEmit(EMIT_GROUP_END, GROUP_FOOTNOTE);
  // The outer text goes on exactly where it was, a note itself when it
  // was one.
  // Progress made inside the note stays made.
  double progress = s.progress;
  s = std::move(saved);
  s.progress = std::max(s.progress, progress);
  ++s.zonesDone;
}

void emitPicture(const ClwZoneEntry& zone, const uint8_t* item) {
  ClwByteReader look = st().reader;
  clw1ReaderSeek(&look, zone.pictureAt);
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  Rect16 rect = {0, 0, static_cast<int16_t>(static_cast<int16_t>(be16(item + CLW1_SPECIAL_HEIGHT)) * CLW1_POINT),
                 static_cast<int16_t>(static_cast<int16_t>(be16(item + CLW1_SPECIAL_WIDTH)) * CLW1_POINT)};
  recEmitPictureFrame(PICTURE_PICT, &rect, nullptr);
  uint8_t piece[PICTURE_PIECE];
  for (int32_t done = 0; done < zone.pictureLength;) {
    int32_t n = std::min(PICTURE_PIECE, zone.pictureLength - done);
    clw1ReadBytes(&look, piece, n);
    recEmitPictureData(piece, n);
    done += n;
  }
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
}

void frameAnchor(const uint8_t* item) {
  ClwState& s = st();
  if (be16(item + CLW1_SPECIAL_KIND) != CLW1_ITEM_FRAME) return;
  const ClwZoneEntry* zone = clw1ZoneAt(clw1ZoneIndex(be32(item + CLW1_SPECIAL_ZONE)));
  if (zone == nullptr) return;
  if (zone->owner == -1) {
    if (zone->picture) emitPicture(*zone, item);
  } else if (zone->owner > 0) {
    // The sheet follows the paragraph; the walk then comes back here.
    s.pendingSheet = zone->owner;
    s.inZone = false;
  }
}

// A field's option: how the document shows its dates.
int16_t dateOption(uint8_t fieldFormat) {
  static constexpr int16_t OPTIONS[] = {4, 3, 2, 1, 1};
  return fieldFormat < std::size(OPTIONS) ? OPTIONS[fieldFormat] : int16_t{0};
}

void emitField(int16_t kind, int16_t option) {
  FieldHeader header = {kind, option, 0};
  recEmitField(&header, nullptr);
}

}  // namespace

int16_t clw1EmitHeadersFooters() {
  ClwState& s = st();
  if (s.headerZone != 0) {
    s.inHeader = true;
    int16_t r = emitHeaderFooter(GROUP_HEADER, clw1ZoneIndex(static_cast<uint32_t>(s.headerZone)));
    s.inHeader = false;
    if (r < 0) return r;
  }
  s.inZone = true;
  if (s.footerZone != 0) {
    s.zoneStart = true;
    s.inFooter = true;
    int16_t r = emitHeaderFooter(GROUP_FOOTER, clw1ZoneIndex(static_cast<uint32_t>(s.footerZone)));
    s.inFooter = false;
    if (r < 0) return r;
  }
  return 0;
}

void clw1SpecialChar(uint8_t c) {
  ClwState& s = st();
  switch (c) {
    case CLW1_CH_FOOTNOTE:
      if (const uint8_t* item = currentItem()) {
        emitFootnote(item);
        consumeItem();
      }
      return;
    case CLW1_CH_FRAME:
      if (s.nestedNote || s.inHeader || s.inFooter) return;
      if (const uint8_t* item = currentItem()) {
        frameAnchor(item);
        consumeItem();
      }
      return;
    case CLW1_CH_DATE: emitField(4, dateOption(s.fieldFormat)); return;
    case CLW1_CH_TIME: emitField(5, 2); return;
    case CLW1_CH_PAGE: emitField(1, 0); return;
    case CLW1_CH_TAB:
      if (!s.text.paraOpen) {
        s.text.paraOpen = true;
        recEmit(EMIT_PARA_BEGIN);
        clw1EmitCharProps();
      }
      recEmitChar(CLW1_CH_TAB);
      return;
    default: return;
  }
}
