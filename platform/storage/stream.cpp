/*
 * Gives byte access to one stream through a handle with its own position and mode. Each operation
 * first asks whether the document is closed, then checks the mode where it matters, and leaves the
 * content itself to the Document. Size lives in the node and position in the handle, so resizing
 * does not move the position.
 */
#include "platform/storage/document.h"
#include "platform/storage/storage.h"
#include "platform/storage/writer.h"

namespace kvstg {

Stream::Stream(std::shared_ptr<Document> doc, Node* node, uint32_t mode)
    : doc_(std::move(doc)), node_(node), mode_(mode) {}

Stream::~Stream() = default;

Status Stream::usable() const { return doc_->closed() ? STATUS_REVERTED : STATUS_OK; }

Status Stream::read(void* buf, uint32_t count, uint32_t* done) {
  return guarded([&]() -> Status {
    *done = 0;
    Status s = usable();
    if (failed(s)) return s;
    if (!modeReads(mode_)) return STATUS_ACCESS_DENIED;
    // At or past the end a read succeeds with done at 0, and buf is not looked at, so it may be
    // null.
    if (count == 0 || position_ >= node_->size) return STATUS_OK;
    if (!buf) return STATUS_INVALID_POINTER;
    // With size 10, position 8 and count 5 this reads 2 bytes.
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, node_->size - position_));
    s = doc_->read(node_, position_, buf, n);
    if (failed(s)) return s;
    position_ += n;
    *done = n;
    return STATUS_OK;
  });
}

Status Stream::write(const void* buf, uint32_t count, uint32_t* done) {
  return guarded([&]() -> Status {
    *done = 0;
    Status s = usable();
    if (failed(s)) return s;
    if (!modeWrites(mode_)) return STATUS_ACCESS_DENIED;
    if (count == 0) return STATUS_OK;
    if (!buf) return STATUS_INVALID_POINTER;
    s = doc_->write(node_, position_, buf, count);
    if (failed(s)) return s;
    // The position moves once the write has succeeded, so a failed one can be repeated at the same
    // place.
    position_ += count;
    *done = count;
    return STATUS_OK;
  });
}

Status Stream::seek(int64_t offset, SeekOrigin origin, uint64_t* newPosition) {
  Status s = usable();
  if (failed(s)) return s;
  int64_t base;
  switch (origin) {
    case SEEK_FROM_START: base = 0; break;
    case SEEK_FROM_CURRENT: base = static_cast<int64_t>(position_); break;
    case SEEK_FROM_END: base = static_cast<int64_t>(node_->size); break;
    default: return STATUS_INVALID_FUNCTION;
  }
  // Positions past the end are allowed (a write there grows the stream);
  // before the start or beyond what a stream may hold they are not.
  if ((offset < 0 && -(offset + 1) >= base) || (offset > 0 && offset > static_cast<int64_t>(MAX_STREAM_SIZE) - base))
    return STATUS_INVALID_FUNCTION;
  // The test above negates offset + 1, not offset, because the lowest int64_t has no positive
  // counterpart. From base 5, offset -5 gives 4 >= 5, which passes and lands on 0; -6 gives 5 >= 5
  // and is refused.
  position_ = static_cast<uint64_t>(base + offset);
  if (newPosition) *newPosition = position_;
  return STATUS_OK;
}

Status Stream::setSize(uint64_t size) {
  return guarded([&]() -> Status {
    Status s = usable();
    if (failed(s)) return s;
    if (!modeWrites(mode_)) return STATUS_ACCESS_DENIED;
    return doc_->resize(node_, size);
  });
}

Status Stream::stat(ElementInfo* out) {
  return guarded([&]() -> Status {
    Status s = usable();
    if (failed(s)) return s;
    *out = infoOf(*node_);
    return STATUS_OK;
  });
}

// Does not ask whether the document is closed, so a handle that outlived the root can still be
// freed.
Status Stream::release() {
  node_->opened = false;
  delete this;
  return STATUS_OK;
}

}  // namespace kvstg
