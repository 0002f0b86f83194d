// The resource fork: on a PC disk the companion file of the same name in the
// RESOURCE.FRK folder beside the document, in the published Macintosh
// resource-file layout. Its map is read at open; a resource's data is loaded
// when asked for and kept until released. Every offset and length the fork
// gives is checked against the fork file.
#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/common/filepath.h"
#include "platform/bytes/bytes.h"
#include "readers/wordperfect/wpm2r/wpm2r.h"

namespace {

constexpr uint32_t HEADER_SIZE = 16;
constexpr uint32_t MAP_HEAD = 28;
constexpr uint32_t MAP_TYPE_LIST = 24;
constexpr uint32_t MAP_NAME_LIST = 26;
constexpr uint32_t TYPE_ENTRY_SIZE = 8;
constexpr uint32_t REFERENCE_SIZE = 12;
constexpr uint32_t LENGTH_WORD = 4;
constexpr uint32_t DATA_OFFSET_MASK = 0x00FFFFFF;
constexpr uint16_t NO_NAME = 0xFFFF;
// A resource file's offsets are 24-bit: no map part is longer.
constexpr uint32_t MAX_MAP_PART = 1u << 24;

Wpm2ForkMap& fork() { return wpm2Held.fork; }

// Reads count bytes at offset of the fork; false unless all were read.
bool readAt(uint32_t offset, void* out, uint32_t count) {
  if (offset > fork().size || count > fork().size - offset) return false;
  if (fileSeek(fork().file, static_cast<int32_t>(offset), FILE_SEEK_START) != 0) return false;
  int32_t got = count == 0 ? 0 : fileReadLong(fork().file, out, static_cast<int32_t>(count));
  return fileLastError(fork().file) == 0 && got == static_cast<int32_t>(count);
}

bool readMap() {
  Wpm2ForkMap& f = fork();
  uint8_t head[HEADER_SIZE];
  if (!readAt(0, head, HEADER_SIZE)) return false;
  uint32_t mapAt = be32(head + 4);
  uint8_t map[MAP_HEAD];
  if (!readAt(mapAt, map, MAP_HEAD)) return false;
  f.dataArea = be32(map);
  uint32_t typeList = mapAt + be16(map + MAP_TYPE_LIST);
  uint32_t nameList = mapAt + be16(map + MAP_NAME_LIST);
  uint8_t countWord[2];
  if (!readAt(typeList, countWord, 2)) return false;
  // The count is stored less one: 0xFFFF for a fork without resources.
  uint32_t types = (be16(countWord) + 1u) & 0xFFFF;
  std::vector<uint8_t> raw(size_t{TYPE_ENTRY_SIZE} * types);
  if (!readAt(typeList + 2, raw.data(), static_cast<uint32_t>(raw.size()))) return false;
  uint32_t refsAt = typeList + 2 + TYPE_ENTRY_SIZE * types;
  if (nameList < refsAt || nameList - refsAt > MAX_MAP_PART || f.size - nameList > MAX_MAP_PART) return false;
  std::vector<uint8_t> refs(nameList - refsAt);
  if (!readAt(refsAt, refs.data(), static_cast<uint32_t>(refs.size()))) return false;
  f.names.resize(f.size - nameList);
  if (!readAt(nameList, f.names.data(), static_cast<uint32_t>(f.names.size()))) return false;
  uint32_t referenceCount = static_cast<uint32_t>(refs.size() / REFERENCE_SIZE);
  for (uint32_t k = 0; k < types; ++k) {
    const uint8_t* e = raw.data() + size_t{TYPE_ENTRY_SIZE} * k;
    // The list's offset from the type list becomes the index of its first
    // reference; a list that does not lie among the references is left out.
    int64_t offset = int64_t{be16(e + 6)} - 2 - int64_t{TYPE_ENTRY_SIZE} * types;
    int32_t count = be16(e + 4) + 1;
    if (offset < 0 || offset % REFERENCE_SIZE != 0) continue;
    int64_t first = offset / REFERENCE_SIZE;
    if (first + count > referenceCount) continue;
    f.types.push_back({be32(e), static_cast<int32_t>(first), count});
  }
  for (uint32_t i = 0; i < referenceCount; ++i) {
    const uint8_t* r = refs.data() + size_t{REFERENCE_SIZE} * i;
    f.references.push_back({static_cast<int16_t>(be16(r)), be16(r + 2), be32(r + 4) & DATA_OFFSET_MASK});
  }
  f.loaded.assign(referenceCount, {});
  f.isLoaded.assign(referenceCount, false);
  return true;
}

std::string nameOf(const Wpm2Reference& r) {
  const std::vector<uint8_t>& names = fork().names;
  if (r.nameOffset == NO_NAME || r.nameOffset >= names.size()) return {};
  size_t n = std::min<size_t>(names[r.nameOffset], names.size() - r.nameOffset - 1);
  std::string out(1, static_cast<char>(n));
  out.append(names.begin() + r.nameOffset + 1, names.begin() + r.nameOffset + 1 + long(n));
  return out;
}

// Loads reference i: its index, or -1 when it cannot be read. A resource too
// large for memory is remembered for streaming.
int32_t load(int32_t i) {
  Wpm2ForkMap& f = fork();
  if (f.isLoaded[size_t(i)]) return i;
  uint64_t at = uint64_t{f.dataArea} + f.references[size_t(i)].dataOffset;
  uint8_t raw[LENGTH_WORD];
  if (at > UINT32_MAX || !readAt(static_cast<uint32_t>(at), raw, LENGTH_WORD)) return -1;
  uint32_t length = std::min<uint32_t>(be32(raw), f.size - static_cast<uint32_t>(at) - LENGTH_WORD);
  if (length > WPM2_MAX_LOADED) {
    f.streamLeft = length;
    f.streamAt = static_cast<uint32_t>(at) + LENGTH_WORD;
    f.lastResult = ERR_NO_MEMORY;
    return -1;
  }
  std::vector<uint8_t> data(length);
  if (!readAt(static_cast<uint32_t>(at) + LENGTH_WORD, data.data(), length)) return -1;
  f.loaded[size_t(i)] = std::move(data);
  f.isLoaded[size_t(i)] = true;
  return i;
}

// A load forgets what an earlier one left to stream.
void startLoad() {
  fork().lastResult = 0;
  fork().streamLeft = 0;
}

template <class Match>
int32_t loadFirst(OSType type, Match matches) {
  startLoad();
  for (const Wpm2TypeEntry& t : fork().types) {
    if (t.type != type) continue;
    for (int32_t i = t.first; i < t.first + t.count; ++i) {
      if (!matches(fork().references[size_t(i)])) continue;
      int32_t got = load(i);
      if (got >= 0) return got;
      if (fork().lastResult != ERR_NO_MEMORY) return -1;
    }
  }
  return -1;
}

}  // namespace

