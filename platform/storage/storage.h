// Structured storage over compound files (512-byte sector format): a file is
// a root storage holding storages and streams. Open objects are released,
// never deleted; the root's release writes a changed file out, whole, through
// a temporary file beside it, so a failed write leaves the old file (or none).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/names.h"
#include "platform/storage/status.h"

namespace kvstg {

// Access in the low bits, sharing in bits 4..6, and creation, as the callers
// of structured storage pass them. Other bits are refused.
enum : uint32_t {
  MODE_READ = 0x0000,
  MODE_WRITE = 0x0001,
  MODE_READWRITE = 0x0002,
  MODE_SHARE_EXCLUSIVE = 0x0010,
  MODE_SHARE_DENY_WRITE = 0x0020,
  MODE_SHARE_DENY_READ = 0x0030,
  MODE_SHARE_DENY_NONE = 0x0040,
  MODE_CREATE = 0x1000,
  MODE_ACCESS_MASK = 0x0003,
  MODE_SHARE_MASK = 0x0070,
};

enum ElementType : uint8_t { ELEMENT_STORAGE = 1, ELEMENT_STREAM = 2, ELEMENT_ROOT = 5 };

struct ClassId {
  uint8_t bytes[16] = {};  // as the file holds it
  bool operator==(const ClassId&) const = default;
};

// Times are counts of 100 ns since 1601-01-01 UTC; 0 for none.
struct ElementInfo {
  std::u16string name;
  ElementType type = ELEMENT_STREAM;
  uint64_t size = 0;  // streams; 0 for storages
  ClassId classId;
  uint32_t stateBits = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
};

enum SeekOrigin : int { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

class Document;
struct Node;
class Stream;

class Storage {
 public:
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // An existing element is found whatever the case of its name.
  Status openStorage(std::u16string_view name, uint32_t mode, Storage** out);
  // Without MODE_CREATE an existing element of that name fails with
  // STATUS_FILE_EXISTS; with it the element is replaced.
  Status createStorage(std::u16string_view name, uint32_t mode, Storage** out);
  Status openStream(std::u16string_view name, uint32_t mode, Stream** out);
  Status createStream(std::u16string_view name, uint32_t mode, Stream** out);
  // Copies every element of this storage, and its class, into dest (which
  // may lie in another file); storages of the same name are merged, other
  // elements of the same name replaced.
  Status copyTo(Storage* dest);
  // The elements directly below this storage, in directory order.
  Status elements(std::vector<ElementInfo>* out);
  Status stat(ElementInfo* out);
  Status setClass(const ClassId& id);
  // Ends this object. The root's release writes the file when it changed,
  // and returns the outcome; elements of the file still open are closed.
  Status release();
  // Ends this object; for the root without writing anything: a new file is
  // not made, an opened one stays as it was.
  void abandon();

 private:
  friend class Document;
  Storage(std::shared_ptr<Document> doc, Node* node, uint32_t mode);
  ~Storage();
  Status usable() const;
  template <class Object>
  Status openChild(std::u16string_view name, uint32_t mode, ElementType type, bool create, Object** out);

  std::shared_ptr<Document> doc_;
  Node* node_;
  uint32_t mode_;
  bool isRoot_ = false;
};

class Stream {
 public:
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Reads up to count bytes at the position; fewer at the end (no error).
  Status read(void* buf, uint32_t count, uint32_t* done);
  // Writes at the position, growing the stream (a gap reads as zeros).
  Status write(const void* buf, uint32_t count, uint32_t* done);
  Status seek(int64_t offset, SeekOrigin origin, uint64_t* newPosition);
  Status setSize(uint64_t size);
  Status stat(ElementInfo* out);
  Status release();

 private:
  friend class Document;
  friend class Storage;
  Stream(std::shared_ptr<Document> doc, Node* node, uint32_t mode);
  ~Stream();
  Status usable() const;

  std::shared_ptr<Document> doc_;
  Node* node_;
  uint32_t mode_;
  uint64_t position_ = 0;
};

// The structured-storage libraries need no set-up; these keep the callers'
// start and end pairs balanced, and initialize always succeeds.
Status initialize();
void uninitialize();
int initializeCount();

// Files named by DOS paths (mapped by the kernel) or by host paths.
// createFile needs write access; the new file exists once the root is released.
Status createFile(const char* dosPath, uint32_t mode, Storage** root);
Status openFile(const char* dosPath, uint32_t mode, Storage** root);
Status createHostFile(const std::string& hostPath, uint32_t mode, Storage** root);
Status openHostFile(const std::string& hostPath, uint32_t mode, Storage** root);

// The time now, as element times count it.
uint64_t currentFileTime();

// Whether bytes begin with the compound-file signature D0 CF 11 E0 A1 B1 1A E1.
bool isCompoundSignature(std::span<const uint8_t> bytes);

}  // namespace kvstg
