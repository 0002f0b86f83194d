#include "shell/transfer/xfer_mac.h"

#include <cstring>
#include <limits>
#include <vector>

#include "platform/bytes/bytes.h"
#include "platform/hfs/hfs.h"
#include "platform/hfs/macname.h"
#include "platform/kernel/doserror.h"
#include "platform/kernel/dosfile.h"
#include "shell/core/cnv_log.h"
#include "shell/core/dos_file.h"
#include "shell/core/strings.h"
#include "shell/panes/dirlist.h"
#include "shell/transfer/names.h"
#include "shell/transfer/xfer_text.h"

namespace {

constexpr uint32_t BLOCK = XFER_BLOCK;
constexpr uint32_t ROOM_MARGIN = 5000;  // beyond both forks, for the catalog's growth

std::string dirPartOf(const char* path) {
  const char* cut = std::strrchr(path, '\\');
  const char* colon = std::strrchr(path, ':');
  if (!cut || (colon && colon > cut)) cut = colon;
  return cut ? std::string(path, static_cast<size_t>(cut - path + 1)) : std::string();
}

// Copies one open fork into the PC file; translating when asked.
ResultCode copyForkOut(bool rsrc, uint32_t blocks, kern::DosHandle h, const char* path, XferText text,
                       const ProgressReport& progress, uint64_t* done, uint64_t total) {
  TextTranslator tr{text.table, text.pcLineEnds, 0};
  uint8_t block[BLOCK];
  uint8_t out[2 * BLOCK];
  for (uint32_t i = 0; i < blocks; ++i) {
    int n = rsrc ? xferReadResourceBlock(block) : xferReadDataBlock(block);
    if (n < 0) return XFER_ERR_MAC_READ;
    uint32_t made = xferTextBlock(&tr, text.on, block, static_cast<uint32_t>(n), out);
    if (ResultCode r = cnvWriteAll(h, out, made, path)) return r;
    *done += static_cast<uint32_t>(n);
    if (int16_t answer = progressReport(progress, *done, total)) return answer;
  }
  return 0;
}

// Reads a PC file byte by byte through one block buffer.
class ByteReader {
 public:
  explicit ByteReader(kern::DosHandle h) : h_(h) {}
  // The next byte, -1 at the end, -2 when the read failed.
  int next() {
    if (pos_ == count_) {
      int32_t n = kern::dosRead(h_, buf_, BLOCK);
      if (n < 0) return -2;
      if (n == 0) return -1;
      count_ = static_cast<uint32_t>(n);
      pos_ = 0;
    }
    ++offset_;
    return buf_[pos_++];
  }
  uint64_t offset() const { return offset_; }

