// Open and close: the document header and page, the font, style and ruler
// tables, headers and footers, the main text's lists; the main step that
// converts the main text a paragraph at a time, and progress.
#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "readers/other/mwr2r/mwr2r.h"

Mwr2State mwr2;

int16_t mwr2FixInt(int32_t value) { return static_cast<int16_t>(static_cast<uint32_t>(value) >> 16); }

int64_t mwr2BlockOffset(int32_t block) { return (static_cast<int64_t>(block) - 1) * MWR2_BLOCK_SIZE; }

namespace {

constexpr const char* DEFAULT_FONT = "Helvetica";
constexpr int16_t DEFAULT_SIZE = 240;
constexpr int TABLES_SKIPPED = 4;  // between the font table and the 42-byte entries

enum : int16_t { PAGES_ALL = 1, PAGES_LEFT = 2, PAGES_RIGHT = 3 };

void readHeader() {
  uint8_t h[MWR2_HEADER_SIZE];
  if (mwr2.fileSize < MWR2_HEADER_SIZE) rdrThrow(ERR_DAMAGED);
  mwr2ReadAt(0, h, sizeof h);
  auto fixed = [&](int at) { return int32_t{mwr2FixInt(static_cast<int32_t>(be32(h + at)))}; };
  recEmit(EMIT_PAGE_HEIGHT, (fixed(MWR2_HDR_PAGE_HEIGHT) - MWR2_PAGE_EDGE) * 20);
  recEmit(EMIT_PAGE_WIDTH, (fixed(MWR2_HDR_PAGE_WIDTH) - MWR2_PAGE_EDGE) * 20);
  recEmit(EMIT_MARGIN_TOP, fixed(MWR2_HDR_MARGIN_TOP) * 20);
  recEmit(EMIT_MARGIN_BOTTOM, fixed(MWR2_HDR_MARGIN_BOTTOM) * 20);
  recEmit(EMIT_MARGIN_LEFT, fixed(MWR2_HDR_MARGIN_LEFT) * 20);
  recEmit(EMIT_MARGIN_RIGHT, fixed(MWR2_HDR_MARGIN_RIGHT) * 20);
  recEmit(EMIT_PAGE_WORD7, 0);
  mwr2.zoneTables = static_cast<int16_t>(be16(h + MWR2_HDR_ZONE_TABLES));
  mwr2.endnotes = (be16(h + MWR2_HDR_NOTE_FLAGS) & MWR2_ENDNOTES) != 0;
}

// A length-prefixed name of a font entry, cut where the table ends.
std::string pascalName(ByteCursor& c) {
  uint8_t n = c.u8();
  std::string name;
  for (uint8_t i = 0; i < n && !c.atEnd(); ++i) name += static_cast<char>(c.u8());
  return name;
}

void readFonts(Mwr2ByteSource* source) {
  recEmitFontDef(0, DEFAULT_FONT);
  std::vector<uint8_t> table(static_cast<size_t>(mwr2ReadLength(source)));
  mwr2ReadBytes(source, table.data(), static_cast<int32_t>(table.size()));
  ByteCursor c(table.data(), table.size());
  int16_t count = static_cast<int16_t>(c.u16be());
  for (int16_t i = 0; i < count && c.has(3); ++i) {
    int16_t number = static_cast<int16_t>(c.u16be());
    std::string name = pascalName(c);
    pascalName(c);  // the second name
    // Font number + 1 is the font's id; the default font holds id 0.
    if (number >= 0 && number < INT16_MAX) recEmitFontDef(static_cast<int16_t>(number + 1), name.c_str());
  }
}

void readStylesAndRulers(Mwr2ByteSource* source) {
  mwr2Skip(source, TABLES_SKIPPED);
  uint8_t countWord[2];
  mwr2ReadBytes(source, countWord, sizeof countWord);
  int16_t unused = static_cast<int16_t>(be16(countWord));
  if (unused > 0) mwr2Skip(source, int64_t{unused} * MWR2_UNUSED_ENTRY_SIZE);
  mwr2ReadEntries(source, MWR2_STYLE_SIZE, [](const uint8_t* e) {
    Mwr2Style s;
    s.font = static_cast<int16_t>(be16(e + 2));
    s.size = static_cast<int16_t>(be16(e + 4));
    s.flags = be16(e + 6);
    s.color = e[8];
    mwr2.styles.push_back(s);
  });
  mwr2ReadEntries(source, MWR2_RULER_SIZE, [](const uint8_t* e) { mwr2.rulers.emplace_back(e, e + MWR2_RULER_SIZE); });
}

// The header or footer zone of a table: the first text zone with the flag.
int16_t zoneWith(const std::vector<Mwr2ZoneEntry>& entries, uint8_t flag, uint8_t* flags) {
  for (const Mwr2ZoneEntry& e : entries) {
    if (e.kind != MWR2_ZONE_TEXT || (e.flags & MWR2_ZONE_NOTE) != flag || e.firstBlock == 0 || e.used != 0) continue;
    *flags = e.flags;
    return e.firstBlock;
  }
  return 0;
}

void emitHeaderFooter(int16_t group, int16_t pages, int16_t firstBlock) {
  recEmit(EMIT_GROUP_BEGIN, group);
  int16_t words[2] = {pages, 0};
  recEmitWords(EMIT_HF_PAGES, words);
  mwr2EmitZone(firstBlock);
  recEmit(EMIT_GROUP_END, group);
}

// Table 1 holds the headers and footers of all or of right-hand pages,
// table 2 those of left-hand pages.
void emitHeadersFooters(const std::vector<Mwr2ZoneEntry>& one, const std::vector<Mwr2ZoneEntry>& two, uint8_t flag,
                        int16_t group) {
  uint8_t flagsOne = 0, flagsTwo = 0;
  int16_t first = zoneWith(one, flag, &flagsOne);
  int16_t second = zoneWith(two, flag, &flagsTwo);
  if (first != 0 && second != 0) {
    emitHeaderFooter(group, PAGES_RIGHT, first);
    emitHeaderFooter(group, PAGES_LEFT, second);
  } else if (first != 0) {
    emitHeaderFooter(group, (flagsOne & MWR2_ZONE_RIGHT_PAGES) ? PAGES_RIGHT : PAGES_ALL, first);
  } else if (second != 0) {
    emitHeaderFooter(group, PAGES_LEFT, second);
  }
}

void progress() {
  if (rdrProgressCallback() == nullptr) return;
  const Mwr2Zone& z = mwr2.mainZone;
  int64_t percent = 0;
  if (z.textLength > 0) percent = std::min<int64_t>(100, int64_t{z.charsRead} * 100 / z.textLength);
  rdrReportProgress(static_cast<int16_t>(percent));
}

}  // namespace

