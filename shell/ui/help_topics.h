// The help file's topic for each of the program's dialogs: F1 in a dialog
// (or in a box over one) opens it.
#pragma once
#include "platform/user/types.h"

// Opens the help file at the topic of the window F1 was pressed in: a
// dialog's own topic, the error messages for a message box.
void uiDialogHelp(usr::Wnd owner, usr::Wnd pressedIn);
// The topic's heading in the help file for a window's caption; null for
// none (a message box).
const char* uiHelpTopicOf(const char* caption);
