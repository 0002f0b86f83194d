// The formats the queue takes for a file without asking: the source format
// from the identification marks, and the result of a copy as is.
#pragma once
#include "shell/formats/format_entry.h"

// sourceEntry := the one marked entry of the Source Formats group, else As
// Is (Binary); one of the three text formats becomes Text.
void queuePickSourceFormat();
// The result of a copy as is: Text when the copy is as text, As Is
// (Binary) for a text source, else the source format itself.
FormatEntry* queueAsIsResult(uint16_t copyMode);
