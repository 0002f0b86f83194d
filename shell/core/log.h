// KV.LOG: what the shell did, as 8-bit text lines ending in CR LF. A header
// (title with date and time, then a tab and the version), then stamped
// lines (time, tab, text) and continuation lines (two tabs, text). The file
// is never held open: every operation opens, writes and closes it.
#pragma once
#include <string>

#include "platform/kernel/dosfile.h"

// A moment of the local clock.
struct LogTime {
  int year = 0;   // e.g. 1994
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;   // 0-23
  int minute = 0;
  int second = 0;
};
LogTime logNow();

// The lines as they are written, line end included.
std::string logTitleText(const char* title, const LogTime& t);   // title  MM/DD/YY  HH:MM:SS
std::string logVersionText(const char* version);                 // tab, version
std::string logStampedText(const char* text, const LogTime& t);  // HH:MM:SS, tab, text
std::string logContinuedText(const char* text);                  // two tabs, text

// KV.LOG in the program directory.
std::string logDefaultPath();

// Opens the log for appending (read and write, positioned at the end), or
// creates it; the DOS handle, or -1.
kern::DosHandle logOpen(const char* path);
// Whether the log can be opened for appending (or made).
bool logWritable(const char* path);
// Starts the log anew: deletes it, creates it, writes the title and version
// lines. Nothing is written when it cannot be made.
void logStart(const char* path, const char* title, const char* version);
void logStartAt(const char* path, const char* title, const char* version, const LogTime& t);
// Joins a log that may be in use: one that holds lines is kept as it is
// (what follows is appended), one that is missing or empty is started.
// True when it started the log.
bool logResume(const char* path, const char* title, const char* version);
// Appends a stamped line. Writes nothing when the log cannot be opened;
// never reports an error.
void logLine(const char* path, const char* text);
void logLineAt(const char* path, const char* text, const LogTime& t);
// Appends a continuation line, under the same rule.
void logContinue(const char* path, const char* text);
