/*
 * Builds a private directory tree for each test, links built modules into its program folder, and
 * runs kvconvert on it as a separate process. SetUp has to come first, because the other helpers
 * work in the folders it makes. Results come back as exit statuses, captured text and KV.LOG, so a
 * test judges the program from outside. Floppy images are made here and filled by hfsutils.
 */
#include "tools/kvconvert/tests/kvconvert_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

#include "tests/support/processes.h"

void KvconvertTest::SetUp() {
  ScratchDrive::SetUp();
  for (const char* d : {"prog", "temp", "win", "pc", "home"}) makeHostDir(d);
}

void KvconvertTest::install(const std::string& built, const std::string& as) {
  // A bare name is looked up in KV_BIN_DIR; one with a slash is taken as a path.
  linkFile(built.find('/') == std::string::npos ? std::string(KV_BIN_DIR) + "/" + built : built, prog(as));
}

std::string KvconvertTest::image(const std::string& name, const char* label) {
  writeEmptyVolume(host(name), label);
  return host(name);
}

int KvconvertTest::run(const std::vector<std::string>& args, std::string* out) {
  // kvconvert sees only this world: the host root as C:, and the folders above.
  std::string err;
  int status = runKvconvert(KV_KVCONVERT, root_, args, out, &err);
  std::cerr << err;
  return status;
}

std::vector<int> KvconvertTest::runAtOnce(const std::vector<std::vector<std::string>>& runs,
                                          std::vector<std::string>* said) {
  // The pipe is a starting gate. Nothing is written to it: the reads return at end of file once
  // the last write end is closed, so each child first closes its own copy.
  int go[2];
  if (pipe(go) != 0) return std::vector<int>(runs.size(), -1);
  std::vector<pid_t> children;
  for (size_t i = 0; i < runs.size(); ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // every run waits here until all are started
      std::string out, err;
      int status = runKvconvert(KV_KVCONVERT, root_, runs[i], &out, &err);
      writeWholeFile(host("said" + std::to_string(i)), out + err);
      // _exit keeps the child from running the parent's exit handlers and flushing its copied
      // buffers.
      _exit(status);
    }
    children.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  std::vector<int> status;
  for (size_t i = 0; i < children.size(); ++i) {
    // A run that could not be started has no child to wait for: waiting on
    // -1 would take another run's status.
    int s = 0;
    bool exited = children[i] > 0 && waitpid(children[i], &s, 0) == children[i] && WIFEXITED(s);
    status.push_back(exited ? WEXITSTATUS(s) : -1);
    if (said) said->push_back(readWholeFile(host("said" + std::to_string(i))));
  }
  return status;
}

std::string KvconvertTest::log() const { return readWholeFile(prog("KV.LOG")); }

std::string KvconvertTest::floppyWith(const MacBinaryFile& file) {
  std::string disk = image("disk.img");
  writeWholeFile(host("file.bin"), macBinaryBuild(file));
  EXPECT_EQ(hfs({"hmount", disk}), 0);
  EXPECT_EQ(hfs({"hcopy", "-m", host("file.bin"), ":" + file.name}), 0);
  EXPECT_EQ(hfs({"humount"}), 0);
  return disk;
}

bool KvconvertTest::peer() const { return peerAvailable(); }

int KvconvertTest::hfs(const std::vector<std::string>& argv, std::string* out) {
  return runPeer(host("home"), argv, out);
}
