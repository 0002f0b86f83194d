// The shell's driver of one spreadsheet or database conversion: both
// converter libraries loaded at once, one FileObject per side, and the
// command sequence through their "rdrMain" and "wtrMain".
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "shell/cnv_codes.h"

struct SheetConversion {
  std::string moduleDirectory;  // DOS directory of the libraries; empty: the program's
  std::string readerModule;     // "DLMSS.DLL"
  std::string writerModule;     // empty: the reader alone, into a block of its own library
  std::string inputPath;        // DOS paths
  std::string outputPath;
  int32_t readerOption = 0;     // the SheetOption of each side
  int32_t writerOption = 0;
  // The reader's progress whenever it has grown, and 100 at the end; a
  // nonzero answer stops the conversion with that result.
  std::function<int16_t(int16_t percent)> status;
  // The block after the reader's begin (sheet-wide data, a field table).
  std::function<void(void* block)> onBegin;
  // Each item the reader hands over, before the writer takes it.
  std::function<void(int16_t kind, void* block)> onItem;
};

// Runs the conversion; 0 or a result code. A failed conversion leaves no
// output: the writer's close is told the result and deletes its file.
int16_t cnvRunSheets(const SheetConversion& conversion);
