/*
 * Opens, creates, copies and describes the elements of a compound file. Each handle keeps a shared
 * Document and a raw pointer to its node in the tree. Opening and creating share one template,
 * which checks modes, finds or makes the node, marks it opened and returns a handle with a mode of
 * its own. That mark has to be cleared by release or abandon before the element can be opened
 * again or replaced. Changes are made to the nodes and reported to the Document, which the root's
 * release closes; handles left over then answer STATUS_REVERTED.
 */
#include "platform/storage/storage.h"

#include <time.h>
#include <cstring>

#include "platform/kernel/dospath.h"
#include "platform/storage/cfbformat.h"
#include "platform/storage/document.h"

namespace kvstg {

Storage::Storage(std::shared_ptr<Document> doc, Node* node, uint32_t mode)
    : doc_(std::move(doc)), node_(node), mode_(mode) {}

Storage::~Storage() = default;

Status Storage::usable() const { return doc_->closed() ? STATUS_REVERTED : STATUS_OK; }

template <class Object>
Status Storage::openChild(std::u16string_view name, uint32_t mode, ElementType type, bool create, Object** out) {
  return guarded([&]() -> Status {
    *out = nullptr;
    Status s = usable();
    if (failed(s)) return s;
    s = checkMode(mode, create);
    if (failed(s)) return s;
    if (name.size() > MAX_ELEMENT_NAME) return STATUS_INVALID_NAME;
    bool wantsWrite = create || modeWrites(mode);
    // The parent's mode limits its children: nothing below a storage opened for reading can be
    // created or opened for writing. This comes before the next test, so a read-only parent
    // answers STATUS_ACCESS_DENIED whatever else is wrong with a create.
    if (wantsWrite && !modeWrites(mode_)) return STATUS_ACCESS_DENIED;
    if (create && !modeWrites(mode)) return STATUS_INVALID_FLAG;

    size_t index = 0;
    Node* n = findChild(*node_, name, &index);
    if (!create) {
      // The first lookup ignores kind and may land on the wrong one of several equal names, so an
      // open searches again for a storage or a stream.
      n = findChildOfKind(*node_, name, type != ELEMENT_STREAM);
      if (!n) return STATUS_FILE_NOT_FOUND;
      if (n->opened) return STATUS_ACCESS_DENIED;
      if (type == ELEMENT_STREAM) {
        // Done before the node is marked opened, so a stream that fails here is not left locked.
        s = doc_->prepare(n);
        if (failed(s)) return s;
      }
    } else {
      if (!isValidNewName(name)) return STATUS_INVALID_NAME;
      // The root has depth 0, so a parent at depth 256 would put the new storage at 257 and is
      // refused. Streams are not limited, as they have no children.
      if (type != ELEMENT_STREAM && node_->depth + 1 > MAX_STORAGE_DEPTH) return STATUS_INVALID_FUNCTION;
      if (n) {
        if (!(mode & MODE_CREATE)) return STATUS_FILE_EXISTS;
        // Handles point straight at nodes, so erasing one that is open, or that has something open
        // below it, would leave a handle dangling.
        if (anyOpen(*n)) return STATUS_ACCESS_DENIED;
        node_->children.erase(node_->children.begin() + static_cast<std::ptrdiff_t>(index));
      }
      auto fresh = std::make_unique<Node>();
      fresh->name = std::u16string(name);
      fresh->type = type;
      if (type == ELEMENT_STREAM) {
        // A new stream has no sectors in a source file, so it starts as empty memory with no chain
        // left to follow.
        fresh->inMemory = true;
        fresh->resolved = true;
      } else {
        fresh->created = fresh->modified = currentFileTime();
      }
      n = insertChild(*node_, std::move(fresh));
      doc_->changed();
    }
    n->opened = true;
    *out = new Object(doc_, n, mode);
    return STATUS_OK;
  });
}

Status Storage::openStorage(std::u16string_view name, uint32_t mode, Storage** out) {
  return openChild(name, mode, ELEMENT_STORAGE, false, out);
}

Status Storage::createStorage(std::u16string_view name, uint32_t mode, Storage** out) {
  return openChild(name, mode, ELEMENT_STORAGE, true, out);
}

Status Storage::openStream(std::u16string_view name, uint32_t mode, Stream** out) {
  return openChild(name, mode, ELEMENT_STREAM, false, out);
}

Status Storage::createStream(std::u16string_view name, uint32_t mode, Stream** out) {
  return openChild(name, mode, ELEMENT_STREAM, true, out);
}

namespace {

// Levels of storages below n, streams not counted: a storage holding just streams gives 0, and one
// holding A, which holds B, gives 2.
int height(const Node& n) {
  int h = 0;
  for (const auto& c : n.children)
    if (c->isStorage()) h = std::max(h, 1 + height(*c));
  return h;
}

// A detached copy of an element with its contents in memory.
Status cloneInto(Document& from, Node& source, std::unique_ptr<Node>* out) {
  auto copy = std::make_unique<Node>();
  copy->name = source.name;
  copy->type = source.type == ELEMENT_ROOT ? ELEMENT_STORAGE : source.type;
  copy->classId = source.classId;
  copy->stateBits = source.stateBits;
  copy->created = source.created;
  copy->modified = source.modified;
  if (!source.isStorage()) {
    Status s = from.contentOf(&source, &copy->bytes);
    if (failed(s)) return s;
    copy->size = copy->bytes.size();
    copy->inMemory = true;
    copy->resolved = true;
  }
  // Children are appended in source order, which is already the sorted order. Depths stay 0 in the
  // copy; merge sets them once the copy has its place.
  for (auto& c : source.children) {
    std::unique_ptr<Node> child;
    Status s = cloneInto(from, *c, &child);
    if (failed(s)) return s;
    child->parent = copy.get();
    copy->children.push_back(std::move(child));
  }
  *out = std::move(copy);
  return STATUS_OK;
}

// Whether merging copies into dest would replace an element that is open.
bool mergeHitsOpen(const Node& dest, const std::vector<std::unique_ptr<Node>>& copies) {
  for (const auto& c : copies) {
    const Node* existing = findChild(dest, c->name);
    if (!existing) continue;
    if (existing->isStorage() && c->isStorage()) {
      if (mergeHitsOpen(*existing, c->children)) return true;
    } else if (anyOpen(*existing)) {
      return true;
    }
  }
  return false;
}

// Puts the copies into dest, recursing where both sides are storages, so children found just in
// dest survive. Any other clash replaces the old element. It erases nodes without looking at the
// opened mark, so mergeHitsOpen has to have passed first.
void merge(Node& dest, std::vector<std::unique_ptr<Node>> copies) {
  for (auto& c : copies) {
    size_t index = 0;
    Node* existing = findChild(dest, c->name, &index);
    if (existing && existing->isStorage() && c->isStorage()) {
      existing->classId = c->classId;
      existing->stateBits = c->stateBits;
      merge(*existing, std::move(c->children));
      continue;
    }
    if (existing) dest.children.erase(dest.children.begin() + static_cast<std::ptrdiff_t>(index));
    Node* placed = insertChild(dest, std::move(c));
    // Depths below the placed element follow their new parent.
    std::vector<Node*> pending{placed};
    // An explicit stack stands in for recursion. A parent's depth is final before its children are
    // pushed, so each child can take it plus one.
    while (!pending.empty()) {
      Node* n = pending.back();
      pending.pop_back();
      for (auto& k : n->children) {
        k->parent = n;
        k->depth = n->depth + 1;
        pending.push_back(k.get());
      }
    }
  }
}

}  // namespace

Status Storage::copyTo(Storage* dest) {
  return guarded([&]() -> Status {
    if (!dest) return STATUS_INVALID_POINTER;
    Status s = usable();
    // The assignment inside the condition leaves s holding whichever of the two failures came
    // first.
    if (failed(s) || failed(s = dest->usable())) return s;
    if (!modeReads(mode_) || !modeWrites(dest->mode_)) return STATUS_ACCESS_DENIED;
    // A storage cannot be copied into itself or below itself.
    if (dest->doc_ == doc_)
      for (const Node* n = dest->node_; n; n = n->parent)
        if (n == node_) return STATUS_ACCESS_DENIED;
    if (dest->node_->depth + height(*node_) + 1 > MAX_STORAGE_DEPTH) return STATUS_INVALID_FUNCTION;

    // Everything is read into detached copies before dest is touched. A read failure then leaves
    // dest as it was, and source and destination may overlap in one tree without the merge
    // changing what is still to be copied.
    std::vector<std::unique_ptr<Node>> copies;
    for (auto& c : node_->children) {
      std::unique_ptr<Node> copy;
      s = cloneInto(*doc_, *c, &copy);
      if (failed(s)) return s;
      copies.push_back(std::move(copy));
    }
    // The whole tree is checked before the first change, so a refusal does not leave half a merge.
    if (mergeHitsOpen(*dest->node_, copies)) return STATUS_ACCESS_DENIED;
    dest->node_->classId = node_->classId;
    dest->node_->stateBits = node_->stateBits;
    merge(*dest->node_, std::move(copies));
    dest->doc_->changed();
    return STATUS_OK;
  });
}

Status Storage::elements(std::vector<ElementInfo>* out) {
  return guarded([&]() -> Status {
    out->clear();
    Status s = usable();
    if (failed(s)) return s;
    for (const auto& c : node_->children) out->push_back(infoOf(*c));
    return STATUS_OK;
  });
}

Status Storage::stat(ElementInfo* out) {
  return guarded([&]() -> Status {
    Status s = usable();
    if (failed(s)) return s;
    *out = infoOf(*node_);
    return STATUS_OK;
  });
}

Status Storage::setClass(const ClassId& id) {
  Status s = usable();
  if (failed(s)) return s;
  if (!modeWrites(mode_)) return STATUS_ACCESS_DENIED;
  node_->classId = id;
  doc_->changed();
  return STATUS_OK;
}

Status Storage::release() {
  Status s = STATUS_OK;
  // The root's close is what reports the outcome of saving. The handle is deleted even if that
  // failed, so it cannot be released again to retry.
  if (isRoot_) s = doc_->close();
  node_->opened = false;
  delete this;
  return s;
}

void Storage::abandon() {
  if (isRoot_) doc_->abandon();
  node_->opened = false;
  delete this;
}

namespace {
int g_initializations = 0;  // the callers' start and end pairs
}

Status initialize() {
  ++g_initializations;
  return STATUS_OK;
}

void uninitialize() {
  // Surplus calls leave the count at zero rather than making it negative.
  if (g_initializations > 0) --g_initializations;
}

int initializeCount() { return g_initializations; }

Status createHostFile(const std::string& hostPath, uint32_t mode, Storage** root) {
  return Document::create(hostPath, mode, root);
}

Status openHostFile(const std::string& hostPath, uint32_t mode, Storage** root) {
  return Document::open(hostPath, mode, root);
}

Status createFile(const char* dosPath, uint32_t mode, Storage** root) {
  *root = nullptr;
  std::string host;
  // The caller's root pointer is already null here, so a path that does not map leaves no stale
  // handle behind.
  if (!kern::hostPathOf(dosPath, &host)) return STATUS_PATH_NOT_FOUND;
  return createHostFile(host, mode, root);
}

Status openFile(const char* dosPath, uint32_t mode, Storage** root) {
  *root = nullptr;
  std::string host;
  if (!kern::hostPathOf(dosPath, &host)) return STATUS_PATH_NOT_FOUND;
  return openHostFile(host, mode, root);
}

uint64_t currentFileTime() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  constexpr uint64_t EPOCH_1601_TO_1970 = 11644473600ull;
  constexpr uint64_t TICKS_PER_SECOND = 10000000, NANOSECONDS_PER_TICK = 100;  // ticks of 100 ns
  // The shift to 1601 is made in seconds, then scaled: the start of 1970 gives 116444736000000000.
  // A remainder under one tick is dropped, so 250 ns adds 2.
  return (static_cast<uint64_t>(ts.tv_sec) + EPOCH_1601_TO_1970) * TICKS_PER_SECOND +
         static_cast<uint64_t>(ts.tv_nsec) / NANOSECONDS_PER_TICK;
}

bool isCompoundSignature(std::span<const uint8_t> bytes) {
  // The length is tested first, so shorter input, even empty, is answered false without being read
  // past its end.
  return bytes.size() >= sizeof cfb::SIGNATURE && std::memcmp(bytes.data(), cfb::SIGNATURE, sizeof cfb::SIGNATURE) == 0;
}

}  // namespace kvstg
