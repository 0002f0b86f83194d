// Page fields, headers, footers and notes. A note's text lies after the
// main text; it is converted at its reference, as an endnote there, and the
// main text ends where the first note text found begins.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/other/rftdr/rftdr.h"
#include "readers/wordperfect/common/wp6_shared.h"

namespace {

// Entries of a note reference's parameters: {length byte, type byte, data}.
constexpr uint8_t NOTE_ENTRY_REFERENCE = 8;
constexpr uint8_t NOTE_ENTRY_ID = 4;
constexpr int32_t NOTE_ENTRY_HEADER = 2;
constexpr int32_t NOTE_INNER_SPAN_AT = 4;  // a word: the inner entries' bytes
constexpr int32_t NOTE_INNER_START = 6;
constexpr int32_t NOTE_ID_AT = 2;

bool isHeaderOrFooter(uint16_t type) { return type >= RFT_FIELD_HEADER_ALL && type <= RFT_FIELD_FOOTER_LEFT; }

// The first entry of the type within [at, end); a length too short to hold
// its own header ends the search, which could not move on.
bool findEntry(const uint8_t* p, int32_t at, int32_t end, uint8_t type, int32_t* found, int32_t* length) {
  while (at + NOTE_ENTRY_HEADER <= end) {
    int32_t n = p[at];
    if (n < NOTE_ENTRY_HEADER || at + n > end) return false;
    if (p[at + 1] == type) {
      *found = at;
      *length = n;
      return true;
    }
    at += n;
  }
  return false;
}

// The id in a reference's parameters: inside the type-8 entry, the first
// type-4 entry holds it. False when there is none (the id is then zeros).
bool findNoteId(const uint8_t* p, int32_t n, uint8_t* id) {
  std::memset(id, 0, RFTD_NOTE_ID_SIZE);
  int32_t ref = 0, refLength = 0;
  if (!findEntry(p, 0, n, NOTE_ENTRY_REFERENCE, &ref, &refLength) || refLength < NOTE_INNER_START) return false;
  int32_t span = be16(p + ref + NOTE_INNER_SPAN_AT);
  int32_t end = ref + std::min(NOTE_INNER_START + span, refLength);
  int32_t entry = 0, entryLength = 0;
  if (!findEntry(p, ref + NOTE_INNER_START, end, NOTE_ENTRY_ID, &entry, &entryLength)) return false;
  int32_t count = std::clamp(entryLength - NOTE_ID_AT, int32_t{0}, int32_t{RFTD_NOTE_ID_SIZE});
  std::memcpy(id, p + entry + NOTE_ID_AT, static_cast<size_t>(count));
  return true;
}

// The note text of the id, searched from a field on: the position of its
// 0xE104, or the current end when there is none.
int32_t findNoteText(int32_t at, const uint8_t* id) {
  RftdState& s = rftd;
  while (at < s.currentEnd) {
    rftdSeek(at);
    uint16_t length = rftdReadWordBE();
    if (rftdReadWordBE() == RFT_FIELD_NOTE_TEXT) {
      rftdSeek(at);
      rftdReadField(RFT_FIELD_NOTE_TEXT, nullptr);
      if (std::memcmp(s.lastNoteId, id, RFTD_NOTE_ID_SIZE) == 0) return at;
    }
    at += rftdFieldSpan(length);
  }
  return s.currentEnd;
}

// The note's text as an endnote group, read with the note's own text-unit
// state; the main text's is put back afterwards.
void convertNote(const uint8_t* id) {
  RftdState& s = rftd;
  int32_t endBefore = s.currentEnd;
  rftdSetEnd(s.fileSize);
  RftdTextState savedText = s.text;
  int16_t savedPara = s.paraOpen;
  bool savedInNote = s.inNote;
  int32_t back = rftdTell();
  rftdEmptyTextBuffer();
  s.text.inProgress = false;
  s.text.bytesLeft = 0;
  s.inNote = true;
  s.paraOpen = 0;

  int32_t at = findNoteText(savedText.nextField, id);
  s.mainEnd = std::min(s.mainEnd, at);
  ++s.noteDepth;
  recEmit(EMIT_GROUP_BEGIN, GROUP_ENDNOTE);
  wpf6EmitNoteDefaults();
  rftdSeek(at);
  rftdTextUnitLoop();
  rftdEndParagraph();
  recEmit(EMIT_GROUP_END, GROUP_ENDNOTE);
  --s.noteDepth;

  s.inNote = savedInNote;
  s.paraOpen = savedPara;
  rftdSeek(back);
  s.text = savedText;
  // A note inside a note reads on to the end of the file.
  rftdSetEnd(s.noteDepth == 0 ? s.mainEnd : endBefore);
}

// The rest of the reference, up to its closing control sequence.
void skipReference() {
  while (rftd.text.bytesLeft > 0) {
    if (rftdTextByte() != RFT_CONTROL_PREFIX) continue;
    int32_t n = 0;
    if (rftdReadControl(&n) == RFT_CS_REFERENCE_END) return;
  }
}

bool isZeroId(const uint8_t* id) {
  return std::all_of(id, id + RFTD_NOTE_ID_SIZE, [](uint8_t b) { return b == 0; });
}

void emptyHeaderFooter(int16_t group, int16_t pages) {
  recEmit(EMIT_GROUP_BEGIN, group);
  int16_t words[2] = {pages, rftd.pageCounter};
  recEmitWords(EMIT_HF_PAGES, words);
  rftdBeginParagraph();
  rftdEndParagraph();
  recEmit(EMIT_GROUP_END, group);
}

struct HfKind {
  uint16_t type;
  int16_t group;
  int16_t pages;
};

constexpr HfKind HF_KINDS[] = {
    {RFT_FIELD_HEADER_ALL, GROUP_HEADER, HF_ALL},     {RFT_FIELD_HEADER_RIGHT, GROUP_HEADER, HF_RIGHT},
    {RFT_FIELD_HEADER_LEFT, GROUP_HEADER, HF_LEFT},   {RFT_FIELD_FOOTER_ALL, GROUP_FOOTER, HF_ALL},
    {RFT_FIELD_FOOTER_RIGHT, GROUP_FOOTER, HF_RIGHT}, {RFT_FIELD_FOOTER_LEFT, GROUP_FOOTER, HF_LEFT},
};

}  // namespace

