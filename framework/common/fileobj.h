// File objects: the one way converters and the shell touch files. A file
// object is a SizedHandle whose 286-byte payload names one PC file and holds
// its open DOS handle and the result of the last operation on it. Its bytes
// also travel inside the intermediate record file, so the layout is fixed.
//
// Every operation takes the file object's handle first, records a failure in
// the last-result word and returns it; nothing throws (format code turns a
// failure into a throw with errThrowFileError).
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/common/memblock.h"
#include "framework/common/ostype.h"
#include "framework/common/result.h"

inline constexpr int FILE_PATH_SIZE = 256;  // 255 characters and the NUL

#pragma pack(push, 1)
struct FileObject {
  int16_t dosHandle;    // -1 while closed
  int16_t lastResult;   // 0 or the code of the last operation reporting one
  int16_t callerWord1;  // the maker's four values, carried unread
  int32_t callerLong1;
  int16_t callerWord2;
  int32_t callerLong2;
  OSType macType;     // 'TEXT' when made
  OSType macCreator;  // 'MDOS' when made
  char path[FILE_PATH_SIZE];
  int16_t reserved[3];
};
#pragma pack(pop)
static_assert(sizeof(FileObject) == 286);
static_assert(offsetof(FileObject, dosHandle) == 0);
static_assert(offsetof(FileObject, lastResult) == 2);
static_assert(offsetof(FileObject, callerWord1) == 4);
static_assert(offsetof(FileObject, callerLong1) == 6);
static_assert(offsetof(FileObject, callerWord2) == 10);
static_assert(offsetof(FileObject, callerLong2) == 12);
static_assert(offsetof(FileObject, macType) == 16);
static_assert(offsetof(FileObject, macCreator) == 20);
static_assert(offsetof(FileObject, path) == 24);
static_assert(offsetof(FileObject, reserved) == 280);

inline constexpr OSType FILE_DEFAULT_TYPE = makeOSType("TEXT");
inline constexpr OSType FILE_DEFAULT_CREATOR = makeOSType("MDOS");

// Open modes; any value other than these two opens for reading and writing.
enum : int16_t { FILE_OPEN_READ = 1, FILE_OPEN_WRITE = 2, FILE_OPEN_READWRITE = 3 };
// Seek origins.
enum : int16_t { FILE_SEEK_START = 0, FILE_SEEK_CURRENT = 1, FILE_SEEK_END = 2 };

// A new closed file object for path with the maker's four values, type
// 'TEXT', creator 'MDOS'. 0 when memory is short, and when the path does not
// fit the 255 characters of the path field (a cut path would name another
// file). A null path is an empty one.
SizedHandle fileNew(const char* path, int16_t callerWord1, int32_t callerLong1, int32_t callerLong2,
                    int16_t callerWord2);
// fileNew with the four values 0.
SizedHandle fileFromPath(const char* path);

// The result code of every failed file operation, from the DOS error the
// kernel reported: a missing file, directory or drive ERR_NOT_FOUND; a
// refused access or a file another program holds (a sharing or lock
// violation) ERR_PERMISSION; a write-protected disk ERR_WRITE_PROTECTED; a
// full disk ERR_DISK_FULL; no memory ERR_NO_MEMORY; any other failure the operation's
// own code, otherwise.
ResultCode fileResultOf(uint16_t dosError, ResultCode otherwise);

// Opens the path: mode 1 read only, 2 write only, any other read and write,
// always denying others both. 0 on success; on failure the handle is -1 and
// the code is fileResultOf's, ERR_NOT_FOUND when no other fits. An object
// that is still open is closed first, so no DOS handle is lost.
ResultCode fileOpen(SizedHandle f, int16_t mode);
// Closes the file when open (0 for a closed object). A failed close gives
// fileResultOf's code, else ERR_IO; the kernel has released the DOS handle all the same, so the object
// is closed afterwards either way.
ResultCode fileClose(SizedHandle f);

