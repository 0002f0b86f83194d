/*
 * Finds a program that can open the current result, starts it on that result and closes the shell.
 * autoLaunch works out the result's host path, then tries the configured command lines, the one
 * remembered in the settings file, and last a dialog where the user types or browses for one.
 * Every attempt goes through autoLaunchStart, which splits the line into words and adds the path.
 * The dialog shares LocateState with autoLaunch, which must fill it before the dialog opens;
 * autoLaunchRegister has to run earlier still.
 */
#include "shell/ui/auto_launch.h"

#include <cctype>
#include <cstring>

#include "platform/kernel/directories.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/process.h"
#include "shell/convert/xfer_shell.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_entry.h"
#include "shell/formats/settings_ini.h"
#include "shell/panes/panes.h"
#include "shell/ui/panes_view.h"
#include "shell/ui/queue.h"

using namespace usr;

namespace {

constexpr int FILE_NAME_SIZE = 256;
constexpr char FILTER_SEPARATOR = '\246';

constexpr DialogItem LOCATEAPP_ITEMS[] = {
    ltext("Program:", ID_NONE, 8, 8, 56, 8),
    ltext("", IDC_LA_PROGRAM, 66, 8, 166, 8, SS_NOPREFIX),
    ltext("&Command Line:", ID_NONE, 8, 24, 56, 8),
    editText(IDC_LA_COMMAND, 66, 22, 166, 12),
    defPushButton("OK", IDOK, 30, 44, 50, 14),
    pushButton("Cancel", IDCANCEL, 95, 44, 50, 14),
    pushButton("&Browse", IDC_LA_BROWSE, 160, 44, 50, 14),
};
constexpr DialogTemplate LOCATEAPP_TEMPLATE{WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
                                            0,
                                            0,
                                            240,
                                            66,
                                            "Cannot Find Program",
                                            nullptr,
                                            nullptr,
                                            "MS Sans Serif",
                                            8,
                                            LOCATEAPP_ITEMS};

// Carries the request into the dialog and the answer out of it, since the dialog ends with 1 for
// both OK and Cancel.
struct LocateState {
  std::string resultPath;  // host path
  bool started = false;
};

LocateState& locate() {
  static LocateState s;
  return s;
}

const char* settingsPath() { return shellState().settingsPath.c_str(); }

void failureBox(Wnd owner, const std::string& text) {
  messageBox(owner, text.c_str(), strText(STR_AUTO_LAUNCH_FAILURE), MB_OK | MB_ICONEXCLAMATION);
}

// The drive letter of a command line's program ('C'), or 0.
char commandDrive(const std::string& command) {
  // Skipping blanks and an opening quote puts at on the program's first character: for "D:\X.EXE"
  // in quotes it is 1, and the colon at 2 marks a drive. A bare WP.EXE gives 0.
  size_t at = command.find_first_not_of(" \t\"");
  if (at == std::string::npos || at + 1 >= command.size() || command[at + 1] != ':') return 0;
  return command[at];
}

// Meant for a line in which commandDrive found a letter, because the program's first character is
// overwritten whatever it is: D:\X.EXE with C becomes C:\X.EXE.
std::string withDrive(const std::string& command, char drive) {
  std::string out = command;
  size_t at = out.find_first_not_of(" \t\"");
  if (at != std::string::npos) out[at] = drive;
  return out;
}

// The program's file name of a command line, its directory dropped.
std::string programFileName(const std::string& command) {
  // Only the first word counts, so arguments are dropped: "C:\My Apps\My Tool.exe" /n gives "My
  // Tool.exe", quoted again because the split took the quotes off. A path that ends in a backslash
  // gives an empty name.
  std::vector<std::string> words = splitCommandLine(command);
  if (words.empty()) return {};
  const std::string& program = words[0];
  size_t cut = program.find_last_of("\\:/");
  std::string name = cut == std::string::npos ? program : program.substr(cut + 1);
  // A name with blanks stays one word.
  return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}

// The format's own command line, tried as it is configured, then on the
// Windows directory's drive, then by its file name on the search path. The
// destination's drive never names the program: a program is not run from
// a disk the results go to.
bool tryDefaultCommand(const std::string& command, const std::string& result) {
  if (autoLaunchStart(command, result)) return true;
  std::string windows = kern::windowsDirectory();
  char own = commandDrive(command);
  // Skipped when the Windows directory is on the drive already named, in either letter case, as it
  // would only repeat the first try.
  if (own && windows.size() > 1 && windows[1] == ':' && std::toupper(windows[0]) != std::toupper(own) &&
      autoLaunchStart(withDrive(command, windows[0]), result))
    return true;
  const FormatEntry* dest = shellState().destEntry;
  std::string name = programFileName(dest ? dest->program : "");
  return !name.empty() && autoLaunchStart(name, result);
}

void initLocate(Wnd dlg) {
  const ShellState& s = shellState();
  uiCenterDialog(dlg);
  setDlgItemText(dlg, IDC_LA_PROGRAM, s.destEntry ? s.destEntry->name : "");
  // The limit matches the buffer in locateOk, which holds LA_COMMAND_MAX characters and the
  // terminator.
  sendDlgItemMessage(dlg, IDC_LA_COMMAND, EM_LIMITTEXT, LA_COMMAND_MAX);
  setDlgItemText(dlg, IDC_LA_COMMAND, s.destEntry ? s.destEntry->program : "");
  sendDlgItemMessage(dlg, IDC_LA_COMMAND, EM_SETSEL, 0, EM_SEL_ALL);
  setFocus(getDlgItem(dlg, IDC_LA_COMMAND));
}

void locateOk(Wnd dlg) {
  const ShellState& s = shellState();
  char text[LA_COMMAND_MAX + 1] = {};
  getDlgItemText(dlg, IDC_LA_COMMAND, text, sizeof text);
  std::string remembered = text;
  // An empty field becomes a single blank, which splits into no words, so autoLaunchStart refuses
  // it and the dialog stays open.
  if (remembered.empty() || remembered.back() != ' ') remembered += ' ';
  if (!autoLaunchStart(remembered, locate().resultPath)) {
    failureBox(dlg, std::string(strText(STR_CANNOT_FIND)) + (s.destEntry ? s.destEntry->name : ""));
    return;
  }
  // Saved only once the program has started, so a mistyped line is not remembered.
  if (s.destEntry) iniWriteAutoLaunch(settingsPath(), s.destEntry->base, remembered.c_str());
  locate().started = true;
  endDialog(dlg, 1);
}

void locateBrowse(Wnd dlg) {
  char filter[64] = {};
  const char* f = strText(STR_APPLICATIONS_FILTER);
  size_t n = 0;
  // The file dialog wants name and pattern separated by a null and the list ended by two. Copying
  // stops at a '-' or when n reaches 62, which leaves bytes 62 and 63 for the closing nulls.
  for (; f[n] && f[n] != '-' && n + 2 < sizeof filter; ++n) filter[n] = f[n] == FILTER_SEPARATOR ? '\0' : f[n];
  filter[n] = filter[n + 1] = '\0';
  char file[FILE_NAME_SIZE] = {};
  char title[FILE_NAME_SIZE] = {};
  std::string start = kern::systemDirectory();
  OpenFileName ofn;
  ofn.owner = dlg;
  ofn.filter = filter;
  ofn.filterIndex = 1;
  ofn.file = file;
  ofn.fileSize = sizeof file;
  ofn.fileTitle = title;
  ofn.fileTitleSize = sizeof title;
  ofn.initialDir = start.c_str();
  ofn.title = strText(STR_LOCATE_APPLICATION);
  ofn.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (!getOpenFileName(&ofn)) return;
  std::string chosen = file;
  // A path with blanks is one word of the command line.
  if (chosen.find_first_of(" \t") != std::string::npos) chosen = "\"" + chosen + "\"";
  setDlgItemText(dlg, IDC_LA_COMMAND, chosen.c_str());
}

void exitShell(Wnd main) { sendMessage(main, WM_COMMAND, CMD_EXIT, 0); }

}  // namespace

