/*
 * Carries out the commands on a Macintosh floppy image: listing, copying either way, making
 * folders, deleting and formatting. Except for formatting, they work on the volume the caller has
 * already mounted, turning a path into an entry or a parent folder and handing its id to the disk
 * kit. The kit reads and writes whichever fork was opened or created last, so one fork is finished
 * before the next begins. Errors leave by the exception that fail throws, so handles must be
 * released on that way out too.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/hfs/fmtmac.h"
#include "platform/hfs/layout.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"
#include "platform/kernel/settings.h"
#include "tools/kvhfs/tool.h"

namespace kvhfs {
namespace {

std::string dosPath(const std::string& hostPath) {
  std::string dos;
  if (!kern::dosPathOfArgument(hostPath, &dos)) fail("no drive holds " + hostPath);
  return dos;
}

// Host files move in pieces of this many bytes.
constexpr size_t HOST_PIECE = size_t{64} * 1024;

// A host file open for reading, closed at the end of its scope.
class HostFile {
 public:
  explicit HostFile(const std::string& path) : path_(path) {
    // A constructor that throws never gets its destructor run, so the handle is closed by hand
    // below when the length cannot be read. Once construction is complete, the destructor closes
    // it, also when next() fails.
    h_ = kern::dosOpen(dosPath(path).c_str(), kern::DOS_OPEN_READ);
    if (h_ == kern::DOS_INVALID_HANDLE) fail("cannot open " + path);
    int32_t n = kern::dosFileLength(h_);
    if (n < 0) {
      kern::dosClose(h_);
      fail("cannot read " + path);
    }
    length_ = static_cast<uint32_t>(n);
  }
  ~HostFile() { kern::dosClose(h_); }
  // A copy would close the same handle a second time.
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  uint32_t length() const { return length_; }
  // The next piece of the file, up to HOST_PIECE bytes; empty at the end.
  const std::vector<uint8_t>& next() {
    piece_.resize(HOST_PIECE);
    int32_t n = kern::dosRead(h_, piece_.data(), HOST_PIECE);
    if (n < 0) fail("cannot read " + path_);
    piece_.resize(static_cast<size_t>(n));
    return piece_;
  }

 private:
  std::string path_;
  kern::DosHandle h_;
  uint32_t length_ = 0;
  std::vector<uint8_t> piece_;
};

// Writes the file's bytes into the new file's fork, a block at a time; the
// file keeps the length it had when the Macintosh file was made.
void putFork(HostFile& in, bool rsrc) {
  // Counts down from the length taken at opening, which is also the size the fork was created
  // with. A file that has grown is cut at that length, and one that has shrunk fails. With 70,000
  // bytes and full reads, the first piece takes 65,536 and the second the remaining 4,464.
  uint32_t left = in.length();
  while (left > 0) {
    const std::vector<uint8_t>& piece = in.next();
    if (piece.empty()) fail("the file grew shorter while it was copied");
    size_t take = std::min<size_t>(piece.size(), left);
    for (size_t at = 0; at < take; at += HFS_BLOCK_BYTES) {
      // Zeroed for each block, so that a short tail is padded with zeros and not with bytes of the
      // block before.
      uint8_t block[HFS_BLOCK_BYTES] = {};
      std::memcpy(block, piece.data() + at, std::min<size_t>(HFS_BLOCK_BYTES, take - at));
      if ((rsrc ? hfsWriteResourceBlock(block) : hfsWriteDataBlock(block)) != 0) fail(hfsLastError());
    }
    left -= static_cast<uint32_t>(take);
  }
}

// Copies the open fork to a new host file, the blocks gathered into pieces.
void saveFork(bool rsrc, uint32_t blocks, const std::string& path) {
  std::string dos = dosPath(path);
  kern::DosHandle h = kern::dosCreate(dos.c_str());
  if (h == kern::DOS_INVALID_HANDLE) fail("cannot create " + path);
  // Closes and deletes the output before throwing, so a failed copy leaves no partial file behind.
  auto failWith = [&](const std::string& why) {
    kern::dosClose(h);
    kern::dosDelete(dos.c_str());
    fail(why);
  };
  std::vector<uint8_t> piece;
  piece.reserve(HOST_PIECE);
  auto write = [&] {
    if (kern::dosWrite(h, piece.data(), static_cast<uint32_t>(piece.size())) != static_cast<int32_t>(piece.size()))
      failWith("cannot write " + path);
    piece.clear();
  };
  uint8_t block[HFS_BLOCK_BYTES];
  for (uint32_t i = 0; i < blocks; ++i) {
    uint32_t n = 0;
    int r = rsrc ? hfsReadResourceBlock(block, &n) : hfsReadDataBlock(block, &n);
    if (r != 0) failWith(hfsLastError());
    // Only the n bytes the kit reports are kept, so the host file is not padded out to whole
    // blocks.
    piece.insert(piece.end(), block, block + n);
    // Flushes while another full block might not fit, which keeps the piece within its reserved
    // HOST_PIECE bytes.
    if (piece.size() + HFS_BLOCK_BYTES > HOST_PIECE) write();
  }
  // Writes what the loop left over; for an empty fork this is a write of zero bytes.
  write();
  // A failed close counts as a failed write, and the file is deleted. The handle is already given
  // up here, so failWith, which closes it, is not used.
  if (kern::dosClose(h) != 0) {
    kern::dosDelete(dos.c_str());
    fail("cannot write " + path);
  }
}

std::string entryName(const MacDirEntry& e) { return std::string(e.name, e.nameLength); }

// Macintosh dates are local wall-clock times.
std::string macDate(uint32_t t) {
  // The subtraction is done in 64 bits because dates before 1970 come out negative: 0 prints as
  // 1904-01-01 00:00:00. gmtime_r applies no time zone, where localtime_r would shift a time that
  // is already local.
  time_t unixTime = static_cast<time_t>(int64_t{t} - hfs::SECONDS_1904_TO_1970);
  struct tm tm {};
  gmtime_r(&unixTime, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Takes exactly four bytes, with no terminator needed, and shows control characters as dots so
// that they cannot upset the columns. The cast keeps bytes from 0x80 up from counting as negative
// and turning into dots.
std::string fourChars(const char* p) {
  std::string s(p, 4);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = '.';
  return s;
}

// Prints the whole folder first and goes into its subfolders in a second pass, so each folder's
// lines stay together under its heading. The entries are a copy of its own, which the reads made
// by the recursion do not disturb. The path must end in a colon: ":" and "Docs" give ":Docs:" for
// the next level.
void listing(uint32_t folder, const std::string& path, bool recursive, bool heading) {
  std::vector<MacDirEntry> entries = listFolder(folder);
  if (heading) std::printf("%s\n", path.c_str());
  for (const MacDirEntry& e : entries) {
    if (e.kind == MAC_ENTRY_FOLDER)
      std::printf("d  ---- ---- %10s %10s  %s  %s:\n", "-", "-", macDate(e.modTime).c_str(), entryName(e).c_str());
    else
      std::printf("f  %s %s %10u %10u  %s  %s\n", fourChars(e.type).c_str(), fourChars(e.creator).c_str(), e.dataLength,
                  e.rsrcLength, macDate(e.modTime).c_str(), entryName(e).c_str());
  }
  if (!recursive) return;
  for (const MacDirEntry& e : entries) {
    if (e.kind != MAC_ENTRY_FOLDER) continue;
    std::printf("\n");
    listing(e.id, path + entryName(e) + ":", true, true);
  }
}

MacDirEntry needEntry(const std::string& volumeName, const std::string& text) {
  MacDirEntry e;
  if (!resolve(parseMacPath(text, volumeName), &e)) fail("no such file or folder: " + text);
  return e;
}

// Pads with spaces to exactly four characters, so "TXT" becomes "TXT ". cmdPut relies on this when
// it joins type and creator into eight bytes with the creator at offset 4.
std::string fourCharOption(const std::string& value, const char* what) {
  if (value.empty() || value.size() > 4) fail(std::string("the ") + what + " must be 1 to 4 characters");
  std::string s = value;
  s.resize(4, ' ');
  return s;
}

}  // namespace

int cmdLs(const std::string& volumeName, const Options& o) {
  std::string text = o.args.empty() ? ":" : o.args[0];
  MacDirEntry e = needEntry(volumeName, text);
  if (e.kind != MAC_ENTRY_FOLDER) fail("not a folder: " + text);
  std::string path = text.back() == ':' ? text : text + ":";
  listing(e.id, path, o.recursive, false);
  return 0;
}

int cmdGet(const std::string& volumeName, const Options& o) {
  if (o.args.size() != 2) fail("usage: get MACPATH OUT [--rsrc OUT2]");
  MacDirEntry e = needEntry(volumeName, o.args[0]);
  if (e.kind != MAC_ENTRY_FILE) fail("not a file: " + o.args[0]);
  uint32_t blocks = 0;
  if (hfsOpenDataFork(e.id, &blocks) != 0) fail(hfsLastError());
  saveFork(false, blocks, o.args[1]);
  // The resource fork is opened only after the data fork has been saved, since saveFork reads the
  // fork that is open. If this second copy fails, the first output file stays.
  if (!o.rsrc.empty()) {
    if (hfsOpenResourceFork(e.id, &blocks) != 0) fail(hfsLastError());
    saveFork(true, blocks, o.rsrc);
  }
  return 0;
}

int cmdPut(const std::string& volumeName, const Options& o) {
  if (o.args.size() != 2) fail("usage: put FILE MACPATH [--type T --creator C --rsrc FILE2]");
  // Both host files are opened and the type and creator checked before the disk is changed, so a
  // missing file or a bad option leaves an existing Macintosh file in place.
  HostFile data(o.args[0]);
  std::optional<HostFile> rsrc;
  if (!o.rsrc.empty()) rsrc.emplace(o.rsrc);
  std::string typeCreator = fourCharOption(o.type, "type") + fourCharOption(o.creator, "creator");
  std::string leaf;
  uint32_t parent = resolveParent(parseMacPath(o.args[1], volumeName), &leaf);
  // A file of that name gives way to the new one.
  for (const MacDirEntry& e : listFolder(parent)) {
    if (!sameName(e, leaf)) continue;
    if (e.kind == MAC_ENTRY_FOLDER) fail("a folder has that name: " + o.args[1]);
    if (hfsDeleteFile(e.id) != 0) fail(hfsLastError());
    break;
  }
  uint32_t id;
  // Both fork lengths are fixed here, before any data is written; putFork then fills each fork to
  // that length, the data fork first.
  int r = hfsCreateFile(leaf.c_str(), typeCreator.data(), parent, data.length(), rsrc ? rsrc->length() : 0, &id);
  if (r == HFS_ERR_NO_ROOM) fail("not enough room on the disk for " + o.args[0]);
  if (r != 0) fail(hfsLastError());
  putFork(data, false);
  if (rsrc) putFork(*rsrc, true);
  return 0;
}

int cmdMkdir(const std::string& volumeName, const Options& o) {
  if (o.args.size() != 1) fail("usage: mkdir MACPATH");
  std::string leaf;
  // Makes only the last part of the path; a missing folder further up is an error and is not
  // created.
  uint32_t parent = resolveParent(parseMacPath(o.args[0], volumeName), &leaf);
  uint32_t id;
  if (hfsCreateFolder(parent, &id, leaf.c_str()) != 0) fail(hfsLastError());
  return 0;
}

int cmdRm(const std::string& volumeName, const Options& o) {
  if (o.args.size() != 1) fail("usage: rm MACPATH");
  MacDirEntry e = needEntry(volumeName, o.args[0]);
  // Folders are refused, even empty ones.
  if (e.kind != MAC_ENTRY_FILE) fail("not a file: " + o.args[0]);
  if (hfsDeleteFile(e.id) != 0) fail(hfsLastError());
  return 0;
}

int cmdFree() {
  std::printf("%u bytes free for one file\n", hfsLargestFree());
  return 0;
}

int cmdFormat(const std::string& image, const Options& o) {
  std::string label = o.args.empty() ? "" : o.args[0];
  if (o.args.size() > 1) fail("usage: format LABEL");
  // A new image is a blank disk of the right size.
  if (!std::filesystem::exists(image)) {
    std::string dos = dosPath(image);
    kern::DosHandle h = kern::dosCreate(dos.c_str());
    std::vector<uint8_t> zeros(hfs::FLOPPY_BYTES, 0);
    bool ok = h != kern::DOS_INVALID_HANDLE &&
              kern::dosWrite(h, zeros.data(), hfs::FLOPPY_BYTES) == static_cast<int32_t>(hfs::FLOPPY_BYTES);
    if (h != kern::DOS_INVALID_HANDLE) kern::dosClose(h);
    if (!ok) fail("cannot create " + image);
  }
  std::string progDir;
  if (!kern::dosPathOf(kern::settingProgramDir(), &progDir)) fail("no drive holds the program directory");
  kern::ModuleHandle m = kern::loadModule(progDir.c_str(), FMTMAC_MODULE);
  if (m < kern::MODULE_MIN_VALID) fail(std::string("cannot load the formatter: ") + kern::moduleLastError());
  auto mformat = reinterpret_cast<MformatProc>(kern::getProcAddress(m, FMTMAC_ENTRY));
  // Holds the first failure. While it is empty the steps go on: build with the label, write every
  // sector, then verify every sector. Once it is set the remaining steps are skipped, and the
  // module is still freed before fail throws.
  std::string why;
  if (!mformat) why = "the formatter has no entry mformat";
  if (why.empty() && mformat(MFORMAT_BUILD, 0, label.data()) != 0)
    why = "cannot format the disk (write-protected, not 1.44 MB, or a bad label)";
  for (int16_t s = 0; why.empty() && s < static_cast<int16_t>(hfs::FLOPPY_SECTORS); ++s)
    if (mformat(MFORMAT_WRITE, s, nullptr) != 0) why = "cannot write sector " + std::to_string(s);
  for (int16_t s = 0; why.empty() && s < static_cast<int16_t>(hfs::FLOPPY_SECTORS); ++s)
    if (mformat(MFORMAT_VERIFY, s, nullptr) != 0) why = "sector " + std::to_string(s) + " does not verify";
  kern::freeModule(m);
  if (!why.empty()) fail(why);
  return 0;
}

}  // namespace kvhfs
