/*
 * Turns colon-separated Macintosh paths into directory entries by walking the mounted volume from
 * its root. Parsing checks and drops a leading volume name and leaves a plain list of parts;
 * resolving then reads one folder for each part and matches names by the disk's own comparison.
 * Commands that create something resolve all but the last part, since the last need not exist yet.
 * A name that is not found is a false result from resolve, while a folder that cannot be read
 * throws.
 */
#include <cstring>
#include <memory>

#include "platform/hfs/macname.h"
#include "tools/kvhfs/tool.h"

namespace kvhfs {

void fail(const std::string& message) { throw Failure{message}; }

std::vector<MacDirEntry> listFolder(uint32_t folder) {
  // One walk of the folder: the kit hands out the entries it loaded.
  if (hfsLoadDirectory(folder) != 0) fail(hfsLastError());
  // Room for the most a folder lists, left unfilled: only what the kit
  // writes is touched.
  std::unique_ptr<MacDirEntry[]> room(new MacDirEntry[HFS_MAX_ENTRIES]);
  int got = hfsReadDirectory(folder, room.get());
  return std::vector<MacDirEntry>(room.get(), room.get() + got);
}

MacPath parseMacPath(const std::string& text, const std::string& volumeName) {
  MacPath p;
  std::vector<std::string> parts;
  size_t pos = 0;
  // Running to pos == size keeps the empty part after a final colon. "Disk:" thus gives two parts
  // and names the volume; with one part it would be a file in the root.
  while (pos <= text.size()) {
    size_t end = text.find(':', pos);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  bool fromRoot = !text.empty() && text[0] == ':';
  if (!fromRoot && parts.size() > 1) {
    // Absolute: the first part names the volume.
    const std::string& vol = parts.front();
    if (hfs::macNameCompare(reinterpret_cast<const uint8_t*>(vol.data()), static_cast<int>(vol.size()),
                            reinterpret_cast<const uint8_t*>(volumeName.data()),
                            static_cast<int>(volumeName.size())) != 0)
      fail("no volume named \"" + vol + "\" is mounted");
    parts.erase(parts.begin());
  }
  // Empty parts are dropped: ":Docs:Letter" and ":Docs::Letter" both give Docs, Letter, and ":" or
  // an empty text gives no parts, the root.
  for (std::string& part : parts)
    if (!part.empty()) p.parts.push_back(part);
  return p;
}

bool sameName(const MacDirEntry& e, const std::string& name) {
  return hfs::macNameCompare(reinterpret_cast<const uint8_t*>(e.name), e.nameLength,
                             reinterpret_cast<const uint8_t*>(name.data()), static_cast<int>(name.size())) == 0;
}

bool resolve(const MacPath& path, MacDirEntry* out) {
  // The root has no entry that was read from a folder, so one is made up with just its kind and
  // id; its other fields stay zero.
  MacDirEntry e{};
  e.kind = MAC_ENTRY_FOLDER;
  e.id = HFS_ROOT_FOLDER;
  for (size_t i = 0; i < path.parts.size(); ++i) {
    // A file in the middle of a path ends the search, and *out is then left untouched.
    if (e.kind != MAC_ENTRY_FOLDER) return false;
    bool found = false;
    for (const MacDirEntry& child : listFolder(e.id)) {
      if (sameName(child, path.parts[i])) {
        e = child;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  // The entry's own folder was the last one read.
  *out = e;
  return true;
}

uint32_t resolveParent(const MacPath& path, std::string* leaf) {
  if (path.parts.empty()) fail("the path names no file or folder");
  // A single part leaves an empty parent path, which resolves to the root.
  MacPath parent{std::vector<std::string>(path.parts.begin(), path.parts.end() - 1)};
  MacDirEntry e;
  if (!resolve(parent, &e) || e.kind != MAC_ENTRY_FOLDER) fail("no such folder");
  *leaf = path.parts.back();
  return e.id;
}

}  // namespace kvhfs
