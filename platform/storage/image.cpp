#include "platform/storage/image.h"

#include <algorithm>
#include <cstring>

namespace kvstg {

using namespace cfb;

namespace {

uint64_t ceilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0); }

}  // namespace

Status SourceImage::readSector(uint32_t sector, uint8_t* out) const {
  size_t got = 0;
  uint64_t offset = (static_cast<uint64_t>(sector) + 1) << shift_;
  Status s = file_->readAt(offset, out, sectorSize_, &got);
  if (failed(s)) return s;
  if (got == 0) return STATUS_FILE_CORRUPT;
  // A last sector cut short by its writer reads as zeros.
  std::memset(out + got, 0, sectorSize_ - got);
  return STATUS_OK;
}

Status SourceImage::loadFat(const uint8_t* header, uint32_t fatSectors) {
  std::vector<uint32_t> where;
  where.reserve(fatSectors);
  for (uint32_t i = 0; i < HEADER_DIFAT_ENTRIES && where.size() < fatSectors; ++i)
    where.push_back(le32(header + HDR_DIFAT + size_t{4} * i));

  // The table's further sectors are listed in a chain of extension sectors,
  // each ending with the number of the next.
  const uint32_t perSector = sectorSize_ / 4 - 1;
  std::vector<uint8_t> sector(sectorSize_);
  uint32_t next = le32(header + HDR_FIRST_DIFAT_SECTOR);
  uint64_t extensions = 0;
  while (where.size() < fatSectors) {
    if (next >= fileSectors_ || ++extensions > fileSectors_) return STATUS_FILE_CORRUPT;
    Status s = readSector(next, sector.data());
    if (failed(s)) return s;
    for (uint32_t i = 0; i < perSector && where.size() < fatSectors; ++i)
      where.push_back(le32(sector.data() + size_t{4} * i));
    next = le32(sector.data() + size_t{4} * perSector);
  }

  std::vector<uint32_t> table(static_cast<size_t>(fatSectors) * (sectorSize_ / 4), FREE_SECTOR);
  for (size_t i = 0; i < where.size(); ++i) {
    if (where[i] >= fileSectors_) return STATUS_FILE_CORRUPT;
    Status s = readSector(where[i], sector.data());
    if (failed(s)) return s;
    for (uint32_t k = 0; k < sectorSize_ / 4; ++k)
      table[i * (sectorSize_ / 4) + k] = le32(sector.data() + size_t{4} * k);
  }
  fat_.assign(std::move(table), fileSectors_);
  return STATUS_OK;
}

namespace {

struct RawEntry {
  const uint8_t* p;
  uint8_t type() const { return p[DIR_TYPE]; }
  uint32_t left() const { return le32(p + DIR_LEFT); }
  uint32_t right() const { return le32(p + DIR_RIGHT); }
  uint32_t child() const { return le32(p + DIR_CHILD); }
};

void fillNode(const uint8_t* p, bool version3, Node* n) {
  uint16_t lengthBytes = le16(p + DIR_NAME_LENGTH);
  size_t units = lengthBytes >= 2 ? lengthBytes / 2 - 1 : 0;
  units = std::min(units, MAX_NAME_UNITS);
  n->name.clear();
  for (size_t i = 0; i < units; ++i) {
    char16_t c = static_cast<char16_t>(le16(p + DIR_NAME + 2 * i));
    if (c == 0) break;
    n->name.push_back(c);
  }
  std::memcpy(n->classId.bytes, p + DIR_CLSID, 16);
  n->stateBits = le32(p + DIR_STATE_BITS);
  n->created = le64(p + DIR_CREATED);
  n->modified = le64(p + DIR_MODIFIED);
  n->start = le32(p + DIR_START_SECTOR);
  // The upper half of the size is not kept by the 512-byte-sector format.
  n->size = version3 ? le32(p + DIR_STREAM_SIZE) : le64(p + DIR_STREAM_SIZE);
}

}  // namespace

