// The header story of a Word document: after the footnote separator
// stories, each section has one story per header or footer it has, in the
// order of the bits below; a section's flags say which it has.
#pragma once
#include <cstdint>

#include "framework/reader/records.h"

enum : uint8_t {
  HF_EVEN_HEADER = 0x01,
  HF_ODD_HEADER = 0x02,
  HF_EVEN_FOOTER = 0x04,
  HF_ODD_FOOTER = 0x08,
  HF_FIRST_HEADER = 0x10,
  HF_FIRST_FOOTER = 0x20,
};
// The document properties' bits for the footnote separator stories at the
// header story's start.
inline constexpr uint8_t WORD_SEPARATOR_STORY_BITS = 0x07;

struct WordHfStory {
  uint8_t bit;
  int16_t group;
};
inline constexpr WordHfStory WORD_HF_STORIES[] = {{HF_EVEN_HEADER, GROUP_HEADER},  {HF_ODD_HEADER, GROUP_HEADER},
                                                  {HF_EVEN_FOOTER, GROUP_FOOTER},  {HF_ODD_FOOTER, GROUP_FOOTER},
                                                  {HF_FIRST_HEADER, GROUP_HEADER}, {HF_FIRST_FOOTER, GROUP_FOOTER}};

// The pages (REC_HF_PAGES) of the story of one bit among a section's flags:
// an even-page one is for left pages when the odd one is there too (and
// for no page without facing pages), an odd-page one for right pages when
// the even one is there, either alone for all pages; a first-page one for
// the first.
constexpr int16_t wordHfPages(uint8_t bit, uint8_t flags, bool facingPages) {
  switch (bit) {
    case HF_EVEN_HEADER: return !facingPages ? HF_NONE : (flags & HF_ODD_HEADER) ? HF_LEFT : HF_ALL;
    case HF_ODD_HEADER: return (flags & HF_EVEN_HEADER) ? HF_RIGHT : HF_ALL;
    case HF_EVEN_FOOTER: return (flags & HF_ODD_FOOTER) ? HF_LEFT : HF_ALL;
    case HF_ODD_FOOTER: return (flags & HF_EVEN_FOOTER) ? HF_RIGHT : HF_ALL;
    default: return HF_FIRST;
  }
}