ResultCode wpm2OpenFork(SizedHandle document, int16_t mode) {
  wpm2CloseFork();
  char path[FILE_PATH_SIZE] = {};
  {
    MemLock lock(document);
    const FileObject* fo = lock.as<FileObject>();
    if (fo == nullptr) return ERR_NO_MEMORY;
    std::memcpy(path, fo->path, FILE_PATH_SIZE - 1);
  }
  // The companion's path: the document's folder, RESOURCE.FRK, its name. A
  // path too long for a file object makes none; the folder is found whatever
  // the case of its name, as every path component is.
  char dir[FILE_PATH_SIZE];
  int16_t dirLength = pathDirPart(dir, path);
  std::string companion = std::string(dir) + WPM2_FORK_FOLDER + (path + dirLength);
  Wpm2ForkMap& f = fork();
  f.file = fileFromPath(companion.c_str());
  ResultCode r = ERR_NO_MEMORY;
  if (f.file != 0) {
    r = fileOpen(f.file, mode);
    if (r == 0) {
      int32_t size = fileSize(f.file);
      f.size = size < 0 ? 0 : static_cast<uint32_t>(size);
      r = size < 0 ? ERR_IO : wpm2ReadForkMap();
    }
  }
  if (r != 0) wpm2CloseFork();
  f.lastResult = r;
  return r;
}

ResultCode wpm2ReadForkMap() {
  if (readMap()) return 0;
  Wpm2ForkMap& f = fork();
  f.types.clear();
  f.references.clear();
  f.names.clear();
  return ERR_OLE_INIT;
}

void wpm2CloseFork() {
  Wpm2ForkMap& f = fork();
  if (f.file != 0) {
    fileClose(f.file);
    memFree(f.file);
  }
  f = Wpm2ForkMap{};
}

int16_t wpm2CountResources(OSType type) {
  int32_t n = 0;
  for (const Wpm2TypeEntry& t : fork().types)
    if (t.type == type) n += t.count;
  return static_cast<int16_t>(std::min<int32_t>(n, INT16_MAX));
}

int32_t wpm2LoadResourceById(OSType type, int16_t id) {
  return loadFirst(type, [id](const Wpm2Reference& r) { return r.id == id; });
}

int32_t wpm2LoadResourceByName(OSType type, const std::string& name) {
  return loadFirst(type, [&name](const Wpm2Reference& r) { return nameOf(r) == name; });
}

int32_t wpm2LoadResourceByIndex(OSType type, int index) {
  startLoad();
  for (const Wpm2TypeEntry& t : fork().types) {
    if (t.type != type) continue;
    if (index >= 1 && index <= t.count) return load(t.first + index - 1);
    return -1;
  }
  return -1;
}

const std::vector<uint8_t>& wpm2ResourceData(int32_t resource) { return fork().loaded[size_t(resource)]; }

void wpm2ReleaseResource(int32_t resource) {
  Wpm2ForkMap& f = fork();
  if (resource < 0 || size_t(resource) >= f.loaded.size()) return;
  f.loaded[size_t(resource)] = {};
  f.isLoaded[size_t(resource)] = false;
}

void wpm2ResourceInfo(int32_t resource, int16_t* id, OSType* type, std::string* name) {
  const Wpm2Reference& r = fork().references[size_t(resource)];
  *id = r.id;
  *name = nameOf(r);
  *type = 0;
  for (const Wpm2TypeEntry& t : fork().types)
    if (resource >= t.first && resource < t.first + t.count) *type = t.type;
}

ResultCode wpm2LastResourceError() { return fork().lastResult; }

int32_t wpm2ReadForkStream(void* buffer, int32_t count) {
  Wpm2ForkMap& f = fork();
  if (f.streamLeft == 0) return ERR_EOF;
  uint32_t n = std::min<uint32_t>(f.streamLeft, static_cast<uint32_t>(std::max<int32_t>(count, 0)));
  if (!readAt(f.streamAt, buffer, n)) {
    f.streamLeft = 0;
    return ERR_EOF;
  }
  f.streamAt += n;
  f.streamLeft -= n;
  return static_cast<int32_t>(n);
}
