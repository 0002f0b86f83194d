#include "platform/storage/writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/storage/dirtree.h"
#include "platform/storage/hostfile.h"

namespace kvstg {

using namespace cfb;

namespace {

constexpr uint32_t SECTOR = 1u << SECTOR_SHIFT_3;
constexpr uint32_t PER_SECTOR = SECTOR / 4;  // table entries in a sector
constexpr uint32_t ENTRIES_PER_SECTOR = SECTOR / DIR_ENTRY_SIZE;

uint64_t ceilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0); }

// Sequential output with a buffer; the first failure sticks.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) { buf_.reserve(CAPACITY); }
  void put(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    while (n > 0 && !failed(status_)) {
      size_t room = CAPACITY - buf_.size();
      size_t k = std::min(room, n);
      buf_.insert(buf_.end(), b, b + k);
      b += k;
      n -= k;
      if (buf_.size() == CAPACITY) flush();
    }
  }
  void zeros(size_t n) {
    static const uint8_t zero[512] = {};
    while (n > 0) {
      size_t k = std::min(n, sizeof zero);
      put(zero, k);
      n -= k;
    }
  }
  void put32(uint32_t v) {
    uint8_t b[4];
    putLe32(b, v);
    put(b, 4);
  }
  void fail(Status s) {
    if (!failed(status_)) status_ = s;
  }
  Status finish() {
    flush();
    return status_;
  }
  Status status() const { return status_; }

 private:
  static constexpr size_t CAPACITY = 1 << 18;
  void flush() {
    if (!buf_.empty() && !failed(status_)) status_ = writeAll(fd_, buf_.data(), buf_.size());
    buf_.clear();
  }
  int fd_;
  std::vector<uint8_t> buf_;
  Status status_ = STATUS_OK;
};

struct Placement {
  uint32_t start = END_OF_CHAIN;  // first sector, or mini sector
  bool mini = false;
};

void streamContent(Output& out, const Node& node, const FetchBytes& fetch, std::vector<uint8_t>& chunk) {
  uint64_t done = 0;
  while (done < node.size && !failed(out.status())) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), node.size - done));
    Status s = fetch(node, done, chunk.data(), n);
    if (failed(s)) {
      out.fail(s);
      return;
    }
    out.put(chunk.data(), n);
    done += n;
  }
}

void directoryEntry(Output& out, const DirRecord& r, uint32_t start, uint64_t size) {
  uint8_t e[DIR_ENTRY_SIZE] = {};
  const Node& n = *r.node;
  size_t units = std::min(n.name.size(), MAX_NAME_UNITS);
  for (size_t i = 0; i < units; ++i) putLe16(e + DIR_NAME + 2 * i, n.name[i]);
  putLe16(e + DIR_NAME_LENGTH, static_cast<uint16_t>((units + 1) * 2));
  e[DIR_TYPE] = n.type == ELEMENT_ROOT ? TYPE_ROOT : n.isStorage() ? TYPE_STORAGE : TYPE_STREAM;
  e[DIR_COLOR] = r.color;
  putLe32(e + DIR_LEFT, r.left);
  putLe32(e + DIR_RIGHT, r.right);
  putLe32(e + DIR_CHILD, r.child);
  std::memcpy(e + DIR_CLSID, n.classId.bytes, 16);
  putLe32(e + DIR_STATE_BITS, n.stateBits);
  // Streams carry no times, and the root no creation time.
  if (n.type == ELEMENT_STORAGE) putLe64(e + DIR_CREATED, n.created);
  if (n.isStorage()) putLe64(e + DIR_MODIFIED, n.modified);
  putLe32(e + DIR_START_SECTOR, start);
  putLe64(e + DIR_STREAM_SIZE, size);
  out.put(e, sizeof e);
}

