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
constexpr size_t COPY_CHUNK = 1 << 16;  // stream bytes fetched at a time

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
    static const uint8_t zero[SECTOR] = {};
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

bool hasContent(const Node& n) { return !n.isStorage() && n.size != 0; }

// Where every stream goes: small ones in the mini stream, in directory
// order, the others after it in whole sectors (numbered from the first
// data sector until the layout is known).
struct Placements {
  std::vector<Placement> place;
  uint64_t miniSectors = 0, dataSectors = 0;
};

Status placeStreams(const std::vector<DirRecord>& dir, Placements* out) {
  out->place.assign(dir.size(), Placement{});
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (!hasContent(n)) continue;
    if (n.size > MAX_STREAM_SIZE) return STATUS_TOO_LARGE;
    if (n.inMini()) {
      out->place[i] = {static_cast<uint32_t>(out->miniSectors), true};
      out->miniSectors += ceilDiv(n.size, MINI_SECTOR_SIZE);
    } else {
      out->place[i] = {static_cast<uint32_t>(out->dataSectors), false};
      out->dataSectors += ceilDiv(n.size, SECTOR);
    }
  }
  return STATUS_OK;
}

// The file's regions in sector order: allocation table, its extension,
// directory, mini table, mini stream, large streams.
struct Layout {
  uint64_t miniBytes, miniStreamSectors, miniFatSectors, dirSectors, fatSectors, difatSectors;
  uint64_t difatFirst, dirFirst, miniFatFirst, miniStreamFirst, dataFirst, totalSectors;
};

Layout planLayout(const Placements& p, size_t dirEntries) {
  Layout l{};
  l.miniBytes = p.miniSectors * MINI_SECTOR_SIZE;
  l.miniStreamSectors = ceilDiv(l.miniBytes, SECTOR);
  l.miniFatSectors = ceilDiv(p.miniSectors, PER_SECTOR);
  l.dirSectors = ceilDiv(dirEntries, ENTRIES_PER_SECTOR);
  const uint64_t otherSectors = l.dirSectors + l.miniFatSectors + l.miniStreamSectors + p.dataSectors;
  // The table must also number its own sectors and those of its extension.
  l.fatSectors = 1;
  for (;;) {
    l.difatSectors =
        l.fatSectors > HEADER_DIFAT_ENTRIES ? ceilDiv(l.fatSectors - HEADER_DIFAT_ENTRIES, PER_SECTOR - 1) : 0;
    uint64_t total = otherSectors + l.fatSectors + l.difatSectors;
    if (l.fatSectors * PER_SECTOR >= total) break;
    l.fatSectors = ceilDiv(total, PER_SECTOR);
  }
  l.totalSectors = otherSectors + l.fatSectors + l.difatSectors;
  l.difatFirst = l.fatSectors;
  l.dirFirst = l.difatFirst + l.difatSectors;
  l.miniFatFirst = l.dirFirst + l.dirSectors;
  l.miniStreamFirst = l.miniFatFirst + l.miniFatSectors;
  l.dataFirst = l.miniStreamFirst + l.miniStreamSectors;
  return l;
}

// The allocation table and the mini table; large streams get their final
// first sectors.
void chainEverything(const Layout& l, const std::vector<DirRecord>& dir, Placements& p, std::vector<uint32_t>* fat,
                     std::vector<uint32_t>* miniFat) {
  fat->assign(l.fatSectors * PER_SECTOR, FREE_SECTOR);
  for (uint64_t i = 0; i < l.fatSectors; ++i) (*fat)[i] = FAT_SECTOR;
  for (uint64_t i = 0; i < l.difatSectors; ++i) (*fat)[l.difatFirst + i] = DIFAT_SECTOR;
  chainRun(*fat, l.dirFirst, l.dirSectors);
  chainRun(*fat, l.miniFatFirst, l.miniFatSectors);
  chainRun(*fat, l.miniStreamFirst, l.miniStreamSectors);
  miniFat->assign(l.miniFatSectors * PER_SECTOR, FREE_SECTOR);
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (!hasContent(n)) continue;
    Placement& at = p.place[i];
    if (at.mini) {
      chainRun(*miniFat, at.start, ceilDiv(n.size, MINI_SECTOR_SIZE));
    } else {
      at.start = static_cast<uint32_t>(l.dataFirst + at.start);
      chainRun(*fat, at.start, ceilDiv(n.size, SECTOR));
    }
  }
}