// Reads up to count bytes at the current position: the number read (a short
// read is no error), ERR_EOF when a nonzero count gets no byte, ERR_IO when
// count is negative or the read fails (unless fileResultOf names a code of
// its own). Reading 0 bytes gives 0.
int16_t fileRead(SizedHandle f, void* buf, int16_t count);
// fileRead for a 32-bit count: the result is a 32-bit number of bytes read,
// which may pass 32,767 (70,000 bytes read gives 70,000), or a negative code;
// test the whole 32-bit result, never only its low word.
int32_t fileReadLong(SizedHandle f, void* buf, int32_t count);
// Writes count bytes at the current position: the number written, or
// ERR_DISK_FULL when fewer bytes were stored than asked, ERR_IO when count
// is negative, and when the write is refused fileResultOf's code, else
// ERR_PERMISSION.
int16_t fileWrite(SizedHandle f, const void* buf, int16_t count);
// fileWrite for a 32-bit count, with a 32-bit result like fileReadLong's.
int32_t fileWriteLong(SizedHandle f, const void* buf, int32_t count);

// Reads go through a buffer of the file's own, so small reads and seeks
// inside it cost no system call. By default writes go to the file at once;
// fileHoldWrites lets them collect in the buffer until it must move or is
// full, a seek leaves it, the size is asked, fileFlush or fileClose. Their
// failure (ERR_DISK_FULL, ERR_PERMISSION) is then the result of the write,
// flush or close that sends them out, or of the next one when a seek or the
// size sent them, and of every write, flush and close after. The owner of
// such a file flushes before it counts the file complete. 0, or ERR_IO for
// a closed object.
ResultCode fileHoldWrites(SizedHandle f);
// Sends held writes to the file: 0 (also for a closed object), or their
// failure as above.
ResultCode fileFlush(SizedHandle f);

// Creates the file or empties it, with normal attributes, and closes it
// again: 0, or when it cannot be created fileResultOf's code, else
// ERR_NOT_FOUND. The object stays closed; a created file's object takes the
// type and creator (fileGetMacType), so the result's Macintosh type is the
// one its maker gave.
ResultCode fileCreate(SizedHandle f, OSType type, OSType creator);
// Moves the position (origin FILE_SEEK_START, _CURRENT or _END): 0, or
// ERR_IO with the position unchanged when the origin is unknown or the
// target lies before the start or past 2 GB.
ResultCode fileSeek(SizedHandle f, int32_t offset, int16_t origin);
// The current position, -1 when it cannot be read.
int32_t fileTell(SizedHandle f);
// The file's size in bytes, the position left where it was; -1 when the
// position cannot be read.
int32_t fileSize(SizedHandle f);
// Deletes the file named by the path: 0, or fileResultOf's code (a file
// that is not there ERR_NOT_FOUND, one that may not be deleted
// ERR_PERMISSION), else ERR_IO.
ResultCode fileDelete(SizedHandle f);

void fileGetMacType(SizedHandle f, OSType* type, OSType* creator);
void fileSetMacType(SizedHandle f, OSType type, OSType creator);
// The last-result word; ERR_IO for no file object.
ResultCode fileLastError(SizedHandle f);

// Whether the object has its file open.
bool fileIsOpen(SizedHandle f);
// Up to count bytes from the file's start, as identification reads a file's
// head: a closed object is opened read-only for the read and closed again,
// an open one is put back at its start. The number read (0 at an empty
// file), or the open's code when a closed object cannot be opened.
int32_t fileReadHead(SizedHandle f, void* buf, int16_t count);

// A closed file object on a fresh temporary file ("~$QXnnnn.TMP" in TEMP,
// created empty by asking for the name); 0 when memory is short or no name
// can be made.
SizedHandle fileNewTemp();
// fileNewTemp, then opened for reading and writing. The file made with its
// name is used as it is: deleting and creating it again would let another
// program slip a file of its own under the name. 0 when memory is short or no
// name can be made; a failed open is in fileLastError.
SizedHandle fileCreateTemp();

// Owns a file object: closes and frees it at the end of its scope.
class OwnedFile {
 public:
  OwnedFile() = default;
  explicit OwnedFile(SizedHandle f) : f_(f) {}
  ~OwnedFile() { reset(); }
  OwnedFile(OwnedFile&& o) noexcept : f_(o.release()) {}
  OwnedFile& operator=(OwnedFile&& o) noexcept {
    if (this != &o) {
      reset();
      f_ = o.release();
    }
    return *this;
  }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;

  SizedHandle get() const { return f_; }
  explicit operator bool() const { return f_ != 0; }
  SizedHandle release() {
    SizedHandle f = f_;
    f_ = 0;
    return f;
  }
  void reset() {
    if (f_) {
      fileClose(f_);
      memFree(f_);
      f_ = 0;
    }
  }

 private:
  SizedHandle f_ = 0;
};
