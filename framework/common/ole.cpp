/*
 * Gives callers compound files through handles and slot numbers instead of object pointers. Calls
 * that use an open storage wrap its handle in a Block, which checks the size, locks the payload
 * and unlocks it on return; most statuses are then kept in lastStatus, from which oleLastError
 * takes a code. A slot is filled by stream and emptied by oleCloseStream, with openStreams kept in
 * step, and oleReleaseRoot refuses to let the storage go while that count is nonzero. The usual
 * order is oleStartup, oleNewStorage, open or create the root, work on streams, close them,
 * oleCloseStorage, oleShutdown.
 */
#include "framework/common/ole.h"

#include <cstring>

#include "framework/common/fileobj.h"
#include "platform/bytes/bytes.h"
#include "platform/storage/cfbformat.h"
#include "platform/storage/storage.h"

namespace {

using kvstg::Status;

using kvstg::cfb::SIGNATURE;
constexpr int32_t MIN_COMPOUND_SIZE = 256;
constexpr uint32_t STATUS_CODE_MASK = 0xFFFF;
// A release refused for open streams, as a 32-bit status.
constexpr uint32_t BUSY_STATUS = static_cast<uint32_t>(static_cast<int32_t>(ERR_BUSY));

// A failure's code is the status's low word.
int16_t codeOf(Status s) { return kvstg::failed(s) ? static_cast<int16_t>(s & STATUS_CODE_MASK) : int16_t{0}; }

// A StorageBlock's payload for one scope; empty for a handle that is no
// StorageBlock (its size does not match its slot count).
class Block {
  // The slots follow the block, a stream pointer each.
  static constexpr size_t SLOT_SIZE = sizeof(kvstg::Stream*);
  // With 8-byte pointers the fixed part takes 18 bytes, so slot 0 starts at 18 and slot 2 at 18 +
  // 2 * 8 = 34. Those offsets are not multiples of 8, which is why slots are copied with memcpy
  // rather than read through a pointer to them.
  static size_t slotOffset(int16_t i) { return sizeof(StorageBlock) + static_cast<size_t>(i) * SLOT_SIZE; }

