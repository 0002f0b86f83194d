// A BIOS floppy unit: the disk image file or block device the kernel's
// settings map it to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace hfs {

enum class UnitOpen { OK, NO_UNIT, NO_DISK, FAILED, BUSY };

class UnitDevice {
 public:
  UnitDevice() = default;
  UnitDevice(const UnitDevice&) = delete;
  UnitDevice& operator=(const UnitDevice&) = delete;
  ~UnitDevice() { close(); }

  // Write protection comes from the image's permission bits or the device's
  // read-only flag, not from whether it opens for writing (root always can).
  // Held, the unit is locked while it stays open, as DOS's sharing modes
  // lock files: alone when it can be written, so that one program at a
  // time changes it; shared by readers, and by a program that finds others
  // reading (it may then only read). BUSY when another program writes it.
  // An image file held alone, or held to be read, is opened again without
  // letting its hold go, so that no other program changes it between two
  // mounts of one program.
  UnitOpen open(int unit, bool held = false);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool readOnly() const { return readOnly_; }
  // Held shared although the disk can be written: others are reading it.
  bool sharedOnly() const { return sharedOnly_; }
  uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }

  bool read(uint64_t offset, void* buf, size_t count) const;
  bool write(uint64_t offset, const void* buf, size_t count);
  // Makes what was written last on a disk in a drive, so that it can be
  // taken out; a disk image is the host's file, kept as the host keeps its
  // files, and needs nothing.
  bool sync();

 private:
  // The image the unit names is the one held open, and its hold is kept.
  bool heldAgain(const std::string& device);

  int fd_ = -1;
  bool held_ = false;
  int holder_ = 0;       // the process that opened it
  bool device_ = false;  // a block device, not an image file
  bool readOnly_ = false;
  bool sharedOnly_ = false;
  uint64_t size_ = 0;
  std::string path_;
};

}  // namespace hfs
