// Paragraph and run properties: where a paragraph ends and which exception
// describes it, the character run at a file offset, and the pieces' PRMs.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

WordBinTable paragraphBins() {
  return {wfw6.source, wfw6.binPapx, &wfw6.papxPage, WFW6_PAPX_LAYOUT, WordOrder::Little};
}

// The paragraph run holding fc.
bool papxRun(int32_t fc, WordFkpRun* run) { return wordFindRun(paragraphBins(), fc, run); }

int64_t pieceEndFc(int32_t k) { return int64_t{wfw6.pieces.pieces[static_cast<size_t>(k)].fc} + wfw6.pieces.length(k); }

}  // namespace

Wfw6ParaEnd wfw6FindParaEnd(const Wfw6Cursor& c, int32_t pos) {
  Wfw6ParaEnd end;
  if (!wfw6.complex) {
    int32_t fc = wordAdd(pos, wfw6.fcMin);
    if (!papxRun(fc, &end.papx)) return end;
    // A run that ends before it begins ends at its own start.
    end.markPos = std::max(pos, wordAdd(int64_t{end.papx.fcLim} - 1, -int64_t{wfw6.fcMin}));
    end.found = true;
    return end;
  }
  int32_t first = wfw6.pieces.find(pos);
  if (first < 0) rdrThrow(ERR_POS_NOT_IN_PIECE);
  end = wordFindParaEnd(wfw6.pieces, first, wfw6.pieces.fcOf(first, pos), WORD_PIECE_NO_PARA_END, papxRun);
  if (!end.found) rdrThrow(ERR_PIECE_RANGE);
  // The main text's final mark is looked up after the notes and headers.
  bool subStories = wfw6.ccpFtn != 0 || wfw6.ccpHdd != 0;
  if (c.kind == STORY_MAIN && subStories && end.markPos == wfw6.ccpText - 1) {
    int32_t last = wfw6.pieces.count() - 1;
    WordFkpRun run;
    if (papxRun(wordAdd(pieceEndFc(last), -1), &run)) {
      end.papx = run;
      end.piece = last;
    }
  }
  return end;
}

void wfw6ParagraphProps(const Wfw6ParaEnd& end, Wfw6Style* record, Wfw6Tap* tap) {
  int32_t istd = 0;
  if (end.found && end.papx.length >= 2) istd = le16(end.papx.exception) & 0x0FFF;
  const Wfw6Style* style = wfw6StyleHandle(istd);
  if (style == nullptr || style->kind == 0) style = wfw6StyleHandle(0);
  *record = style ? *style : wfw6.nullStyle;
  if (end.found && end.papx.length >= 2)
    wfw6ApplySprms(end.papx.exception, end.papx.length, nullptr, record, tap, nullptr);
  if (wfw6.complex && end.piece >= 0) wfw6ApplyPiecePrm(end.piece, nullptr, record, tap, nullptr);
}

bool wfw6FindChpx(int32_t fc, WordFkpRun* run) {
  return wordFindRun({wfw6.source, wfw6.binChpx, &wfw6.chpxPage, WFW6_CHPX_LAYOUT, WordOrder::Little}, fc, run);
}

void wfw6ApplyPiecePrm(int32_t piece, Wfw6Chp* chp, Wfw6Style* para, Wfw6Tap* tap, Wfw6Sep* sep) {
  if (piece < 0 || piece >= wfw6.pieces.count() || wfw6.pieces.pieces[static_cast<size_t>(piece)].prm == 0) return;
  uint8_t single[2];
  WordSpan sprms = wordPrmSprms(wfw6.pieces, wfw6.pieces.pieces[static_cast<size_t>(piece)].prm, single);
  if (sprms.length == 0) return;
  wfw6.piecePrmMode = para != nullptr || tap != nullptr;
  wfw6ApplySprms(sprms.bytes, sprms.length, chp, para, tap, sep);
  wfw6.piecePrmMode = false;
}
