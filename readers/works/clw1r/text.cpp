// Text zones: the zone header and its three run tables, then one paragraph
// a step, rulers turned into paragraph properties and style runs into
// character properties at the character positions they name.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/works/clw1r/clw1r.h"

namespace {

// This and tx() give references into the one global state. A note read in the middle of a
// paragraph can change what they refer to, so values needed afterwards are kept in locals.
ClwState& st() { return clw1.state; }
ClwTextState& tx() { return clw1.state.text; }

// Reads a length and that many bytes, leaving the reader just behind the table. The length is
// bounded before it sizes the vector, so a wild one in the file does not decide the allocation.
std::vector<uint8_t> readTable() {
  ClwByteReader* r = &st().reader;
  int32_t n = clw1BoundedLength(clw1ReadLong(r));
  std::vector<uint8_t> table(static_cast<size_t>(n));
  clw1ReadBytes(r, table.data(), n);
  return table;
}

// Counts whole entries only: 25 bytes of 10-byte entries make 2, and the rest is never read as a
// run.
int32_t entries(const std::vector<uint8_t>& table, int size) { return static_cast<int32_t>(table.size()) / size; }

// The index is not checked, so callers must keep it within the paragraph's array of stops.
void setTab(int i, int16_t position, int16_t kind) { tx().para.tabs[i] = TabStop{position, kind, 0, 0}; }

// Takes the zone's parts strictly in file order, since each length is found only where the part
// before it ends: tag, header, ruler runs, style runs, special items, one block that is skipped,
// and the length of the first chunk. An existing text state is kept, but its counters and tables
// are set anew.
void begin() {
  ClwState& s = st();
  if (!s.hasText) {
    s.text = ClwTextState{};
    s.hasText = true;
    s.nestedNote = false;
    tx().paraOpen = true;
  }
  ClwTextState& t = tx();
  ClwByteReader* r = &s.reader;
  clw1SkipBytes(r, sizeof CLW1_ZONE_TAG);
  int32_t length = clw1BoundedLength(clw1ReadLong(r));
  clw1ReadBytes(r, t.header, CLW1_ZONE_HEADER_SIZE);
  clw1SkipBytes(r, length - CLW1_ZONE_HEADER_SIZE);
  t.rulerRuns = readTable();
  t.styleRuns = readTable();
  t.specials = readTable();
  clw1SkipBytes(r, clw1BoundedLength(clw1ReadLong(r)));
  uint32_t first = clw1ReadLong(r);
  // Added in 64 bits, as the length may use all 32 and would wrap, then held to the file's size.
  t.chunkEnd = static_cast<int32_t>(std::min<int64_t>(int64_t{r->position} + first, s.fileSize));

  // The counts of the header name no more runs than the tables hold.
  int32_t paragraphs = be16(t.header + CLW1_H_PARAGRAPHS);
  t.paragraphsLeft = t.paragraphCount = paragraphs;
  // The ruler runs have no count of their own here; the paragraph count limits them as well as the
  // size of the table.
  t.rulerRunsLeft = std::min(paragraphs, entries(t.rulerRuns, clw1Layout().rulerRunSize));
  t.styleRunsLeft = std::min<int32_t>(be16(t.header + CLW1_H_STYLE_RUNS), entries(t.styleRuns, CLW1_STYLE_RUN_SIZE));
  t.specialsLeft = std::min<int32_t>(be16(t.header + CLW1_H_SPECIALS), entries(t.specials, CLW1_SPECIAL_SIZE));
  // The text's bytes are its characters plus a four-byte length before each chunk but the first,
  // which has been read already. 74 characters in 8 chunks end 74 + 7 * 4 = 102 bytes from here.
  int64_t end = int64_t{r->position} + be32(t.header + CLW1_H_CHARS) +
                (static_cast<int64_t>(be16(t.header + CLW1_H_CHUNKS)) - 1) * 4;
  t.textEnd = static_cast<int32_t>(std::clamp<int64_t>(end, 0, s.fileSize));
  t.counter = t.rulerOffset = t.styleOffset = t.rulerIndex = t.styleIndex = 0;
  clw1ResetTextProps();
}

// A run's position, in 64 bits so that adding the chunk offsets cannot
// run over.
int64_t runPosition(const std::vector<uint8_t>& table, int32_t index, int size) {
  // The index must name a whole entry, which callers ensure by checking that runs are left.
  return static_cast<int32_t>(be32(table.data() + static_cast<size_t>(index) * size));
}

// Turns one ruler record into the paragraph properties in force and sends them. The versions
// differ in how they pack the line spacing and the tab kinds, and in where the tab count stands.
void applyRuler(int32_t index) {
  if (index < 0 || index >= clw1.rulerCount) return;  // a run naming no ruler keeps what is in force
  const bool v1 = st().version == 1;
  const uint8_t* ruler = clw1.rulers.data() + static_cast<size_t>(index) * clw1Layout().rulerSize;
  ParaProps& p = tx().para;
  uint16_t format = be16(ruler + CLW1_RULER_FORMAT);
  // The top two bits, 0 to 3, become the alignments 1 to 4.
  p.alignment = static_cast<int16_t>((format >> 14) + 1);
  if (v1) {
    int16_t value = static_cast<int16_t>(format & 0x1FFF);
    // This bit tells a height in points from a spacing in half lines.
    if (format & 0x2000) {
      p.lineSpacing = 1000;
      p.lineHeight = static_cast<int16_t>(value * CLW1_POINT);
    } else {
      p.lineHeight = 0;
      // 1000 is one line and the value counts the half lines beyond it: 0 gives 1000, 1 gives 1500
      // and 2 gives 2000.
      p.lineSpacing = static_cast<int16_t>((value + 2) * 500);
    }
  } else {
    int16_t value = static_cast<int16_t>((format >> 3) & 0x7FF);
    // The low three bits choose the unit and the eleven above them hold the value. Unit 0 means
    // half lines, 2 to 6 are taken as points, and 1 and 7 leave the spacing in force as it was.
    int unit = format & 7;
    if (unit == 0) {
      p.lineHeight = 0;
      p.lineSpacing = static_cast<int16_t>((value + 2) * 500);
    } else if (unit >= 2 && unit <= 6) {
      p.lineHeight = static_cast<int16_t>(value * CLW1_POINT);
      p.lineSpacing = 1000;
    }
  }
  p.leftIndent = static_cast<int16_t>(static_cast<int16_t>(be16(ruler + CLW1_RULER_LEFT)) * CLW1_POINT);
  // Stored relative to the left indent, which must therefore be set first: 36 and -18 points give
  // 720 and 360.
  p.firstIndent =
      static_cast<int16_t>(static_cast<int16_t>(be16(ruler + CLW1_RULER_FIRST)) * CLW1_POINT + p.leftIndent);
  p.rightIndent = static_cast<int16_t>(static_cast<int16_t>(be16(ruler + CLW1_RULER_RIGHT)) * CLW1_POINT);
  int countAt = v1 ? CLW1_RULER_TABS_V1 : CLW1_RULER_TABS_V2;
  int tabsAt = countAt + 2;
  // The count cannot name more stops than the record holds, nor than a
  // paragraph keeps.
  int room = (clw1Layout().rulerSize - tabsAt) / CLW1_TAB_SIZE;
  // Read as signed, so a count of 0xFFFF is -1 and becomes no stops at all on the next line.
  int count = std::min<int>({static_cast<int16_t>(be16(ruler + countAt)), room, PARA_MAX_TABS});
  p.tabCount = static_cast<int16_t>(std::max(count, 0));
  for (int i = 0; i < p.tabCount; ++i) {
    const uint8_t* tab = ruler + tabsAt + static_cast<size_t>(i) * CLW1_TAB_SIZE;
    uint8_t kind = tab[2];
    // Version 1 stores the kind as a number, held to 3 at most. Version 2 has it in the top two
    // bits, so 0x80 gives 2 + 1 = 3.
    setTab(i, static_cast<int16_t>(static_cast<int16_t>(be16(tab)) * CLW1_POINT),
           static_cast<int16_t>(v1 ? std::min<int>(kind, 3) + 1 : (kind >> 6) + 1));
  }
  clw1EmitParaProps();
}

// A run holds its position in bytes 0 to 3, then the font, the style bits, the size in points and
// a palette index. Each run replaces all four properties, so nothing carries over from the run
// before.
void applyStyleRun(const uint8_t* run) {
  CharProps& c = tx().chars;
  c.font = static_cast<int16_t>(be16(run + 4) + 1);
  c.size = static_cast<int16_t>(run[8] * CLW1_POINT);
  c.attributes = clw1StyleAttributes(be16(run + 6), 10);
  c.color = static_cast<int32_t>(clw1PaletteColor(run[9]));
  if (tx().paraOpen) clw1EmitCharProps();
}

// Called at the start of the paragraph that follows a break, to carry on with the properties from
// before it. A run due at this very counter makes that needless, as it sends its own a moment
// later.
void restoreProps() {
  ClwTextState& t = tx();
  if (t.rulerRunsLeft == 0 ||
      runPosition(t.rulerRuns, t.rulerIndex, clw1Layout().rulerRunSize) + t.rulerOffset != t.counter) {
    t.para = clw1.savedPara;
    clw1EmitParaProps();
  }
  if (t.styleRunsLeft > 0 && runPosition(t.styleRuns, t.styleIndex, CLW1_STYLE_RUN_SIZE) + t.styleOffset != t.counter) {
    t.chars = clw1.savedChars;
    clw1EmitCharProps();
  }
  clw1.restoreProps = false;
}

void emitBreak() {
  ClwState& s = st();
  // With no columns at all the function returns early: the paragraph stays open and the text runs
  // on.
  if (s.columnCount > 1)
    recEmit(EMIT_COLUMN_BREAK);
  else if (s.columnCount == 1)
    recEmit(EMIT_PAGE_BREAK);
  else
    return;
  // Ends the loop in paragraph() without counting a paragraph as done, so the next step goes on
  // with the rest of the same one.
  tx().paraOpen = false;
  clw1.restoreProps = true;
  clw1.savedPara = tx().para;
  clw1.savedChars = tx().chars;
  recEmit(EMIT_PARA_END);
}

void applyRunsAtCounter() {
  ClwTextState& t = tx();
  const int rulerSize = clw1Layout().rulerRunSize;
  if (t.rulerRunsLeft > 0 && runPosition(t.rulerRuns, t.rulerIndex, rulerSize) + t.rulerOffset == t.counter) {
    applyRuler(be16(t.rulerRuns.data() + static_cast<size_t>(t.rulerIndex) * rulerSize + 4));
    // The index stays on the last entry when no run is left, so it never points past the table.
    if (--t.rulerRunsLeft > 0) ++t.rulerIndex;
  }
  // Several style runs may share a position; all are applied in order and the last one prevails.
  // For rulers only one is taken each time.
  while (t.styleRunsLeft > 0 &&
         runPosition(t.styleRuns, t.styleIndex, CLW1_STYLE_RUN_SIZE) + t.styleOffset == t.counter) {
    applyStyleRun(t.styleRuns.data() + static_cast<size_t>(t.styleIndex) * CLW1_STYLE_RUN_SIZE);
    if (--t.styleRunsLeft > 0) ++t.styleIndex;
  }
}

// The counter value at which the next run starts, or the largest counter.
int32_t nextRunCounter() {
  const ClwTextState& t = tx();
  int64_t next = INT32_MAX;
  if (t.rulerRunsLeft > 0)
    next = std::min(next, runPosition(t.rulerRuns, t.rulerIndex, clw1Layout().rulerRunSize) + t.rulerOffset);
  if (t.styleRunsLeft > 0)
    next = std::min(next, runPosition(t.styleRuns, t.styleIndex, CLW1_STYLE_RUN_SIZE) + t.styleOffset);
  return static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
}

// Plain characters up to the next run, chunk end, or character with a
// meaning of its own go out in one piece straight from the reader's buffer.
bool takeTextRun() {
  ClwState& s = st();
  ClwTextState& t = tx();
  ClwByteReader* r = &s.reader;
  int32_t limit = std::min(t.chunkEnd, t.textEnd) - r->position - 1;  // the chunk's last byte goes the slow way
  int64_t toRun = int64_t{nextRunCounter()} - t.counter;
  // A run at or behind the counter, or an empty buffer, sends the next character through
  // clw1ReadByte in paragraph() instead.
  if (toRun <= 0 || limit <= 0 || r->index >= r->count) return false;
  // With a chunk ending 10 bytes ahead the limit is 9. The tenth byte must go through paragraph(),
  // which reads the next chunk's length after it.
  auto n = static_cast<int32_t>(std::min<int64_t>({limit, toRun, r->count - r->index}));
  const uint8_t* p = r->buffer + r->index;
  int32_t k = 0;
  while (k < n && p[k] >= ' ') ++k;
  if (k == 0) return false;
  recEmitText(p, k, clw1.macToAnsi);
  // Index, position and counter must move by the same amount, or later runs and chunk ends would
  // be met at the wrong character.
  r->index = static_cast<int16_t>(r->index + k);
  r->position += k;
  t.counter += k;
  return true;
}

// Emits one paragraph a step, or the part of one up to a break. The loop applies the runs due at
// the counter first, then sends plain text in bulk, and handles singly what the bulk path leaves.
void paragraph() {
  ClwState& s = st();
  ClwTextState& t = tx();
  if (!s.nestedNote && t.paragraphCount > 0) clw1ProgressStep(1.0 / t.paragraphCount);
  // Only a paragraph that was begun is ever ended.
  t.paraOpen = t.paragraphsLeft != 0;
  if (t.paraOpen) recEmit(EMIT_PARA_BEGIN);
  if (clw1.restoreProps) restoreProps();
  while (t.paraOpen && t.paragraphsLeft != 0) {
    ClwByteReader* r = &s.reader;
    // The text can end before the counted paragraphs do. Setting the count to zero lets the code
    // after the loop close the open paragraph and leave the body.
    if (r->position >= t.textEnd) {
      t.paragraphsLeft = 0;
      break;
    }
    applyRunsAtCounter();
    if (takeTextRun()) continue;
    int c = clw1ReadByte(r);
    uint8_t ch = static_cast<uint8_t>(c);
    int32_t next = t.counter + 1;
    // The chunk's last byte has just been read. The next length is taken before the character is
    // acted on, so a paragraph end or break leaves the reader at text.
    if (r->position == t.chunkEnd) {
      uint32_t count = clw1ReadLong(r);
      t.chunkEnd = static_cast<int32_t>(std::min<int64_t>(int64_t{r->position} + count, s.fileSize));
      // The counter skips the four length bytes as well, so the run positions shift with it. In
      // chunks of ten, the character at position 20 follows two cuts: the counter is 28 there, and
      // so is 20 + 8.
      t.rulerOffset += 4;
      t.styleOffset += 4;
      next = t.counter + 5;
    }
    if (ch == CLW1_CH_BREAK) {
      emitBreak();
    } else if (ch == 0 || ch == CLW1_CH_RETURN) {
      recEmitChar(CLW1_CH_RETURN);
      recEmit(EMIT_PARA_END);
      t.paraOpen = false;
      --t.paragraphsLeft;
    } else if (ch >= ' ') {
      recEmitChar(clw1.macToAnsi[ch]);
    } else {
      clw1SpecialChar(ch);
    }
    // A note read inside this character may have replaced the text state.
    tx().counter = next;
  }
  if (tx().paragraphsLeft == 0) {
    if (tx().paraOpen) recEmit(EMIT_PARA_END);
    s.inBody = false;
    // Whatever the text left unread is skipped, so the reader stands at the zone's end for what
    // comes next.
    if (const ClwZoneEntry* e = clw1ZoneAt(s.currentZone)) clw1ReaderSeek(&s.reader, e->end);
  }
}

void end() {
  ClwState& s = st();
  // Notes, headers and footers end with their own last paragraph; only body text gets an empty one
  // after it. The properties are reset first so that it takes none from the text before.
  if (!tx().nestedNote && !s.inHeader && !s.inFooter) {
    clw1ResetTextProps();
    clw1EmitParaProps();
    clw1EmitCharProps();
    recEmit(EMIT_PARA_BEGIN);
    recEmitChar(CLW1_CH_RETURN);
    recEmit(EMIT_PARA_END);
  }
  s.text = ClwTextState{};
  s.hasText = false;
  s.inZone = false;
  clw1MarkCurrentProcessed();
  // Makes the next text step begin a new zone instead of ending this one again.
  s.zoneStart = true;
}

}  // namespace