void writeHeader(Output& out, const Layout& l) {
  uint8_t header[HEADER_SIZE] = {};
  std::memcpy(header + HDR_SIGNATURE, SIGNATURE, sizeof SIGNATURE);
  putLe16(header + HDR_MINOR_VERSION, MINOR_VERSION);
  putLe16(header + HDR_MAJOR_VERSION, MAJOR_VERSION_3);
  putLe16(header + HDR_BYTE_ORDER, BYTE_ORDER_MARK);
  putLe16(header + HDR_SECTOR_SHIFT, SECTOR_SHIFT_3);
  putLe16(header + HDR_MINI_SECTOR_SHIFT, MINI_SECTOR_SHIFT);
  putLe32(header + HDR_FAT_SECTOR_COUNT, static_cast<uint32_t>(l.fatSectors));
  putLe32(header + HDR_FIRST_DIR_SECTOR, static_cast<uint32_t>(l.dirFirst));
  putLe32(header + HDR_MINI_CUTOFF, MINI_STREAM_CUTOFF);
  putLe32(header + HDR_FIRST_MINIFAT_SECTOR, l.miniFatSectors ? static_cast<uint32_t>(l.miniFatFirst) : END_OF_CHAIN);
  putLe32(header + HDR_MINIFAT_SECTOR_COUNT, static_cast<uint32_t>(l.miniFatSectors));
  putLe32(header + HDR_FIRST_DIFAT_SECTOR, l.difatSectors ? static_cast<uint32_t>(l.difatFirst) : END_OF_CHAIN);
  putLe32(header + HDR_DIFAT_SECTOR_COUNT, static_cast<uint32_t>(l.difatSectors));
  for (uint32_t i = 0; i < HEADER_DIFAT_ENTRIES; ++i)
    putLe32(header + HDR_DIFAT + size_t{4} * i, i < l.fatSectors ? i : FREE_SECTOR);
  out.put(header, sizeof header);
}

void writeTables(Output& out, const Layout& l, const std::vector<uint32_t>& fat) {
  for (uint32_t v : fat) out.put32(v);
  // Extension sectors: the table's sector numbers past the header's 109,
  // then the next extension sector.
  uint64_t listed = HEADER_DIFAT_ENTRIES;
  for (uint64_t d = 0; d < l.difatSectors; ++d) {
    for (uint32_t k = 0; k < PER_SECTOR - 1; ++k, ++listed)
      out.put32(listed < l.fatSectors ? static_cast<uint32_t>(listed) : FREE_SECTOR);
    out.put32(d + 1 < l.difatSectors ? static_cast<uint32_t>(l.difatFirst + d + 1) : END_OF_CHAIN);
  }
}

void writeDirectory(Output& out, const Layout& l, const std::vector<DirRecord>& dir, const Placements& p) {
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (n.type == ELEMENT_ROOT)
      directoryEntry(out, dir[i], l.miniStreamSectors ? static_cast<uint32_t>(l.miniStreamFirst) : END_OF_CHAIN,
                     l.miniBytes);
    else if (n.isStorage())
      directoryEntry(out, dir[i], 0, 0);
    else
      directoryEntry(out, dir[i], p.place[i].start, n.size);
  }
  for (size_t i = dir.size(); i < l.dirSectors * ENTRIES_PER_SECTOR; ++i) unusedEntry(out);
}

// The contents of the small streams (mini) or the large ones, each padded
// to its whole sectors.
void writeStreams(Output& out, const std::vector<DirRecord>& dir, const Placements& p, bool mini,
                  const FetchBytes& fetch, std::vector<uint8_t>& chunk) {
  const uint64_t unit = mini ? MINI_SECTOR_SIZE : SECTOR;
  for (size_t i = 0; i < dir.size(); ++i) {
    const Node& n = *dir[i].node;
    if (!hasContent(n) || p.place[i].mini != mini) continue;
    streamContent(out, n, fetch, chunk);
    out.zeros(static_cast<size_t>(ceilDiv(n.size, unit) * unit - n.size));
  }
}

}  // namespace

Status writeImage(int fd, const Node& root, const FetchBytes& fetch) {
  const std::vector<DirRecord> dir = layoutDirectory(root);
  Placements p;
  if (Status s = placeStreams(dir, &p); failed(s)) return s;
  const Layout l = planLayout(p, dir.size());
  if (l.totalSectors > MAX_REGULAR_SECTOR) return STATUS_TOO_LARGE;
  std::vector<uint32_t> fat, miniFat;
  chainEverything(l, dir, p, &fat, &miniFat);

  Output out(fd);
  writeHeader(out, l);
  writeTables(out, l, fat);
  writeDirectory(out, l, dir, p);
  for (uint32_t v : miniFat) out.put32(v);
  std::vector<uint8_t> chunk(COPY_CHUNK);
  writeStreams(out, dir, p, true, fetch, chunk);
  out.zeros(static_cast<size_t>(l.miniStreamSectors * SECTOR - l.miniBytes));
  writeStreams(out, dir, p, false, fetch, chunk);
  return out.finish();
}

}  // namespace kvstg
