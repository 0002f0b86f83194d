// Direct access to the bytes of a well-formed compound file, for tests that
// check what the engine wrote or damage a file on purpose. Written from the
// format alone, apart from the engine's reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class RawCfb {
 public:
  explicit RawCfb(std::string bytes);
  std::string& bytes() { return bytes_; }

  uint32_t header32(size_t offset) const { return get32(offset); }
  void setHeader32(size_t offset, uint32_t v) { set32(offset, v); }
  uint32_t sectorCount() const;  // sectors after the header

  uint32_t fat(uint32_t sector) const;
  void setFat(uint32_t sector, uint32_t next);
  uint32_t miniFat(uint32_t sector) const;
  void setMiniFat(uint32_t sector, uint32_t next);
  // Sectors of a chain from start, following the table (stops at 1,000,000).
  std::vector<uint32_t> chain(uint32_t start) const;
  // Mini sectors of a chain from start, following the mini table.
  std::vector<uint32_t> miniChain(uint32_t start) const;
  // A sector of zeros added at the end of the file; its number.
  uint32_t appendSector();

  struct Entry {
    std::u16string name;
    uint8_t type, color;
    uint32_t left, right, child, start;
    uint64_t size;
  };
  size_t entryCount() const { return dirOffsets_.size(); }
  Entry entry(uint32_t id) const;
  // Byte offset of directory entry id in the file.
  size_t entryOffset(uint32_t id) const { return dirOffsets_.at(id); }
  // The id of the first entry with that name (any depth), or -1.
  int find(const std::u16string& name) const;
  size_t sectorOffset(uint32_t sector) const { return (static_cast<size_t>(sector) + 1) * 512; }
  std::vector<uint32_t> fatSectors() const;

  uint32_t get32(size_t offset) const;
  void set32(size_t offset, uint32_t v);
  uint64_t get64(size_t offset) const { return get32(offset) | static_cast<uint64_t>(get32(offset + 4)) << 32; }
  void set64(size_t offset, uint64_t v) {
    set32(offset, static_cast<uint32_t>(v));
    set32(offset + 4, static_cast<uint32_t>(v >> 32));
  }

 private:
  size_t fatEntryOffset(uint32_t sector) const;
  size_t miniFatEntryOffset(uint32_t sector) const;
  std::string bytes_;
  std::vector<size_t> dirOffsets_;
};
