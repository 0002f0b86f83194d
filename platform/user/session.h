// Starting and ending the layer on a back end.
#pragma once

namespace usr {

// Starts the layer on the terminal (ncursesw): keyboard, mouse, colours
// (monochrome when the terminal has none or NO_COLOR is set). The terminal
// is restored by shutdown, at exit and when a crash signal ends the program.
// False when standard input or output is not a terminal.
bool startTerminal();
// Destroys every window, drops the program's classes and resources, and
// gives the terminal back.
void shutdown();
bool isStarted();

// Starts the terminal for a program's life.
class TerminalSession {
 public:
  TerminalSession() : ok_(startTerminal()) {}
  ~TerminalSession() {
    if (ok_) shutdown();
  }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace usr
