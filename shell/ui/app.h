// The program's entry and spine: one instance, the window classes, the
// start-up sequence, the message loop that runs a conversion when the
// progress dialog asks for it, and the handles the windows share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/kernel/dosfile.h"
#include "platform/kernel/memory.h"
#include "platform/user/types.h"
#include "shell/core/progress.h"

class PaneLocation;

// What the windows of the program share, beside the engine's ShellState.
struct ShellUi {
  usr::Wnd main = 0;         // the main dialog KvwMain
  usr::Menu menu = 0;        // its menu KVWMENU
  usr::Accel accel = 0;      // kvwAcc
  usr::Font normalFont = 0;  // instruction texts, 8 points, weight 500
  usr::Font boldFont = 0;    // the main dialog, its controls and the progress bar
  // The progress dialog while a file is converted: made by the queue's
  // start step, closed and forgotten by the message loop after the file.
  usr::Wnd progressDialog = 0;
  // What the conversion sees of that dialog (its progress bar); null: none.
  ProgressWindow* progressWindow = nullptr;
  // The two panes, for the program's life.
  PaneLocation* left = nullptr;
  PaneLocation* right = nullptr;
  // The disk kit's directory buffer, zeroed and locked for the program's life.
  kern::GlobalHandle kitBuffer = 0;
  // Held open while the program runs: a second instance finds it taken.
  kern::DosHandle instanceLock = kern::DOS_INVALID_HANDLE;
  bool laidOut = false;  // start-up has placed the captions and buttons
};

ShellUi& shellUi();

// The exit code of a start that finds another instance running.
inline constexpr int APP_EXIT_ANOTHER_INSTANCE = 3;

// The whole program: returns the exit code (the quit message's value),
// APP_EXIT_ANOTHER_INSTANCE when another instance runs, or 0 when start-up
// fails. The command line is ignored.
int appWinMain(int instance, int prevInstance, const char* cmdLine, int show);
// Registers kvwWClass, kvwLogClass and kvwStatusClass; false when one fails.
bool appRegisterClasses(int instance);
// The start-up sequence; false when the main dialog cannot be made.
bool appInit(int instance, int show);
// Where the panes go when KV.INI kept no path for them.
void appInitialLocations(PaneLocation* left, PaneLocation* right);

// After a file's conversion: whether its result shows the error box, and
// the queue step that follows (the progress dialog's choices come first).
bool appConversionErrorShown(int result, uint16_t fileControl);
unsigned appStepAfterConversion(int result, uint16_t fileControl, uint16_t queueChoice);

// The lock file of the running instance (in the Windows directory).
std::string appInstanceLockPath();
// Whether another instance holds the lock now.
bool appAnotherInstanceRuns();
// What a second start tells the user: which process holds which settings
// directory, and what to do.
std::string appAnotherInstanceText();