// Runs a zone through three stages, one piece a call: the tables, then the paragraphs until inBody
// is cleared, then the closing. It returns 1 only after a paragraph step with the counter past
// zero.
int16_t clw1TextStep() {
  ClwState& s = st();
  if (s.zoneStart) {
    begin();
    s.zoneStart = false;
    s.inBody = true;
    return 0;
  }
  if (s.inBody) {
    paragraph();
    return tx().counter != 0 ? 1 : 0;
  }
  end();
  return 0;
}

void clw1EmitParaProps() {
  ParaProps& p = tx().para;
  // Must come first, since the stops sent below add to those already set.
  recEmit(EMIT_TABS_CLEAR);
  recEmit(EMIT_ALIGN, p.alignment);
  recEmit(EMIT_FIRST_INDENT, p.firstIndent);
  recEmit(EMIT_LEFT_INDENT, p.leftIndent);
  recEmit(EMIT_RIGHT_INDENT, p.rightIndent);
  recEmit(EMIT_LINE_HEIGHT, p.lineHeight);
  recEmit(EMIT_LINE_SPACING, p.lineSpacing);
  // The default stops are also written into the state, so later calls find them there and send the
  // same ones.
  if (p.tabCount == 0) {
    p.tabCount = CLW1_DEFAULT_TABS;
    for (int i = 0; i < CLW1_DEFAULT_TABS; ++i)
      setTab(i, static_cast<int16_t>((i + 1) * CLW1_DEFAULT_TAB_STEP), TAB_LEFT);
  }
  for (int i = 0; i < p.tabCount; ++i) recEmitTab(p.tabs[i].position, p.tabs[i].kind, 0, 0);
  // With a hanging first line, a tab in it should reach the left indent: 360 against 720 adds a
  // stop at 720. It is only sent, not stored among the paragraph's stops.
  if (p.firstIndent < p.leftIndent) recEmitTab(p.leftIndent, TAB_LEFT, 0, 0);
}