 public:
  explicit Block(SizedHandle h) : h_(h) {
    if (h == 0 || memSize(h) < sizeof(StorageBlock)) return;
    auto* p = static_cast<uint8_t*>(memLock(h));
    if (!p) return;
    auto* b = reinterpret_cast<StorageBlock*>(p);
    // The first size test makes slotCount readable; this one ties it to the real size, so an index
    // below slotCount stays inside the payload. With 8-byte pointers a block of 8 slots must be 18
    // + 8 * 8 = 82 bytes. On a mismatch p_ stays null, so the destructor does not unlock a second
    // time.
    if (memSize(h) != sizeof(StorageBlock) + b->slotCount * SLOT_SIZE) {
      memUnlock(h);
      return;
    }
    p_ = p;
  }
  ~Block() {
    if (p_) memUnlock(h_);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  explicit operator bool() const { return p_ != nullptr; }
  StorageBlock* operator->() const { return reinterpret_cast<StorageBlock*>(p_); }

  bool isSlot(int16_t i) const { return i >= 0 && i < (*this)->slotCount; }
  kvstg::Stream* slot(int16_t i) const {
    kvstg::Stream* s;
    std::memcpy(&s, p_ + slotOffset(i), SLOT_SIZE);
    return s;
  }
  void setSlot(int16_t i, kvstg::Stream* s) { std::memcpy(p_ + slotOffset(i), &s, SLOT_SIZE); }
  // The stream in a slot, null for an empty slot or an index outside.
  kvstg::Stream* stream(int16_t i) const { return isSlot(i) ? slot(i) : nullptr; }

  // The mask keeps the top bit and the whole low word, so oleLastError later finds the same code
  // that is returned here.
  int16_t record(Status s) {
    (*this)->lastStatus = s & OLE_STATUS_MASK;
    return codeOf(s);
  }

 private:
  SizedHandle h_;
  uint8_t* p_ = nullptr;
};

// The path of a FileObject, empty when the handle is none.
bool pathOf(SizedHandle fileObject, char (&path)[FILE_PATH_SIZE]) {
  if (fileObject == 0 || memSize(fileObject) != sizeof(FileObject)) return false;
  MemLock lock(fileObject);
  if (!lock) return false;
  std::memcpy(path, lock.as<FileObject>()->path, FILE_PATH_SIZE);
  path[FILE_PATH_SIZE - 1] = '\0';
  return true;
}

int16_t openRoot(SizedHandle block, uint32_t mode, bool create) {
  Block b(block);
  if (!b) return ERR_IO;
  char path[FILE_PATH_SIZE];
  if (!pathOf(b->file, path)) return b.record(kvstg::STATUS_INVALID_PARAMETER);
  kvstg::Storage* storage = nullptr;
  Status s = create ? kvstg::createFile(path, mode, &storage) : kvstg::openFile(path, mode, &storage);
  b->storage = storage;
  return b.record(s);
}

SizedHandle subStorage(SizedHandle parent, const char* name, uint32_t mode, bool create) {
  kvstg::Storage* parentStorage;
  uint16_t slots;
  {
    Block p(parent);
    if (!p || !p->storage || !name) return 0;
    parentStorage = p->storage;
    slots = p->slotCount;
  }
  SizedHandle child = oleNewStorage(0, static_cast<int16_t>(slots));
  if (child == 0) return 0;
  kvstg::Storage* storage = nullptr;
  std::u16string wide = kvstg::nameFromAnsi(name);
  Status s =
      create ? parentStorage->createStorage(wide, mode, &storage) : parentStorage->openStorage(wide, mode, &storage);
  // The child holds no storage yet, so freeing its memory is enough. The status goes with it: the
  // caller sees only 0, and the parent's lastStatus is unchanged.
  if (kvstg::failed(s)) {
    oleFreeStorage(child);
    return 0;
  }
  Block c(child);
  c->storage = storage;
  c.record(s);
  return child;
}

int16_t stream(SizedHandle block, const char* name, int16_t* slot, uint32_t mode, bool create) {
  Block b(block);
  if (!b) return ERR_IO;
  if (b->openStreams >= b->slotCount) return ERR_NO_MEMORY;
  int16_t free = -1;
  // Takes the lowest empty slot: with 0 and 2 in use, free becomes 1. The index goes to the caller
  // before the storage call, so after a failure *slot names a slot that is still empty and only
  // the return value tells.
  for (int16_t i = 0; i < static_cast<int16_t>(b->slotCount) && free < 0; ++i)
    if (!b.slot(i)) free = i;
  if (free < 0) return ERR_NO_MEMORY;
  if (slot) *slot = free;
  if (!b->storage) return b.record(kvstg::STATUS_INVALID_POINTER);
  kvstg::Stream* s = nullptr;
  std::u16string wide = kvstg::nameFromAnsi(name);
  Status st = create ? b->storage->createStream(wide, mode, &s) : b->storage->openStream(wide, mode, &s);
  if (kvstg::failed(st)) return b.record(st);
  // The slot and the count change together, and only after success, because oleReleaseRoot goes by
  // openStreams alone.
  b.setSlot(free, s);
  b->openStreams = static_cast<uint16_t>(b->openStreams + 1);
  return b.record(st);
}

// A read or write on a slot's stream: the bytes moved, or the failure's
// code; the status is kept as the block's last.
template <typename Move>
int32_t transfer(SizedHandle block, int16_t slot, int32_t count, Move move) {
  Block b(block);
  if (!b) return ERR_IO;
  kvstg::Stream* s = b.stream(slot);
  if (!s) return ERR_BAD_SLOT;
  // Tested before the cast, where -1 would turn into a request for 4,294,967,295 bytes.
  if (count < 0) return b.record(kvstg::STATUS_INVALID_PARAMETER);
  uint32_t done = 0;
  Status st = move(s, static_cast<uint32_t>(count), &done);
  b.record(st);
  return kvstg::failed(st) ? codeOf(st) : static_cast<int32_t>(done);
}

}  // namespace

int16_t oleIsCompoundFile(SizedHandle f) {
  if (f == 0 || memSize(f) != sizeof(FileObject)) return ERR_IO;
  bool closed;
  {
    MemLock lock(f);
    closed = lock.as<FileObject>()->dosHandle == -1;
  }
  if (closed) {
    ResultCode r = fileOpen(f, FILE_OPEN_READ);
    if (r != 0) return r;
  }
  // A file that was already open may stand anywhere, so the signature is read from an explicit
  // position 0.
  ResultCode r = fileSeek(f, 0, FILE_SEEK_START);
  if (r != 0) {
    fileClose(f);
    return r;
  }
  int32_t size = fileSize(f);
  if (size < MIN_COMPOUND_SIZE) {
    fileClose(f);
    return 0;
  }
  uint8_t head[sizeof SIGNATURE] = {};
  int16_t got = fileRead(f, head, sizeof head);
  fileClose(f);
  return got == sizeof head && std::memcmp(head, SIGNATURE, sizeof SIGNATURE) == 0 ? 1 : 0;
}

ResultCode oleStartup() { return kvstg::failed(kvstg::initialize()) ? ERR_OLE_INIT : 0; }

void oleShutdown() { kvstg::uninitialize(); }

SizedHandle oleNewStorage(SizedHandle fileObject, int16_t slotCount) {
  if (fileObject != 0) fileClose(fileObject);
  // 3 slots become 8, and 20 stay 20. With 8-byte pointers 8,189 slots fill 65,530 bytes, the most
  // memAlloc gives; with one more the result is 0.
  int32_t slots = slotCount > OLE_MIN_SLOTS ? slotCount : OLE_MIN_SLOTS;
  SizedHandle h = memAlloc(static_cast<int32_t>(sizeof(StorageBlock)) + slots * static_cast<int32_t>(sizeof(void*)));
  if (h == 0) return 0;
  MemLock lock(h);
  auto* p = static_cast<uint8_t*>(lock.get());
  // Zeroing gives the block its starting state: no storage, no open streams and null in each slot,
  // which is what marks a slot as free.
  std::memset(p, 0, memSize(h));
  auto* b = reinterpret_cast<StorageBlock*>(p);
  b->file = fileObject;
  b->slotCount = static_cast<uint16_t>(slots);
  return h;
}

void oleFreeStorage(SizedHandle block) { memFree(block); }

int16_t oleOpenRoot(SizedHandle block, int16_t kind) {
  return openRoot(block, oleAccessMode(OLE_OPEN_ROOT, kind), false);
}

int16_t oleCreateRoot(SizedHandle block) { return openRoot(block, OLE_CREATE_MODE, true); }

ResultCode oleReleaseRoot(SizedHandle block) {
  if (block == 0) return 0;
  {
    Block b(block);
    if (!b) return ERR_IO;
    if (b->openStreams != 0) {
      // ERR_BUSY sign-extends to 0xFFFFFFD1, whose low word 0xFFD1 comes back from codeOf as -47.
      b->lastStatus = BUSY_STATUS;
    } else if (b->storage) {
      // The release writes a changed file; its failure stays in lastStatus.
      kvstg::Storage* storage = b->storage;
      // Cleared before the release, so the pointer cannot be released twice, even when writing the
      // file fails. A second call then takes the branch below, resets the status and returns 0.
      b->storage = nullptr;
      b.record(storage->release());
    } else {
      // Nothing open (an open or create that failed): nothing keeps the
      // block, so its close frees it.
      b->lastStatus = 0;
    }
  }
  return oleLastError(block);
}

ResultCode oleCloseStorage(SizedHandle block) {
  if (block == 0) return 0;
  ResultCode r = oleReleaseRoot(block);
  if (r == 0) oleFreeStorage(block);
  return r;
}

SizedHandle oleOpenSubStorage(SizedHandle parent, const char* name, int16_t kind) {
  return subStorage(parent, name, oleAccessMode(OLE_OPEN_SUB_STORAGE, kind), false);
}

SizedHandle oleCreateSubStorage(SizedHandle parent, const char* name) {
  return subStorage(parent, name, OLE_CREATE_MODE, true);
}

int16_t oleCopyStorage(SizedHandle source, SizedHandle destination) {
  kvstg::Storage* from;
  kvstg::Storage* to;
  {
    Block s(source), d(destination);
    if (!s || !d) return ERR_IO;
    from = s->storage;
    to = d->storage;
  }
  if (!from || !to) return codeOf(kvstg::STATUS_INVALID_POINTER);
  // Neither block's lastStatus takes this result, so the return value is the only record of a
  // failed copy.
  return codeOf(from->copyTo(to));
}

int16_t oleOpenStream(SizedHandle block, const char* name, int16_t* slot, int16_t kind) {
  return stream(block, name, slot, oleAccessMode(OLE_OPEN_STREAM, kind), false);
}

int16_t oleCreateStream(SizedHandle block, const char* name, int16_t* slot) {
  return stream(block, name, slot, OLE_CREATE_MODE, true);
}

void oleCloseStream(SizedHandle block, int16_t slot) {
  Block b(block);
  if (!b) return;
  kvstg::Stream* s = b.stream(slot);
  if (!s) return;
  // Closing wipes the last status: a caller that wants the error of an earlier read or write must
  // fetch it before this call.
  b->lastStatus = 0;
  s->release();
  b.setSlot(slot, nullptr);
  b->openStreams = static_cast<uint16_t>(b->openStreams - 1);
}

int32_t oleStreamSize(SizedHandle block, int16_t slot) {
  Block b(block);
  if (!b) return -1;
  kvstg::Stream* s = b.stream(slot);
  if (!s) return -1;
  kvstg::ElementInfo info;
  Status st = s->stat(&info);
  b.record(st);
  if (kvstg::failed(st)) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(info.size));
}

