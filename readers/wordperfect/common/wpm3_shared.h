// The Macintosh WordPerfect 3 reader's default properties, which the Word for
// DOS and Works for Macintosh readers compile in as well.
#pragma once
#include <cstdint>

// EMIT_ALIGN 1, EMIT_LEFT_INDENT 0, EMIT_RIGHT_INDENT 0, EMIT_FIRST_INDENT 0,
// EMIT_TABS_CLEAR, EMIT_FONT with the reader's default font, EMIT_SIZE 240
// (12 points) and EMIT_ATTR_OFF -1: how a note's text starts.
void wpm3EmitDefaultProps(int16_t defaultFont);
