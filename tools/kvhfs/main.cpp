// kvhfs IMAGE COMMAND ...: lists, copies and changes the files of a
// Macintosh floppy image through the disk kit, the image taken as unit A:.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel/settings.h"
#include "tools/kvhfs/tool.h"

namespace {

const char USAGE[] =
    "usage: kvhfs IMAGE ls [-R] [FOLDER]\n"
    "       kvhfs IMAGE get MACPATH OUT [--rsrc OUT2]\n"
    "       kvhfs IMAGE put FILE MACPATH [--type T --creator C --rsrc FILE2]\n"
    "       kvhfs IMAGE mkdir MACPATH\n"
    "       kvhfs IMAGE rm MACPATH\n"
    "       kvhfs IMAGE format LABEL\n"
    "       kvhfs IMAGE free\n"
    "Macintosh paths use ':' (\":Folder:File\").\n";

// Options may stand anywhere after the command. An argument that is not a known option counts as a
// plain one, even if it starts with a dash.
kvhfs::Options parseOptions(int argc, char** argv, int from) {
  kvhfs::Options o;
  for (int i = from; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) kvhfs::fail("missing value after " + a);
      // Moves the loop's own index on, so the value is not read again as an argument.
      return argv[++i];
    };
    if (a == "-R")
      o.recursive = true;
    else if (a == "--rsrc")
      o.rsrc = value();
    else if (a == "--type")
      o.type = value();
    else if (a == "--creator")
      o.creator = value();
    else
      o.args.push_back(a);
  }
  return o;
}

int run(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::string image = std::filesystem::absolute(argv[1]).lexically_normal().string();
  std::string command = argv[2];
  kvhfs::Options o = parseOptions(argc, argv, 3);
  // Must come before the mount, which opens unit 0.
  if (!kern::settingSetFloppyDevice(0, image)) kvhfs::fail("cannot use " + image);
  // Static so that it outlives this function: main still calls the kit to unmount after run has
  // returned.
  static char entryBuffer[HFS_ENTRY_BUFFER_SIZE];
  hfsSetEntryBuffer(entryBuffer, sizeof entryBuffer);
  // Runs before the mount, because a new or blank image holds no volume to mount.
  if (command == "format") return kvhfs::cmdFormat(image, o);

  char name[32] = {};
  if (hfsMountVolume(0, name) != 0) kvhfs::fail(std::string(argv[1]) + ": " + hfsLastError());
  if (command == "ls") return kvhfs::cmdLs(name, o);
  if (command == "get") return kvhfs::cmdGet(name, o);
  if (command == "put") return kvhfs::cmdPut(name, o);
  if (command == "mkdir") return kvhfs::cmdMkdir(name, o);
  if (command == "rm") return kvhfs::cmdRm(name, o);
  if (command == "free") return kvhfs::cmdFree();
  // An unknown command is noticed only after the mount, so an image that cannot be mounted is
  // reported first, with exit code 1.
  std::fputs(USAGE, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int r = run(argc, argv);
    // Reached after every normal return, including wrong usage and format, where run mounted
    // nothing; the handler below does the same for failures.
    hfsUnmountVolume();
    return r;
  } catch (const kvhfs::Failure& f) {
    hfsUnmountVolume();
    std::fprintf(stderr, "kvhfs: %s\n", f.message.c_str());
    return 1;
  }
}
