// kvcells MODULE FILE [--option N] [--database] [--quiet] [--to MODULE2 OUT [--option N]]
//
// Runs the reader of a spreadsheet or database library (DLMSS, LOTWK ...,
// looked up in the program's directory) over FILE with the shell's command
// sequence and prints each item it hands over, one line each. With --to the
// items also go into MODULE2's writer, which writes OUT; --quiet prints
// nothing, so only the conversion runs. The libraries' warnings go to
// standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/sheet/driver.h"
#include "platform/kernel/dospath.h"
#include "tools/kvcells/printers.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: kvcells MODULE FILE [--option N] [--database] [--quiet] [--to MODULE2 OUT [--option N]]\n");
  return 2;
}

std::string moduleName(const std::string& name) { return name.find('.') == std::string::npos ? name + ".DLL" : name; }

// A library's warning (a length byte, then the text) on standard error.
int16_t printMessage(const uint8_t* message) {
  std::fprintf(stderr, "kvcells: %.*s\n", message[0], reinterpret_cast<const char*>(message + 1));
  return 0;
}

bool parseOption(const char* text, int32_t* out) {
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 0);
  if (!end || *end || v < INT32_MIN || v > UINT32_MAX) return false;
  *out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  SheetConversion job;
  job.readerModule = moduleName(argv[1]);
  if (!kern::dosPathOfArgument(argv[2], &job.inputPath)) {
    std::fprintf(stderr, "kvcells: %s lies on no mapped drive\n", argv[2]);
    return 2;
  }
  bool database = false;
  bool quiet = false;
  bool writer = false;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--option" && i + 1 < argc) {
      if (!parseOption(argv[++i], writer ? &job.writerOption : &job.readerOption)) return usage();
    } else if (arg == "--database") {
      database = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--to" && i + 2 < argc && !writer) {
      writer = true;
      job.writerModule = moduleName(argv[++i]);
      if (!kern::dosPathOfArgument(argv[++i], &job.outputPath)) {
        std::fprintf(stderr, "kvcells: %s lies on no mapped drive\n", argv[i]);
        return 2;
      }
    } else {
      return usage();
    }
  }

  std::unique_ptr<ItemPrinter> printer = database ? makeDatabasePrinter(stdout) : makeSheetPrinter(stdout);
  if (!quiet) {
    job.onBegin = [&](void* block) { printer->begin(block); };
    job.onItem = [&](int16_t kind, void* block) { printer->item(kind, block); };
  }
  job.sink = printMessage;
  int16_t result = ssRunConversion(job);
  if (result != 0) {
    std::fprintf(stderr, "kvcells: conversion failed (Error Code = %d)\n", result);
    return 1;
  }
  return 0;
}
