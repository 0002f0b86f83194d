// Headers, footers, footnotes and endnotes. Their text lies inside their
// group in the document area: the reader saves its state, reads that
// stretch with the ordinary text runs inside a group of its own, and comes
// back with the state it had, the input past the stretch.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/wordperfect/common/wp5_skip.h"
#include "readers/wordperfect/common/wp6_shared.h"
#include "readers/wordperfect/wpf5r/wpf5r.h"

namespace {

// The reader's state around a nested stretch: what holds before it comes
// back when it ends, however it ends, with the input where the stretch left
// it and what the stretch is meant to change.
class NestedStretch {
 public:
  explicit NestedStretch(uint32_t length) : saved_(wpf5) {
    Wpf5Input& in = wpf5.in;
    uint32_t end = in.readPos + length;
    in.nestedEnd = in.nested ? std::min(end, in.nestedEnd) : end;
    in.nested = true;
    ++wpf5.nesting;
    // Fresh properties, no paragraph, no style, a character-style stack of
    // its own.
    wpf5InitProps(&wpf5.work);
    wpf5InitProps(&wpf5.base);
    wpf5.paraOpen = false;
    wpf5.paraStyle = -1;
    wpf5.styleApplied = wpf5.styleInForce = false;
    wpf5.charStyles = 0;
    wpf5NewCharStyleStack();
  }
  ~NestedStretch() {
    wpf5FreeCharStyleStack();
    Wpf5Input in = wpf5.in;
    int16_t nextGraphic = wpf5.nextGraphic;
    int16_t hfKinds[4];
    std::copy(std::begin(wpf5.hfKinds), std::end(wpf5.hfKinds), hfKinds);
    wpf5 = saved_;
    in.nested = saved_.in.nested;
    in.nestedEnd = saved_.in.nestedEnd;
    wpf5.in = in;
    wpf5.nextGraphic = nextGraphic;
    std::copy(std::begin(hfKinds), std::end(hfKinds), wpf5.hfKinds);
  }
  NestedStretch(const NestedStretch&) = delete;
  NestedStretch& operator=(const NestedStretch&) = delete;

 private:
  Wpf5State saved_;
};

// Header and footer groups: 18 bytes of their own, the text, the length and
// the lead byte again.
constexpr int32_t HF_FIXED = 18;
constexpr int32_t HF_CLOSING = 4;
constexpr int HF_OCCURRENCE = 7;  // in the fixed part

// The pages a header or footer is on, by the occurrence byte.
int16_t hfPages(uint8_t occurrence) {
  switch (occurrence) {
    case 0: return HF_NONE;
    case 2: return HF_RIGHT;  // odd pages
    case 4: return HF_LEFT;   // even pages
    default: return HF_ALL;
  }
}

// The pages code that discontinues a slot last put on odd or even pages.
constexpr int16_t HF_END_LEFT = 4;
constexpr int16_t HF_END_RIGHT = 5;

// Note groups: what precedes a footnote's text is 4 bytes, their last a
// count of words that follow, and 9 more; an endnote's is 7 bytes.
constexpr int FOOTNOTE_HEAD = 4;
constexpr int FOOTNOTE_WORDS = 3;
constexpr int FOOTNOTE_TAIL = 9;
constexpr int ENDNOTE_HEAD = 7;
constexpr int32_t NOTE_CLOSING = 4;

void endColumnsAndTable() {
  wpf5EndTable();
  if (wpf5.columns.active > 0) {
    recEmit(EMIT_SECTION_BREAK);
    --wpf5.columns.active;
  }
}

}  // namespace

void wpf5HeaderFooter() {
  if (wpf5.pageChanged && wpf5.nesting == 0) {
    recEmitPageSetup(&wpf5.page);
    wpf5.pageChanged = false;
  }
  wpf5ClosePara();
  int sub = wpf5NextByte();
  int32_t n = wpf5ReadWord();
  uint8_t fixed[HF_FIXED] = {};
  int32_t fixedLength = std::min(n, HF_FIXED);
  wpf5ReadBytes(fixed, fixedLength);
  int32_t limit = n > HF_FIXED + HF_CLOSING ? n - HF_FIXED - HF_CLOSING : 0;
  int32_t trailing = n - limit - fixedLength;
  // Headers A and B, footers A and B; any other has no group to go in, and
  // a header in a stretch nested too deep gives nothing either.
  if (sub < 0 || sub > 3 || wpf5.nesting >= WPF5_MAX_NESTING) {
    wpf5SkipBytes(limit + trailing);
    return;
  }
  int16_t kind = sub <= 1 ? GROUP_HEADER : GROUP_FOOTER;
  int16_t pages = hfPages(fixed[HF_OCCURRENCE]);
  bool discontinues = fixed[HF_OCCURRENCE] == 0;
  int16_t& slot = wpf5.hfKinds[sub];
  if (discontinues) pages = slot == HF_LEFT ? HF_END_LEFT : slot == HF_RIGHT ? HF_END_RIGHT : pages;
  slot = pages;
  bool empty = limit == 0 && !discontinues;
  {
    NestedStretch stretch(static_cast<uint32_t>(limit));
    wpf5.inHeader = true;
    // The columns and the table of the text around are not this text's.
    wpf5.table = Wpf5Table{};
    wpf5.columns.active = 0;
    // The group starts from the properties of the text around it: the
    // fresh ones go out with its first character.
    wpf5.paraChanged = wpf5.charChanged = true;
    if (!empty) {
      recEmit(EMIT_GROUP_BEGIN, kind);
      HfPages words = {pages, wpf5.pageCounter};
      recEmitWords(EMIT_HF_PAGES, reinterpret_cast<const int16_t*>(&words));
    }
    while (!wpf5NestedEnded()) wpf5TextRun();
    endColumnsAndTable();
    if (!empty) recEmit(EMIT_GROUP_END, kind);
  }
  wpf5SkipBytes(trailing);
}

void wpf5Note() {
  if (!wpf5.paraOpen) {
    wpf5OpenPara();
    wpf5PutChar(WPF5_SPACE);
  }
  int sub = wpf5NextByte();
  int32_t n = wpf5ReadWord();
  int32_t limit = std::max<int32_t>(n - NOTE_CLOSING, 0);
  int32_t closing = n - limit;
  if ((sub != 0 && sub != 1) || wpf5.nesting >= WPF5_MAX_NESTING) {
    wpf5SkipBytes(n);
    return;
  }
  int16_t kind = sub == 0 ? GROUP_FOOTNOTE : GROUP_ENDNOTE;
  {
    NestedStretch stretch(static_cast<uint32_t>(limit));
    if (sub == 0) {
      uint8_t head[FOOTNOTE_HEAD];
      wpf5ReadBytes(head, sizeof head);
      for (int i = 0; i <= head[FOOTNOTE_WORDS]; ++i) wpf5ReadWord();
      wpf5SkipBytes(FOOTNOTE_TAIL);
    } else {
      wpf5SkipBytes(ENDNOTE_HEAD);
    }
    wpf5.inHeader = false;
    wpf5.table.cellColumn = 0;
    recEmit(EMIT_GROUP_BEGIN, kind);
    wpf6EmitNoteDefaults();
    int runs = 0;
    while (!wpf5NestedEnded())
      if (wpf5TextRun() > 0) ++runs;
    if (runs == 0) {
      recEmit(EMIT_PARA_BEGIN);
      recEmitChar(WPF5_CR);
      recEmit(EMIT_PARA_END);
    }
    recEmit(EMIT_GROUP_END, kind);
  }
  wpf5SkipBytes(closing);
}