Status SourceImage::loadDirectory(uint32_t first, std::unique_ptr<Node>* rootOut) {
  std::vector<uint32_t> chain;
  Status s = fat_.follow(first, ChainTable::WHOLE, &chain);
  if (failed(s)) return s;
  if (chain.empty()) return STATUS_FILE_CORRUPT;
  std::vector<uint8_t> dir(chain.size() * sectorSize_);
  for (size_t i = 0; i < chain.size(); ++i) {
    s = readSector(chain[i], dir.data() + i * sectorSize_);
    if (failed(s)) return s;
  }
  const size_t count = dir.size() / DIR_ENTRY_SIZE;
  auto entry = [&](size_t i) { return RawEntry{dir.data() + i * DIR_ENTRY_SIZE}; };
  bool v3 = shift_ == SECTOR_SHIFT_3;

  if (entry(0).type() != TYPE_ROOT) return STATUS_FILE_CORRUPT;
  auto root = std::make_unique<Node>();
  fillNode(entry(0).p, v3, root.get());
  root->type = ELEMENT_ROOT;
  miniStart_ = root->start;
  miniSize_ = root->size;
  root->size = 0;
  root->start = END_OF_CHAIN;

  // Every entry belongs to one place in the tree: one seen twice is a loop
  // or a shared subtree, and the file is damaged.
  std::vector<bool> seen(count, false);
  seen[0] = true;
  struct Pending {
    Node* storage;
    uint32_t tree;
  };
  std::vector<Pending> storages{{root.get(), entry(0).child()}};
  std::vector<uint32_t> siblings;
  while (!storages.empty()) {
    Pending job = storages.back();
    storages.pop_back();
    siblings.assign(1, job.tree);
    while (!siblings.empty()) {
      uint32_t id = siblings.back();
      siblings.pop_back();
      if (id == NO_STREAM) continue;
      if (id >= count || seen[id]) return STATUS_FILE_CORRUPT;
      seen[id] = true;
      RawEntry e = entry(id);
      if (e.type() != TYPE_STORAGE && e.type() != TYPE_STREAM) return STATUS_FILE_CORRUPT;
      auto n = std::make_unique<Node>();
      fillNode(e.p, v3, n.get());
      n->type = e.type() == TYPE_STORAGE ? ELEMENT_STORAGE : ELEMENT_STREAM;
      n->parent = job.storage;
      n->depth = job.storage->depth + 1;
      if (n->isStorage()) {
        if (n->depth > MAX_STORAGE_DEPTH) return STATUS_FILE_CORRUPT;
        n->size = 0;
        storages.push_back({n.get(), e.child()});
      }
      job.storage->children.push_back(std::move(n));
      siblings.push_back(e.left());
      siblings.push_back(e.right());
    }
    std::stable_sort(job.storage->children.begin(), job.storage->children.end(),
                     [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                       return compareNames(a->name, b->name) < 0;
                     });
  }
  *rootOut = std::move(root);
  return STATUS_OK;
}

Status SourceImage::load(const HostFile* file, std::unique_ptr<Node>* root) {
  file_ = file;
  uint64_t size = file->size();
  uint8_t header[HEADER_SIZE] = {};
  size_t got = 0;
  if (size < MIN_FILE_SIZE) return STATUS_NOT_COMPOUND_FILE;
  Status s = file->readAt(0, header, sizeof header, &got);
  if (failed(s)) return s;
  if (got < MIN_FILE_SIZE || std::memcmp(header, SIGNATURE, sizeof SIGNATURE) != 0) return STATUS_NOT_COMPOUND_FILE;
  if (got < HEADER_SIZE) return STATUS_FILE_CORRUPT;

  uint16_t major = le16(header + HDR_MAJOR_VERSION);
  uint16_t shift = le16(header + HDR_SECTOR_SHIFT);
  bool shapeOk =
      (major == MAJOR_VERSION_3 && shift == SECTOR_SHIFT_3) || (major == MAJOR_VERSION_4 && shift == SECTOR_SHIFT_4);
  if (!shapeOk || le16(header + HDR_BYTE_ORDER) != BYTE_ORDER_MARK ||
      le16(header + HDR_MINI_SECTOR_SHIFT) != MINI_SECTOR_SHIFT || le32(header + HDR_MINI_CUTOFF) != MINI_STREAM_CUTOFF)
    return STATUS_FILE_CORRUPT;
  shift_ = shift;
  sectorSize_ = 1u << shift;
  // The header takes the whole first sector.
  if (size < sectorSize_) return STATUS_FILE_CORRUPT;
  fileSectors_ =
      static_cast<uint32_t>(std::min<uint64_t>(ceilDiv(size - sectorSize_, sectorSize_), MAX_REGULAR_SECTOR + 1ull));

  uint32_t fatSectors = le32(header + HDR_FAT_SECTOR_COUNT);
  if (fatSectors == 0 || fatSectors > fileSectors_) return STATUS_FILE_CORRUPT;
  s = loadFat(header, fatSectors);
  if (failed(s)) return s;
  miniFirstFatSector_ = le32(header + HDR_FIRST_MINIFAT_SECTOR);
  return loadDirectory(le32(header + HDR_FIRST_DIR_SECTOR), root);
}

