// What a text's object characters stand for: fields, footnotes, and the
// frames, tables and pictures anchored there. Frames and tables wait until
// their paragraph has ended; pictures go into it at once; whatever no text
// anchored follows the main text.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

constexpr int16_t PAGE_NUMBER_OPTION_MAX = 5;
constexpr int32_t PICTURE_PIECE = 2048;  // picture bytes per EMIT_PICTURE_DATA

template <class T>
int32_t findById(const std::vector<T>& list, int16_t id) {
  auto it = std::find_if(list.begin(), list.end(), [&](const T& e) { return e.id == id; });
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

int32_t findTable(int16_t id) {
  const std::vector<MwpTableItem>& items = mwp1.tableItems;
  auto it = std::find_if(items.begin(), items.end(), [&](const MwpTableItem& t) { return t.isTable && t.id == id; });
  return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
}

// The border kind of a picture's frame.
uint8_t pictureBorder(const MwpPictureEntry& p) {
  if (p.borderFlag != 1) return 2;
  switch (p.borderStyle) {
    case 2:
    case 3:
    case 4: return 7;
    case 5:
    case 6:
    case 7: return 5;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return 6;
    default: return 0;
  }
}

void emitPictureData(int32_t block, const Rect16& rect, uint8_t border) {
  MwpStream s;
  mwp1StreamInit(&s);
  mwp1StreamStart(block, &s);
  int32_t length = static_cast<int32_t>(mwp1StreamLong(&s));
  // A picture longer than the file cannot be there: passed over.
  if (length <= 0 || length > mwp1.fileSize) return;
  FrameBorders borders = {{border, border, border, border}, {}};
  recEmit(EMIT_GROUP_BEGIN, GROUP_PICTURE);
  recEmitPictureFrame(PICTURE_PICT, &rect, &borders);
  uint8_t piece[PICTURE_PIECE];
  while (length > 0) {
    int32_t n = std::min(length, PICTURE_PIECE);
    mwp1StreamRead(piece, n, &s);
    recEmitPictureData(piece, n);
    length -= n;
  }
  recEmit(EMIT_GROUP_END, GROUP_PICTURE);
}

}  // namespace

void mwp1EmitFieldCode(int16_t kind, int16_t option) {
  FieldHeader header{kind, option, 0};
  recEmitField(&header, nullptr);
}

void mwp1ObjectChar(MwpStream* s) {
  // An object character past the object runs stands for nothing.
  if (s->objectRunIndex >= s->objectRuns.size()) return;
  const MwpObjectRun run = s->objectRuns[s->objectRunIndex++];
  int16_t id = static_cast<int16_t>(run.id & 0xFFFF);
  switch (run.kind) {
    case MWP1_RUN_PAGE_NUMBER: {
      const MwpSection* sec = mwp1CurrentSection();
      int16_t option = sec != nullptr ? sec->pageNumberOption : int16_t{0};
      if (option < 1 || option > PAGE_NUMBER_OPTION_MAX) option = 0;
      mwp1EmitFieldCode(FIELD_PAGE_NUMBER, option);
      break;
    }
    case MWP1_RUN_FOOTNOTE:
    case MWP1_RUN_FOOTNOTE_2: mwp1EmitFootnote(id); break;
    case MWP1_RUN_ANCHOR: mwp1AnchorObject(id, s); break;
    case MWP1_RUN_DATE: mwp1EmitFieldCode(FIELD_DATE, 0); break;
    case MWP1_RUN_TIME: mwp1EmitFieldCode(FIELD_TIME, 0); break;
    case MWP1_RUN_FILE_NAME: mwp1EmitFieldCode(FIELD_FILE_NAME, 0); break;
    default: break;
  }
}

void mwp1EmitFootnote(int16_t id) {
  int32_t index = findById(mwp1.notes, id);
  if (index < 0) return;
  int32_t block = mwp1.notes[size_t(index)].textBlock;
  if (!mwp1BlockNamesSomething(block) || !mwp1StreamRoom()) return;
  recEmit(EMIT_GROUP_BEGIN, GROUP_FOOTNOTE);
  mwp1EmitStream(block, false);
  recEmit(EMIT_GROUP_END, GROUP_FOOTNOTE);
}

