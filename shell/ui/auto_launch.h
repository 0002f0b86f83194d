// Auto launch: after the last file of a run, the program of the result's
// format is started on the result and the shell ends. The program comes
// from the format's command line, from KV.INI's "Auto Launch" section, or
// from the user through the Cannot Find Program dialog ("LocateApp").
//
// A program is always started with an argument vector, never through a
// shell: a command line is split into words by splitCommandLine, and the
// result travels as one more word, as its full host path.
#pragma once
#include <string>
#include <vector>

#include "platform/user/user.h"

enum : int {
  IDC_LA_PROGRAM = 2000,
  IDC_LA_COMMAND = 2001,
  IDC_LA_BROWSE = 2002,
};

inline constexpr int LA_COMMAND_MAX = 127;

// Blanks and tabs separate words; a pair of double quotes groups what is
// between them into one word (the quotes dropped; "" is an empty word).
// No other character means anything.
std::vector<std::string> splitCommandLine(const std::string& line);
// The host path of the current file's result in the destination pane;
// false when it has none.
bool autoLaunchResultPath(std::string* hostPath);
// Starts the command line's program with its words and the result as the
// last word: true when it started.
bool autoLaunchStart(const std::string& commandLine, const std::string& resultHostPath);

// Tries the command lines in turn; a started program ends the shell (Exit
// to the main window), otherwise the Cannot Find Program dialog asks.
void autoLaunch(usr::Wnd main);

usr::LResult LOCATEAPP(usr::Wnd dlg, unsigned msg, usr::WParam wParam, usr::LParam lParam);
void autoLaunchRegister();
