// Open and close: the compound file and its "WordDocument" stream, the FIB
// and document properties, the tables they name, the fonts and the styles.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/common/word_emit.h"
#include "readers/word/common/word_unpack.h"
#include "readers/word/wfw6r/wfw6r.h"

Wfw6State wfw6;

namespace {

// The FIB: 7 words, 1 long, 2 bytes, 2 words, 16 longs, 38 offset and
// length pairs, 5 words, 25 pairs, 12 longs, 4 pairs.
constexpr uint8_t FIB_TEMPLATE[] = {7, 254, 1,  253, 2,   255, 2,   254, 16,  253, 38,  246, 253, 253, 247,
                                    5, 254, 25, 246, 253, 253, 247, 12,  253, 4,   246, 253, 253, 247, 0};
constexpr uint8_t DOP_TEMPLATE[] = {2, 255, 1, 254, 2, 255, 7, 254, 3, 253, 1, 254, 3, 253, 3, 254, 0};

constexpr int32_t PAGE_BREAK_ENTRY_SIZE = 6;
constexpr int32_t SECTION_ENTRY_SIZE = 12;
constexpr int32_t NOTE_REF_ENTRY_SIZE = 2;
constexpr int32_t FIELD_ENTRY_SIZE = 2;
constexpr int32_t BIN_ENTRY_SIZE = 2;

constexpr int FONT_ENTRY_HEAD = 6;  // length byte, family, weight, character set, alternate name

int32_t fibLong(int offset) { return static_cast<int32_t>(le32(wfw6.fib + offset)); }
bool fibHasTable(int offset) { return le32(wfw6.fib + offset + 4) != 0; }

// The character positions at which the pages of the last layout begin.
void buildPageStarts() {
  std::vector<uint8_t> pages = wfw6LoadTable(FIB_PAGE_DESCRIPTIONS);
  WordPlc breaks = wfw6LoadPlc(FIB_BREAK_DESCRIPTIONS, PAGE_BREAK_ENTRY_SIZE);
  wfw6.pageStarts.clear();
  if (pages.size() < 2 || breaks.empty()) return;
  size_t most = le16(pages.data());
  if (most == 0) return;
  wfw6.pageStarts.push_back(breaks.pos(0));
  int32_t highest = -1;
  for (int32_t i = 0; i < breaks.count() && wfw6.pageStarts.size() < most; ++i) {
    int32_t page = le16(breaks.entry(i));
    if (page <= highest) continue;
    wfw6.pageStarts.push_back(breaks.pos(i + 1));
    highest = page;
  }
}

void setStory(WordStoryKind kind, int32_t start, int32_t length, int16_t font, int16_t size) {
  Wfw6Cursor& c = wfw6.cursors[kind];
  c.kind = kind;
  c.present = true;
  c.start = start;
  c.pos = start;
  c.last = start + length - 1;
  c.storyLast = c.last;
  wfw6InitChp(&c.chp);
  c.chp.font = font;
  c.chp.size = size;
  c.markChp = c.chp;
}

// The story ranges from the FIB's text lengths; a length that is negative,
// or a sum past the 32-bit positions, is damage.
void setStories() {
  int32_t lengths[] = {fibLong(FIB_CCP_TEXT), fibLong(FIB_CCP_FTN), fibLong(FIB_CCP_HDD), fibLong(FIB_CCP_ATN),
                       fibLong(FIB_CCP_EDN)};
  wordCheckStoryLengths(lengths);
  wfw6.ccpText = lengths[0];
  wfw6.ccpFtn = lengths[1];
  wfw6.ccpHdd = lengths[2];
  wfw6.ccpAtn = lengths[3];
  wfw6.ccpEdn = lengths[4];
  wfw6.totalChars = static_cast<uint32_t>(wfw6.ccpText + wfw6.ccpFtn + wfw6.ccpHdd + wfw6.ccpEdn);
  setStory(STORY_MAIN, 0, wfw6.ccpText, 0, 0);
  wfw6.cursors[STORY_MAIN].present = true;
  if (fibHasTable(FIB_FOOTNOTE_REF)) setStory(STORY_FOOTNOTE, wfw6.ccpText, wfw6.ccpFtn, 0, 18);
  if (fibHasTable(FIB_HEADERS)) setStory(STORY_HEADER, wfw6.ccpText + wfw6.ccpFtn, wfw6.ccpHdd, 2, 24);
  if (fibHasTable(FIB_ENDNOTE_REF))
    setStory(STORY_ENDNOTE, wfw6.ccpText + wfw6.ccpFtn + wfw6.ccpHdd + wfw6.ccpAtn, wfw6.ccpEdn, 0, 18);
}

void loadNotes(Wfw6Notes* notes, int refOffset, int textOffset, int fieldOffset, WordStoryKind story) {
  if (!fibHasTable(refOffset)) return;
  notes->references = wfw6LoadPlc(refOffset, NOTE_REF_ENTRY_SIZE);
  notes->texts = wfw6LoadPlc(textOffset, 0);
  wfw6.notesPresent = wfw6.notesPresent || !notes->references.empty();
  wfw6.cursors[story].fields = wfw6LoadPlc(fieldOffset, FIELD_ENTRY_SIZE);
}

void readDop() {
  uint8_t raw[WFW6_DOP_SIZE];
  wordReadAt(wfw6.source, static_cast<uint32_t>(fibLong(FIB_DOP)), raw, WFW6_DOP_SIZE);
  wordUnpackRecord(DOP_TEMPLATE, raw, sizeof raw, wfw6.dop, sizeof wfw6.dop);
  wfw6.facingPages = (wfw6.dop[DOP_FACING_PAGES] & 0x01) != 0;
  wfw6.headerStoryFlags = wfw6.dop[DOP_HEADER_FLAGS];
  wfw6.defaultTabWidth = static_cast<int16_t>(le16(wfw6.dop + DOP_TAB_WIDTH));
  // Zero means the usual; a negative width would step backwards.
  if (wfw6.defaultTabWidth <= 0) wfw6.defaultTabWidth = WORD_DEFAULT_TAB_WIDTH;
}

void releaseOle() {
  if (wfw6.streamOpen) oleCloseStream(wfw6.storage, wfw6.slot);
  wfw6.streamOpen = false;
  if (wfw6.storage != 0) {
    oleReleaseRoot(wfw6.storage);
    oleFreeStorage(wfw6.storage);
  }
  wfw6.storage = 0;
  if (wfw6.oleStarted) oleShutdown();
  wfw6.oleStarted = false;
}

}  // namespace

