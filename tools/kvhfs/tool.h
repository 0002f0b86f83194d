// The kvhfs tool's pieces: Macintosh paths onto the kit's folders, and the
// commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hfs/hfs.h"

namespace kvhfs {

// Thrown for a one-line failure message; main prints it and exits 1.
struct Failure {
  std::string message;
};
[[noreturn]] void fail(const std::string& message);

// The entries of a folder, through the kit (which then holds it as the
// folder last read).
std::vector<MacDirEntry> listFolder(uint32_t folder);

// A path like hfsutils takes: ":Folder:File" from the root, "Volume:Folder"
// naming the volume first, or a bare name in the root.
struct MacPath {
  std::vector<std::string> parts;
};
MacPath parseMacPath(const std::string& text, const std::string& volumeName);
// Whether the entry holds the name, as the disk compares names.
bool sameName(const MacDirEntry& e, const std::string& name);
// The entry a path names, its folder left as the one last read; the root
// folder for an empty path.
bool resolve(const MacPath& path, MacDirEntry* out);
// The folder that holds the path's last part, and that part.
uint32_t resolveParent(const MacPath& path, std::string* leaf);

struct Options {
  bool recursive = false;
  std::string rsrc, type = "TEXT", creator = "mdos";
  std::vector<std::string> args;
};

int cmdLs(const std::string& volumeName, const Options& o);
int cmdGet(const std::string& volumeName, const Options& o);
int cmdPut(const std::string& volumeName, const Options& o);
int cmdMkdir(const std::string& volumeName, const Options& o);
int cmdRm(const std::string& volumeName, const Options& o);
int cmdFree();
int cmdFormat(const std::string& image, const Options& o);

}  // namespace kvhfs
