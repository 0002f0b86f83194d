#include "platform/storage/document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/storage/writer.h"

namespace kvstg {

Status checkMode(uint32_t mode, bool creating) {
  const uint32_t known = MODE_ACCESS_MASK | MODE_SHARE_MASK | MODE_CREATE;
  if (mode & ~known) return STATUS_INVALID_FLAG;
  if ((mode & MODE_ACCESS_MASK) == MODE_ACCESS_MASK || (mode & MODE_SHARE_MASK) > MODE_SHARE_DENY_NONE)
    return STATUS_INVALID_FLAG;
  if ((mode & MODE_CREATE) && !creating) return STATUS_INVALID_FLAG;
  return STATUS_OK;
}

namespace {

// A file reached through a link is written where it really lies.
std::string realTarget(const std::string& path) {
  char buf[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), buf)) return buf;
  return path;
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Status Document::open(const std::string& hostPath, uint32_t mode, Storage** root) {
  return guarded([&]() -> Status {
    *root = nullptr;
    Status s = checkMode(mode, false);
    if (failed(s)) return s;
    auto doc = std::make_shared<Document>();
    doc->path_ = realTarget(hostPath);
    doc->writable_ = modeWrites(mode);
    s = doc->file_.open(doc->path_, doc->writable_, mode);
    if (failed(s)) return s;
    s = doc->image_.load(&doc->file_, &doc->root_);
    if (failed(s)) return s;
    doc->root_->opened = true;
    Storage* r = new Storage(doc, doc->root_.get(), mode);
    r->isRoot_ = true;
    *root = r;
    return STATUS_OK;
  });
}

Status Document::create(const std::string& hostPath, uint32_t mode, Storage** root) {
  return guarded([&]() -> Status {
    *root = nullptr;
    Status s = checkMode(mode, true);
    if (failed(s)) return s;
    if (!modeWrites(mode)) return STATUS_INVALID_FLAG;
    auto doc = std::make_shared<Document>();
    doc->path_ = realTarget(hostPath);
    struct stat st;
    if (!(mode & MODE_CREATE) && lstat(doc->path_.c_str(), &st) == 0) return STATUS_FILE_EXISTS;
    s = doc->file_.lockForReplace(doc->path_);
    if (failed(s)) return s;
    if (access(directoryOf(doc->path_).c_str(), W_OK | X_OK) != 0) return STATUS_ACCESS_DENIED;
    // The old file, if any, is only kept locked; the new one replaces it.
    doc->root_ = std::make_unique<Node>();
    doc->root_->name = cfb::ROOT_NAME;
    doc->root_->type = ELEMENT_ROOT;
    doc->root_->opened = true;
    doc->writable_ = true;
    doc->dirty_ = true;
    Storage* r = new Storage(doc, doc->root_.get(), mode);
    r->isRoot_ = true;
    *root = r;
    return STATUS_OK;
  });
}

Status Document::prepare(Node* stream) { return image_.resolve(stream); }

Status Document::read(Node* stream, uint64_t offset, void* buf, size_t count) {
  if (count == 0) return STATUS_OK;
  if (offset > stream->size || count > stream->size - offset) return STATUS_INVALID_PARAMETER;
  if (stream->inMemory) {
    std::memcpy(buf, stream->bytes.data() + offset, count);
    return STATUS_OK;
  }
  Status s = image_.resolve(stream);
  if (failed(s)) return s;
  return image_.read(*stream, offset, static_cast<uint8_t*>(buf), count);
}

Status Document::inMemory(Node* stream) {
  if (stream->inMemory) return STATUS_OK;
  // The chain is checked against the size first: a size read from the file
  // is not trusted with an allocation before its sectors are found.
  Status s = image_.resolve(stream);
  if (failed(s)) return s;
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->size));
  s = read(stream, 0, bytes.data(), bytes.size());
  if (failed(s)) return s;
  stream->bytes = std::move(bytes);
  stream->inMemory = true;
  stream->chain.clear();
  stream->chain.shrink_to_fit();
  return STATUS_OK;
}

Status Document::write(Node* stream, uint64_t offset, const void* buf, size_t count) {
  if (count == 0) return STATUS_OK;
  if (offset > MAX_STREAM_SIZE || count > MAX_STREAM_SIZE - offset) return STATUS_TOO_LARGE;
  Status s = inMemory(stream);
  if (failed(s)) return s;
  if (offset + count > stream->bytes.size()) stream->bytes.resize(static_cast<size_t>(offset + count));
  std::memcpy(stream->bytes.data() + offset, buf, count);
  stream->size = stream->bytes.size();
  dirty_ = true;
  return STATUS_OK;
}

Status Document::resize(Node* stream, uint64_t size) {
  if (size > MAX_STREAM_SIZE) return STATUS_TOO_LARGE;
  Status s = inMemory(stream);
  if (failed(s)) return s;
  stream->bytes.resize(static_cast<size_t>(size));
  stream->size = size;
  dirty_ = true;
  return STATUS_OK;
}

Status Document::contentOf(Node* stream, std::vector<uint8_t>* out) {
  if (stream->inMemory) {
    *out = stream->bytes;
    return STATUS_OK;
  }
  Status s = image_.resolve(stream);
  if (failed(s)) return s;
  out->assign(static_cast<size_t>(stream->size), 0);
  return read(stream, 0, out->data(), out->size());
}

// Checks the chain of every stream still held in the source file.
Status Document::resolveAll(Node* node) {
  if (!node->isStorage()) return image_.resolve(node);
  for (auto& child : node->children) {
    Status s = resolveAll(child.get());
    if (failed(s)) return s;
  }
  return STATUS_OK;
}

Status Document::commit() {
  // The layout trusts every stream's size: a damaged one is found here,
  // before tables are laid out for a size its chain does not hold.
  Status s = resolveAll(root_.get());
  if (failed(s)) return s;
  root_->modified = currentFileTime();
  FetchBytes fetch = [this](const Node& n, uint64_t offset, uint8_t* buf, size_t count) {
    return read(const_cast<Node*>(&n), offset, buf, count);
  };
  return replaceFile(path_, [&](int fd) { return writeImage(fd, *root_, fetch); });
}

Status Document::close() {
  if (closed_) return STATUS_OK;
  Status s = STATUS_OK;
  if (writable_ && dirty_) s = guarded([&] { return commit(); });
  closed_ = true;
  file_.close();
  return s;
}

}  // namespace kvstg

namespace kvstg {

void Document::abandon() {
  closed_ = true;
  file_.close();
}

}  // namespace kvstg
