// The bit words of the shell's run state.
#pragma once
#include <cstdint>

// copyMode: Copy As Is chosen instead of Copy & Convert, and what it makes.
enum : uint16_t {
  COPY_MODE_AS_IS = 1,
  COPY_AS_IS_BINARY = 2,
  COPY_AS_IS_TEXT = 4,
};

// fileControl: the File Naming & Controls and Graphics choices.
enum : uint16_t {
  FILECTL_PROMPT_NAME = 1,
  FILECTL_NOTIFY_CONFLICT = 2,
  FILECTL_OK_OVERWRITE = 4,
  FILECTL_STOP_ON_ERRORS = 8,
  FILECTL_EMBEDDED_GRAPHICS = 0x10,
  FILECTL_DEFAULT = 0x1B,  // prompt, notify, stop on errors, embedded graphics
};

// graphicsStep: which half of a graphics conversion through the metafile
// runs, so progress fills one bar.
enum : uint16_t {
  GRAPHICS_ONE_STEP = 0,
  GRAPHICS_TO_METAFILE = 1,
  GRAPHICS_FROM_METAFILE = 2,
};

// queueChoice: what the progress dialog asked for.
enum : uint16_t {
  QCHOICE_CHANGE_FORMAT = 1,
  QCHOICE_CHANGE_NAME = 2,
  QCHOICE_SKIP = 4,
  QCHOICE_STOP = 8,
};
