// uidemo: every control of the windowing layer, in the terminal.
#include <cstdio>

#include "platform/user/session.h"
#include "tools/uidemo/demo.h"

int main() {
  usr::TerminalSession terminal;
  if (!terminal.ok()) {
    std::fputs("uidemo: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  return uidemo::demoMain();
}
