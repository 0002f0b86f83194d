// The kit's calls: mounting, folder listings, fork reading, and the changes
// (files, folders, deletions), each of which reaches the disk whole or not
// at all.
#include "platform/hfs/kit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/hfs/catalog.h"
#include "platform/hfs/fork.h"
#include "platform/hfs/hfs.h"
#include "platform/hfs/layout.h"
#include "platform/hfs/macname.h"

namespace hfs {

Kit& kit() {
  static Kit k;
  return k;
}

int kitFail(int result, const std::string& why) {
  kit().error = why;
  return result;
}

namespace {

// Forks move between the disk and the kit in runs of this many bytes.
constexpr uint32_t WRITE_RUN = 64 * 1024;
constexpr uint64_t READ_RUN = uint64_t{256} * 1024;

uint8_t* entrySlots() {
  Kit& k = kit();
  if (!k.entries) {
    k.ownEntries.assign(HFS_ENTRY_BUFFER_SIZE, 0);
    k.entries = k.ownEntries.data();
  }
  return k.entries;
}

MacDirEntry* slot(int i) { return reinterpret_cast<MacDirEntry*>(entrySlots() + size_t{HFS_ENTRY_SLOT} * i); }

void fillEntry(const CatEntry& e, MacDirEntry* out) {
  std::memset(out, 0, sizeof *out);
  out->modTime = e.mdDate;
  out->kind = e.kind == CAT_FOLDER ? MAC_ENTRY_FOLDER : MAC_ENTRY_FILE;
  out->id = e.id;
  out->parentId = e.parent;
  out->nameLength = e.nameLen;
  std::memcpy(out->name, e.name, e.nameLen);
  if (e.kind == CAT_FILE) {
    out->dataLength = e.dataLen;
    out->rsrcLength = e.rsrcLen;
    out->hasRsrc = e.rsrcLen != 0 ? 1 : 0;
    std::memcpy(out->type, e.type, 4);
    std::memcpy(out->creator, e.creator, 4);
  }
}

// Sends a new fork's bytes to the disk up to upTo bytes (at least to pos),
// each extent's part where that extent lies: what was written of it, and
// zeros where nothing was. False (and the volume unmounted: the disk no
// longer says what the kit holds) when the disk cannot be written.
bool sendRun(ForkWriter& w, uint32_t upTo) {
  Kit& k = kit();
  if (upTo <= w.sent) return true;
  w.pending.resize(upTo - w.sent, 0);
  uint64_t bs = k.vol.blockSize(), from = 0;
  for (const Extent& e : w.runs) {
    uint64_t to = from + e.count * bs;
    uint64_t a = std::max<uint64_t>(from, w.sent), b = std::min<uint64_t>(to, upTo);
    if (a < b) {
      uint64_t disk = k.vol.blockOffset(e.start) + (a - from);
      if (!k.dev.write(disk, w.pending.data() + (a - w.sent), b - a)) {
        k.mounted = false;
        return false;
      }
      k.vol.image().release(disk, b - a);
    }
    from = to;
  }
  w.sent = upTo;
  w.pending.clear();
  return true;
}

uint32_t runBytes(const ForkWriter& w) { return extentBlocks(w.runs) * kit().vol.blockSize(); }

// Before a fork is read from the disk: the new file's forks there as far as
// they were written, zeros after, while their writers go on from where they
// are.
void sendWriters() {
  for (ForkWriter* w : {&kit().dataWriter, &kit().rsrcWriter}) {
    if (!w->open || !kit().mounted) continue;
    uint32_t pos = w->pos;
    if (sendRun(*w, runBytes(*w))) w->sent = pos;
  }
}

// Ends the new file's writing: a file whose forks are not all written never
// reaches the catalog on the disk, and the volume copy is the disk's again.
void finishWriters() {
  Kit& k = kit();
  k.dataWriter = ForkWriter{};
  k.rsrcWriter = ForkWriter{};
  if (!k.createPending) return;
  k.createPending = false;
  k.fileKnown = false;
  k.loadedFolder = 0;
  k.loadedCount = 0;
  if (k.mounted) k.vol.reload();
}

bool forkWritten(const ForkWriter& w) { return w.pos >= w.length; }

void forgetOpenForks() {
  finishWriters();
  kit().reader = ForkReader{};
}

std::unique_ptr<BTree> catalog() {
  Kit& k = kit();
  std::unique_ptr<BTree> cat = openTree(k.vol, TreeKind::CATALOG);
  if (!cat) kitFail(HFS_ERR_FAILED, "damaged volume: " + k.vol.error());
  return cat;
}

int loadFolder(uint32_t folder) {
  Kit& k = kit();
  k.loadedFolder = 0;
  k.loadedCount = 0;
  if (!k.mounted) return kitFail(HFS_ERR_FAILED, "no volume is mounted");
  std::unique_ptr<BTree> cat = catalog();
  if (!cat) return HFS_ERR_FAILED;
  uint32_t parent;
  uint8_t name[MAC_NAME_MAX];
  int nameLen;
  bool found;
  if (!catalogFolderThread(*cat, folder, &parent, name, &nameLen, &found))
    return kitFail(HFS_ERR_FAILED, "damaged volume: " + k.vol.error());
  if (!found) return kitFail(HFS_ERR_FAILED, "no such folder");
  int count = 0;
  bool ok = catalogListFolder(*cat, folder, [&](const CatEntry& e) {
    if (count >= static_cast<int>(HFS_MAX_ENTRIES)) return false;
    fillEntry(e, slot(count++));
    return true;
  });
  if (!ok) return kitFail(HFS_ERR_FAILED, "damaged volume: " + k.vol.error());
  k.loadedFolder = folder;
  k.loadedCount = count;
  return 0;
}

// The catalog entry of a file of the loaded folder.
int loadedFile(BTree& cat, uint32_t fileId, CatEntry* out) {
  Kit& k = kit();
  for (int i = 0; i < k.loadedCount; ++i) {
    const MacDirEntry* e = slot(i);
    if (e->id != fileId || e->kind != MAC_ENTRY_FILE) continue;
    bool found;
    if (!catalogFindName(cat, e->parentId, reinterpret_cast<const uint8_t*>(e->name), e->nameLength, out, &found))
      return kitFail(HFS_ERR_FAILED, "damaged volume: " + k.vol.error());
    if (!found || out->kind != CAT_FILE || out->id != fileId)
      return kitFail(HFS_ERR_FAILED, "the file is no longer on the disk");
    return 0;
  }
  return kitFail(HFS_ERR_FAILED, "no such file in the folder last read");
}

// Writes the sectors that changed, the master directory blocks last.
bool flush() {
  Kit& k = kit();
  return k.vol.image().writeChanges({MDB_SECTOR, k.vol.altMdbSector()});
}

// The change in the volume copy to the disk, the master directory blocks
// last.
int commit() {
  Kit& k = kit();
  k.createPending = false;
  Mdb& m = k.vol.mdb();
  m.lsMod = macTimeNow();
  ++m.wrCnt;
  k.vol.storeMdb();
  if (flush()) return 0;
  k.mounted = false;
  return kitFail(HFS_ERR_IO, "the disk could not be written");
}

constexpr char BUSY[] = "the disk is in use by another program";

// Runs a change on the volume copy; the disk gets it only when it succeeds:
// at once, or, for a new file, once its forks are on the disk (commit).
template <typename Change>
int transact(Change change, bool untilForksWritten = false) {
  Kit& k = kit();
  if (!k.mounted) return kitFail(HFS_ERR_FAILED, "no volume is mounted");
  if (k.dev.sharedOnly()) return kitFail(HFS_ERR_BUSY, BUSY);
  if (k.dev.readOnly() || k.vol.locked()) return kitFail(HFS_ERR_PROTECTED, "the disk is write-protected");
  forgetOpenForks();
  k.fileKnown = false;
  if (!k.mounted) return kitFail(HFS_ERR_IO, "the disk could not be written");
  k.error.clear();
  k.vol.clearError();
  int r = change();
  if (r == 0) {
    if (!untilForksWritten) return commit();
    k.createPending = true;
    return 0;
  }
  std::string why = k.vol.error();
  k.vol.reload();
  if (k.error.empty()) k.error = why.empty() ? "the change failed" : why;
  return r;
}

int openFork(uint32_t fileId, bool rsrc, uint32_t* blocks) {
  Kit& k = kit();
  if (blocks) *blocks = 0;
  sendWriters();
  k.reader = ForkReader{};
  if (!k.mounted) return kitFail(HFS_ERR_FAILED, "no volume is mounted");
  // The other fork of the file opened last needs no second search.
  if (!k.fileKnown || k.file.id != fileId) {
    k.fileKnown = false;
    std::unique_ptr<BTree> cat = catalog();
    if (!cat) return HFS_ERR_FAILED;
    int r = loadedFile(*cat, fileId, &k.file);
    if (r != 0) return r;
    k.fileKnown = true;
  }
  const CatEntry& e = k.file;
  ForkReader f;
  f.rsrc = rsrc;
  f.length = rsrc ? e.rsrcLen : e.dataLen;
  if (!forkExtents(k.vol, e.id, rsrc ? FORK_RSRC : FORK_DATA, rsrc ? e.rsrcExt : e.dataExt, f.length, &f.extents))
    return kitFail(HFS_ERR_FAILED, "damaged volume: " + k.vol.error());
  f.open = true;
  k.reader = std::move(f);
  if (blocks) *blocks = (k.reader.length + HFS_BLOCK_BYTES - 1) / HFS_BLOCK_BYTES;
  return 0;
}

int readBlock(bool rsrc, void* block, uint32_t* count) {
  Kit& k = kit();
  if (count) *count = 0;
  ForkReader& f = k.reader;
  if (!block || !f.open || f.rsrc != rsrc) return kitFail(HFS_ERR_FAILED, "no fork is open");
  if (f.pos >= f.length) return kitFail(HFS_ERR_END, "the fork has no more blocks");
  uint32_t n = std::min(f.length - f.pos, HFS_BLOCK_BYTES);
  uint32_t bs = k.vol.blockSize();
  uint32_t index = f.pos / bs, seen = 0;
  for (const Extent& e : f.extents) {
    if (index < seen + e.count) {
      uint64_t off = k.vol.blockOffset(e.start + (index - seen)) + f.pos % bs;
      if (off < f.runOffset || off + n > f.runOffset + f.run.size()) {
        // The next run: the rest of the extent, up to a buffer's length.
        uint64_t extentEnd = k.vol.blockOffset(e.start) + uint64_t{e.count} * bs;
        f.run.resize(static_cast<size_t>(std::min<uint64_t>(extentEnd - off, READ_RUN)));
        f.runOffset = off;
        if (f.run.size() < n || !k.dev.read(off, f.run.data(), f.run.size())) {
          f.run.clear();
          return kitFail(HFS_ERR_IO, UNREADABLE);
        }
      }
      std::memset(block, 0, HFS_BLOCK_BYTES);
      std::memcpy(block, f.run.data() + (off - f.runOffset), n);
      f.pos += n;
      if (count) *count = n;
      return 0;
    }
    seen += e.count;
  }
  return kitFail(HFS_ERR_FAILED, "the fork's extents end early");
}

int writeBlock(ForkWriter& w, const void* block) {
  Kit& k = kit();
  if (!block || !w.open || !k.mounted) return kitFail(HFS_ERR_FAILED, "no new file is open");
  if (w.pos >= w.length) return kitFail(HFS_ERR_END, "the fork is already full");
  uint32_t n = std::min(w.length - w.pos, HFS_BLOCK_BYTES);
  const auto* bytes = static_cast<const uint8_t*>(block);
  w.pending.insert(w.pending.end(), bytes, bytes + n);
  w.pos += n;
  // A run goes out once it is long, and the last one with the fork's end,
  // which is then made to stay on the disk.
  bool last = w.pos >= w.length;
  uint32_t upTo = last ? runBytes(w) : w.pos - w.sent >= WRITE_RUN ? w.pos : w.sent;
  if (!sendRun(w, upTo) || (last && !k.dev.sync())) return kitFail(HFS_ERR_IO, "the disk could not be written");
  // Both forks on the disk: now the catalog may name them.
  if (last && k.createPending && forkWritten(k.dataWriter) && forkWritten(k.rsrcWriter)) return commit();
  return 0;
}

}  // namespace
}  // namespace hfs

