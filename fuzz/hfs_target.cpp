// The HFS disk kit on a hostile floppy: the input is the start of a disk
// image (the rest reads as zeros). The target mounts it, lists every folder,
// reads both forks of every file, then changes the volume as a copy onto
// the disk would: a new folder, a new file, a file deleted.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include "fuzz/harness.h"
#include "platform/hfs/hfs.h"
#include "platform/hfs/layout.h"
#include "platform/kernel/settings.h"

namespace {

const char TARGET[] = "hfs";

// Every block a 1.44 MB disk can hold, and then some: a fork that claims
// more is still read only this far.
constexpr uint32_t MAX_FORK_BLOCKS = 2 * hfs::FLOPPY_SECTORS;
constexpr int MAX_DEPTH = 64;

std::vector<MacDirEntry> list(uint32_t folder) {
  int n = hfsFolderEntryCount(folder);
  if (n <= 0) return {};
  if (n > static_cast<int>(HFS_MAX_ENTRIES)) kvfuzz::finding(TARGET, "entry count past the buffer");
  std::vector<MacDirEntry> entries(static_cast<size_t>(n));
  int got = hfsReadDirectory(folder, entries.data());
  if (got < 0 || got > n) kvfuzz::finding(TARGET, "hfsReadDirectory wrote more than counted");
  entries.resize(static_cast<size_t>(got));
  return entries;
}

void readFork(uint32_t fileId, bool rsrc) {
  uint32_t blocks = 0;
  if ((rsrc ? hfsOpenResourceFork(fileId, &blocks) : hfsOpenDataFork(fileId, &blocks)) != 0) return;
  uint8_t block[512];
  for (uint32_t b = 0; b <= blocks && b < MAX_FORK_BLOCKS; ++b) {
    uint32_t count = 0;
    if ((rsrc ? hfsReadResourceBlock(block, &count) : hfsReadDataBlock(block, &count)) != 0) break;
    if (count > sizeof block) kvfuzz::finding(TARGET, "a block read of more than 512 bytes");
  }
}

void walk(uint32_t folder, int depth, std::set<uint32_t>* seen) {
  if (depth > MAX_DEPTH || !seen->insert(folder).second) return;
  hfsLoadDirectory(folder);
  std::vector<MacDirEntry> entries = list(folder);
  for (const MacDirEntry& e : entries) {
    if (e.kind != MAC_ENTRY_FILE) continue;
    readFork(e.id, false);
    readFork(e.id, true);
  }
  for (const MacDirEntry& e : entries)
    if (e.kind == MAC_ENTRY_FOLDER) walk(e.id, depth + 1, seen);
}

void change() {
  hfsLargestFree();
  uint32_t id = 0;
  hfsCreateFolder(HFS_ROOT_FOLDER, &id, "Fuzz Folder");
  hfsLoadDirectory(HFS_ROOT_FOLDER);
  uint8_t block[512] = {'K', 'v'};
  if (hfsCreateFile("Fuzz File", "TEXTttxt", HFS_ROOT_FOLDER, 700, 100, &id) == 0) {
    hfsWriteDataBlock(block);
    hfsWriteDataBlock(block);
    hfsWriteResourceBlock(block);
  }
  std::vector<MacDirEntry> root = list(HFS_ROOT_FOLDER);
  for (const MacDirEntry& e : root)
    if (e.kind == MAC_ENTRY_FILE) {
      hfsDeleteFile(e.id);
      break;
    }
}

char g_entryBuffer[HFS_ENTRY_BUFFER_SIZE];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvfuzz::init();
  hfsSetEntryBuffer(g_entryBuffer, sizeof g_entryBuffer);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::InputFile image = kvfuzz::writeInput("disk.img", data, size, hfs::FLOPPY_BYTES);
  if (!kern::settingSetFloppyDevice(0, image.host)) kvfuzz::finding(TARGET, "cannot map the image");
  hfsProbeDrive(0);
  char name[32] = {};
  if (hfsMountVolume(0, name) == 0) {
    std::set<uint32_t> seen;
    walk(HFS_ROOT_FOLDER, 0, &seen);
    change();
  }
  hfsUnmountVolume();
  kern::settingSetFloppyDevice(0, "");
  std::error_code ec;
  if (std::filesystem::file_size(image.host, ec) != std::max<size_t>(size, hfs::FLOPPY_BYTES))
    kvfuzz::finding(TARGET, "the kit changed the image's size");
  kvfuzz::checkClean(TARGET);
  return 0;
}
