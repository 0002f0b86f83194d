// DOS-style files behind 16-bit handles over host files; directories, file
// search, dates and disk space. Paths are DOS paths (see dospath.h).
#pragma once
#include <cstdint>

namespace kern {

using DosHandle = int16_t;
inline constexpr DosHandle DOS_INVALID_HANDLE = -1;

// Access in the low bits, sharing in bits 4..6, as DOS's open takes them.
enum : unsigned {
  DOS_OPEN_READ = 0,
  DOS_OPEN_WRITE = 1,
  DOS_OPEN_READWRITE = 2,
  DOS_SHARE_COMPAT = 0x00,
  DOS_SHARE_EXCLUSIVE = 0x10,  // deny read and write to others
  DOS_SHARE_DENY_WRITE = 0x20,
  DOS_SHARE_DENY_READ = 0x30,
  DOS_SHARE_DENY_NONE = 0x40,
  DOS_ACCESS_MASK = 0x03,
  DOS_SHARE_MASK = 0x70,
};

enum DosSeek : int { DOS_SEEK_SET = 0, DOS_SEEK_CUR = 1, DOS_SEEK_END = 2 };

enum : uint8_t {
  DOS_ATTR_READONLY = 0x01,
  DOS_ATTR_HIDDEN = 0x02,
  DOS_ATTR_SYSTEM = 0x04,
  DOS_ATTR_VOLUME = 0x08,
  DOS_ATTR_DIRECTORY = 0x10,
  DOS_ATTR_ARCHIVE = 0x20,
};

// Every call sets the DOS extended error (lastDosError) when it fails.
// Opens only regular files, and never waits: a directory, a named pipe, a
// socket or a device at the name is DOSERR_ACCESS_DENIED.
DosHandle dosOpen(const char* path, unsigned mode);
// Creates or truncates a file with normal attributes, open for read and write;
// a link at the name is not followed (DOSERR_ACCESS_DENIED).
DosHandle dosCreate(const char* path);
// Creates a new file; fails with DOSERR_FILE_EXISTS when the name is taken
// (by a link too).
DosHandle dosCreateNew(const char* path);
// Bytes read or written, or -1. A write that stores fewer bytes than asked
// (disk full) returns the count stored and sets DOSERR_DISK_FULL.
int32_t dosRead(DosHandle h, void* buf, uint32_t count);
int32_t dosWrite(DosHandle h, const void* buf, uint32_t count);
// The new position, or -1 with the position unchanged when the origin is
// unknown or the target lies before the start or past 2 GB.
int32_t dosSeek(DosHandle h, int32_t offset, int origin);
int dosClose(DosHandle h);  // 0 or -1
// Size of an open file without moving its position; -1 on failure.
int32_t dosFileLength(DosHandle h);
// Writes out the handle's buffer and has the host store the file.
int dosCommit(DosHandle h);

// Buffering of a handle on a regular file that no other handle has open:
// reads are served from a buffer of its own, filled in large reads, and a
// seek costs no system call. With DOS_BUFFER_WRITES writes collect there
// too; they reach the file when the buffer must move or is full, at a seek
// that leaves it, before a size or time query, when another handle opens the
// file, at dosFlush and at close. The failure of such a write (a disk that
// fills, a refusal) is reported by the write, flush or close that made it,
// by the next one when a seek, a query or another open made it, and again by
// every later write, flush and close of the handle. Handles start
// unbuffered; a file opened twice goes unbuffered on both. 0 or -1.
enum : unsigned { DOS_UNBUFFERED = 0, DOS_BUFFER_READS = 1, DOS_BUFFER_WRITES = 2 };
int dosSetBuffering(DosHandle h, unsigned how);
// Writes out what the handle's buffer holds: 0, or -1 with the DOS error of
// the write that failed (DOSERR_DISK_FULL for a disk that filled).
int dosFlush(DosHandle h);
// Last write time of an open file as DOS date and time words.
int dosGetFileTime(DosHandle h, uint16_t* date, uint16_t* time);
int dosSetFileTime(DosHandle h, uint16_t date, uint16_t time);

int dosDelete(const char* path);  // 0 or -1: 2 not found, 5 denied, 3 no path
// Never over anything that holds the new name (DOSERR_ACCESS_DENIED).
int dosRename(const char* from, const char* to);
// Moves a file over another in one step (the old one, when there is one, is
// gone only once the new one has its name); never over a directory.
int dosReplace(const char* from, const char* to);
int dosMakeDir(const char* path);
// A directory only this user may enter (mode 0700): made when missing; an
// existing one is taken only when it is a real directory (not a link) that
// this user owns, and is then closed to others. 0, or -1 with
// DOSERR_ACCESS_DENIED when the name is held by anything else.
int dosMakePrivateDir(const char* path);
// A new directory only this user may enter; fails (DOSERR_FILE_EXISTS) when
// anything holds the name.
int dosMakeNewPrivateDir(const char* path);
// Holds a directory of this user's (not a link) while a program works in
// it: shared, as every running instance holds its working directory, or
// alone, which no other holder allows. A hold for the calls below, or -1
// (DOSERR_SHARING_VIOLATION when another holds it against this one). What a
// program killed held is free again.
int dosHoldDir(const char* path, bool alone);
// From alone to shared.
void dosShareDirHold(int hold);
void dosReleaseDir(int hold);
// True when the path names a directory itself, not a link to one.
bool dosIsDirectory(const char* path);
// True when both paths name one existing file or directory, however each is
// spelt (case, drives that share a host directory, links).
bool dosSameFile(const char* a, const char* b);
// True when the path names a regular file (not a link) that this user owns.
bool dosOwnedByUser(const char* path);
int dosRemoveDir(const char* path);
// Attributes of a file or directory, or -1.
int dosGetAttributes(const char* path);
// True when anything holds the name, a link that leads nowhere included.
bool dosExists(const char* path);
// True when the name leads (through links) to something that is no regular
// file: a directory, a named pipe, a socket or a device. False for a
// regular file and for a name that leads nowhere.
bool dosIsNotAFile(const char* path);

// File search with DOS wildcards. Normal files always match; hidden, system
// and directory entries only when the mask names them; DOS_ATTR_VOLUME alone
// finds the volume label only.
struct DosFindData {
  uint8_t attrib = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
  char name[256] = {};
  void* state = nullptr;  // the kernel's search; freed by dosFindClose
};
int dosFindFirst(const char* pattern, unsigned attrMask, DosFindData* found);
int dosFindNext(DosFindData* found);  // 0 or -1 with DOSERR_NO_MORE_FILES
void dosFindClose(DosFindData* found);
// DOS wildcard match on one name component ('*', '?', case-insensitive).
bool dosWildcardMatch(const char* pattern, const char* name);

// Disk geometry and free space of a drive (1 = A:), as DOS reports it.
struct DosDiskSpace {
  uint32_t sectorsPerCluster;
  uint32_t bytesPerSector;
  uint32_t freeClusters;
  uint32_t totalClusters;
};
int dosDiskFreeSpace(int drive, DosDiskSpace* out);

// DOS date and time words from a host time and back.
void dosTimeFromHost(int64_t unixTime, uint16_t* date, uint16_t* time);
int64_t dosTimeToHost(uint16_t date, uint16_t time);

// Number of DOS handles open, for leak checks in tests.
unsigned dosOpenHandleCount();

}  // namespace kern