using namespace hfs;

int hfsSetEntryBuffer(void* buffer, uint32_t size) {
  Kit& k = kit();
  if (!buffer || size < HFS_ENTRY_BUFFER_SIZE) return kitFail(HFS_ERR_FAILED, "entry buffer too small");
  k.entries = static_cast<uint8_t*>(buffer);
  k.ownEntries.clear();
  k.loadedFolder = 0;
  k.loadedCount = 0;
  return 0;
}

const char* hfsLastError() { return kit().error.c_str(); }

namespace {

// The mounted volume forgotten; the unit stays open for a mount again.
void forgetVolume() {
  Kit& k = kit();
  forgetOpenForks();
  k.fileKnown = false;
  k.vol.image().clear();
  k.mounted = false;
  k.loadedFolder = 0;
  k.loadedCount = 0;
}

}  // namespace

int hfsMountVolume(int unit, char* name) {
  Kit& k = kit();
  forgetVolume();
  k.error.clear();
  switch (k.dev.open(unit, true)) {
    case UnitOpen::OK: break;
    case UnitOpen::BUSY: return kitFail(HFS_ERR_BUSY, BUSY);
    case UnitOpen::NO_UNIT: return kitFail(HFS_ERR_FAILED, "no such floppy unit");
    case UnitOpen::NO_DISK: return kitFail(HFS_ERR_FAILED, "there is no disk in the drive");
    case UnitOpen::FAILED: return kitFail(HFS_ERR_IO, "the disk cannot be opened");
  }
  if (k.dev.size() != FLOPPY_BYTES) {
    k.dev.close();
    return kitFail(HFS_ERR_FAILED, "not a 1.44 MB disk");
  }
  if (!k.vol.mount(k.dev) || !openTree(k.vol, TreeKind::CATALOG) || !openTree(k.vol, TreeKind::EXTENTS)) {
    k.vol.image().clear();
    k.dev.close();
    if (k.vol.unreadable()) return kitFail(HFS_ERR_IO, UNREADABLE);
    return kitFail(HFS_ERR_FAILED, "not a usable HFS volume: " + k.vol.error());
  }
  k.mounted = true;
  if (name) {
    const Mdb& m = k.vol.mdb();
    std::memcpy(name, m.vn, m.vnLen);
    name[m.vnLen] = '\0';
  }
  return 0;
}