void rftdSkipPageFields() {
  for (uint16_t t = rftdPeekField(); t == RFT_FIELD_PAGE_A || t == RFT_FIELD_PAGE_B; t = rftdPeekField()) {
    rftdReadField(t, nullptr);
    if (isHeaderOrFooter(rftdPeekField())) rftdHeaderFooter();
  }
}

void rftdHeaderFooter() {
  RftdState& s = rftd;
  RftFormat savedFormat = s.current;
  int16_t savedAttributes = s.attributes;
  int16_t savedPara = s.paraOpen;
  bool savedOverstrike = s.overstrikeBold, savedExplicit = s.explicitBold;
  s.attributes = 0;
  s.paraOpen = 0;
  s.overstrikeBold = s.explicitBold = false;
  rftdLoadFormat();

  uint16_t length = rftdReadWordBE();
  uint16_t type = rftdReadWordBE();
  rftdReadByte();
  s.text.bytesLeft = std::max<int32_t>(int32_t{length} - RFTD_FIELD_HEADER, 0);
  rftdEmptyTextBuffer();
  s.inHeaderFooter = true;
  if (s.headerFooterCounter < INT16_MAX) ++s.headerFooterCounter;

  HfKind kind = HF_KINDS[0];
  for (const HfKind& k : HF_KINDS)
    if (k.type == type) kind = k;
  // Right and left pages after one for all pages: that one ends first.
  bool& allPages = kind.group == GROUP_HEADER ? s.allPagesHeader : s.allPagesFooter;
  if (kind.pages == HF_ALL) {
    allPages = true;
  } else if (allPages) {
    emptyHeaderFooter(kind.group, HF_NONE);
    allPages = false;
  }

  recEmit(EMIT_GROUP_BEGIN, kind.group);
  int16_t words[2] = {kind.pages, s.pageCounter};
  recEmitWords(EMIT_HF_PAGES, words);
  while (s.text.bytesLeft > 0) rftdTextChunk();
  recEmit(EMIT_GROUP_END, kind.group);
  s.inHeaderFooter = false;

  s.current = savedFormat;
  s.attributes = savedAttributes;
  s.paraOpen = savedPara;
  s.overstrikeBold = savedOverstrike;
  s.explicitBold = savedExplicit;
  rftdEmitFormat();
}