int16_t wfw6ReadFib(SizedHandle storage, const char* stream, int16_t* slot, uint8_t* buffer) {
  std::memset(buffer, 0, WFW6_FIB_SIZE);
  if (oleOpenStream(storage, stream, slot, 0) != 0) return -1;
  wfw6.streamOpen = true;
  int32_t size = oleStreamSize(storage, *slot);
  wfw6.source = {&wfw6, wfw6StreamRead, size > 0 ? static_cast<uint32_t>(size) : 0};
  wordReadAt(wfw6.source, 0, buffer, WFW6_FIB_SIZE);
  return 0;
}

void wfw6EmitFonts(const std::vector<uint8_t>& table) {
  int16_t id = wordEmitBuiltInFonts();
  if (table.size() < 2) return;
  size_t total = std::min<size_t>(le16(table.data()), table.size());
  size_t at = 2;
  while (at + FONT_ENTRY_HEAD < total) {
    const char* name = reinterpret_cast<const char*>(table.data() + at + FONT_ENTRY_HEAD);
    size_t room = total - at - FONT_ENTRY_HEAD;
    size_t length = strnlen(name, room);
    std::string face(name, std::min<size_t>(length, FONT_NAME_MAX));
    recEmitFontDef(id++, face.c_str());
    // An entry's first byte is its length less one; an entry holding an
    // alternate name after its own is longer than its name.
    size_t step = length + FONT_ENTRY_HEAD + 1;
    size_t stated = static_cast<size_t>(table[at]) + 1;
    if (stated > step) step = stated;
    at += step;
  }
}

