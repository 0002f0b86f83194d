#include "shell/transfer/copy_pc.h"

#include <string>

#include "platform/kernel/dosfile.h"
#include "shell/core/cnv_log.h"
#include "shell/core/dos_file.h"
#include "shell/panes/dirlist.h"
#include "shell/transfer/xfer_text.h"

namespace {

constexpr uint32_t BLOCK = XFER_BLOCK;

int32_t lengthOf(const std::string& path) {
  DosFile f(kern::dosOpen(path.c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_NONE));
  return f.open() ? kern::dosFileLength(f.get()) : 0;
}

// One file's bytes from in to out; translated when text.on.
ResultCode copyBytes(kern::DosHandle in, const char* inPath, kern::DosHandle out, const char* outPath, XferText text,
                     const ProgressReport& report, uint64_t* done, uint64_t total) {
  TextTranslator tr{text.table, text.pcLineEnds, 0};
  uint8_t buf[BLOCK];
  uint8_t block[2 * BLOCK + 1];
  for (;;) {
    int32_t n = kern::dosRead(in, buf, BLOCK);
    if (n < 0) return cnvDosError(inPath);
    if (n == 0) return 0;
    uint32_t made = xferTextBlock(&tr, text.on, buf, static_cast<uint32_t>(n), block);
    if (ResultCode r = cnvWriteAll(out, block, made, outPath)) return r;
    *done += static_cast<uint32_t>(n);
    if (int16_t answer = progressReport(report, *done, total)) return answer;
  }
}

// The source's fork into the result's companion; a failure leaves none.
ResultCode copyFork(kern::DosHandle in, const char* inPath, const char* result, const ProgressReport& report,
                    uint64_t* done, uint64_t total) {
  std::string fork = xferCompanionPath(result);
  if (!xferForkDirReady(result)) return cnvDosError(fork.c_str());
  DosFile out(kern::dosCreate(fork.c_str()));
  if (!out.open()) return cnvDosError(fork.c_str());
  ResultCode r = copyBytes(in, inPath, out.get(), fork.c_str(), XferText{}, report, done, total);
  if (out.close() != 0 && r == 0) r = cnvDosError(fork.c_str());
  if (r != 0) kern::dosDelete(fork.c_str());
  return r;
}

}  // namespace

ResultCode cnvCopyPcFile(const char* source, const char* result, XferText text, const ProgressReport& report) {
  std::string sourceFork = xferCompanionPath(source);
  uint64_t total = static_cast<uint64_t>(lengthOf(sourceFork));
  uint64_t done = 0;
  DosFile in(kern::dosOpen(source, kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_WRITE));
  if (!in.open()) return cnvDosError(source);
  int32_t length = kern::dosFileLength(in.get());
  total += length > 0 ? static_cast<uint64_t>(length) : 0;
  DosFile out(kern::dosCreate(result));
  if (!out.open()) return cnvDosError(result);
  ResultCode r = copyBytes(in.get(), source, out.get(), result, text, report, &done, total);
  if (out.close() != 0 && r == 0) r = cnvDosError(result);
  in.close();
  if (r != 0) {
    kern::dosDelete(result);
    return r;
  }

  DosFile forkIn(kern::dosOpen(sourceFork.c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_WRITE));
  if (!forkIn.open()) return 0;
  r = copyFork(forkIn.get(), sourceFork.c_str(), result, report, &done, total);
  // The file never stands without its fork.
  if (r != 0) kern::dosDelete(result);
  return r;
}
