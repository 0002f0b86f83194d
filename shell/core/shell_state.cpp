#include "shell/core/shell_state.h"

ShellState& shellState() {
  static ShellState state;
  return state;
}

void shellStateReset() { shellState() = ShellState{}; }
