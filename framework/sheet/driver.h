// The driver of one spreadsheet or database conversion: the command
// sequence of the protocol through the reader library's "rdrMain" and the
// writer library's "wtrMain", one FileObject per side, the block handed
// from one to the other. The shell's sheet road runs on it, and so do the
// converters' tests, the fuzz targets and kvcells.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "framework/sheet/protocol.h"

// The driver's own failures (the shell's numbers for them).
inline constexpr ResultCode SS_ERR_NO_ROUTE = -1001;         // the reader's block is not the writer's
inline constexpr ResultCode SS_ERR_LIBRARY_MISSING = -1002;  // no such library file
inline constexpr ResultCode SS_ERR_LIBRARY_BROKEN = -1003;   // it does not load, or lacks its entry

// What happens on the way: the option long of each side, and the callbacks.
struct SheetRun {
  int32_t readerOption = 0;  // the SheetOption of each side
  int32_t writerOption = 0;
  // The reader's progress whenever it has grown, and 100 at the end; a
  // nonzero answer stops the conversion with that result.
  std::function<int16_t(int16_t percent)> status;
  // The block after the reader's begin (sheet-wide data, a field table).
  std::function<void(void* block)> onBegin;
  // Each item the reader hands over, before the writer takes it.
  std::function<void(int16_t kind, void* block)> onItem;
  // Given to both libraries before anything runs: their warnings (a field
  // carried only in part, cells left out) go to it.
  MessageSink sink = nullptr;
};

// A conversion between two libraries named as the shell names them.
struct SheetConversion : SheetRun {
  std::string moduleDirectory;  // DOS directory of the libraries; empty: the program's
  std::string readerModule;     // "DLMSS.DLL"
  std::string writerModule;     // empty: the reader alone, into a block of its own library
  std::string inputPath;        // DOS paths
  std::string outputPath;
};

// Two entries already at hand and the FileObjects they work on.
struct SheetSides {
  SheetEntry reader = nullptr;  // the source library's rdrMain
  SheetEntry writer = nullptr;  // the destination library's wtrMain; null: the reader alone
  SizedHandle source = 0;
  SizedHandle destination = 0;  // 0 without a writer
};

// The command sequence: a reader and a writer whose blocks differ are
// refused before either runs (SS_ERR_NO_ROUTE); the sink to both; validate
// the source (SS_ERR_WRONG_FORMAT when refused, nothing opened), open both sides, hand over the options, begin,
// read next / progress / write next until the reader ends, end both, close
// both. Whatever happens after the opens, both sides are closed and only
// the writer is told the result, so only a failed writer removes its file.
// 0 or a result code.
int16_t ssDriveSheets(const SheetSides& sides, const SheetRun& run);

// Loads the libraries (SS_ERR_LIBRARY_MISSING, SS_ERR_LIBRARY_BROKEN),
// makes a FileObject for each path (ERR_NO_MEMORY), runs ssDriveSheets and
// frees all of it again. A failed conversion leaves no output.
int16_t ssRunConversion(const SheetConversion& conversion);
