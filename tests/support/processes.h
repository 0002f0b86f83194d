// Other programs run from a test: peers that judge our files, our own
// tools, and code run without root's privileges.
#pragma once
#include <functional>
#include <string>
#include <vector>

// How runProgram starts the program.
struct ProgramOptions {
  // The program's whole environment ("NAME=value" each); empty: the test's
  // own environment.
  std::vector<std::string> environment;
  // Seconds the program may run before it is killed (runProgram then
  // returns -1); 0: no limit.
  int deadlineSeconds = 0;
};

// Runs a program (argv[0] looked up on PATH, no shell) with its standard
// input empty, and waits for it. Its standard output and error go to *out
// and *err (each dropped when null). Returns its exit status, or -1 when
// it could not be started or did not exit by itself.
int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr, std::string* err = nullptr);
int runProgram(const std::vector<std::string>& argv, const ProgramOptions& options, std::string* out = nullptr,
               std::string* err = nullptr);

// One of our programs (at the path given) run over the world of a scratch
// directory: the host's root as drive C:, the program directory root/prog,
// the Windows directory root/win, TEMP root/temp, HOME root/home. Its exit
// status, its standard output and error as runProgram gives them. A run
// that has not ended after two minutes is killed: -1.
int runInScratchWorld(const std::string& program, const std::string& root, const std::vector<std::string>& args,
                      std::string* out = nullptr, std::string* err = nullptr);
// runInScratchWorld of kvconvert.
int runKvconvert(const std::string& kvconvert, const std::string& root, const std::vector<std::string>& args,
                 std::string* out = nullptr, std::string* err = nullptr);

// True when every program of the list is an executable on PATH.
bool programsOnPath(const std::vector<std::string>& names);

// Runs f in a child process without root's privileges (as nobody when the
// test runs as root), so that permission checks apply. Returns the child's
// exit status: 0 when f returned true, 1 when false, 3 when the privileges
// could not be given up, 4 when the child did not exit by itself.
int runUnprivileged(const std::function<bool()>& f);
