// One open compound file: its element tree, the source file the unchanged
// contents still come from, and the write-out when the root is released.
// Engine-internal.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/hostfile.h"
#include "platform/storage/image.h"
#include "platform/storage/node.h"
#include "platform/storage/storage.h"

namespace kvstg {

// Checks a mode; creation is allowed only where asked.
Status checkMode(uint32_t mode, bool creating);
inline bool modeReads(uint32_t mode) { return (mode & MODE_ACCESS_MASK) != MODE_WRITE; }
inline bool modeWrites(uint32_t mode) { return (mode & MODE_ACCESS_MASK) != MODE_READ; }

class Document {
 public:
  static Status open(const std::string& hostPath, uint32_t mode, Storage** root);
  static Status create(const std::string& hostPath, uint32_t mode, Storage** root);

  bool writable() const { return writable_; }
  bool closed() const { return closed_; }
  void changed() { dirty_ = true; }

  // Makes a stream held in the source ready to read (checks its chain).
  Status prepare(Node* stream);
  // Reads within the stream's size.
  Status read(Node* stream, uint64_t offset, void* buf, size_t count);
  Status write(Node* stream, uint64_t offset, const void* buf, size_t count);
  Status resize(Node* stream, uint64_t size);
  Status contentOf(Node* stream, std::vector<uint8_t>* out);
  // Writes the file out when it changed and ends the document: objects
  // still open on it answer STATUS_REVERTED from then on.
  Status close();
  // Ends the document without writing.
  void abandon();

 private:
  Status inMemory(Node* stream);
  Status resolveAll(Node* node);
  Status commit();

  std::string path_;
  HostFile file_;
  SourceImage image_;
  std::unique_ptr<Node> root_;
  bool writable_ = false;
  bool dirty_ = false;
  bool closed_ = false;
};

// Runs f, turning an exhausted heap into a status.
template <class F>
Status guarded(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return STATUS_INSUFFICIENT_MEMORY;
  } catch (const std::length_error&) {
    return STATUS_INSUFFICIENT_MEMORY;
  }
}

}  // namespace kvstg
