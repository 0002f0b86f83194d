// The error boxes, with texts and captions from the string table: the
// result of a conversion, and the pane, disk and Macintosh disk errors
// (silent while start-up restores the panes).
#pragma once
#include <string>
#include <vector>

#include "platform/user/types.h"
#include "shell/panes/pane_errors.h"

// "Error (%d)" over the result's text (-9001 and -9002 read as -1 and -2),
// stop icon, after a beep; below the text, what the converters said of the
// file (the first few of their messages, then how many more there were).
void msgConversionError(usr::Wnd owner, int code, const std::vector<std::string>& said = {});
std::string msgConversionCaption(int code);
// Text 11000 + n captioned 16000 + n, exclamation icon.
void msgError(usr::Wnd owner, int n);
// The same with the name in place of the text's %s.
void msgErrorNaming(usr::Wnd owner, int n, const std::string& name);
// The engine's pane and disk reports, shown over the main window.
void msgShowPaneBox(PaneErrorBox box, int n);
