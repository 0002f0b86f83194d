// kvw: the program, in the terminal.
#include <cstdio>

#include "platform/user/session.h"
#include "platform/user/window.h"
#include "shell/ui/app.h"

int main() {
  usr::TerminalSession terminal;
  if (!terminal.ok()) {
    std::fputs("kvw: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  return appWinMain(1, 0, "", usr::SW_SHOWNORMAL);
}
