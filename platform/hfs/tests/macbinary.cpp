/*
 * Builds and reads MacBinary II files held whole in memory: a 128-byte header, then the data fork,
 * then the resource fork. The builder pads each fork with zeros to a multiple of 128, and the
 * parser rounds the data length the same way to find the resource fork.
 */
#include "platform/hfs/tests/macbinary.h"

#include <cstring>

#include "platform/bytes/bytes.h"

namespace {

uint16_t crcCcitt(const uint8_t* p, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint16_t>(p[i] << 8);
    for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

void appendPadded(std::vector<uint8_t>* out, const std::vector<uint8_t>& fork) {
  out->insert(out->end(), fork.begin(), fork.end());
  // Rounding the whole length pads this fork alone, as what stands before it is already a multiple
  // of 128.
  out->resize((out->size() + 127) / 128 * 128, 0);
}

}  // namespace

std::vector<uint8_t> macBinaryBuild(const MacBinaryFile& f) {
  std::vector<uint8_t> out(128, 0);
  uint8_t* h = out.data();
  // The name has to be 1 to 63 bytes long: it starts at 2, and the type follows at 65.
  h[1] = static_cast<uint8_t>(f.name.size());
  std::memcpy(h + 2, f.name.data(), f.name.size());
  std::memcpy(h + 65, f.type.data(), 4);
  std::memcpy(h + 69, f.creator.data(), 4);
  putBe32(h + 83, static_cast<uint32_t>(f.data.size()));
  putBe32(h + 87, static_cast<uint32_t>(f.rsrc.size()));
  putBe32(h + 91, f.created);
  putBe32(h + 95, f.modified);
  h[122] = 129;
  h[123] = 129;
  uint16_t crc = crcCcitt(h, 124);
  h[124] = static_cast<uint8_t>(crc >> 8);
  h[125] = static_cast<uint8_t>(crc);
  appendPadded(&out, f.data);
  appendPadded(&out, f.rsrc);
  return out;
}

bool macBinaryParse(const std::vector<uint8_t>& bytes, MacBinaryFile* out) {
  if (bytes.size() < 128 || bytes[0] != 0 || bytes[1] == 0 || bytes[1] > 63) return false;
  const uint8_t* h = bytes.data();
  MacBinaryFile f;
  f.name.assign(reinterpret_cast<const char*>(h + 2), h[1]);
  f.type.assign(reinterpret_cast<const char*>(h + 65), 4);
  f.creator.assign(reinterpret_cast<const char*>(h + 69), 4);
  uint32_t dataLen = be32(h + 83), rsrcLen = be32(h + 87);
  f.created = be32(h + 91);
  f.modified = be32(h + 95);
  // A data length of 1000 gives 128 + 1024 = 1152. The 64-bit sum keeps lengths near 4 GB from
  // wrapping.
  size_t dataAt = 128, rsrcAt = dataAt + (uint64_t{dataLen} + 127) / 128 * 128;
  // rsrcAt is checked first, so the subtraction after it cannot wrap.
  if (rsrcAt > bytes.size() || rsrcLen > bytes.size() - rsrcAt || dataLen > bytes.size() - dataAt) return false;
  f.data.assign(bytes.begin() + static_cast<long>(dataAt), bytes.begin() + static_cast<long>(dataAt + dataLen));
  f.rsrc.assign(bytes.begin() + static_cast<long>(rsrcAt), bytes.begin() + static_cast<long>(rsrcAt + rsrcLen));
  *out = std::move(f);
  return true;
}
