// Headers, footers, footnotes and endnotes. Their text lies in a
// sub-document packet of the prefix; the reader saves its whole state,
// reads that text with the ordinary text runs inside a group of its own,
// and comes back to the main text where it left it.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp6_shared.h"
#include "readers/wordperfect/wpf6r/wpf6r.h"

namespace {

// What the text around a sub-document left, saved whole: it comes back at
// the sub-document's end, and when a failure leaves the sub-document, so
// that the close finds the lists it has to free and no others.
class SubDocument {
 public:
  explicit SubDocument(uint32_t mainPos) : saved_(wpf6), mainPos_(mainPos) {}
  SubDocument(const SubDocument&) = delete;
  SubDocument& operator=(const SubDocument&) = delete;
  ~SubDocument() {
    if (!restored_) restore();
  }
  // The text around goes on where it was left.
  void end() {
    restore();
    wpf6.paraChanged = true;
    wpf6.charChanged = true;
    wpf6Seek(wpf6.in.file, mainPos_);
  }

 private:
  // The sub-document's own lists go; what it spent of the budget stays spent.
  void restore() {
    if (wpf6.dateFormats.block != saved_.dateFormats.block) wpf6ListFree(&wpf6.dateFormats);
    if (wpf6.charStyles.block != saved_.charStyles.block) wpf6ListFree(&wpf6.charStyles);
    int64_t budget = wpf6.subBudget;
    wpf6 = saved_;
    wpf6.subBudget = budget;
    restored_ = true;
  }

  Wpf6State saved_;
  uint32_t mainPos_;
  bool restored_ = false;
};

// A sub-document about to be read pays for it.
void spendBudget(const Wpf6PacketRef& doc) {
  wpf6.subBudget -= std::max<int64_t>(doc.size, 0) + WPF6_SUBDOC_COST;
  if (wpf6.subBudget < 0) rdrThrow(ERR_DAMAGED);
}

// What every sub-document starts from: default properties, fresh lists, no
// table and no style, and nothing held back by the text around it.
void startSubDocument(const Wpf6PacketRef& doc) {
  wpf6DefaultProps(&wpf6.basePara, &wpf6.baseChar);
  wpf6DefaultProps(&wpf6.curPara, &wpf6.curChar);
  wpf6.baseSizeBits = 0;
  wpf6.curSizeBits = 0;
  // The lists belong to the saved state; the sub-document gets its own.
  wpf6.dateFormats = Wpf6List{};
  wpf6.charStyles = Wpf6List{};
  wpf6ListInit(&wpf6.dateFormats);
  wpf6ListInit(&wpf6.charStyles);
  wpf6.table = Wpf6Table{};
  wpf6.paraStyle = -1;
  wpf6.paraStyleApplied = false;
  wpf6.paraChanged = true;
  wpf6.charChanged = true;
  wpf6.suppressed = false;
  wpf6.dateSuppress = 0;
  wpf6.dropPeriod = false;
  wpf6.ignoring = false;
  wpf6.indentActive = false;
  wpf6.indentPending = false;
  wpf6.pendingTabs = 0;
  wpf6.restoreAlign = 0;
  ++wpf6.subDepth;

  Wpf6Input& in = wpf6.in;
  in.subDocument = true;
  in.subEnded = false;
  in.subLimit = doc.size > 0 ? static_cast<uint32_t>(doc.size) : 0;
  in.subCount = 0;
  wpf6Seek(in.file, doc.offset > 0 ? static_cast<uint32_t>(doc.offset) : 0);
  // The head: a word, its length h, a word, then h - 6 more bytes.
  wpf6ReadWord();
  int32_t head = wpf6ReadWord();
  wpf6ReadWord();
  wpf6Skip(head - 6);
}

void readSubDocumentText() {
  while (!wpf6InputExhausted()) wpf6TextRun();
  // A table the text began ends with it, so that groups close in order.
  if (wpf6.table.tableOpen || wpf6.table.rowOpen || wpf6.table.cellOpen > 0) wpf6TableEnd();
  if (wpf6.paraOpen) wpf6EndParagraph();
}

void emitPages(int16_t selection) {
  HfPages pages = {selection, wpf6.pageBreaks};
  recEmitWords(EMIT_HF_PAGES, reinterpret_cast<const int16_t*>(&pages));
}

}  // namespace