 private:
  kern::DosHandle h_;
  uint8_t buf_[BLOCK];
  uint32_t pos_ = 0, count_ = 0;
  uint64_t offset_ = 0;
};

// The length the data fork will have: the file's, or its translation's.
int64_t dataForkLength(kern::DosHandle h, XferText text) {
  int32_t length = kern::dosFileLength(h);
  if (length < 0 || !text.on) return length;
  TextTranslator tr{text.table, text.pcLineEnds, 0};
  ByteReader in(h);
  uint8_t out[2];
  int64_t total = 0;
  for (int c; (c = in.next()) >= 0;) total += tr.put(static_cast<uint8_t>(c), out);
  if (kern::dosSeek(h, 0, kern::DOS_SEEK_SET) != 0) return -1;
  return total;
}

// The id of the file holding the name in the kit's loaded folder; 0 when
// none, -1 when a folder holds it.
int64_t entryHolding(uint32_t folder, const char* name) {
  int n = hfsFolderEntryCount(folder);
  if (n <= 0) return 0;
  std::vector<MacDirEntry> entries(static_cast<size_t>(n));
  int got = hfsReadDirectory(folder, entries.data());
  int len = static_cast<int>(std::strlen(name));
  for (int i = 0; i < got && i < n; ++i) {
    MacDirEntry& e = entries[static_cast<size_t>(i)];
    int elen = e.nameLength < sizeof e.name ? e.nameLength : static_cast<int>(sizeof e.name - 1);
    if (hfs::macNameCompare(reinterpret_cast<const uint8_t*>(e.name), elen, reinterpret_cast<const uint8_t*>(name),
                            len) != 0)
      continue;
    return e.kind == MAC_ENTRY_FILE ? int64_t{e.id} : -1;
  }
  return 0;
}

int mountPane(const PaneLocation* pane) {
  const VolumeItem* v = paneVolume(pane);
  if (!v) return HFS_ERR_FAILED;
  char volume[32];
  return hfsMountVolume(v->drive - 1, volume);
}

// Writes the data fork of a new file from the PC file.
ResultCode writeDataFork(kern::DosHandle h, const char* path, uint32_t length, XferText text,
                         const ProgressReport& progress, uint64_t total) {
  TextTranslator tr{text.table, text.pcLineEnds, 0};
  ByteReader in(h);
  uint8_t block[BLOCK];
  uint8_t out[2];
  int pending = 0;  // translated bytes waiting for the next block
  uint8_t carry[2];
  uint32_t written = 0;
  while (written < length) {
    uint32_t fill = 0;
    std::memset(block, 0, sizeof block);
    for (int k = 0; k < pending && fill < BLOCK; ++k) block[fill++] = carry[k];
    pending = 0;
    while (fill < BLOCK && written + fill < length) {
      int c = in.next();
      if (c == -2) return cnvDosError(path);
      if (c < 0) break;
      int n = 1;
      out[0] = static_cast<uint8_t>(c);
      if (text.on) n = tr.put(static_cast<uint8_t>(c), out);
      for (int k = 0; k < n; ++k) {
        if (fill < BLOCK)
          block[fill++] = out[k];
        else
          carry[pending++] = out[k];
      }
    }
    if (fill == 0) return ERR_DOS_OTHER;  // the file is shorter than when measured
    if (hfsWriteDataBlock(block) != 0) return XFER_ERR_MAC_WRITE;
    written += fill;
    if (int16_t answer = progressReport(progress, in.offset(), total)) return answer;
  }
  return 0;
}

ResultCode writeResourceFork(kern::DosHandle h, uint32_t length, const char* companion, const ProgressReport& progress,
                             uint64_t* done, uint64_t total) {
  uint8_t block[BLOCK];
  for (uint32_t written = 0; written < length;) {
    std::memset(block, 0, sizeof block);
    int32_t n = kern::dosRead(h, block, BLOCK);
    if (n < 0) return cnvDosError(companion);
    if (n == 0) return ERR_DOS_OTHER;  // shorter than when measured
    if (hfsWriteResourceBlock(block) != 0) return XFER_ERR_MAC_WRITE;
    written += static_cast<uint32_t>(n);
    *done += static_cast<uint32_t>(n);
    if (int16_t answer = progressReport(progress, *done, total)) return answer;
  }
  return 0;
}

// The resource fork of the job's file into the PC path's companion; a
// failure leaves no companion.
ResultCode copyResourceFork(const char* pcPath, const XferFromMacJob& job, uint64_t* done, uint64_t total) {
  std::string companion = xferCompanionPath(pcPath);
  if (!xferForkDirReady(pcPath)) return cnvDosError(companion.c_str());
  DosFile fork(kern::dosCreate(companion.c_str()));
  if (!fork.open()) return cnvDosError(companion.c_str());
  uint32_t blocks = 0;
  if (hfsOpenResourceFork(job.file->macId, &blocks) != 0) {
    fork.close();
    kern::dosDelete(companion.c_str());
    return XFER_ERR_MAC_READ;
  }
  ResultCode r = copyForkOut(true, blocks, fork.get(), companion.c_str(), XferText{}, job.report, done, total);
  if (fork.close() != 0 && r == 0) r = cnvDosError(companion.c_str());
  if (r != 0) kern::dosDelete(companion.c_str());
  return r;
}

}  // namespace

int xferReadDataBlock(uint8_t* block512) {
  uint32_t n = 0;
  if (hfsReadDataBlock(block512, &n) == 0 || hfsReadDataBlock(block512, &n) == 0)
    return static_cast<int>(n > BLOCK ? BLOCK : n);
  return XFER_ERR_MAC_READ;
}

int xferReadResourceBlock(uint8_t* block512) {
  uint32_t n = 0;
  if (hfsReadResourceBlock(block512, &n) == 0 || hfsReadResourceBlock(block512, &n) == 0)
    return static_cast<int>(n > BLOCK ? BLOCK : n);
  return XFER_ERR_MAC_READ;
}

std::string xferCompanionPath(const char* path) {
  std::string dir = dirPartOf(path);
  return dir + RESOURCE_FORK_DIR + "\\" + (path + dir.size());
}

bool xferForkDirReady(const char* path) {
  std::string dir = dirPartOf(path) + RESOURCE_FORK_DIR;
  if (!kern::dosExists(dir.c_str())) kern::dosMakeDir(dir.c_str());
  if (kern::dosIsDirectory(dir.c_str())) return true;
  kern::setDosError(kern::DOSERR_ACCESS_DENIED);
  return false;
}

void xferRemoveTemp(const char* path) { kern::dosDelete(xferCompanionPath(path).c_str()); }

void xferMacOsType(OSType value, char* four) { putBe32(reinterpret_cast<uint8_t*>(four), value); }

bool xferSelectFolder(const PaneLocation* pane) {
  return mountPane(pane) == 0 && hfsLoadDirectory(paneMacFolder(pane)) == 0;
}

ResultCode xferCopyFromMac(ProgressWindow* window, const char* pcPath, const XferFromMacJob& job) {
  progressCaption(window, strText(STR_READING_MAC_FILE));
  DosFile out(kern::dosCreate(pcPath));
  if (!out.open()) return cnvDosError(pcPath);
  uint32_t blocks = 0;
  if (!xferSelectFolder(job.pane) || hfsOpenDataFork(job.file->macId, &blocks) != 0) {
    out.close();
    kern::dosDelete(pcPath);
    return XFER_ERR_MAC_READ;
  }
  uint64_t total = job.file->size;
  uint64_t done = 0;
  ResultCode r = copyForkOut(false, blocks, out.get(), pcPath, job.text, job.report, &done, total);
  if (out.close() != 0 && r == 0) r = cnvDosError(pcPath);
  if (r != 0) {
    kern::dosDelete(pcPath);
    return r;
  }
  if (!(job.file->flags & ITEM_HAS_RSRC)) return 0;

  r = copyResourceFork(pcPath, job, &done, total);
  if (r != 0) kern::dosDelete(pcPath);
  return r;
}