void mwp1AnchorObject(int16_t id, MwpStream* s) {
  if (int32_t frame = findById(mwp1.frames, id); frame >= 0) {
    s->pendingFrames.push_back(frame);
    s->anchorOrder.push_back(MWP1_ANCHOR_FRAME);
  } else if (int32_t table = findTable(id); table >= 0) {
    s->pendingTables.push_back(table);
    s->anchorOrder.push_back(MWP1_ANCHOR_TABLE);
  } else if (int32_t picture = findById(mwp1.pictures, id); picture >= 0) {
    mwp1EmitPicture(picture);
  }
}

void mwp1ClosePara(MwpStream* s) {
  if (!s->paraOpen || s->lastChar == MWP1_CH_RETURN) return;
  mwp1EmitChar(MWP1_CH_RETURN);
  s->paraOpen = false;
  mwp1CloseCharStyle(s);
  recEmit(EMIT_PARA_END);
}

void mwp1FlushPending(MwpStream* s) {
  if (s->anchorOrder.empty()) return;
  // Taken off the stream first: what they emit reads streams of its own.
  std::vector<int32_t> order, frames, tables;
  order.swap(s->anchorOrder);
  frames.swap(s->pendingFrames);
  tables.swap(s->pendingTables);
  size_t nextFrame = 0, nextTable = 0;
  for (int32_t kind : order) {
    if (kind == MWP1_ANCHOR_FRAME && nextFrame < frames.size()) {
      mwp1ClosePara(s);
      mwp1EmitFrameText(frames[nextFrame++]);
    } else if (kind == MWP1_ANCHOR_TABLE && nextTable < tables.size()) {
      mwp1ClosePara(s);
      mwp1EmitTable(tables[nextTable++]);
    }
  }
}

void mwp1EmitFrameText(int32_t index) {
  MwpTextEntry& frame = mwp1.frames[size_t(index)];
  frame.processed = true;
  if (mwp1BlockNamesSomething(frame.textBlock)) mwp1EmitStream(frame.textBlock, true);
}

void mwp1EmitPicture(int32_t index) {
  MwpPictureEntry& p = mwp1.pictures[size_t(index)];
  p.processed = true;
  if (p.rectFlag != 1) return;
  Rect16 rect = {static_cast<int16_t>(mwp1Twips(p.rect[0])), static_cast<int16_t>(mwp1Twips(p.rect[1])),
                 static_cast<int16_t>(mwp1Twips(p.rect[2])), static_cast<int16_t>(mwp1Twips(p.rect[3]))};
  if (mwp1BlockNamesSomething(p.dataBlock)) emitPictureData(p.dataBlock, rect, pictureBorder(p));
}

void mwp1EmitLeftovers(MwpStream* s) {
  for (size_t i = 0; i < mwp1.frames.size(); ++i) {
    if (mwp1.frames[i].processed) continue;
    mwp1ClosePara(s);
    mwp1EmitFrameText(static_cast<int32_t>(i));
  }
  for (size_t i = 0; i < mwp1.tableItems.size(); ++i) {
    if (mwp1.tableItems[i].processed) continue;
    mwp1ClosePara(s);
    if (mwp1.tableItems[i].isTable)
      mwp1EmitTable(static_cast<int32_t>(i));
    else
      mwp1EmitCellText(static_cast<int32_t>(i));
  }
  for (size_t i = 0; i < mwp1.pictures.size(); ++i) {
    if (mwp1.pictures[i].processed) continue;
    if (!s->paraOpen) recEmit(EMIT_PARA_BEGIN);
    mwp1EmitPicture(static_cast<int32_t>(i));
    s->paraOpen = false;
    recEmit(EMIT_PARA_END);
  }
}
