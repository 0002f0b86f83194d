// What every fuzz target shares: a private scratch directory that the kernel
// sees as TEMP and the Windows directory, the input written to a file there,
// and the check that an input left nothing behind (a global block, a DOS
// handle, a temporary file) once its run is over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvfuzz {

// Sets the kernel's environment up; call once, from LLVMFuzzerInitialize,
// before any kernel call.
void init();

// Takes the counts of live global blocks and DOS handles that every input
// must leave as it found them; init takes them too, a target whose first
// use of a module sets up lasting state takes them again after a warm-up.
void rebaseline();

// Loads the target's converter library from the program directory and keeps
// it for the process's life, so its coverage counters stay where libFuzzer
// found them; a library that will not load is a finding.
uint16_t holdModule(const char* target, const char* moduleName);

// The scratch directory (host path) and its DOS form.
const std::string& scratchHost();

struct InputFile {
  std::string host;  // host path
  std::string dos;   // DOS path, for the file layer and the converters
};

// Writes the input to a file of the scratch directory, padded with zeros to
// padTo bytes when it is shorter.
InputFile writeInput(const char* name, const uint8_t* data, size_t size, size_t padTo = 0);
// Makes a folder of the scratch directory (an existing one is fine).
void makeScratchFolder(const char* name);
std::vector<uint8_t> readHostFile(const std::string& host);
// The document and the companion file beside it, out of one input of a
// target whose documents have one: a 32-bit big-endian length, the
// document of that length, the companion.
struct Parts {
  const uint8_t* document;
  size_t documentSize;
  const uint8_t* companion = nullptr;
  size_t companionSize = 0;
};
Parts splitCompanion(const uint8_t* data, size_t size);
void removeHostFile(const std::string& host);

// Aborts (a finding) when the run of one input left a global block or a DOS
// handle open, or a file in TEMP; what leaked is printed first.
void checkClean(const char* target);

// Aborts with a message: the harness's own way of reporting a fault that no
// sanitizer sees (a leak of the system's handles, a changed source file).
[[noreturn]] void finding(const char* target, const std::string& what);

}  // namespace kvfuzz
