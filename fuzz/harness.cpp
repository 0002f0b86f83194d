/*
 * Gives a fuzz target a private scratch directory and checks that an input leaves nothing behind.
 * init creates the directories, points the kernel's settings at them and takes the first baseline;
 * for each input a target calls writeInput, runs its code and ends with checkClean. The paths and
 * baseline counts live in one static State. Leaks and failures of the set-up go to finding, which
 * aborts the process.
 */
#include "fuzz/harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/kernel/directories.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/settings.h"

namespace fs = std::filesystem;

namespace kvfuzz {
namespace {

struct State {
  std::string scratch;
  std::string temp;
  unsigned blocks = 0;
  unsigned handles = 0;
};

State& state() {
  static State s;
  return s;
}

// Runs at normal exit only: abort skips atexit handlers, so after a finding the scratch directory
// and its input stay on disk. The error code keeps a failed removal from throwing during exit.
void removeScratch() {
  std::error_code ec;
  if (!state().scratch.empty()) fs::remove_all(state().scratch, ec);
}

}  // namespace

void init() {
  State& s = state();
  // One directory per process: parallel fuzzing jobs do not meet.
  std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  std::string tmpl = base + "/kvfuzz-XXXXXX";
  // mkdtemp replaces the X characters in place, so tmpl holds the real name afterwards.
  if (!mkdtemp(tmpl.data())) finding("harness", "cannot make a scratch directory in " + base);
  // Resolves symbolic links, so the stored path is the directory's real one.
  s.scratch = fs::canonical(tmpl).string();
  s.temp = s.scratch + "/temp";
  fs::create_directories(s.temp);
  fs::create_directories(s.scratch + "/windows");
  std::atexit(removeScratch);

  // The host root is C:, so every host path has its DOS form; the program
  // directory stays where the fuzz target lies, beside the modules.
  setenv("KALVEX_DRIVES", "C=/", 1);
  setenv("KALVEX_WINDIR", (s.scratch + "/windows").c_str(), 1);
  setenv("TEMP", s.temp.c_str(), 1);
  // Values inherited from the caller's shell must not influence a run.
  unsetenv("KALVEX_FLOPPY");
  unsetenv("KALVEX_PROGDIR");
  // The reload has to follow the variables set above, and the baseline follows the reload so that
  // its allocations are not blamed on the first input.
  kern::settingsReload();
  rebaseline();
}

uint16_t holdModule(const char* target, const char* moduleName) {
  kern::ModuleHandle held = kern::loadModule(kern::programDirectory().c_str(), moduleName);
  if (held < kern::MODULE_MIN_VALID)
    finding(target, std::string("cannot load the library: ") + kern::moduleLastError());
  return held;
}

void rebaseline() {
  state().blocks = kern::globalBlockCount();
  state().handles = kern::dosOpenHandleCount();
}

const std::string& scratchHost() { return state().scratch; }

InputFile writeInput(const char* name, const uint8_t* data, size_t size, size_t padTo) {
  InputFile f;
  f.host = state().scratch + "/" + name;
  {
    // The block closes the stream, which puts its buffered bytes on disk before the file is
    // resized.
    std::ofstream out(f.host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) finding("harness", "cannot write " + f.host);
  }
  if (size < padTo) {
    std::error_code ec;
    fs::resize_file(f.host, padTo, ec);  // the rest reads as zeros
    if (ec) finding("harness", "cannot pad " + f.host);
  }
  if (!kern::dosPathOf(f.host, &f.dos)) finding("harness", "no DOS path for " + f.host);
  return f;
}

void makeScratchFolder(const char* name) {
  std::error_code ec;
  fs::create_directories(state().scratch + "/" + name, ec);
  if (ec) finding("harness", std::string("cannot make the folder ") + name);
}

std::vector<uint8_t> readHostFile(const std::string& host) {
  std::error_code ec;
  uintmax_t size = fs::file_size(host, ec);
  if (ec) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(host, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Keeps only what was really read. An unreadable size gives an empty vector too, so a caller
  // cannot tell a missing file from an empty one.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void removeHostFile(const std::string& host) {
  std::error_code ec;
  fs::remove(host, ec);
}

// The bytes 00 00 00 03 followed by five more give a document of 3 and a companion of 2. A length
// beyond the remaining bytes is cut to them, leaving the companion empty; fewer than four bytes
// make both empty. The parts point into data and are valid only as long as it is.
Parts splitCompanion(const uint8_t* data, size_t size) {
  constexpr size_t LENGTH = 4;
  size_t n = size < LENGTH ? 0
                           : std::min(size - LENGTH, size_t{data[0]} << 24 | size_t{data[1]} << 16 |
                                                         size_t{data[2]} << 8 | size_t{data[3]});
  const uint8_t* document = data + std::min(size, LENGTH);
  return {document, n, document + n, size - std::min(size, LENGTH) - n};
}

// The counts must match exactly, so a block or handle released beyond the baseline is reported as
// well.
void checkClean(const char* target) {
  State& s = state();
  if (kern::globalBlockCount() != s.blocks)
    finding(target, "global blocks left allocated: " + std::to_string(kern::globalBlockCount()) +
                        " (before the input: " + std::to_string(s.blocks) + ")");
  if (kern::dosOpenHandleCount() != s.handles)
    finding(target, "DOS handles left open: " + std::to_string(kern::dosOpenHandleCount()) +
                        " (before the input: " + std::to_string(s.handles) + ")");
  std::error_code ec;
  // Any entry counts, a folder included, and the first one found ends the run.
  for (const fs::directory_entry& e : fs::directory_iterator(s.temp, ec))
    finding(target, "file left in TEMP: " + e.path().filename().string());
}

void finding(const char* target, const std::string& what) {
  std::fprintf(stderr, "==kvfuzz== %s: %s\n", target, what.c_str());
  // abort need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace kvfuzz
