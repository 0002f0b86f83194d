// Paragraph and run properties: which exception describes a paragraph and
// where it ends, the character run at a file offset, and the pieces' PRMs.
#include <algorithm>

#include "platform/bytes/bytes.h"
#include "readers/word/mwd4r/mwd4r.h"

namespace {

constexpr uint16_t PIECE_NO_PARA_END = 0x8000;
constexpr uint16_t PRM_GRPPRL = 0x8000;  // the low 15 bits index the CLX's grpprls

// The paragraph run holding fc.
bool papxRun(int32_t fc, WordFkpRun* run) {
  return wordFindRun({mwd4.source, mwd4.binPapx, &mwd4.papxPage, MWD4_PAPX_LAYOUT, WordOrder::Big}, fc, run);
}

}  // namespace

Mwd4ParaRun mwd4FindPapx(const Mwd4Cursor& c, int32_t pos) {
  Mwd4ParaRun r;
  if (!mwd4.complex) {
    int32_t fc = mwd4PosToFc(pos);
    WordFkpRun run;
    if (!papxRun(fc, &run)) return r;
    // A run that ends before it begins ends at its own start.
    r.markPos = std::max(pos, wordAdd(int64_t{run.fcLim} - 1, -int64_t{mwd4.fcMin}));
    // Paragraphs are met in order: a run counts only where it starts.
    if (run.fcFirst == fc) {
      r.papx = run;
      r.found = true;
    }
    return r;
  }
  int32_t first = mwd4.pieces.find(pos);
  if (first < 0) return r;
  r = wordFindParaEnd(mwd4.pieces, first, mwd4.pieces.fcOf(first, pos), PIECE_NO_PARA_END, papxRun);
  if (!r.found) return r;
  // The main text's final mark is looked up after the notes and headers.
  bool otherStories = mwd4.ccpFtn != 0 || mwd4.ccpHdd != 0;
  if (c.kind == STORY_MAIN && otherStories && r.markPos == mwd4.ccpText - 1) {
    int32_t last = mwd4.pieces.count() - 1;
    WordFkpRun run;
    if (papxRun(mwd4.pieces.pieces[static_cast<size_t>(last)].fc, &run)) {
      r.papx = run;
      r.piece = last;
    }
  }
  return r;
}

void mwd4ParagraphProps(const Mwd4ParaRun& run, Mwd4Pap* pap, Mwd4Tap* tap) {
  if (run.found && run.papx.exception != nullptr) mwd4ApplyPapx(pap, tap, run.papx.exception, run.papx.length);
  if (mwd4.complex && run.piece >= 0) mwd4ApplyPiecePrm(run.piece, nullptr, pap, nullptr, nullptr);
}

int mwd4FindChpx(int32_t fc, bool range, WordFkpRun* run) {
  *run = WordFkpRun{};
  if (!wordFindRun({mwd4.source, mwd4.binChpx, &mwd4.chpxPage, MWD4_CHPX_LAYOUT, WordOrder::Big}, fc, run)) {
    *run = WordFkpRun{};
    return -1;
  }
  if (!range && !mwd4.complex && run->fcFirst != fc) return -1;
  return run->offsetByte;
}

void mwd4ApplyPiecePrm(int32_t piece, Mwd4Chp* chp, Mwd4Pap* pap, Mwd4Tap* tap, Mwd4Sep* sep) {
  if (piece < 0 || piece >= mwd4.pieces.count()) return;
  uint16_t prm = mwd4.pieces.pieces[static_cast<size_t>(piece)].prm;
  if (prm == 0) return;
  if (prm & PRM_GRPPRL) {
    size_t index = prm & ~PRM_GRPPRL;
    if (index >= mwd4.pieces.grpprls.size()) return;
    const WordPieceTable::Grpprl& g = mwd4.pieces.grpprls[index];
    mwd4ApplySprms(mwd4.pieces.clx.data() + g.offset, g.length, chp, pap, tap, sep);
    return;
  }
  // One sprm: the PRM's two bytes in file order, the opcode and its operand.
  uint8_t single[2];
  putBe16(single, prm);
  mwd4ApplySprms(single, 2, chp, pap, tap, sep);
}