ResultCode xferCopyToMac(ProgressWindow* window, const char* pcPath, const XferToMacJob& job) {
  PaneLocation* pane = job.pane;
  const VolumeItem* volume = paneVolume(pane);
  if (!volume) return XFER_ERR_MAC_WRITE;
  if (pane->flags & ITEM_WRITE_PROTECTED) {
    char drive[3] = {static_cast<char>('A' + volume->drive - 1), ':', '\0'};
    cnvLogWriteProtected(drive);
    return ERR_WRITE_PROTECTED;
  }
  progressCaption(window, strText(STR_CREATING_MAC_FILE));
  if (int16_t answer = progressReport(job.report, 0, 1)) return answer;

  std::string companion = xferCompanionPath(pcPath);
  DosFile fork(kern::dosOpen(companion.c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_WRITE));
  int32_t rsrcLength = fork.open() ? kern::dosFileLength(fork.get()) : 0;
  if (rsrcLength < 0) rsrcLength = 0;
  DosFile in(kern::dosOpen(pcPath, kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_WRITE));
  if (!in.open()) return cnvDosError(pcPath);
  // The PC files are read a block at a time: their handles' buffers spare
  // a system call for each.
  kern::dosSetBuffering(in.get(), kern::DOS_BUFFER_READS);
  if (fork.open()) kern::dosSetBuffering(fork.get(), kern::DOS_BUFFER_READS);
  int64_t dataLength = dataForkLength(in.get(), job.text);
  int32_t fileLength = kern::dosFileLength(in.get());
  if (dataLength < 0 || fileLength < 0) return cnvDosError(pcPath);

  if (mountPane(pane) != 0) return XFER_ERR_MAC_WRITE;
  paneRefreshFreeSpace(pane);
  if (static_cast<uint64_t>(dataLength) + static_cast<uint64_t>(rsrcLength) + ROOM_MARGIN >
      static_cast<uint64_t>(paneVolumeFreeSpace(pane) < 0 ? 0 : paneVolumeFreeSpace(pane)))
    return XFER_ERR_NO_ROOM;
  if (dataLength > std::numeric_limits<uint32_t>::max()) return XFER_ERR_NO_ROOM;

  uint32_t parent = paneMacFolder(pane);
  if (hfsLoadDirectory(parent) != 0) return XFER_ERR_MAC_WRITE;
  int64_t old = entryHolding(parent, job.name);
  if (old < 0) return XFER_ERR_MAC_WRITE;  // a folder holds the name
  uint32_t id = 0;
  // The disk takes the file, and lets an old one of the name go, only once
  // both forks are written.
  auto data = static_cast<uint32_t>(dataLength), rsrc = static_cast<uint32_t>(rsrcLength);
  int made = old > 0 ? hfsReplaceFile(static_cast<uint32_t>(old), job.name, job.typeCreator, parent, data, rsrc, &id)
                     : hfsCreateFile(job.name, job.typeCreator, parent, data, rsrc, &id);
  if (made == HFS_ERR_NO_ROOM) return XFER_ERR_NO_ROOM;
  if (made != 0) return XFER_ERR_MAC_WRITE;

  progressCaption(window, strText(STR_WRITING_MAC_FILE));
  uint64_t total = static_cast<uint64_t>(fileLength) + static_cast<uint64_t>(rsrcLength);
  ResultCode r = progressReport(job.report, 0, 1);
  if (r == 0) r = writeDataFork(in.get(), pcPath, static_cast<uint32_t>(dataLength), job.text, job.report, total);
  in.close();
  uint64_t done = static_cast<uint64_t>(fileLength);
  if (r == 0 && rsrcLength > 0)
    r = writeResourceFork(fork.get(), static_cast<uint32_t>(rsrcLength), companion.c_str(), job.report, &done, total);
  fork.close();
  // Mounted again, the disk shows what it holds: after a failure or a stop
  // no part of the new file, and the old one of the name as it was.
  if (mountPane(pane) == 0) hfsLoadDirectory(parent);
  return r;
}

int xferReadMacHead(const PaneLocation* pane, const FileItem* file, uint8_t* buffer, int length, int* count) {
  *count = 0;
  uint32_t blocks = 0;
  if (!xferSelectFolder(pane)) return XFER_ERR_MAC_READ;
  int r = hfsOpenDataFork(file->macId, &blocks);
  if (r != 0) return r;
  int result = 1;
  for (uint32_t i = 0; i < blocks && length >= static_cast<int>(BLOCK); ++i) {
    result = xferReadDataBlock(buffer + *count);
    if (result <= 0) break;
    *count += result;
    length -= result;
    if (*count < static_cast<int>(BLOCK)) break;
  }
  return result;
}
