#include "shell/formats/identify.h"

#include "framework/common/fileobj.h"
#include "framework/common/ole.h"
#include "platform/storage/storage.h"
#include "shell/core/state_bits.h"
#include "shell/core/windows_version.h"

namespace {

template <typename Test>
void markGroup(FormatGroup* group, Test&& test) {
  fmtClearMarks(group);
  if (!group) return;
  for (FormatEntry* e : *group) {
    int r = test(e->id);
    if (r == ID_POSSIBLE) {
      e->flags |= FMT_FLAG_POSSIBLE;
    } else if (r == ID_CERTAIN) {
      fmtClearMarks(group);
      e->flags |= FMT_FLAG_CERTAIN;
      return;
    }
  }
}

// The streams of an open root storage, each opened for reading, read from
// its start and closed again.
class StorageStreams : public IdStreamSource {
 public:
  explicit StorageStreams(SizedHandle storage) : storage_(storage) {}
  int32_t readStreamHead(const char* name, uint8_t* buffer, uint32_t max) override {
    int16_t slot = -1;
    if (oleOpenStream(storage_, name, &slot, 0) != 0) return -1;
    int32_t n = oleReadStream(storage_, slot, buffer, static_cast<int32_t>(max));
    // A failed read answers a status code, not a count: no bytes then.
    if (oleLastError(storage_) != 0 || n < 0) n = 0;
    oleCloseStream(storage_, slot);
    return n;
  }

 private:
  SizedHandle storage_;
};

// OLE 2 for one identification: started when usable, shut down at the end.
class OleSession {
 public:
  OleSession() : usable_(idOleUsable() == 1) {}
  ~OleSession() {
    if (usable_) oleShutdown();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  bool usable() const { return usable_; }

 private:
  bool usable_;
};

int16_t dosHandleOf(SizedHandle fileObject) {
  MemLock lock(fileObject);
  return lock ? lock.as<FileObject>()->dosHandle : int16_t{-1};
}

}  // namespace

int idIsCompoundFile(const IdHead& h) {
  constexpr int SIGNATURE_SIZE = 8;  // more than the signature must have been read
  if (h.count <= SIGNATURE_SIZE) return ID_NO;
  return kvstg::isCompoundSignature({h.bytes, static_cast<size_t>(h.count)}) ? ID_CERTAIN : ID_NO;
}

void idMarkByBytes(FormatGroup* group, const IdHead& head, uint16_t copyMode) {
  markGroup(group, [&](FormatId id) { return idTestBytes(id, head, copyMode); });
}

void idMarkByStreams(FormatGroup* group, IdStreamSource& streams) {
  markGroup(group, [&](FormatId id) { return idTestStreams(id, streams); });
}

FormatEntry* idCertainEntry(const FormatGroup* group) {
  if (!group) return nullptr;
  for (FormatEntry* e : *group)
    if (e->flags & FMT_FLAG_CERTAIN) return e;
  return nullptr;
}

int idOleUsable() {
  if (!winIs310()) return 0;
  return oleStartup() == 0 ? 1 : 0;
}

SizedHandle idOpenStorage(SizedHandle fileObject) {
  if (dosHandleOf(fileObject) == -1 || oleIsCompoundFile(fileObject) != 1) {
    fileClose(fileObject);
    return 0;
  }
  SizedHandle storage = oleNewStorage(fileObject, 1);  // closes the file object
  fileClose(fileObject);
  if (!storage) return 0;
  if (oleOpenRoot(storage, 0) != 0) {
    idCloseStorage(storage);
    return 0;
  }
  return storage;
}

void idCloseStorage(SizedHandle storage) {
  if (!storage) return;
  oleReleaseRoot(storage);
  oleFreeStorage(storage);
}

int32_t idReadHead(SizedHandle file, IdHead* head) {
  *head = IdHead{};
  int32_t n = fileReadLong(file, head->bytes, ID_HEAD_SIZE);
  if (n < 0) return n;
  if (n > ID_HEAD_SIZE) n = ID_HEAD_SIZE;
  head->count = static_cast<int16_t>(n);
  return n;
}

int idIdentifyPath(FormatGroup* group, const char* path, uint16_t copyMode, bool oleUsable) {
  fmtClearMarks(group);
  OwnedFile file(fileFromPath(path));
  if (!file || fileOpen(file.get(), FILE_OPEN_READ) != 0) return -1;
  IdHead head;
  if (idReadHead(file.get(), &head) <= 0) return -1;
  SizedHandle storage = oleUsable ? idOpenStorage(file.get()) : 0;
  fileClose(file.get());
  if (storage) {
    StorageStreams streams(storage);
    idMarkByStreams(group, streams);
    idCloseStorage(storage);
  } else {
    // Not a compound file, or one whose storage does not open: its head.
    idMarkByBytes(group, head, copyMode);
  }
  return 1;
}

int fmtIdentifyFile(FormatGroup* group, const char* path, uint16_t copyMode) {
  OleSession ole;
  return idIdentifyPath(group, path, copyMode, ole.usable());
}

int fmtIdentify(const IdSubject& subject, FormatGroup* group, uint16_t copyMode) {
  fmtClearMarks(group);
  if (subject.staged) *subject.staged = 0;
  OleSession ole;
  if (!subject.onMac) return idIdentifyPath(group, subject.path.c_str(), copyMode, ole.usable());

  IdHead head;
  if (subject.readMacHead) subject.readMacHead(&head);
  if (head.count < 0) head.count = 0;
  if (head.count > ID_HEAD_SIZE) head.count = ID_HEAD_SIZE;
  // A compound file is identified by its streams, which the disk kit cannot
  // open in place: it is copied off the disk first, unless only a copy is
  // wanted or the streams could not be read anyway.
  if (!idIsCompoundFile(head) || !ole.usable() || (copyMode & COPY_MODE_AS_IS) || !subject.stage) {
    idMarkByBytes(group, head, copyMode);
    return 1;
  }
  std::string stagedPath;
  subject.stage(&stagedPath);
  if (subject.staged) *subject.staged = 1;
  return idIdentifyPath(group, stagedPath.c_str(), copyMode, true);
}
