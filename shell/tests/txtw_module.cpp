// TXTW: a word-processing writer for tests. Its QX2WTR reads the
// intermediate record file a record at a time and writes the document's text
// (ANSI) as lines, a CR LF for each paragraph mark and line break, reporting
// progress per record, as the share of the file read. A
// document whose text holds "#fail#" makes it fail half-way with -208,
// after writing what came before, as a writer that meets trouble would.
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"

#define WTR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int16_t writeAll(SizedHandle out, const std::string& text) {
  if (text.empty()) return 0;
  int32_t n = fileWriteLong(out, text.data(), static_cast<int32_t>(text.size()));
  return n < 0 ? static_cast<int16_t>(n) : int16_t{0};
}

}  // namespace

WTR_EXPORT int16_t QX2WTR(ConversionBlock* block) {
  int32_t size = 0;
  {
    OwnedFile in(fileFromPath(block->inputPath));
    if (!in) return ERR_NO_MEMORY;
    if (int16_t r = fileOpen(in.get(), FILE_OPEN_READ)) return r;
    size = fileSize(in.get());
  }
  RecFileReader records(block->inputPath);
  if (records.result() != 0) return records.result();
  OwnedFile out(fileFromPath(block->outputPath));
  if (!out) return ERR_NO_MEMORY;
  int16_t r;
  if ((r = fileCreate(out.get(), FILE_DEFAULT_TYPE, FILE_DEFAULT_CREATOR)) != 0) return r;
  if ((r = fileOpen(out.get(), FILE_OPEN_READWRITE)) != 0) return r;
  std::string pending;
  RecFileRecord rec;
  while (records.next(&rec)) {
    if (rec.code == REC_TEXT) {
      for (uint8_t c : rec.payload) pending += c == '\r' ? std::string("\r\n") : std::string(1, static_cast<char>(c));
    } else if (rec.code == REC_LINE_BREAK) {
      pending += "\r\n";
    }
    if (pending.find("#fail#") != std::string::npos) {
      writeAll(out.get(), pending.substr(0, pending.find("#fail#")));
      return ERR_DAMAGED;
    }
    if ((r = writeAll(out.get(), pending)) != 0) return r;
    pending.clear();
    int64_t done = int64_t(rec.offset) + REC_HEADER_SIZE + int64_t(rec.payload.size());
    if (block->statusProc && block->statusProc(block, static_cast<int16_t>(size > 0 ? done * 100 / size : 100)) != 0)
      return ERR_CANCELLED;
  }
  if (records.result() != 0) return records.result();
  return fileClose(out.get());
}