void wpf6HeaderFooter() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_HEADER_FOOTER_GROUP, 10, &g);
  if (!g.usable || g.sub > 3) return;
  int16_t kind = g.sub <= 1 ? GROUP_HEADER : GROUP_FOOTER;
  int16_t& slot = wpf6.hfSlots[g.sub];

  uint8_t bits = g.byteAt(0) & 3;
  auto selection = static_cast<int16_t>(bits == 3 ? 1 : bits == 1 ? 3 : bits == 2 ? 2 : 0);
  bool ending = selection == 0;
  if (ending) selection = static_cast<int16_t>(slot == 2 ? 4 : slot == 3 ? 5 : 0);
  slot = selection;

  uint32_t mainPos = wpf6.in.readPos;
  Wpf6PacketRef doc = wpf6FindSubDocument(g.id(1));
  if (wpf6.pageChanged && wpf6.subDepth == 0) {
    recEmitPageSetup(&wpf6.page);
    wpf6.pageChanged = false;
  }
  if (ending) {
    if (wpf6.paraOpen) wpf6EndParagraph();
    recEmit(EMIT_GROUP_BEGIN, kind);
    emitPages(selection);
    recEmit(EMIT_GROUP_END, kind);
    return;
  }
  if (wpf6.subDepth >= WPF6_MAX_SUBDOC_DEPTH) return;

  wpf6EndParagraph();
  spendBudget(doc);
  SubDocument sub(mainPos);
  startSubDocument(doc);
  if (doc.size >= 1) {
    recEmit(EMIT_GROUP_BEGIN, kind);
    emitPages(selection);
  }
  readSubDocumentText();
  if (wpf6.columnsOn) {
    recEmit(EMIT_SECTION_BREAK);
    wpf6.columnsOn = false;
    wpf6.textColumns = 0;
    wpf6.currentColumn = 0;
  }
  if (doc.size >= 1) recEmit(EMIT_GROUP_END, kind);
  sub.end();
}

void wpf6Note() {
  Wpf6Group g;
  wpf6ReadGroup(WP6_NOTE_GROUP, 2, &g);
  if (!g.usable || (g.sub != 0 && g.sub != 2)) return;
  int16_t kind = g.sub == 0 ? GROUP_FOOTNOTE : GROUP_ENDNOTE;

  if (wpf6.subDepth < WPF6_MAX_SUBDOC_DEPTH) {
    uint32_t mainPos = wpf6.in.readPos;
    Wpf6PacketRef doc = wpf6FindSubDocument(g.id(1));
    spendBudget(doc);
    SubDocument sub(mainPos);
    wpf6.leftMargin = 1440;
    wpf6.rightMargin = 1440;
    wpf6.leftAdjust = 0;
    wpf6.rightAdjust = 0;
    wpf6.paraOpen = false;
    startSubDocument(doc);
    recEmit(EMIT_GROUP_BEGIN, kind);
    wpf6EmitNoteDefaults();
    wpf6SkipNoteNumber();
    if (kind == GROUP_ENDNOTE) wpf6.dropPeriod = true;
    readSubDocumentText();
    recEmit(EMIT_GROUP_END, kind);
    sub.end();
  }
  // The main text up to the note's end belongs to the note.
  wpf6SkipThrough(WP6_NOTE_GROUP);
}

void wpf6SkipNoteNumber() {
  for (;;) {
    int b = wpf6NextByte();
    if (b < 0) return;
    if (b != WP6_FIELD_GROUP) {
      wpf6SkipCode(b);
      continue;
    }
    int sub = wpf6NextByte();
    int32_t size = wpf6ReadWord();
    if (size > 4) wpf6Skip(size - 4);
    if (sub == 15 || sub == 17) return;
  }
}