void unusedEntry(Output& out) {
  uint8_t e[DIR_ENTRY_SIZE] = {};
  putLe32(e + DIR_LEFT, NO_STREAM);
  putLe32(e + DIR_RIGHT, NO_STREAM);
  putLe32(e + DIR_CHILD, NO_STREAM);
  out.put(e, sizeof e);
}

// Links count sectors from first into one chain of table.
void chainRun(std::vector<uint32_t>& table, uint64_t first, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    table[first + i] = i + 1 < count ? static_cast<uint32_t>(first + i + 1) : END_OF_CHAIN;
}

}  // namespace

Status writeImage(int fd, const Node& root, const FetchBytes& fetch) {
  const std::vector<DirRecord> dir = layoutDirectory(root);

  // Where every stream goes: small ones in the mini stream, in directory
  // order, the others after it in whole sectors.
  std::vector<Placement> place(dir.size());
  uint64_t miniSectors = 0, dataSectors = 0;
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (n.isStorage() || n.size == 0) continue;
    if (n.size > MAX_STREAM_SIZE) return STATUS_TOO_LARGE;
    if (n.inMini()) {
      place[i] = {static_cast<uint32_t>(miniSectors), true};
      miniSectors += ceilDiv(n.size, MINI_SECTOR_SIZE);
    } else {
      place[i] = {static_cast<uint32_t>(dataSectors), false};  // relative for now
      dataSectors += ceilDiv(n.size, SECTOR);
    }
  }
  const uint64_t miniBytes = miniSectors * MINI_SECTOR_SIZE;
  const uint64_t miniStreamSectors = ceilDiv(miniBytes, SECTOR);
  const uint64_t miniFatSectors = ceilDiv(miniSectors, PER_SECTOR);
  const uint64_t dirSectors = ceilDiv(dir.size(), ENTRIES_PER_SECTOR);
  const uint64_t otherSectors = dirSectors + miniFatSectors + miniStreamSectors + dataSectors;

  // The table must also number its own sectors and those of its extension.
  uint64_t fatSectors = 1, difatSectors = 0;
  for (;;) {
    difatSectors = fatSectors > HEADER_DIFAT_ENTRIES
                       ? ceilDiv(fatSectors - HEADER_DIFAT_ENTRIES, PER_SECTOR - 1)
                       : 0;
    uint64_t total = otherSectors + fatSectors + difatSectors;
    if (fatSectors * PER_SECTOR >= total) break;
    fatSectors = ceilDiv(total, PER_SECTOR);
  }
  const uint64_t totalSectors = otherSectors + fatSectors + difatSectors;
  if (totalSectors > MAX_REGULAR_SECTOR) return STATUS_TOO_LARGE;

  const uint64_t difatFirst = fatSectors;
  const uint64_t dirFirst = difatFirst + difatSectors;
  const uint64_t miniFatFirst = dirFirst + dirSectors;
  const uint64_t miniStreamFirst = miniFatFirst + miniFatSectors;
  const uint64_t dataFirst = miniStreamFirst + miniStreamSectors;

  std::vector<uint32_t> fat(fatSectors * PER_SECTOR, FREE_SECTOR);
  for (uint64_t i = 0; i < fatSectors; ++i) fat[i] = FAT_SECTOR;
  for (uint64_t i = 0; i < difatSectors; ++i) fat[difatFirst + i] = DIFAT_SECTOR;
  chainRun(fat, dirFirst, dirSectors);
  chainRun(fat, miniFatFirst, miniFatSectors);
  chainRun(fat, miniStreamFirst, miniStreamSectors);
  std::vector<uint32_t> miniFat(miniFatSectors * PER_SECTOR, FREE_SECTOR);
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (n.isStorage() || n.size == 0) continue;
    if (place[i].mini) {
      chainRun(miniFat, place[i].start, ceilDiv(n.size, MINI_SECTOR_SIZE));
    } else {
      place[i].start = static_cast<uint32_t>(dataFirst + place[i].start);
      chainRun(fat, place[i].start, ceilDiv(n.size, SECTOR));
    }
  }

  Output out(fd);
  uint8_t header[HEADER_SIZE] = {};
  std::memcpy(header + HDR_SIGNATURE, SIGNATURE, sizeof SIGNATURE);
  putLe16(header + HDR_MINOR_VERSION, MINOR_VERSION);
  putLe16(header + HDR_MAJOR_VERSION, MAJOR_VERSION_3);
  putLe16(header + HDR_BYTE_ORDER, BYTE_ORDER_MARK);
  putLe16(header + HDR_SECTOR_SHIFT, SECTOR_SHIFT_3);
  putLe16(header + HDR_MINI_SECTOR_SHIFT, MINI_SECTOR_SHIFT);
  putLe32(header + HDR_FAT_SECTOR_COUNT, static_cast<uint32_t>(fatSectors));
  putLe32(header + HDR_FIRST_DIR_SECTOR, static_cast<uint32_t>(dirFirst));
  putLe32(header + HDR_MINI_CUTOFF, MINI_STREAM_CUTOFF);
  putLe32(header + HDR_FIRST_MINIFAT_SECTOR,
        miniFatSectors ? static_cast<uint32_t>(miniFatFirst) : END_OF_CHAIN);
  putLe32(header + HDR_MINIFAT_SECTOR_COUNT, static_cast<uint32_t>(miniFatSectors));
  putLe32(header + HDR_FIRST_DIFAT_SECTOR, difatSectors ? static_cast<uint32_t>(difatFirst) : END_OF_CHAIN);
  putLe32(header + HDR_DIFAT_SECTOR_COUNT, static_cast<uint32_t>(difatSectors));
  for (uint32_t i = 0; i < HEADER_DIFAT_ENTRIES; ++i)
    putLe32(header + HDR_DIFAT + 4 * i, i < fatSectors ? i : FREE_SECTOR);
  out.put(header, sizeof header);

  for (uint32_t v : fat) out.put32(v);
  // Extension sectors: the table's sector numbers past the header's 109,
  // then the next extension sector.
  uint64_t listed = HEADER_DIFAT_ENTRIES;
  for (uint64_t d = 0; d < difatSectors; ++d) {
    for (uint32_t k = 0; k < PER_SECTOR - 1; ++k, ++listed)
      out.put32(listed < fatSectors ? static_cast<uint32_t>(listed) : FREE_SECTOR);
    out.put32(d + 1 < difatSectors ? static_cast<uint32_t>(difatFirst + d + 1) : END_OF_CHAIN);
  }

  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (n.type == ELEMENT_ROOT)
      directoryEntry(out, dir[i], miniStreamSectors ? static_cast<uint32_t>(miniStreamFirst) : END_OF_CHAIN,
                     miniBytes);
    else if (n.isStorage())
      directoryEntry(out, dir[i], 0, 0);
    else
      directoryEntry(out, dir[i], place[i].start, n.size);
  }
  for (size_t i = dir.size(); i < dirSectors * ENTRIES_PER_SECTOR; ++i) unusedEntry(out);

  for (uint32_t v : miniFat) out.put32(v);

  std::vector<uint8_t> chunk(1 << 16);
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (n.isStorage() || n.size == 0 || !place[i].mini) continue;
    streamContent(out, n, fetch, chunk);
    out.zeros(static_cast<size_t>(ceilDiv(n.size, MINI_SECTOR_SIZE) * MINI_SECTOR_SIZE - n.size));
  }
  out.zeros(static_cast<size_t>(miniStreamSectors * SECTOR - miniBytes));

  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (n.isStorage() || n.size == 0 || place[i].mini) continue;
    streamContent(out, n, fetch, chunk);
    out.zeros(static_cast<size_t>(ceilDiv(n.size, SECTOR) * SECTOR - n.size));
  }
  return out.finish();
}

}  // namespace kvstg
