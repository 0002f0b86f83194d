// Where a paragraph of a complex document ends. Its mark is the character
// before the end of the first paragraph run that ends inside its piece,
// searched from the paragraph's piece on; pieces flagged as holding no
// paragraph end are passed over. The mark's run holds the paragraph's
// exception, and the mark's piece the PRM that applies to the paragraph.
#pragma once
#include <cstdint>

#include "readers/word/common/word_fkp.h"
#include "readers/word/common/word_pieces.h"
#include "readers/word/common/word_positions.h"

struct WordParaEnd {
  int32_t markPos = -1;  // the paragraph mark's position
  int32_t piece = -1;    // the piece holding it
  WordFkpRun papx;       // its paragraph run
  bool found = false;
};

// From piece first, where the paragraph's first character lies at fc;
// papxRun(fc, &run) finds the paragraph run holding fc. Not found when no
// piece up to the last holds an end.
template <class PapxRun>
WordParaEnd wordFindParaEnd(const WordPieceTable& t, int32_t first, int32_t fc, uint16_t noParaEndFlag,
                            PapxRun&& papxRun) {
  WordParaEnd end;
  for (int32_t k = first; k >= 0 && k < t.count(); ++k) {
    const WordPiece& piece = t.pieces[static_cast<size_t>(k)];
    if (k > first) fc = piece.fc;
    int64_t pieceEnd = int64_t{piece.fc} + t.length(k);
    WordFkpRun run;
    if ((piece.flags & noParaEndFlag) == 0 && papxRun(fc, &run) && run.fcLim > fc && run.fcLim <= pieceEnd) {
      end.papx = run;
      end.piece = k;
      end.markPos = wordAdd(t.positions[static_cast<size_t>(k)], int64_t{run.fcLim} - 1 - piece.fc);
      end.found = true;
      break;
    }
  }
  return end;
}