int16_t rftdNote(const uint8_t* params, int32_t n) {
  uint8_t id[RFTD_NOTE_ID_SIZE];
  int16_t answer = findNoteId(params, n, id) ? 0 : 1;
  if (rftd.noteDepth < RFTD_MAX_NOTE_DEPTH) convertNote(id);
  skipReference();
  rftdAddNoteId(id);
  return answer;
}

// The note-id list: 6-byte entries, the last one always free (zeros).

namespace {

int32_t noteIdEntries() { return memSize(rftd.noteIds) / RFTD_NOTE_ID_SIZE; }

}  // namespace

bool rftdNoteIdKnown(const uint8_t* id) {
  MemLock lock(rftd.noteIds);
  const auto* ids = lock.as<uint8_t>();
  if (ids == nullptr) return false;
  int32_t count = std::min<int32_t>(rftd.noteIdsAdded, noteIdEntries());
  for (int32_t i = 0; i < count; ++i)
    if (std::memcmp(ids + static_cast<size_t>(i) * RFTD_NOTE_ID_SIZE, id, RFTD_NOTE_ID_SIZE) == 0) return true;
  return false;
}

void rftdRemoveNoteId(const uint8_t* id) {
  MemLock lock(rftd.noteIds);
  auto* ids = lock.as<uint8_t>();
  if (ids == nullptr) return;
  int32_t entries = noteIdEntries();
  for (int32_t i = 0; i < entries; ++i)
    if (std::memcmp(ids + static_cast<size_t>(i) * RFTD_NOTE_ID_SIZE, id, RFTD_NOTE_ID_SIZE) == 0) {
      std::memset(ids + static_cast<size_t>(i) * RFTD_NOTE_ID_SIZE, 0, RFTD_NOTE_ID_SIZE);
      return;
    }
}

void rftdAddNoteId(const uint8_t* id) {
  // A zero id is a free entry already.
  if (isZeroId(id)) return;
  RftdState& s = rftd;
  int32_t entries = noteIdEntries();
  int32_t freeAt = entries - 1;
  {
    MemLock lock(s.noteIds);
    auto* ids = lock.as<uint8_t>();
    if (ids == nullptr) rdrThrow(ERR_NO_MEMORY);
    for (int32_t i = 0; i < entries; ++i)
      if (isZeroId(ids + static_cast<size_t>(i) * RFTD_NOTE_ID_SIZE)) {
        freeAt = i;
        break;
      }
    std::memcpy(ids + static_cast<size_t>(freeAt) * RFTD_NOTE_ID_SIZE, id, RFTD_NOTE_ID_SIZE);
  }
  if (freeAt == entries - 1) {
    const uint8_t zero[RFTD_NOTE_ID_SIZE] = {};
    SizedHandle grown = memAppend(zero, s.noteIds, RFTD_NOTE_ID_SIZE);
    if (grown == 0) rdrThrow(ERR_NO_MEMORY);
    s.noteIds = grown;
  }
  if (s.noteIdsAdded < INT16_MAX) ++s.noteIdsAdded;
}
