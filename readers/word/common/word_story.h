// The stories a Word binary reader reads, each with a cursor of its own:
// the main text, the footnotes, the headers and footers, and (Word 6 only)
// the endnotes.
#pragma once
#include <cstdint>

enum WordStoryKind : int { STORY_MAIN = 0, STORY_FOOTNOTE = 1, STORY_HEADER = 2, STORY_ENDNOTE = 3 };

// What a paragraph owes the next one: after a section mark, the new
// section's break, which is a page break unless the section runs on.
enum : uint8_t { PENDING_NONE = 0, PENDING_SECTION_MARK = 1, PENDING_PAGE_BREAK = 2 };
