// Open and close: the document header and page, the table stream, the first
// section; the main step that drives the main text paragraph by paragraph,
// and progress.
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/other/mwp1r/mwp1r.h"

Mwp1State mwp1;

int32_t mwp1Twips(int32_t fixed) { return (fixed >> 16) * MWP1_POINT_TWIPS; }

int64_t mwp1BlockOffset(int32_t block) { return (static_cast<int64_t>(block) - 1) * MWP1_BLOCK_SIZE; }

bool mwp1BlockNamesSomething(int32_t block) {
  int64_t offset = mwp1BlockOffset(block);
  return offset > 0 && offset < mwp1.fileSize;
}

namespace {

// Every stream the object list locates lies in the file; a file cut before
// one of them is damaged, not a document with less in it. No block (0, or
// the -1 of an entry's filling) names nothing.
void checkObjectBlocks() {
  auto check = [](int32_t block) {
    if (mwp1BlockOffset(block) > 0 && !mwp1BlockNamesSomething(block)) rdrThrow(ERR_DAMAGED);
  };
  for (const auto* list : {&mwp1.texts, &mwp1.headerFooters, &mwp1.notes, &mwp1.frames})
    for (const MwpTextEntry& e : *list) check(e.textBlock);
  for (const MwpPictureEntry& p : mwp1.pictures) check(p.dataBlock);
  for (const MwpTableItem& t : mwp1.tableItems)
    if (!t.isTable) check(t.textBlock);
}

void readHeader() {
  uint8_t h[MWP1_HEADER_SIZE] = {};
  if (fileSeek(mwp1.file, 0, FILE_SEEK_START) != 0) rdrThrow(fileLastError(mwp1.file));
  // A shorter file reads as far as it goes; the table stream after it then
  // finds the end.
  int16_t got = fileRead(mwp1.file, h, sizeof h);
  if (got < 0) rdrThrow(got);
  auto twips = [&](int at) { return mwp1Twips(static_cast<int32_t>(be32(h + at))); };
  mwp1.pageHeight = twips(MWP1_HDR_PAGE_HEIGHT);
  mwp1.pageWidth = twips(MWP1_HDR_PAGE_WIDTH);
  mwp1.marginTop = twips(MWP1_HDR_MARGIN_TOP);
  mwp1.marginBottom = twips(MWP1_HDR_MARGIN_BOTTOM);
  mwp1.marginLeft = twips(MWP1_HDR_MARGIN_LEFT);
  mwp1.marginRight = twips(MWP1_HDR_MARGIN_RIGHT);
  mwp1.pageCount = static_cast<int16_t>(be16(h + MWP1_HDR_PAGE_COUNT));
  PageSetup page = {static_cast<int16_t>(mwp1.pageWidth),
                    static_cast<int16_t>(mwp1.pageHeight),
                    static_cast<int16_t>(mwp1.marginTop),
                    static_cast<int16_t>(mwp1.marginLeft),
                    static_cast<int16_t>(mwp1.marginBottom),
                    static_cast<int16_t>(mwp1.marginRight),
                    0,
                    0};
  recEmitPageSetup(&page);
}

// The main text, one paragraph a call; what nothing anchored follows it.
void mainStep() {
  MwpStream& s = mwp1.mainStream;
  if (!mwp1.mainStarted) {
    int32_t block = mwp1.texts.empty() ? 0 : mwp1.texts.front().textBlock;
    if (!mwp1BlockNamesSomething(block)) {
      mwp1EmitLeftovers(&s);
      mwp1.endFlag = true;
      return;
    }
    mwp1.mainStarted = true;
    s.main = true;
    mwp1StreamStart(block, &s);
    mwp1StreamReadTables(&s);
    mwp1.progressTotal = s.textLength;
  }
  mwp1StreamParagraph(&s);
  if (mwp1StreamDone(s)) {
    mwp1EmitLeftovers(&s);
    mwp1.mainStarted = false;
    mwp1StreamFree(&s);
    mwp1.endFlag = true;
  }
}

}  // namespace

int16_t mwp1Open(SizedHandle file, void* pointer, int16_t topLevel) {
  // Cleared before anything can fail, so that the close after a failed open
  // finds nothing of an earlier conversion.
  mwp1 = Mwp1State{};
  mwp1MakeTextTable();
  mwp1.openPointer = pointer;
  if (topLevel != 0) {
    if (ResultCode r = fileOpen(file, FILE_OPEN_READ)) rdrThrow(r);
  }
  mwp1.file = file;
  recEmit(EMIT_GROUP_BEGIN, GROUP_DOCUMENT);
  mwp1.fileSize = fileSize(file);
  if (mwp1.fileSize < 0) rdrThrow(ERR_IO);
  mwp1.readBudget = MWP1_READ_BUDGET_FACTOR * mwp1.fileSize + MWP1_READ_BUDGET_BASE;
  readHeader();

  MwpStream tables;
  mwp1StreamInit(&tables);
  mwp1StreamSeek(mwp1BlockOffset(MWP1_TABLE_STREAM_BLOCK), &tables);
  mwp1ReadTables(&tables);
  mwp1ReadObjectList(&tables);
  checkObjectBlocks();

  mwp1.sectionIndex = 0;
  mwp1StartSection();
  mwp1StreamInit(&mwp1.mainStream);
  mwp1.progressTotal = 1;
  mwp1.progressDone = 0;
  mwp1.endFlag = false;
  return 0;
}

int16_t mwp1Close(int16_t topLevel) {
  if (mwp1.file == 0) return 0;
  SizedHandle file = mwp1.file;
  // Everything is let go before the file, whose close may fail.
  mwp1 = Mwp1State{};
  return topLevel != 0 ? fileClose(file) : int16_t{0};
}

void mwp1Progress() {
  if (rdrProgressCallback() == nullptr) return;
  int64_t percent = 100;
  if (mwp1.progressDone < mwp1.progressTotal) percent = mwp1.progressDone * 100 / mwp1.progressTotal;
  rdrReportProgress(static_cast<int16_t>(percent));
}

int16_t mwp1ReadNext(void*) {
  mwp1Progress();
  if (mwp1.endFlag) {
    recEmit(EMIT_GROUP_END, GROUP_DOCUMENT);
    return 0;
  }
  mainStep();
  return 0;
}
