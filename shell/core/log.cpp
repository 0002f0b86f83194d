#include "shell/core/log.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/bytes/ascii.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/doserror.h"

namespace {

std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v < 0 ? 0 : v % 100);
  return buf;
}

std::string clockText(const LogTime& t) {
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

// A text is one line of printable characters: a line end inside it (a
// host or Macintosh file name may carry one) would make up lines of its
// own, a tab a field of its own, and an escape would reach the terminal
// that shows the log. Each control character shows as a caret and a letter
// (TAB as ^I, ESC as ^[, DEL as ^?).
std::string oneLine(const char* text) {
  constexpr unsigned CARET_OFFSET = 0x40;  // ^A is 1
  std::string s;
  for (const char* p = text ? text : ""; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (asciiControl(c)) {
      s += '^';
      s += static_cast<char>(c == ASCII_DELETE ? '?' : c + CARET_OFFSET);
    } else {
      s += *p;
    }
  }
  return s;
}

void writeAll(kern::DosHandle h, const std::string& bytes) {
  kern::dosWrite(h, bytes.data(), static_cast<uint32_t>(bytes.size()));
  kern::dosClose(h);
}

// The handle positioned at the end of its file, or -1 (closed) when it cannot be.
kern::DosHandle atEnd(kern::DosHandle h) {
  if (h == kern::DOS_INVALID_HANDLE || kern::dosSeek(h, 0, kern::DOS_SEEK_END) >= 0) return h;
  kern::dosClose(h);
  return kern::DOS_INVALID_HANDLE;
}

void appendText(const char* path, const std::string& line) {
  kern::DosHandle h = logOpen(path);
  if (h != kern::DOS_INVALID_HANDLE) writeAll(h, line);
}

}  // namespace

LogTime logNow() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  LogTime t;
  constexpr int TM_FIRST_YEAR = 1900;  // year 0 of struct tm
  t.year = local.tm_year + TM_FIRST_YEAR;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return t;
}

std::string logTitleText(const char* title, const LogTime& t) {
  return oneLine(title) + "  " + twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + twoDigits(t.year) + "  " +
         clockText(t) + "\r\n";
}

std::string logVersionText(const char* version) { return "\t" + oneLine(version) + "\r\n"; }

std::string logStampedText(const char* text, const LogTime& t) { return clockText(t) + "\t" + oneLine(text) + "\r\n"; }

std::string logContinuedText(const char* text) { return "\t\t" + oneLine(text) + "\r\n"; }

std::string logDefaultPath() { return kern::programDirectory() + "KV.LOG"; }

kern::DosHandle logOpen(const char* path) {
  if (!path || !*path) return kern::DOS_INVALID_HANDLE;
  // Writers append one at a time: runs of kvconvert side by side, and the
  // program, would otherwise each write at the end they found, over each
  // other's lines. A reader that holds the log (the viewer) is waited for
  // a moment, then written past.
  constexpr int TRIES = 200;
  constexpr auto PAUSE = std::chrono::milliseconds(5);
  for (int i = 0; i < TRIES; ++i) {
    kern::DosHandle h = kern::dosOpen(path, kern::DOS_OPEN_READWRITE | kern::DOS_SHARE_DENY_WRITE);
    if (h != kern::DOS_INVALID_HANDLE) return atEnd(h);
    if (kern::lastDosError() == kern::DOSERR_SHARING_VIOLATION) {
      std::this_thread::sleep_for(PAUSE);
      continue;
    }
    if (kern::dosExists(path)) return kern::DOS_INVALID_HANDLE;
    h = kern::dosCreateNew(path);
    if (h != kern::DOS_INVALID_HANDLE || !kern::dosExists(path)) return h;
    // Another writer made it meanwhile: it is opened as the others are.
  }
  return atEnd(kern::dosOpen(path, kern::DOS_OPEN_READWRITE));
}

bool logWritable(const char* path) {
  kern::DosHandle h = logOpen(path);
  if (h == kern::DOS_INVALID_HANDLE) return false;
  kern::dosClose(h);
  return true;
}

void logStartAt(const char* path, const char* title, const char* version, const LogTime& t) {
  if (!path || !*path) return;
  // Anew even when the old file would not go away.
  kern::dosDelete(path);
  kern::DosHandle h = kern::dosCreate(path);
  if (h != kern::DOS_INVALID_HANDLE) writeAll(h, logTitleText(title, t) + logVersionText(version));
}

void logStart(const char* path, const char* title, const char* version) { logStartAt(path, title, version, logNow()); }

bool logResume(const char* path, const char* title, const char* version) {
  if (!path || !*path) return false;
  kern::DosHandle h = kern::dosOpen(path, kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_NONE);
  // One that a writer holds this moment is in use: it is never started anew.
  bool holdsLines = h != kern::DOS_INVALID_HANDLE ? kern::dosFileLength(h) > 0
                                                  : kern::lastDosError() == kern::DOSERR_SHARING_VIOLATION;
  if (h != kern::DOS_INVALID_HANDLE) kern::dosClose(h);
  if (holdsLines) return false;
  logStart(path, title, version);
  return true;
}

void logLineAt(const char* path, const char* text, const LogTime& t) { appendText(path, logStampedText(text, t)); }

void logLine(const char* path, const char* text) { logLineAt(path, text, logNow()); }

void logContinue(const char* path, const char* text) { appendText(path, logContinuedText(text)); }