Status SourceImage::loadMini() {
  if (miniLoaded_) return miniStatus_;
  miniLoaded_ = true;
  // Writers have recorded a mini stream shorter than the root's chain and
  // put small streams in the part past that size: the whole chain is the
  // mini stream. A size the chain does not hold is damage.
  Status s = fat_.follow(miniStart_, ChainTable::WHOLE, &miniChain_);
  if (!failed(s) && ceilDiv(miniSize_, sectorSize_) > miniChain_.size()) s = STATUS_FILE_CORRUPT;
  std::vector<uint32_t> tableChain;
  if (!failed(s)) s = fat_.follow(miniFirstFatSector_, ChainTable::WHOLE, &tableChain);
  if (!failed(s)) {
    const uint32_t perSector = sectorSize_ / 4;
    std::vector<uint8_t> sector(sectorSize_);
    std::vector<uint32_t> table(tableChain.size() * perSector, FREE_SECTOR);
    for (size_t i = 0; i < tableChain.size() && !failed(s); ++i) {
      s = readSector(tableChain[i], sector.data());
      for (uint32_t k = 0; k < perSector && !failed(s); ++k)
        table[i * perSector + k] = le32(sector.data() + size_t{4} * k);
    }
    miniFat_.assign(std::move(table), miniChain_.size() * (sectorSize_ / MINI_SECTOR_SIZE));
  }
  if (failed(s)) {
    miniChain_.clear();
    miniFat_.assign({}, 0);
  }
  miniStatus_ = s;
  return s;
}

Status SourceImage::resolve(Node* node) {
  if (node->resolved || node->inMemory) return STATUS_OK;
  node->chain.clear();
  if (node->size != 0) {
    Status s;
    if (node->inMini()) {
      s = loadMini();
      if (failed(s)) return s;
      s = miniFat_.follow(node->start, ceilDiv(node->size, MINI_SECTOR_SIZE), &node->chain);
    } else {
      s = fat_.follow(node->start, ceilDiv(node->size, sectorSize_), &node->chain);
    }
    if (failed(s)) {
      node->chain.clear();
      return s;
    }
  }
  node->resolved = true;
  return STATUS_OK;
}

Status SourceImage::read(const Node& node, uint64_t offset, uint8_t* buf, size_t count) {
  const bool mini = node.inMini();
  const unsigned unitShift = mini ? MINI_SECTOR_SHIFT : shift_;
  const uint64_t unit = uint64_t{1} << unitShift;
  while (count > 0) {
    // A run of consecutive sectors is read at once.
    size_t index = static_cast<size_t>(offset >> unitShift);
    uint64_t within = offset & (unit - 1);
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, unit - within));
    size_t k = 1;
    while (n < count && index + k < node.chain.size() && node.chain[index + k] == node.chain[index] + k) {
      n = static_cast<size_t>(std::min<uint64_t>(count, n + unit));
      ++k;
    }
    uint64_t at = (static_cast<uint64_t>(node.chain[index]) << unitShift) + within;
    if (!mini) {
      size_t got = 0;
      Status s = file_->readAt(at + sectorSize_, buf, n, &got);
      if (failed(s)) return s;
      std::memset(buf + got, 0, n - got);
    } else {
      // at is a position in the mini stream, itself a chain of sectors.
      size_t done = 0;
      while (done < n) {
        uint64_t pos = at + done;
        size_t sector = static_cast<size_t>(pos >> shift_);
        if (sector >= miniChain_.size()) return STATUS_FILE_CORRUPT;
        uint64_t in = pos & (sectorSize_ - 1);
        size_t part = static_cast<size_t>(std::min<uint64_t>(n - done, sectorSize_ - in));
        size_t got = 0;
        uint64_t fileAt = ((static_cast<uint64_t>(miniChain_[sector]) + 1) << shift_) + in;
        Status s = file_->readAt(fileAt, buf + done, part, &got);
        if (failed(s)) return s;
        std::memset(buf + done + got, 0, part - got);
        done += part;
      }
    }
    buf += n;
    offset += n;
    count -= n;
  }
  return STATUS_OK;
}

}  // namespace kvstg
