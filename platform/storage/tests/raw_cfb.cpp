#include "raw_cfb.h"

#include <stdexcept>

#include "platform/bytes/bytes.h"

RawCfb::RawCfb(std::string bytes) : bytes_(std::move(bytes)) {
  for (uint32_t s : chain(header32(48)))
    for (size_t k = 0; k < 4; ++k) dirOffsets_.push_back(sectorOffset(s) + k * 128);
}

uint32_t RawCfb::get32(size_t o) const {
  if (o + 4 > bytes_.size()) throw std::out_of_range("raw read past the end");
  return le32(reinterpret_cast<const uint8_t*>(bytes_.data() + o));
}

void RawCfb::set32(size_t o, uint32_t v) {
  if (o + 4 > bytes_.size()) throw std::out_of_range("raw write past the end");
  putLe32(reinterpret_cast<uint8_t*>(bytes_.data() + o), v);
}

uint32_t RawCfb::sectorCount() const { return static_cast<uint32_t>((bytes_.size() - 512 + 511) / 512); }

std::vector<uint32_t> RawCfb::fatSectors() const {
  std::vector<uint32_t> out;
  uint32_t count = header32(44);
  for (uint32_t i = 0; i < 109 && out.size() < count; ++i) out.push_back(header32(76 + 4 * i));
  uint32_t next = header32(68);
  while (out.size() < count) {
    for (uint32_t i = 0; i < 127 && out.size() < count; ++i) out.push_back(get32(sectorOffset(next) + 4 * i));
    next = get32(sectorOffset(next) + 4 * 127);
  }
  return out;
}

size_t RawCfb::fatEntryOffset(uint32_t sector) const {
  return sectorOffset(fatSectors().at(sector / 128)) + 4 * (sector % 128);
}

uint32_t RawCfb::fat(uint32_t sector) const { return get32(fatEntryOffset(sector)); }
void RawCfb::setFat(uint32_t sector, uint32_t next) { set32(fatEntryOffset(sector), next); }

size_t RawCfb::miniFatEntryOffset(uint32_t sector) const {
  std::vector<uint32_t> sectors = chain(header32(60));
  return sectorOffset(sectors.at(sector / 128)) + 4 * (sector % 128);
}

uint32_t RawCfb::miniFat(uint32_t sector) const { return get32(miniFatEntryOffset(sector)); }
void RawCfb::setMiniFat(uint32_t sector, uint32_t next) { set32(miniFatEntryOffset(sector), next); }

std::vector<uint32_t> RawCfb::chain(uint32_t start) const {
  std::vector<uint32_t> out;
  for (uint32_t s = start; s < 0xFFFFFFFA && out.size() < 1000000; s = fat(s)) out.push_back(s);
  return out;
}

std::vector<uint32_t> RawCfb::miniChain(uint32_t start) const {
  std::vector<uint32_t> out;
  for (uint32_t s = start; s < 0xFFFFFFFA && out.size() < 1000000; s = miniFat(s)) out.push_back(s);
  return out;
}

uint32_t RawCfb::appendSector() {
  uint32_t n = sectorCount();
  bytes_.resize(sectorOffset(n) + 512, '\0');
  return n;
}

RawCfb::Entry RawCfb::entry(uint32_t id) const {
  size_t o = entryOffset(id);
  Entry e;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + o);
  uint16_t length = static_cast<uint16_t>(p[64] | p[65] << 8);
  for (size_t i = 0; i + 1 < length / 2u && i < 31; ++i)
    e.name.push_back(static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8));
  e.type = p[66];
  e.color = p[67];
  e.left = get32(o + 68);
  e.right = get32(o + 72);
  e.child = get32(o + 76);
  e.start = get32(o + 116);
  e.size = get64(o + 120);
  return e;
}

int RawCfb::find(const std::u16string& name) const {
  for (size_t i = 0; i < entryCount(); ++i)
    if (entry(static_cast<uint32_t>(i)).type != 0 && entry(static_cast<uint32_t>(i)).name == name)
      return static_cast<int>(i);
  return -1;
}