int16_t wfw6Open(SizedHandle file, void* /*pointer*/, [[maybe_unused]] int16_t topLevel) {
  releaseOle();
  wfw6 = Wfw6State{};
  if (oleStartup() != 0) return ERR_OLE_INIT;
  wfw6.oleStarted = true;
  wfw6.file = file;
  wfw6.storage = oleNewStorage(file, WFW6_STREAM_SLOTS);
  if (wfw6.storage == 0) return ERR_NO_MEMORY;
  // Anything that is no compound file is no document of this kind.
  if (oleOpenRoot(wfw6.storage, 0) != 0) return ERR_DAMAGED;
  // No document stream: no document of this kind. One the file cannot give
  // (its sectors cut off or broken) is damaged.
  if (wfw6ReadFib(wfw6.storage, WFW6_STREAM, &wfw6.slot, wfw6.fib) != 0)
    return oleLastError(wfw6.storage) == OLE_STATUS_NOT_FOUND ? int16_t{-1} : ERR_DAMAGED;
  uint8_t raw[WFW6_FIB_SIZE];
  std::memcpy(raw, wfw6.fib, sizeof raw);
  wordUnpackRecord(FIB_TEMPLATE, raw, sizeof raw, wfw6.fib, sizeof wfw6.fib);
  // A stream of another Word version (Word 97 and later) is not read.
  if (le16(wfw6.fib + FIB_IDENT) != WFW6_IDENT) return ERR_DAMAGED;

  wfw6.environment = wfw6.fib[FIB_ENVIRONMENT];
  wfw6.charset = le16(wfw6.fib + FIB_CHARSET);
  wfw6.fcMin = fibLong(FIB_FC_MIN);
  wfw6.flags = le16(wfw6.fib + FIB_FLAGS);
  setStories();
  if (wfw6.flags & FIB_FLAGS_LOCKED) return ERR_FILE_LOCKED;

  buildPageStarts();
  wfw6.complex = (wfw6.flags & FIB_FLAG_COMPLEX) != 0;
  if (wfw6.complex) wfw6LoadPieceTable();
  wfw6.stsh = wfw6LoadTable(FIB_STSH);
  wfw6.cursors[STORY_MAIN].fields = wfw6LoadPlc(FIB_FIELDS_MAIN, FIELD_ENTRY_SIZE);
  loadNotes(&wfw6.footnotes, FIB_FOOTNOTE_REF, FIB_FOOTNOTE_TEXT, FIB_FIELDS_FOOTNOTE, STORY_FOOTNOTE);
  loadNotes(&wfw6.endnotes, FIB_ENDNOTE_REF, FIB_ENDNOTE_TEXT, FIB_FIELDS_ENDNOTE, STORY_ENDNOTE);
  wfw6.binPapx = wfw6LoadPlc(FIB_BIN_PAPX, BIN_ENTRY_SIZE);
  wfw6.binChpx = wfw6LoadPlc(FIB_BIN_CHPX, BIN_ENTRY_SIZE);
  readDop();
  wfw6.sections = wfw6LoadPlc(FIB_SECTIONS, SECTION_ENTRY_SIZE);
  wfw6LoadHeaders();
  std::vector<uint8_t> fonts = wfw6LoadTable(FIB_FONTS);

  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  recEmitEmbeddedFile(file, WFW6_OBJECT_POOL);
  wfw6EmitFonts(fonts);
  wfw6StyleSheet();
  wfw6EmitStyles();
  wfw6StartText();
  return 0;
}

int16_t wfw6Close(int16_t topLevel) {
  releaseOle();
  SizedHandle file = wfw6.file;
  wfw6 = Wfw6State{};
  if (topLevel == 1 && file != 0) fileClose(file);
  return 0;
}
