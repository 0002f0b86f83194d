/*
 * Decodes and checks a volume's master directory block into mdb_, and finds, takes and marks free
 * allocation blocks in the bitmap. load, mount and reload all end in parseMdb, which must succeed
 * before the other methods are used, since they take the block count, the block size and the
 * bitmap's place from mdb_. Bitmap changes go straight into the bytes of img_, while changes to
 * mdb_ reach those bytes only through storeMdb. Failures are recorded by fail or failRead and
 * passed up as false.
 */
#include "platform/hfs/volume.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes/bytes.h"
#include "platform/bytes/cursor.h"
#include "platform/hfs/layout.h"

namespace hfs {

// Each extent is two big-endian 16-bit numbers, start then count, so the bytes 00 05 00 02 mean
// blocks 5 and 6.
void readExtentRecord(const uint8_t* p, ExtentRecord* rec) {
  for (size_t i = 0; i < 3; ++i) {
    (*rec)[i].start = be16(p + 4 * i);
    (*rec)[i].count = be16(p + 4 * i + 2);
  }
}

void writeExtentRecord(uint8_t* p, const ExtentRecord& rec) {
  for (size_t i = 0; i < 3; ++i) {
    putBe16(p + 4 * i, rec[i].start);
    putBe16(p + 4 * i + 2, rec[i].count);
  }
}

uint32_t extentBlocks(const ExtentRecord& rec) {
  // Three counts of 65535 make 196605, which 16 bits would not hold.
  uint32_t n = 0;
  for (const Extent& e : rec) n += e.count;
  return n;
}

bool Volume::fail(const std::string& why) {
  error_ = why;
  return false;
}

// The flag lets a caller tell a unit that cannot be read from one whose contents are not a usable
// volume.
bool Volume::failRead() {
  unreadable_ = true;
  return fail(UNREADABLE);
}

bool Volume::load(std::vector<uint8_t> image) {
  img_.assign(std::move(image));
  clearError();
  return parseMdb();
}

bool Volume::mount(UnitDevice& dev) {
  img_.attach(dev);
  clearError();
  return parseMdb();
}

bool Volume::reload() {
  // Reverting restores the bytes only; parsing again also drops what the failed change had put in
  // mdb_.
  img_.revert();
  clearError();
  return parseMdb();
}

bool Volume::needBlocks(uint32_t start, uint32_t count, uint32_t readAhead) {
  // 64 bits wide, so that the products below do not wrap: 65535 blocks of 1 MB are far past 32
  // bits.
  uint64_t bs = mdb_.alBlkSiz;
  if (!img_.need(blockOffset(start), count * bs, readAhead * bs)) return failRead();
  return true;
}

// Reads near the start of the disk come in one read of this many bytes: the
// master directory block, the bitmap and, on most disks, the B-trees.
constexpr uint64_t HEAD_READ = uint64_t{32} * 1024;
constexpr uint32_t MAX_ALLOCATION_BLOCK = 1u << 20;  // far past any floppy's

bool Volume::parseMdb() {
  // With at least four whole sectors, the subtraction in altMdbSector cannot wrap.
  if (img_.size() < size_t{4} * SECTOR || img_.size() % SECTOR != 0)
    return fail("the disk is too small to hold a volume");
  if (!img_.need(uint64_t{MDB_SECTOR} * SECTOR, SECTOR, HEAD_READ)) return failRead();
  ByteCursor c(img_.data() + size_t{MDB_SECTOR} * SECTOR, SECTOR);
  Mdb m;
  if (c.u16be() != MDB_SIGNATURE) return fail("no HFS master directory block");
  m.crDate = c.u32be();
  m.lsMod = c.u32be();
  m.atrb = c.u16be();
  m.nmFls = c.u16be();
  m.vbmSt = c.u16be();
  m.allocPtr = c.u16be();
  m.nmAlBlks = c.u16be();
  m.alBlkSiz = c.u32be();
  m.clpSiz = c.u32be();
  m.alBlSt = c.u16be();
  m.nxtCNID = c.u32be();
  m.freeBks = c.u16be();
  m.vnLen = c.u8();
  c.bytes(m.vn, sizeof m.vn);
  // The cursor reads in disk order; the seek passes over fields that are not kept in Mdb.
  c.seek(mdb::WR_CNT);
  m.wrCnt = c.u32be();
  m.xtClpSiz = c.u32be();
  m.ctClpSiz = c.u32be();
  m.nmRtDirs = c.u16be();
  m.filCnt = c.u32be();
  m.dirCnt = c.u32be();
  c.seek(mdb::XT_FL_SIZE);
  m.xtFlSize = c.u32be();
  uint8_t rec[EXTENT_RECORD_SIZE];
  c.bytes(rec, sizeof rec);
  readExtentRecord(rec, &m.xtExtRec);
  m.ctFlSize = c.u32be();
  c.bytes(rec, sizeof rec);
  readExtentRecord(rec, &m.ctExtRec);
  if (!c.ok()) return fail("the master directory block is cut short");

  const uint64_t size = img_.size();
  if (m.vnLen > MAC_VOLUME_NAME_MAX) return fail("the volume name is too long");
  if (m.alBlkSiz == 0 || m.alBlkSiz % SECTOR != 0 || m.alBlkSiz > MAX_ALLOCATION_BLOCK)
    return fail("bad allocation block size");
  if (m.nmAlBlks == 0) return fail("the volume has no allocation blocks");
  uint64_t areaEnd = uint64_t{m.alBlSt} * SECTOR + uint64_t{m.nmAlBlks} * m.alBlkSiz;
  if (areaEnd > size) return fail("the allocation blocks run past the end of the disk");
  // Rounded up to whole bytes: 1594 blocks need 200 bytes, the last one partly used.
  uint64_t bitmapEnd = uint64_t{m.vbmSt} * SECTOR + (m.nmAlBlks + 7u) / 8u;
  if (m.vbmSt <= MDB_SECTOR || bitmapEnd > uint64_t{m.alBlSt} * SECTOR)
    return fail("the volume bitmap lies outside its place");
  uint64_t bitmapStart = uint64_t{m.vbmSt} * SECTOR;
  // blockUsed and markBlocks reach into the image without asking for it, so the whole bitmap has
  // to be read here.
  if (!img_.need(bitmapStart, bitmapEnd - bitmapStart)) return failRead();
  // Until here a failed check leaves the former mdb_ in place. It is set before the extents are
  // checked because extentValid compares against it.
  mdb_ = m;
  for (const ExtentRecord* r : {&m.xtExtRec, &m.ctExtRec})
    for (const Extent& e : *r)
      if (!extentValid(e)) return fail("a B-tree file's extent lies outside the volume");
  return true;
}

void Volume::storeMdb() {
  // Counted afresh from the bitmap, so code that marks blocks need not keep freeBks up. It fits,
  // as the block count itself has 16 bits.
  mdb_.freeBks = static_cast<uint16_t>(freeBlockCount());
  // The main copy must come first: the alternate one starts as a copy of it.
  for (uint32_t sector : {MDB_SECTOR, altMdbSector()}) {
    uint8_t* p = img_.data() + uint64_t{sector} * SECTOR;
    if (sector != MDB_SECTOR) {
      img_.claim(uint64_t{sector} * SECTOR, SECTOR);
      // Carries over the bytes that have no field in Mdb; in the main copy they simply stay as
      // they were read.
      std::memcpy(p, img_.data() + size_t{MDB_SECTOR} * SECTOR, SECTOR);
    }
    putBe16(p + mdb::SIG, MDB_SIGNATURE);
    putBe32(p + mdb::CR_DATE, mdb_.crDate);
    putBe32(p + mdb::LS_MOD, mdb_.lsMod);
    putBe16(p + mdb::ATRB, mdb_.atrb);
    putBe16(p + mdb::NM_FLS, mdb_.nmFls);
    putBe16(p + mdb::VBM_ST, mdb_.vbmSt);
    putBe16(p + mdb::ALLOC_PTR, mdb_.allocPtr);
    putBe16(p + mdb::NM_AL_BLKS, mdb_.nmAlBlks);
    putBe32(p + mdb::AL_BLK_SIZ, mdb_.alBlkSiz);
    putBe32(p + mdb::CLP_SIZ, mdb_.clpSiz);
    putBe16(p + mdb::AL_BL_ST, mdb_.alBlSt);
    putBe32(p + mdb::NXT_CNID, mdb_.nxtCNID);
    putBe16(p + mdb::FREE_BKS, mdb_.freeBks);
    p[mdb::VN] = mdb_.vnLen;
    std::memcpy(p + mdb::VN + 1, mdb_.vn, sizeof mdb_.vn);
    putBe32(p + mdb::WR_CNT, mdb_.wrCnt);
    putBe32(p + mdb::XT_CLP_SIZ, mdb_.xtClpSiz);
    putBe32(p + mdb::CT_CLP_SIZ, mdb_.ctClpSiz);
    putBe16(p + mdb::NM_RT_DIRS, mdb_.nmRtDirs);
    putBe32(p + mdb::FIL_CNT, mdb_.filCnt);
    putBe32(p + mdb::DIR_CNT, mdb_.dirCnt);
    putBe32(p + mdb::XT_FL_SIZE, mdb_.xtFlSize);
    writeExtentRecord(p + mdb::XT_EXT_REC, mdb_.xtExtRec);
    putBe32(p + mdb::CT_FL_SIZE, mdb_.ctFlSize);
    writeExtentRecord(p + mdb::CT_EXT_REC, mdb_.ctExtRec);
  }
}

bool Volume::locked() const { return (mdb_.atrb & (mdb::ATTR_SW_LOCK | mdb::ATTR_HW_LOCK)) != 0; }

uint64_t Volume::blockOffset(uint32_t block) const {
  return uint64_t{mdb_.alBlSt} * SECTOR + uint64_t{block} * mdb_.alBlkSiz;
}

// An extent may end exactly at the block count: of 100 blocks, start 98 with count 2 is valid.
// Unused extents, 0 and 0, pass too.
bool Volume::extentValid(const Extent& e) const { return uint32_t{e.start} + e.count <= mdb_.nmAlBlks; }

bool Volume::blockUsed(uint32_t block) const {
  // Blocks past the end count as used, so they are never offered as free.
  if (block >= mdb_.nmAlBlks) return true;
  const uint8_t* map = img_.data() + uint64_t{mdb_.vbmSt} * SECTOR;
  // The highest bit of a byte is its first block: block 10 is byte 1, shifted right by 5, the mask
  // 0x20 in markBlocks.
  return (map[block / 8] >> (7 - block % 8)) & 1;
}

void Volume::markBlocks(uint32_t start, uint32_t count, bool used) {
  uint8_t* map = img_.data() + uint64_t{mdb_.vbmSt} * SECTOR;
  for (uint32_t b = start; b < start + count && b < mdb_.nmAlBlks; ++b) {
    uint8_t bit = static_cast<uint8_t>(0x80 >> (b % 8));
    if (used)
      map[b / 8] |= bit;
    else
      map[b / 8] &= static_cast<uint8_t>(~bit);
  }
}

uint32_t Volume::freeBlockCount() const {
  uint32_t n = 0;
  for (uint32_t b = 0; b < mdb_.nmAlBlks; ++b) n += blockUsed(b) ? 0 : 1;
  return n;
}

uint32_t Volume::largestFreeRun(uint32_t* start) const {
  uint32_t best = 0, bestStart = 0, run = 0;
  for (uint32_t b = 0; b < mdb_.nmAlBlks; ++b) {
    run = blockUsed(b) ? 0 : run + 1;
    // Only a longer run replaces the best, so the first of equal runs wins. A run of 3 ending at
    // block 9 starts at 9 + 1 - 3 = 7.
    if (run > best) {
      best = run;
      bestStart = b + 1 - run;
    }
  }
  if (start) *start = bestStart;
  return best;
}

bool Volume::findFreeRun(uint32_t count, uint32_t* start) const {
  // A count of 0 would otherwise match at the first used block, where run is 0.
  if (count == 0) return false;
  uint32_t run = 0;
  for (uint32_t b = 0; b < mdb_.nmAlBlks; ++b) {
    run = blockUsed(b) ? 0 : run + 1;
    if (run == count) {
      *start = b + 1 - run;
      return true;
    }
  }
  return false;
}

namespace {

// The free runs of a bitmap, largest first (the first on the disk first
// among equals).
template <typename Used>
std::vector<Extent> freeRunsBySize(uint32_t blocks, Used used) {
  std::vector<Extent> runs;
  for (uint32_t b = 0; b < blocks;) {
    if (used(b)) {
      ++b;
      continue;
    }
    uint32_t start = b;
    while (b < blocks && !used(b)) ++b;
    runs.push_back(Extent{static_cast<uint16_t>(start), static_cast<uint16_t>(b - start)});
  }
  // Runs were gathered in disk order, and the stable sort keeps that order among equals.
  std::stable_sort(runs.begin(), runs.end(), [](const Extent& a, const Extent& b) { return a.count > b.count; });
  return runs;
}

}  // namespace

uint32_t Volume::roomInThreeRuns() const {
  // takeRuns can satisfy any count up to this sum, since it falls back on the same largest runs in
  // turn.
  std::vector<Extent> runs = freeRunsBySize(mdb_.nmAlBlks, [this](uint32_t b) { return blockUsed(b); });
  uint32_t room = 0;
  for (size_t i = 0; i < runs.size() && i < std::tuple_size_v<ExtentRecord>; ++i) room += runs[i].count;
  return room;
}

// With free runs of 10 at block 0, 4 at 20 and 6 at 50, a count of 13 takes all 10 at 0, then 3 at
// 20: both other runs hold the rest, and 20 comes first on the disk.
bool Volume::takeRuns(uint32_t count, ExtentRecord* out) {
  *out = ExtentRecord{};
  if (count == 0) return true;
  std::vector<Extent> runs = freeRunsBySize(mdb_.nmAlBlks, [this](uint32_t b) { return blockUsed(b); });
  std::vector<bool> taken(runs.size(), false);
  uint32_t left = count;
  for (Extent& piece : *out) {
    if (left == 0) break;
    // The first run on the disk that holds the rest, else the largest left.
    size_t pick = runs.size();
    for (size_t i = 0; i < runs.size(); ++i)
      if (!taken[i] && runs[i].count >= left && (pick == runs.size() || runs[i].start < runs[pick].start)) pick = i;
    // No single run holds the rest. The runs are sorted by size, so the first one not taken is the
    // largest left.
    if (pick == runs.size())
      for (size_t i = 0; i < runs.size() && pick == runs.size(); ++i)
        if (!taken[i]) pick = i;
    if (pick == runs.size()) break;
    taken[pick] = true;
    uint32_t n = std::min<uint32_t>(runs[pick].count, left);
    piece = Extent{runs[pick].start, static_cast<uint16_t>(n)};
    left -= n;
  }
  // Nothing has been marked yet, so giving up here leaves the bitmap unchanged.
  if (left != 0) {
    *out = ExtentRecord{};
    return false;
  }
  // Pieces left unused have count 0 and mark nothing.
  for (const Extent& e : *out) markBlocks(e.start, e.count, true);
  return true;
}

// Touches only the blocks' bytes; marking them used in the bitmap is a separate step.
void Volume::zeroBlocks(uint32_t start, uint32_t count) {
  img_.claim(blockOffset(start), uint64_t{count} * mdb_.alBlkSiz);
}

void Volume::holdBlocks(uint32_t start, uint32_t count) {
  img_.hold(blockOffset(start), uint64_t{count} * mdb_.alBlkSiz);
}

}  // namespace hfs
