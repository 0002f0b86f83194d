// A BIOS floppy unit: the disk image file or block device the kernel's
// settings map it to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hfs {

enum class UnitOpen { OK, NO_UNIT, NO_DISK, FAILED };

class UnitDevice {
 public:
  UnitDevice() = default;
  UnitDevice(const UnitDevice&) = delete;
  UnitDevice& operator=(const UnitDevice&) = delete;
  ~UnitDevice() { close(); }

  // Write protection comes from the image's permission bits or the device's
  // read-only flag, not from whether it opens for writing (root always can).
  UnitOpen open(int unit);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool readOnly() const { return readOnly_; }
  uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }

  bool read(uint64_t offset, void* buf, size_t count) const;
  bool write(uint64_t offset, const void* buf, size_t count);
  // Makes what was written last on a disk in a drive, so that it can be
  // taken out; a disk image is the host's file, kept as the host keeps its
  // files, and needs nothing.
  bool sync();

 private:
  int fd_ = -1;
  bool device_ = false;  // a block device, not an image file
  bool readOnly_ = false;
  uint64_t size_ = 0;
  std::string path_;
};

}  // namespace hfs