// Tracks inWord apart from the word's text, so that "" still counts as a word. Quotes may open in
// the middle: a"b c"d gives the one word ab cd. An unclosed quote runs to the end of the line.
std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool autoLaunchResultPath(std::string* hostPath) {
  const ShellState& s = shellState();
  if (!s.destLocation || s.destLocation->onMac() || !s.resultName[0]) return false;
  return kern::hostPathOf(cnvResultPath().c_str(), hostPath);
}

bool autoLaunchStart(const std::string& commandLine, const std::string& resultHostPath) {
  std::vector<std::string> words = splitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) return false;
  words.push_back(resultHostPath);
  std::vector<const char*> argv;
  // The pointers refer into words, so the result is added before they are taken; a later push_back
  // could move the strings and leave them dangling.
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  return kern::startProgram(argv.data()) > 32;
}

void autoLaunch(Wnd main) {
  const ShellState& s = shellState();
  std::string result;
  if (!autoLaunchResultPath(&result) || !s.destEntry) return;
  // An as-is copy is still in the source's format, so the source entry's program is tried first.
  const FormatEntry* entry = s.conversionKind == CONV_AS_IS ? s.sourceEntry : s.destEntry;
  if (entry && entry->program[0] && tryDefaultCommand(entry->program, result)) {
    exitShell(main);
    return;
  }
  std::string remembered;
  if (iniReadAutoLaunch(settingsPath(), s.destEntry->base, &remembered)) {
    if (autoLaunchStart(remembered, result)) {
      exitShell(main);
      return;
    }
    // A remembered line that no longer starts is deleted, so the next run does not fail on it
    // again; the dialog below can store a new one under the same key.
    failureBox(main, strText(STR_PROGRAM_MOVED));
    iniDeleteAutoLaunch(settingsPath(), s.destEntry->base);
  }
  // Clears started from an earlier run, or a cancelled dialog would still end the shell.
  locate() = LocateState{result, false};
  dialogBox("LocateApp", main, LOCATEAPP);
  if (locate().started) exitShell(main);
}

LResult LOCATEAPP(Wnd dlg, unsigned msg, WParam wParam, LParam lParam) {
  switch (msg) {
    case WM_INITDIALOG: initLocate(dlg); return 0;
    case WM_COMMAND:
      if (commandCode(lParam) != BN_CLICKED) return 0;
      switch (commandId(wParam)) {
        case IDOK: locateOk(dlg); return 1;
        case IDCANCEL: endDialog(dlg, 1); return 1;
        case IDC_LA_BROWSE: locateBrowse(dlg); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

void autoLaunchRegister() { registerDialog("LocateApp", LOCATEAPP_TEMPLATE); }
