// Sections: where one starts (at open, and at each section break of the
// text) it restarts page numbers, brings its headers and footers when it
// starts a page, and sets its columns.
#include <algorithm>

#include "framework/reader/emit.h"
#include "readers/other/mwp1r/mwp1r.h"

namespace {

// Page selections of EMIT_HF_PAGES as a section gives them: one text for
// all pages, or right and left pages apart (the first or second id 0 then
// makes its own selections).
enum : int16_t { PAGES_NONE = 0, PAGES_ALL = 1, PAGES_LEFT = 2, PAGES_RIGHT = 3, PAGES_LEFT_0 = 4, PAGES_RIGHT_0 = 5 };

void headersOf(int32_t first, int32_t second, bool footer) {
  if (first == 0 && second == 0) {
    mwp1EmitHeaderFooter(first, PAGES_NONE, footer);
  } else if (first == second) {
    mwp1EmitHeaderFooter(first, PAGES_ALL, footer);
  } else {
    mwp1EmitHeaderFooter(first, first > 0 ? PAGES_RIGHT : PAGES_RIGHT_0, footer);
    mwp1EmitHeaderFooter(second, second > 0 ? PAGES_LEFT : PAGES_LEFT_0, footer);
  }
}

void columnsOf(const MwpSection& sec) {
  int n = std::min<int>(sec.columns, MWP1_MAX_SECTION_COLUMNS);
  if (n > 1) {
    mwp1.multiColumn = true;
    TableColumn columns[MWP1_MAX_SECTION_COLUMNS] = {};
    int16_t halfGap = static_cast<int16_t>(mwp1Twips(sec.gap) / 2);
    for (int i = 0; i < n; ++i) {
      columns[i].width = static_cast<int16_t>(mwp1Twips(sec.right[i]) - mwp1Twips(sec.left[i]));
      columns[i].spaceBefore = i == 0 ? int16_t{0} : halfGap;
      columns[i].spaceAfter = i == n - 1 ? int16_t{0} : halfGap;
    }
    recEmitTableRow(1, static_cast<int16_t>(n), columns);
    return;
  }
  if (mwp1.sectionIndex > 0 && mwp1.multiColumn) recEmit(EMIT_SECTION_BREAK);
  mwp1.multiColumn = false;
}

}  // namespace

const MwpSection* mwp1CurrentSection() {
  if (mwp1.sectionIndex < 0 || size_t(mwp1.sectionIndex) >= mwp1.sections.size()) return nullptr;
  return &mwp1.sections[size_t(mwp1.sectionIndex)];
}

int16_t mwp1StartSection() {
  const MwpSection* current = mwp1CurrentSection();
  if (current == nullptr) return 1;
  const MwpSection& sec = *current;
  if (sec.startKind != MWP1_START_NEW_PAGE && mwp1.sectionIndex != 0) {
    if (sec.startKind == MWP1_START_NEW_LINE) mwp1EmitChar(MWP1_CH_RETURN);
  } else {
    if (sec.pageNumberFlag == 1) mwp1EmitFieldCode(FIELD_PAGE_RESTART, sec.pageNumberOption);
    headersOf(sec.firstHeader, sec.secondHeader, false);
    headersOf(sec.firstFooter, sec.secondFooter, true);
  }
  columnsOf(sec);
  return 1;
}

int16_t mwp1EmitHeaderFooter(int32_t id, int16_t pages, bool footer) {
  const std::vector<MwpTextEntry>& all = mwp1.headerFooters;
  if (all.empty()) return 0;
  auto it = std::find_if(all.begin(), all.end(), [&](const MwpTextEntry& e) { return e.id == id; });
  int16_t group = footer ? GROUP_FOOTER : GROUP_HEADER;
  int16_t words[2] = {pages, static_cast<int16_t>(mwp1.sectionIndex)};
  if (it == all.end()) {
    recEmit(EMIT_GROUP_BEGIN, group);
    recEmitWords(EMIT_HF_PAGES, words);
    recEmit(EMIT_GROUP_END, group);
    return 0;
  }
  int32_t block = it->textBlock;
  if (!mwp1BlockNamesSomething(block) || !mwp1StreamRoom()) return 0;
  recEmit(EMIT_GROUP_BEGIN, group);
  recEmitWords(EMIT_HF_PAGES, words);
  mwp1EmitStream(block, false);
  recEmit(EMIT_GROUP_END, group);
  return 0;
}
