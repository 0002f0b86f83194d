/*
 * Keeps two copies of a disk's bytes, one that callers change and one of what the unit is known to
 * hold, plus a state for each sector. need fills both copies from the unit, and writeChanges
 * compares them to find what changed, so callers edit through data() without reporting it. On an
 * attached unit they must call need or claim before touching bytes. A write makes the copies agree
 * again; revert does so the other way, undoing the edits.
 */
#include "platform/hfs/image.h"

#include <algorithm>
#include <cstring>

namespace hfs {

void DiskImage::assign(std::vector<uint8_t> bytes) {
  dev_ = nullptr;
  size_ = bytes.size();
  bytes_.reset(new uint8_t[size_ ? size_ : 1]);
  unit_.reset(new uint8_t[size_ ? size_ : 1]);
  std::memcpy(bytes_.get(), bytes.data(), size_);
  std::memcpy(unit_.get(), bytes.data(), size_);
  // Rounded up so that a short tail has a state too: with 512-byte sectors, 1,000 bytes would make
  // two.
  sectors_.assign((size_ + SECTOR - 1) / SECTOR, Sector::READ);
}

void DiskImage::attach(UnitDevice& dev) {
  dev_ = &dev;
  size_ = dev.size();
  // Left unfilled: only what is read or claimed is ever looked at.
  bytes_.reset(new uint8_t[size_ ? size_ : 1]);
  unit_.reset(new uint8_t[size_ ? size_ : 1]);
  sectors_.assign((size_ + SECTOR - 1) / SECTOR, Sector::ABSENT);
}

void DiskImage::clear() {
  dev_ = nullptr;
  size_ = 0;
  bytes_.reset();
  unit_.reset();
  sectors_.clear();
}

bool DiskImage::need(uint64_t offset, uint64_t n, uint64_t readAhead) {
  // Tested in two steps because offset + n could wrap around, while size_ - offset cannot after
  // the first test.
  if (offset > size_ || n > size_ - offset) return false;
  if (n == 0) return true;
  const uint32_t last = static_cast<uint32_t>((offset + n - 1) / SECTOR);
  // Sectors past last only lengthen a read that is needed anyway; read-ahead alone never starts
  // one.
  const uint32_t reach =
      static_cast<uint32_t>((std::min<uint64_t>(size_, offset + std::max(n, readAhead)) + SECTOR - 1) / SECTOR);
  // A held sector is asked for only on a volume whose files overlap what
  // the kit itself uses: it is read as the unit has it.
  auto missing = [&](uint32_t s) { return sectors_[s] == Sector::ABSENT || sectors_[s] == Sector::HELD; };
  for (uint32_t s = static_cast<uint32_t>(offset / SECTOR); s <= last; ++s) {
    if (!missing(s)) continue;
    if (!dev_) return false;
    uint32_t end = s + 1;
    while (end < reach && missing(end)) ++end;
    uint64_t at = uint64_t{s} * SECTOR;
    uint64_t length = std::min<uint64_t>(uint64_t{end} * SECTOR, size_) - at;
    if (!dev_->read(at, unit_.get() + at, length)) return false;
    // The run holds missing sectors only, so edits in sectors already read survive.
    std::memcpy(bytes_.get() + at, unit_.get() + at, length);
    std::fill(sectors_.begin() + s, sectors_.begin() + end, Sector::READ);
    s = end - 1;
  }
  return true;
}

void DiskImage::claim(uint64_t offset, uint64_t n) {
  if (offset > size_ || n > size_ - offset) return;
  std::memset(bytes_.get() + offset, 0, n);
  // A sector already read stays READ, so it is written only if its bytes now differ from the
  // unit's.
  for (uint64_t s = offset / SECTOR; s * SECTOR < offset + n; ++s)
    if (sectors_[s] == Sector::ABSENT) sectors_[s] = Sector::CLAIMED;
}

void DiskImage::hold(uint64_t offset, uint64_t n) {
  if (offset > size_ || n > size_ - offset) return;
  for (uint64_t s = offset / SECTOR; s * SECTOR < offset + n; ++s) sectors_[s] = Sector::HELD;
}

void DiskImage::release(uint64_t offset, uint64_t n) {
  if (offset > size_ || n > size_ - offset) return;
  for (uint64_t s = offset / SECTOR; s * SECTOR < offset + n; ++s)
    if (sectors_[s] == Sector::HELD) sectors_[s] = Sector::ABSENT;
}

bool DiskImage::writeRun(uint32_t first, uint32_t count) {
  uint64_t at = uint64_t{first} * SECTOR;
  uint64_t length = std::min<uint64_t>(uint64_t{first + count} * SECTOR, size_) - at;
  if (!dev_ || !dev_->write(at, bytes_.get() + at, length)) return false;
  // Updated only after the write succeeds, so a failed run still counts as changed.
  std::memcpy(unit_.get() + at, bytes_.get() + at, length);
  std::fill(sectors_.begin() + first, sectors_.begin() + first + count, Sector::READ);
  return true;
}

bool DiskImage::writeChanges(const std::vector<uint32_t>& last) {
  auto isLast = [&](uint32_t s) { return std::find(last.begin(), last.end(), s) != last.end(); };
  auto changed = [&](uint32_t s) {
    if (sectors_[s] == Sector::CLAIMED) return true;
    if (sectors_[s] != Sector::READ) return false;
    uint64_t at = uint64_t{s} * SECTOR;
    return std::memcmp(bytes_.get() + at, unit_.get() + at, std::min<uint64_t>(SECTOR, size_ - at)) != 0;
  };
  const auto count = static_cast<uint32_t>(sectors_.size());
  for (uint32_t s = 0; s < count; ++s) {
    if (isLast(s) || !changed(s)) continue;
    // A sector of last ends the run, or it would go out early.
    uint32_t run = s + 1;
    while (run < count && !isLast(run) && changed(run)) ++run;
    if (!writeRun(s, run - s)) return false;
    s = run - 1;
  }
  // Reached only once all other writes succeeded; these go singly, in the caller's order.
  for (uint32_t s : last)
    if (s < count && changed(s) && !writeRun(s, 1)) return false;
  return dev_ && dev_->sync();
}

void DiskImage::revert() {
  for (size_t s = 0; s < sectors_.size(); ++s) {
    if (sectors_[s] == Sector::READ) {
      uint64_t at = uint64_t{s} * SECTOR;
      std::memcpy(bytes_.get() + at, unit_.get() + at, std::min<uint64_t>(SECTOR, size_ - at));
    } else {
      // unit_ cannot vouch for claimed or held sectors, so the next need reads them again.
      sectors_[s] = Sector::ABSENT;
    }
  }
}

}  // namespace hfs
