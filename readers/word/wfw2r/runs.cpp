// Paragraph and run properties: where a paragraph ends and which exception
// describes it, the character run at a file offset, and the pieces' PRMs.
#include <algorithm>

#include "framework/reader/dispatch.h"
#include "readers/word/common/word_para_end.h"
#include "readers/word/wfw2r/wfw2r.h"

namespace {

WordBinTable paragraphBins() {
  return {wfw2.source, wfw2.binPapx, &wfw2.papxPage, WFW2_PAPX_LAYOUT, WordOrder::Little};
}

}  // namespace

Wfw2ParaEnd wfw2FindParaEnd(int32_t pos) {
  Wfw2ParaEnd end;
  if (!wfw2.complex) {
    // A paragraph is described only by the run that starts where it does;
    // the run holding it still says where the next one starts.
    int32_t fc = wordAdd(pos, wfw2.fcMin);
    WordFkpRun run;
    if (!wordFindRun(paragraphBins(), fc, &run)) return end;
    end.next = std::max(pos, wordAdd(run.fcLim, -int64_t{wfw2.fcMin}));
    end.markPos = end.next - 1;
    if (run.fcFirst == fc) {
      end.papx = run;
      end.found = true;
    }
    return end;
  }
  int32_t first = wfw2.pieces.find(pos);
  if (first < 0) rdrThrow(ERR_POS_NOT_IN_PIECE);
  WordParaEnd found =
      wordFindParaEnd(wfw2.pieces, first, wfw2.pieces.fcOf(first, pos), WORD_PIECE_NO_PARA_END,
                      [](int32_t fc, WordFkpRun* run) { return wordFindRun(paragraphBins(), fc, run); });
  if (!found.found) rdrThrow(ERR_PIECE_RANGE);
  static_cast<WordParaEnd&>(end) = found;
  end.next = wordAdd(end.markPos, 1);
  return end;
}

void wfw2ParagraphProps(const Wfw2ParaEnd& end, Wfw2Style* record, Wfw2Tap* tap) {
  bool papx = end.found && end.papx.length >= 1;
  const Wfw2Style* style = wfw2StyleHandle(papx ? end.papx.exception[0] : 0);
  if (style == nullptr) style = wfw2StyleHandle(0);
  *record = style ? *style : wfw2.nullStyle;
  record->pap.istd = style ? style->pap.istd : 0;
  if (papx) wfw2ApplyPapx(&record->pap, tap, end.papx.exception, end.papx.length);
  if (wfw2.complex) wfw2ApplyPiecePrm(end.piece, nullptr, &record->pap, nullptr);
}

bool wfw2FindChpx(int32_t fc, WordFkpRun* run) {
  return wordFindRun({wfw2.source, wfw2.binChpx, &wfw2.chpxPage, WFW2_CHPX_LAYOUT, WordOrder::Little}, fc, run);
}

bool wfw2ApplyPiecePrm(int32_t piece, Wfw2Chp* chp, Wfw2Pap* pap, Wfw2Sep* sep) {
  if (piece < 0 || piece >= wfw2.pieces.count()) return false;
  uint16_t prm = wfw2.pieces.pieces[static_cast<size_t>(piece)].prm;
  if (prm == 0) return false;
  uint8_t single[2];
  WordSpan sprms = wordPrmSprms(wfw2.pieces, prm, single);
  wfw2ApplySprms(sprms.bytes, sprms.length, chp, pap, nullptr, sep);
  return true;
}