void hfsUnmountVolume() {
  forgetVolume();
  kit().dev.close();
}

int hfsLoadDirectory(uint32_t folderId) { return loadFolder(folderId); }

int hfsFolderEntryCount(uint32_t folderId) { return loadFolder(folderId) == 0 ? kit().loadedCount : 0; }

int hfsReadDirectory(uint32_t folderId, MacDirEntry* entries) {
  Kit& k = kit();
  if (!entries) return 0;
  if (k.loadedFolder != folderId && loadFolder(folderId) != 0) return 0;
  for (int i = 0; i < k.loadedCount; ++i) std::memcpy(&entries[i], slot(i), sizeof(MacDirEntry));
  return k.loadedCount;
}

uint32_t hfsLargestFree() {
  Kit& k = kit();
  if (!k.mounted) return 0;
  uint64_t bytes = uint64_t{k.vol.roomInThreeRuns()} * k.vol.blockSize();
  if (bytes > UINT32_MAX) bytes = UINT32_MAX;
  return static_cast<uint32_t>(bytes) / HFS_FREE_UNIT * HFS_FREE_UNIT;
}

namespace {

// The catalog entry of a file: from the folder last read, else from a walk
// of the whole catalog.
int findFile(BTree& cat, uint32_t fileId, CatEntry* out) {
  Kit& k = kit();
  for (int i = 0; i < k.loadedCount; ++i)
    if (slot(i)->id == fileId && slot(i)->kind == MAC_ENTRY_FILE) return loadedFile(cat, fileId, out);
  bool found = false;
  bool ok = cat.walkLeaves([&](const Bytes& rec) {
    bool isEntry;
    CatEntry c;
    if (!parseCatalogEntry(k.vol, rec, &c, &isEntry)) return false;
    if (isEntry && c.kind == CAT_FILE && c.id == fileId) {
      *out = c;
      found = true;
      return false;
    }
    return true;
  });
  if (!ok || !k.vol.error().empty()) return HFS_ERR_FAILED;
  return found ? 0 : kitFail(HFS_ERR_FAILED, "no such file");
}

}  // namespace