int16_t oleSeekStream(SizedHandle block, int16_t slot, int32_t offset) {
  Block b(block);
  if (!b) return ERR_IO;
  kvstg::Stream* s = b.stream(slot);
  if (!s) return ERR_BAD_SLOT;
  return b.record(s->seek(static_cast<int64_t>(offset), kvstg::SEEK_FROM_START, nullptr));
}

int32_t oleReadStream(SizedHandle block, int16_t slot, void* buf, int32_t count) {
  return transfer(block, slot, count,
                  [buf](kvstg::Stream* s, uint32_t n, uint32_t* done) { return s->read(buf, n, done); });
}

int32_t oleWriteStream(SizedHandle block, int16_t slot, const void* buf, int32_t count) {
  return transfer(block, slot, count,
                  [buf](kvstg::Stream* s, uint32_t n, uint32_t* done) { return s->write(buf, n, done); });
}

ResultCode oleLastError(SizedHandle block) {
  Block b(block);
  if (!b) return ERR_IO;
  return codeOf(b->lastStatus);
}

void oleThrowOnError(SizedHandle block, CatchPoint* cp) {
  ResultCode code = oleLastError(block);
  if (code != 0) errThrow(cp, code);
}

int16_t oleRootStreamWord(SizedHandle f, const char* stream, uint16_t* word) {
  // oleIsCompoundFile comes first because it leaves the file closed for the storage to open by
  // path. If either step fails, nothing has been started that needs an oleShutdown.
  if (oleIsCompoundFile(f) != 1 || oleStartup() != 0) return -1;
  int16_t found = -1;
  if (SizedHandle storage = oleNewStorage(f, 1)) {
    int16_t slot = -1;
    if (oleOpenRoot(storage, 0) == 0) {
      if (oleOpenStream(storage, stream, &slot, 0) == 0) {
        uint8_t head[2] = {};
        // A result of 2 alone proves nothing, since the status code 2 (not found) looks the same;
        // oleLastError tells them apart, and must be asked before oleCloseStream clears the
        // status. The comparison leaves 0 or 1 in found.
        found = oleReadStream(storage, slot, head, 2) == 2 && oleLastError(storage) == 0;
        if (found) *word = le16(head);
        oleCloseStream(storage, slot);
      }
      oleReleaseRoot(storage);
    }
    oleFreeStorage(storage);
  }
  oleShutdown();
  return found;
}
