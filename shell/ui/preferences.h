// KV.INI between the run state, the panes and the settings file.
#pragma once

// Reads the preferences into ShellState and walks both panes down the
// saved paths.
void uiReadPreferences();
// Writes the run state and both panes' paths.
void uiWritePreferences();
