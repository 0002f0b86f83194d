// The program's start-up, for the benchmark: the real start-up sequence
// (log, format table, KV.INI, panes, temporaries) on the headless screen,
// until the main window waits for input; then the program is asked to quit.
// The settings come from the environment, as the program's own do.
#include <cstdio>

#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "shell/ui/app.h"

int main() {
  usr::headless::start(100, 32);
  int up = 0;
  {
    usr::headless::Program program([] { return appWinMain(1, 0, "", usr::SW_SHOWNORMAL); });
    if (program.settle() && !program.finished()) up = 1;
  }  // the program is asked to quit and waited for
  usr::shutdown();
  if (!up) std::fprintf(stderr, "kvw_startup: the program did not come up\n");
  return up ? 0 : 1;
}
