// Emitters of the WordPerfect 6 reader that other readers compile in as
// well: the note defaults (also the WordPerfect 5 and DCA/RFT readers), the
// tab list (also the Ami Pro and plain-text readers) and the character
// properties before text (also the WordPerfect 5 reader).
#pragma once

#include "framework/reader/records.h"

// EMIT_ALIGN 1, EMIT_LEFT_INDENT 0, EMIT_RIGHT_INDENT 0, EMIT_FIRST_INDENT 0,
// EMIT_TABS_CLEAR, EMIT_SIZE 200, EMIT_ATTR_OFF -1, straight to the stream:
// how a note's text starts.
void wpf6EmitNoteDefaults();

// EMIT_ATTR_OFF -1, EMIT_ATTR_ON with the record's bits, EMIT_FONT,
// EMIT_COLOR and EMIT_SIZE, the size scaled by the size-attribute bits: the
// character properties whole, as they go out before text.
void wpf6EmitCharRecord(const CharProps& chars, uint16_t sizeBits);

// EMIT_TABS_CLEAR, then one EMIT_TAB_SET per tab stop of the record, in order.
void wpf6EmitTabList(const ParaProps* para);
