// kvw: the program, in the terminal.
#include <cstdio>
#include <string>

#include "platform/user/session.h"
#include "platform/user/window.h"
#include "shell/ui/app.h"

namespace {

int anotherInstance() {
  std::fprintf(stderr, "kvw: %s\n", appAnotherInstanceText().c_str());
  return APP_EXIT_ANOTHER_INSTANCE;
}

}  // namespace

int main() {
  // Told before the terminal is taken, so the terminal stays as it was.
  if (appAnotherInstanceRuns()) return anotherInstance();
  int code;
  {
    usr::TerminalSession terminal;
    if (!terminal.ok()) {
      std::fputs("kvw: standard input and output must be a terminal\n", stderr);
      return 1;
    }
    code = appWinMain(1, 0, "", usr::SW_SHOWNORMAL);
  }
  // One started in the meantime: said once the terminal is given back.
  if (code == APP_EXIT_ANOTHER_INSTANCE) return anotherInstance();
  return code;
}
