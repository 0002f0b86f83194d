// The shell's run state: one record for the program's life (the shell has
// one thread), read and written by the queue, the driver, the panes and the
// dialogs.
#pragma once
#include <cstdint>
#include <string>

#include "shell/core/state_bits.h"

class FormatEntry;
class FormatGroup;
class FileItem;
class PaneLocation;

// The four working temporaries.
enum TempSlot : int { TEMP_QX1 = 0, TEMP_QX2 = 1, TEMP_QX3 = 2, TEMP_QX4 = 3, TEMP_COUNT = 4 };
inline constexpr int TEMP_PATH_SIZE = 128;
inline constexpr int RESULT_NAME_SIZE = 32;  // 31 characters and the NUL

struct ShellState {
  uint16_t copyMode = COPY_AS_IS_BINARY;  // COPY_MODE_ bits; Copy As Is (Binary) at start-up
  uint16_t fileControl = 0;               // FILECTL_ bits
  bool leftIsSource = true;
  bool autoLaunchOn = false;
  bool prefsSaved = false;
  bool startingUp = false;   // pane and disk errors stay silent while set
  uint16_t queueChoice = 0;  // QCHOICE_ bits
  int16_t abortCode = 0;     // what the status callback answers: 0 or -128
  bool paused = false;
  uint16_t progressPercent = 0;
  uint16_t graphicsStep = GRAPHICS_ONE_STEP;
  uint16_t nameCounter = 0;
  uint16_t selectedCount = 0;
  uint16_t conversionKind = 0;
  FormatEntry* sourceEntry = nullptr;
  FormatEntry* destEntry = nullptr;
  FormatGroup* destGroup = nullptr;
  FileItem* currentFile = nullptr;
  char resultName[RESULT_NAME_SIZE] = {};
  PaneLocation* sourceLocation = nullptr;
  PaneLocation* destLocation = nullptr;
  bool multiFileRun = false;
  uint16_t settledKinds = 0;

  // Start-up state.
  std::string programDir;    // DOS path ending in a backslash: where the converters lie
  std::string settingsPath;  // the Windows directory + "\KV.INI"
  std::string logPath;       // the program directory + "KV.LOG"
  int hdFloppyUnit = 0;      // the first high-density floppy unit + 1; 0: none
  int hdDriveLetter = 0;     // the DOS drive shaped like a 1.44 MB disk (1 = A:); 0: none
  // Full DOS paths of $$qx1 to $$qx4; empty while they cannot be made.
  char tempPath[TEMP_COUNT][TEMP_PATH_SIZE] = {};
};

ShellState& shellState();
// Back to the values of a fresh start (tests, tools).
void shellStateReset();
