// Sections: the section table, each section's properties from defaults and
// its exceptions, the page setup, the headers and footers read in place from
// the header story, and the column layout.
#include <algorithm>
#include <bit>

#include "framework/reader/emit.h"
#include "platform/bytes/bytes.h"
#include "readers/word/wfw6r/wfw6r.h"

namespace {

constexpr int32_t HEADER_ENTRY_SIZE = 0;
constexpr uint8_t SEPARATOR_STORY_BITS = 0x07;

}  // namespace

void wfw6LoadHeaders() {
  // Without a section table there is no section end to meet.
  wfw6.sectionEnd = wfw6.sections.count() >= 1 ? wfw6.sections.pos(1) : -1;
  if (le32(wfw6.fib + FIB_HEADERS + 4) == 0) return;
  wfw6.headers = wfw6LoadPlc(FIB_HEADERS, HEADER_ENTRY_SIZE);
  wfw6.headerStories = wfw6.headers.count();
  wfw6.headerIndex = std::popcount(static_cast<unsigned>(wfw6.headerStoryFlags & SEPARATOR_STORY_BITS));
  wfw6.cursors[STORY_HEADER].fields = wfw6LoadPlc(FIB_FIELDS_HEADER, 2);
}