int16_t mwr2Open(SizedHandle file, void*, int16_t topLevel) {
  // Cleared before anything can fail, so that the close after a failed open
  // finds nothing of an earlier conversion.
  mwr2 = Mwr2State{};
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  mwr2.file = file;
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  mwr2.fileSize = fileSize(file);
  if (mwr2.fileSize < 0) rdrThrow(ERR_IO);
  mwr2.readBudget = MWR2_READ_BUDGET_FACTOR * mwr2.fileSize + MWR2_READ_BUDGET_BASE;
  readHeader();

  Mwr2Chain chain;
  mwr2ChainStart(MWR2_TABLES_OFFSET, &chain);
  Mwr2ByteSource source = mwr2ChainSource(&chain);
  readFonts(&source);
  readStylesAndRulers(&source);
  recEmit(EMIT_SIZE, DEFAULT_SIZE);

  std::vector<Mwr2ZoneEntry> one, two, main;
  // A table that is not laid out as one: the chain has not led where it
  // should.
  if (!mwr2ReadZoneTable(&source, &one) || !mwr2ReadZoneTable(&source, &two)) rdrThrow(ERR_DAMAGED);
  emitHeadersFooters(one, two, MWR2_ZONE_HEADER, GROUP_HEADER);
  emitHeadersFooters(one, two, MWR2_ZONE_FOOTER, GROUP_FOOTER);
  if (!mwr2ReadZoneTable(&source, &main)) rdrThrow(ERR_DAMAGED);
  // The text's own table, and the ones after it (their notes count).
  for (int16_t i = 1; i < mwr2.zoneTables; ++i)
    if (!mwr2ReadZoneTable(&source, nullptr)) rdrThrow(ERR_DAMAGED);
  if (!main.empty() && main.front().firstBlock != 0) {
    mwr2ZoneStart(main.front().firstBlock, true, &mwr2.mainZone);
    mwr2.hasMain = true;
  }
  return 0;
}

int16_t mwr2Close(int16_t topLevel) {
  if (mwr2.file == 0) return 0;
  SizedHandle file = mwr2.file;
  // Everything is let go before the file, whose close may fail.
  mwr2 = Mwr2State{};
  return topLevel != 0 ? fileClose(file) : int16_t{0};
}

int16_t mwr2ReadNext(void*) {
  progress();
  if (!mwr2.endFlag && mwr2.hasMain) {
    int16_t r = mwr2ReadParagraph(&mwr2.mainZone);
    if (r != -1) return r;
  }
  mwr2.endFlag = true;
  recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
  return 0;
}
