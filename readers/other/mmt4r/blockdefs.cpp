// Headers and footers: the block definitions (code 215 a header, 159 a
// footer, up to the next of either) are collected once at open into one
// content store, and each code met in the text emits the next stored
// definition of its kind, replayed from the store.
#include <algorithm>
#include <cstring>

#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "framework/reader/records.h"
#include "readers/other/mmt4r/mmt4r.h"

namespace {

constexpr int16_t NO_PAGE = INT16_MIN;

// Pages of the emitted header or footer, as EMIT_HF_PAGES gives them.
enum : int16_t {
  PAGES_NONE = 0,
  PAGES_ALL = 1,
  PAGES_LEFT = 2,
  PAGES_RIGHT = 3,
  PAGES_LEFT_NONE = 4,
  PAGES_RIGHT_NONE = 5,
};

void appendTo(SizedHandle* block, const void* bytes, int32_t n) {
  if (n <= 0) return;
  SizedHandle grown = memAppend(bytes, *block, n);
  mmt4CheckAlloc(grown);
  *block = grown;
}

int16_t entryCount(SizedHandle list) { return static_cast<int16_t>(memSize(list) / sizeof(BlockDefEntry)); }

BlockDefEntry entryAt(SizedHandle list, int16_t i) {
  BlockDefEntry e;
  MemLock lock(list);
  std::memcpy(&e, lock.as<uint8_t>() + i * sizeof(BlockDefEntry), sizeof e);
  return e;
}

struct Collecting {
  int16_t code = 0;  // 0 while outside a definition
  BlockDefEntry entry = {};
  uint8_t buffer[MMT4_COLLECT_SIZE] = {};
  int32_t fill = 0;
  int16_t lastHeaderPage = NO_PAGE;
  int16_t lastFooterPage = NO_PAGE;
};

void flush(Collecting& k) {
  Mmt4State& s = mmt4;
  appendTo(&s.content, k.buffer, k.fill);
  if (k.entry.length >= 0) k.entry.length += k.fill;
  k.fill = 0;
}

void start(Collecting& k, int16_t code) {
  k.code = code;
  // A return right after the code belongs to the code.
  int16_t next = mmt4NextByte();
  if (next != MM_RETURN) mmt4PushBack(next);
  k.fill = 0;
  k.entry = {};
  k.entry.start = memSize(mmt4.content);
  k.entry.page = static_cast<int16_t>(mmt4.firstPage + mmt4PageIndex());
  k.entry.code = code;
}

void finish(Collecting& k) {
  Mmt4State& s = mmt4;
  flush(k);
  bool header = k.code == MM_HEADER;
  int16_t& last = header ? k.lastHeaderPage : k.lastFooterPage;
  // Definitions on pages one after another with text: left and right pages.
  if (last != NO_PAGE && last == k.entry.page - 1 && k.entry.length != 0)
    s.alternatePages = true;
  else
    last = k.entry.page;
  if (header) {
    appendTo(&s.headers, &k.entry, sizeof k.entry);
    ++s.headerCount;
  } else {
    appendTo(&s.footers, &k.entry, sizeof k.entry);
    ++s.footerCount;
  }
  k.code = 0;
}

void emitPages(int16_t pages, int16_t start) {
  int16_t words[2] = {pages, start};
  recEmitWords(EMIT_HF_PAGES, words);
}

// The stored text as the group's content, the replay on.
void replayContent(const BlockDefEntry& e) {
  Mmt4State& s = mmt4;
  s.replay = true;
  s.replayStart = e.start;
  s.replayLength = e.length;
  s.replayPos = 0;
  mmt4ReadBlockContent();
}

// The definition's own text in the stream, up to its closing code.
void skipDefinition(int16_t kind) {
  int16_t other = kind == GROUP_HEADER ? MM_FOOTER : MM_HEADER;
  int16_t c;
  do c = mmt4NextByte();
  while (c >= 0 && c != MM_HEADER && c != MM_FOOTER);
  if (c == other) {
    mmt4PushBack(c);
  } else if (c >= 0) {
    int16_t next = mmt4NextByte();
    if (next != MM_RETURN) mmt4PushBack(next);
  }
}

struct Saved {
  Mmt4Attributes attributes;
  bool tableOpen, rowOpen, cellOpen;
  int16_t fontSize;
  int16_t currentColumn;
};

Saved save() {
  const Mmt4State& s = mmt4;
  return {s.attributes, s.tableOpen, s.rowOpen, s.cellOpen, s.fontSize, s.currentColumn};
}

void clearTable() {
  mmt4.tableOpen = mmt4.rowOpen = mmt4.cellOpen = false;
  mmt4.currentColumn = 0;
}

}  // namespace

void mmt4CheckAlloc(SizedHandle handle) {
  if (handle == 0) rdrThrow(ERR_NO_MEMORY);
}

void mmt4ScanBlockDefs() {
  Mmt4State& s = mmt4;
  Collecting k;
  for (;;) {
    int16_t c = mmt4NextByte();
    if (k.code != 0 && s.newPage) {
      // The definition ran past its page: it is stored empty, and the text
      // after the page end is read again as what it is.
      mmt4PushBack(c);
      k.fill = 0;
      k.entry.length = -1;
      finish(k);
      continue;
    }
    if (c < 0) {
      if (k.code != 0) finish(k);
      break;
    }
    bool definitionCode = c == MM_HEADER || c == MM_FOOTER;
    if (k.code == 0) {
      if (definitionCode) start(k, c);
    } else if (definitionCode) {
      bool same = c == k.code;
      finish(k);
      if (!same) mmt4PushBack(c);
    } else {
      k.buffer[k.fill++] = static_cast<uint8_t>(c);
      if (k.fill == MMT4_COLLECT_SIZE) flush(k);
    }
  }
  s.alternationChoice = false;
  s.headerNext = s.footerNext = 0;
}

