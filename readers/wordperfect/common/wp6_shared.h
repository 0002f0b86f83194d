// Emitters of the WordPerfect 6 reader that other readers compile in as
// well: the note defaults (also the WordPerfect 5 and DCA/RFT readers) and
// the tab list (also the Ami Pro and plain-text readers).
#pragma once

#include "framework/reader/records.h"

// EMIT_ALIGN 1, EMIT_LEFT_INDENT 0, EMIT_RIGHT_INDENT 0, EMIT_FIRST_INDENT 0,
// EMIT_TABS_CLEAR, EMIT_SIZE 200, EMIT_ATTR_OFF -1, straight to the stream:
// how a note's text starts.
void wpf6EmitNoteDefaults();

// EMIT_TABS_CLEAR, then one EMIT_TAB_SET per tab stop of the record, in order.
void wpf6EmitTabList(const ParaProps* para);