void clw1EmitCharProps() {
  const CharProps& c = tx().chars;
  // -1 has every bit set, so all attributes go off before the run's own go on; without it bold
  // would last into plain text.
  recEmit(EMIT_ATTR_OFF, -1);
  recEmit(EMIT_ATTR_ON, static_cast<int32_t>(c.attributes));
  recEmit(EMIT_FONT, c.font);
  recEmit(EMIT_SIZE, c.size);
  recEmit(EMIT_COLOR, c.color);
  recEmit(EMIT_BACK_COLOR, static_cast<int32_t>(CLW1_WHITE));
}

// Changes the state only. Whoever needs the values in the output must send them, as end() does.
// The 240 for height and size is 12 points in twentieths.
void clw1ResetTextProps() {
  ParaProps& p = tx().para;
  p.alignment = ALIGN_LEFT;
  p.firstIndent = p.leftIndent = p.rightIndent = 0;
  p.lineHeight = 240;
  p.lineSpacing = 1000;
  for (int i = 0; i < CLW1_DEFAULT_TABS; ++i) setTab(i, CLW1_DEFAULT_TAB_STEP, TAB_LEFT);
  CharProps& c = tx().chars;
  c.attributes = 0;
  c.font = CLW1_DEFAULT_FONT;
  c.size = 240;
  c.color = 0;
}