void mmt4EmitBlockDef(int16_t kind) {
  Mmt4State& s = mmt4;
  // Stored text holds no definition codes; a code past the stored ones has
  // nothing to emit.
  if (s.replay) return;
  SizedHandle list = kind == GROUP_HEADER ? s.headers : s.footers;
  int16_t& next = kind == GROUP_HEADER ? s.headerNext : s.footerNext;
  int16_t count = std::min(kind == GROUP_HEADER ? s.headerCount : s.footerCount, entryCount(list));
  if (next >= count) return;
  Saved saved = save();
  BlockDefEntry e = entryAt(list, next++);
  bool hasNext = next < count;
  int16_t nextPage = hasNext ? entryAt(list, next).page : int16_t(0);
  int16_t page = e.page;

  if (e.length >= 0)
    skipDefinition(kind);
  else
    e.length = 0;
  clearTable();
  s.replayPos = 0;

  mmt4EmitBoundary(EMIT_GROUP_BEGIN, kind);
  int16_t depth = s.depth;
  mmt4Push(kind);
  int16_t h = static_cast<int16_t>((page + 1) / 2);
  if (!s.alternatePages) {
    if (e.length == 0) {
      emitPages(PAGES_NONE, h);
    } else {
      emitPages(PAGES_ALL, h);
      replayContent(e);
    }
  } else {
    if (hasNext && nextPage == page + 1) s.alternationChoice = true;
    bool odd = (page & 1) != 0;
    if (s.alternationChoice) {
      if (e.length == 0) {
        emitPages(odd ? PAGES_RIGHT_NONE : PAGES_LEFT_NONE, h);
      } else {
        emitPages(odd ? PAGES_RIGHT : PAGES_LEFT, h);
        replayContent(e);
      }
    } else if (e.length == 0) {
      emitPages(PAGES_RIGHT_NONE, h);
      mmt4EmitBoundary(EMIT_GROUP_END, kind);
      mmt4EmitBoundary(EMIT_GROUP_BEGIN, kind);
      emitPages(PAGES_LEFT_NONE, h);
    } else {
      // Not known to alternate: the same text for right and for left pages.
      emitPages(PAGES_RIGHT, h);
      replayContent(e);
      mmt4CloseDownTo(static_cast<int16_t>(depth + 1));
      mmt4EmitBoundary(EMIT_GROUP_END, kind);
      s.attributes = saved.attributes;
      s.fontSize = saved.fontSize;
      clearTable();
      s.replayPos = 0;
      mmt4EmitBoundary(EMIT_GROUP_BEGIN, kind);
      emitPages(PAGES_LEFT, h);
      replayContent(e);
    }
  }
  mmt4CloseDownTo(static_cast<int16_t>(depth + 1));
  mmt4EmitBoundary(EMIT_GROUP_END, kind);
  mmt4Pop();

  s.replay = false;
  s.replayPos = 0;
  s.tableOpen = saved.tableOpen;
  s.rowOpen = saved.rowOpen;
  s.cellOpen = saved.cellOpen;
  s.fontSize = saved.fontSize;
  s.currentColumn = saved.currentColumn;
}

void mmt4ReadBlockContent() {
  for (;;) {
    int16_t c = mmt4NextByte();
    switch (c) {
      case -1:
        for (int16_t kind : {GROUP_PARAGRAPH, GROUP_TABLE_CELL, GROUP_TABLE_ROW, GROUP_TABLE})
          mmt4CloseIfInnermost(kind);
        return;
      case 0: break;
      case MM_FORMAT_LINE:
        for (int16_t kind : {GROUP_PARAGRAPH, GROUP_TABLE_CELL, GROUP_TABLE_ROW, GROUP_TABLE})
          mmt4CloseIfInnermost(kind);
        mmt4ReadFormatLine();
        break;
      case MM_BLOCK_END:
        for (int16_t kind : {GROUP_PARAGRAPH, GROUP_TABLE_CELL, GROUP_TABLE_ROW}) mmt4CloseIfInnermost(kind);
        break;
      case MM_CELL_END:
        mmt4CloseIfInnermost(GROUP_PARAGRAPH);
        if (mmt4CloseIfInnermost(GROUP_TABLE_CELL) && mmt4.currentColumn >= mmt4.line.columnCount)
          mmt4CloseIfInnermost(GROUP_TABLE_ROW);
        break;
      case MM_HEADER:
      case MM_FOOTER: return;
      case MM_ESCAPE: mmt4AttributeCode(c); break;
      default:
        mmt4PushBack(c);
        mmt4ReadParagraph();
        mmt4CloseIfInnermost(GROUP_PARAGRAPH);
        break;
    }
  }
}

void mmt4FreeState() {
  Mmt4State& s = mmt4;
  s.source = 0;
  for (SizedHandle* h : {&s.headers, &s.footers, &s.content}) {
    memFree(*h);
    *h = 0;
  }
}