int hfsDeleteFile(uint32_t fileId) {
  return transact([&] {
    std::unique_ptr<BTree> cat = catalog();
    if (!cat) return int{HFS_ERR_FAILED};
    CatEntry e;
    int r = findFile(*cat, fileId, &e);
    if (r != 0) return r;
    return catalogDeleteFile(*cat, e, macTimeNow());
  });
}

int hfsRenameFile(uint32_t fileId, const char* newName, uint32_t replacedId) {
  if (!macNameValid(newName, MAC_NAME_MAX)) return kitFail(HFS_ERR_FAILED, "illegal file name");
  if (replacedId == fileId) return kitFail(HFS_ERR_FAILED, "a file cannot replace itself");
  kit().error.clear();
  return transact([&] {
    std::unique_ptr<BTree> cat = catalog();
    if (!cat) return int{HFS_ERR_FAILED};
    CatEntry e;
    int r = findFile(*cat, fileId, &e);
    if (r != 0) return r;
    const auto* name = reinterpret_cast<const uint8_t*>(newName);
    int nameLen = static_cast<int>(std::strlen(newName));
    uint32_t now = macTimeNow();
    if (replacedId != 0) {
      CatEntry old;
      r = findFile(*cat, replacedId, &old);
      if (r != 0) return r;
      if (old.parent != e.parent || macNameCompare(old.name, old.nameLen, name, nameLen) != 0)
        return kitFail(HFS_ERR_FAILED, "the replaced file does not hold the name");
      r = catalogDeleteFile(*cat, old, now);
      if (r != 0) return r;
    }
    return catalogRenameFile(*cat, e, name, nameLen, now);
  });
}

