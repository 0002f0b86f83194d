// The log viewer's line model: a read-only handle on KV.LOG, a 512-byte
// read-ahead buffer that moves forward and backward, and the page of lines
// shown from the top line on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/dosfile.h"

inline constexpr int LOG_VIEW_BUFFER_SIZE = 512;
inline constexpr int LOG_VIEW_LINE_CHARS = 127;  // a longer line is shown cut

struct LogView {
  kern::DosHandle file = kern::DOS_INVALID_HANDLE;  // -1: the view is empty
  uint8_t buffer[LOG_VIEW_BUFFER_SIZE] = {};
  int32_t bufferStart = 0;  // file offset of buffer[0]
  int16_t count = 0;        // valid bytes in the buffer
  int16_t position = 0;     // next byte of a forward read
  int32_t lineCount = 0;    // lines in the file, counted when the view opens
  int32_t pageLines = 0;    // lines the view shows
  int32_t topLine = 0;      // first line shown, from 0
  int32_t topOffset = 0;    // where a forward read yields the top line
  int16_t lineHeight = 0;   // pixels per line, for the window
};

// Opens the log read-only, counts its lines and shows its first page; a log
// that cannot be opened leaves the view empty (false).
bool logViewOpen(LogView* v, const char* path, int32_t pageLines);
void logViewClose(LogView* v);

// Moves; each answers whether the top line changed.
bool logViewLineDown(LogView* v);
bool logViewLineUp(LogView* v);
bool logViewPageDown(LogView* v);
bool logViewPageUp(LogView* v);
bool logViewHome(LogView* v);
bool logViewEnd(LogView* v);
bool logViewGoto(LogView* v, int32_t line);

// Reads the next line forward into out (up to max characters, the rest of a
// longer line dropped; out may be null to skip it): its length, or -1 at the
// end of the file before any byte of a line.
int logViewReadLine(LogView* v, char* out, int max);
// Steps back over one line: the position ends at the line feed before it or
// at the start of the file.
void logViewReadLineBack(LogView* v);

// The lines of the page from the top line, at most LOG_VIEW_LINE_CHARS
// characters each; fewer at the end of the log.
std::vector<std::string> logViewPage(LogView* v);
// The scroll bar's position, 0 to 100, for the top line.
int32_t logViewScrollPos(const LogView* v);
// The line a released thumb at p (0 to 100) asks for.
int32_t logViewThumbLine(const LogView* v, int p);
