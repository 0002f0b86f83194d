#include "shell/copy_pc.h"

#include <cstring>
#include <string>

#include "platform/kernel/dosfile.h"
#include "shell/cnv_log.h"
#include "shell/dirlist.h"
#include "shell/dos_file.h"
#include "shell/xfer_text.h"

namespace {

constexpr uint32_t BLOCK = XFER_BLOCK;

int32_t lengthOf(const std::string& path) {
  DosFile f(kern::dosOpen(path.c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_NONE));
  return f.open() ? kern::dosFileLength(f.get()) : 0;
}

// One file's bytes from in to out; translated when text.on.
ResultCode copyBytes(kern::DosHandle in, const char* inPath, kern::DosHandle out, const char* outPath,
                     XferText text, const ProgressReport& report, uint64_t* done, uint64_t total) {
  TextTranslator tr{text.table, text.pcLineEnds, 0};
  uint8_t buf[BLOCK];
  uint8_t block[2 * BLOCK + 1];
  for (;;) {
    int32_t n = kern::dosRead(in, buf, BLOCK);
    if (n < 0) return cnvDosError(inPath);
    if (n == 0) return 0;
    uint32_t made = 0;
    if (text.on) {
      for (int32_t k = 0; k < n; ++k) made += static_cast<uint32_t>(tr.put(buf[k], block + made));
    } else {
      std::memcpy(block, buf, static_cast<size_t>(n));
      made = static_cast<uint32_t>(n);
    }
    if (made > 0) {
      int32_t w = kern::dosWrite(out, block, made);
      if (w < 0) return cnvDosError(outPath);
      if (static_cast<uint32_t>(w) < made) return cnvLogDiskFull(outPath);
    }
    *done += static_cast<uint32_t>(n);
    if (report) {
      if (int16_t answer = report(progressPercentOf(*done, total))) return answer;
    }
  }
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
  std::string resultFork = xferCompanionPath(result);
  std::string forkDir = resultFork.substr(0, resultFork.rfind('\\'));
  kern::dosMakeDir(forkDir.c_str());  // an existing one is fine
  DosFile forkOut(kern::dosCreate(resultFork.c_str()));
  if (!forkOut.open()) return cnvDosError(resultFork.c_str());
  r = copyBytes(forkIn.get(), sourceFork.c_str(), forkOut.get(), resultFork.c_str(), XferText{}, report, &done,
                total);
  if (forkOut.close() != 0 && r == 0) r = cnvDosError(resultFork.c_str());
  if (r != 0) kern::dosDelete(resultFork.c_str());
  return r;
}