int hfsCreateFolder(uint32_t parentId, uint32_t* newId, const char* name) {
  if (!macNameValid(name, MAC_NAME_MAX)) return kitFail(HFS_ERR_FAILED, "illegal folder name");
  kit().error.clear();
  uint32_t id = 0;
  int r = transact([&] {
    std::unique_ptr<BTree> cat = catalog();
    if (!cat) return int{HFS_ERR_FAILED};
    return catalogCreateFolder(*cat, parentId, reinterpret_cast<const uint8_t*>(name),
                               static_cast<int>(std::strlen(name)), macTimeNow(), &id);
  });
  if (r == 0 && newId) *newId = id;
  return r;
}

int hfsOpenDataFork(uint32_t fileId, uint32_t* blocks) { return openFork(fileId, false, blocks); }
int hfsOpenResourceFork(uint32_t fileId, uint32_t* blocks) { return openFork(fileId, true, blocks); }
int hfsReadDataBlock(void* block512, uint32_t* count) { return readBlock(false, block512, count); }
int hfsReadResourceBlock(void* block512, uint32_t* count) { return readBlock(true, block512, count); }

namespace {

// A new file, in place of the file replacedId when it is not 0; its forks'
// writers wait for their blocks.
int createFile(const char* name, const char* typeCreator, uint32_t parentId, uint32_t dataSize, uint32_t rsrcSize,
               uint32_t replacedId, uint32_t* newId) {
  if (!typeCreator) return kitFail(HFS_ERR_FAILED, "no type and creator");
  kit().error.clear();
  ExtentRecord data{}, rsrc{};
  uint32_t id = 0;
  bool empty = dataSize == 0 && rsrcSize == 0;
  int r = transact(
      [&] {
        Volume& v = kit().vol;
        uint32_t bs = v.blockSize();
        uint64_t room = uint64_t{v.roomInThreeRuns()} * bs;
        if (room < uint64_t{dataSize} + rsrcSize + HFS_FREE_UNIT)
          return kitFail(HFS_ERR_NO_ROOM, "not enough room on the disk for the file");
        uint32_t nd = static_cast<uint32_t>((uint64_t{dataSize} + bs - 1) / bs);
        uint32_t nr = static_cast<uint32_t>((uint64_t{rsrcSize} + bs - 1) / bs);
        uint32_t start = 0;
        // Both forks in one run where one holds them, else each fork in up
        // to three runs of its own.
        if (nd + nr > 0 && v.findFreeRun(nd + nr, &start)) {
          v.markBlocks(start, nd + nr, true);
          if (nd) data[0] = Extent{static_cast<uint16_t>(start), static_cast<uint16_t>(nd)};
          if (nr) rsrc[0] = Extent{static_cast<uint16_t>(start + nd), static_cast<uint16_t>(nr)};
        } else if (nd + nr > 0 && (!v.takeRuns(nd, &data) || !v.takeRuns(nr, &rsrc))) {
          return kitFail(HFS_ERR_NO_ROOM, "not enough room on the disk for the file");
        }
        for (const ExtentRecord* fork : {&data, &rsrc})
          for (const Extent& e : *fork) {
            if (e.count == 0) continue;
            // The forks' writer sends these blocks, written or zero.
            v.holdBlocks(e.start, e.count);
            uint32_t end = uint32_t{e.start} + e.count;
            v.mdb().allocPtr = static_cast<uint16_t>(end < v.blockCount() ? end : 0);
          }
        std::unique_ptr<BTree> cat = catalog();
        if (!cat) return int{HFS_ERR_FAILED};
        NewFile f{};
        f.name = reinterpret_cast<const uint8_t*>(name);
        f.nameLen = static_cast<int>(std::strlen(name));
        f.parent = parentId;
        CatEntry old;
        if (replacedId != 0) {
          // The new blocks are taken before the old file's are let go: the
          // old file stays whole on the disk until the change lands.
          int found = findFile(*cat, replacedId, &old);
          if (found != 0) return found;
          if (old.parent != parentId || macNameCompare(old.name, old.nameLen, f.name, f.nameLen) != 0)
            return kitFail(HFS_ERR_FAILED, "the replaced file does not hold the name");
          found = catalogDeleteFile(*cat, old, macTimeNow());
          if (found != 0) return found;
        }
        std::memcpy(f.type, typeCreator, 4);
        std::memcpy(f.creator, typeCreator + 4, 4);
        f.dataLen = dataSize;
        f.rsrcLen = rsrcSize;
        f.data = data;
        f.rsrc = rsrc;
        f.blockSize = bs;
        return catalogCreateFile(*cat, f, macTimeNow(), &id);
      },
      !empty);
  if (r != 0) return r;
  Kit& k = kit();
  k.dataWriter = ForkWriter{true, data, dataSize, 0, 0, {}};
  k.rsrcWriter = ForkWriter{true, rsrc, rsrcSize, 0, 0, {}};
  if (newId) *newId = id;
  return 0;
}

}  // namespace

int hfsCreateFile(const char* name, const char* typeCreator, uint32_t parentId, uint32_t dataSize, uint32_t rsrcSize,
                  uint32_t* newId) {
  if (!macNameValid(name, MAC_NAME_MAX)) return kitFail(HFS_ERR_FAILED, "illegal file name");
  return createFile(name, typeCreator, parentId, dataSize, rsrcSize, 0, newId);
}

int hfsReplaceFile(uint32_t replacedId, const char* name, const char* typeCreator, uint32_t parentId, uint32_t dataSize,
                   uint32_t rsrcSize, uint32_t* newId) {
  if (!macNameValid(name, MAC_NAME_MAX)) return kitFail(HFS_ERR_FAILED, "illegal file name");
  if (replacedId == 0) return kitFail(HFS_ERR_FAILED, "no file to replace");
  return createFile(name, typeCreator, parentId, dataSize, rsrcSize, replacedId, newId);
}

int hfsWriteDataBlock(const void* block512) { return writeBlock(kit().dataWriter, block512); }
int hfsWriteResourceBlock(const void* block512) { return writeBlock(kit().rsrcWriter, block512); }
