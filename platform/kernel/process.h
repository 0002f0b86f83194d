// Starting programs: with an argument vector, never through a shell.
#pragma once

namespace kern {

enum ExecResult : int {
  EXEC_STARTED = 33,  // WinExec's results above 31 mean "started"
  EXEC_FILE_NOT_FOUND = 2,
  EXEC_PATH_NOT_FOUND = 3,
  EXEC_ACCESS_DENIED = 5,
  EXEC_OUT_OF_MEMORY = 8,
  EXEC_BAD_FORMAT = 11,
};

// argv[0] is the program: a DOS path, a host path, or a bare name looked up
// in the host PATH (never in the current directory). Arguments reach the
// program as they are. Returns EXEC_STARTED or the reason it did not start.
int startProgram(const char* const argv[]);

}  // namespace kern
