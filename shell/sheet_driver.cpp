#include "shell/sheet_driver.h"

#include <optional>

#include "framework/common/fileobj.h"
#include "framework/common/memblock.h"
#include "framework/common/result.h"
#include "framework/sheet/protocol.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/module.h"

namespace {

// One converter library, loaded for the conversion and freed after it.
class Library {
 public:
  Library(const std::string& directory, const std::string& name, const char* entry) {
    handle_ = kern::loadModule(directory.c_str(), name.c_str());
    if (handle_ < kern::MODULE_MIN_VALID) {
      result_ = handle_ == kern::MODULE_FILE_NOT_FOUND ? CNV_ERR_DLL_MISSING : CNV_ERR_ENTRY_MISSING;
      handle_ = 0;
      return;
    }
    entry_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(handle_, entry));
    if (!entry_) result_ = CNV_ERR_ENTRY_MISSING;
  }
  ~Library() {
    if (handle_) kern::freeModule(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  int16_t result() const { return result_; }
  int16_t operator()(int16_t command, void* context, intptr_t argument, void* extra) const {
    return entry_(command, context, argument, extra);
  }

 private:
  kern::ModuleHandle handle_ = 0;
  SheetEntry entry_ = nullptr;
  int16_t result_ = 0;
};

// A FileObject the shell makes for one side and frees after the conversion.
class SideFile {
 public:
  explicit SideFile(const std::string& path) : handle_(fileFromPath(path.c_str())) {}
  ~SideFile() {
    if (handle_) {
      fileClose(handle_);
      memFree(handle_);
    }
  }
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;
  SizedHandle handle() const { return handle_; }

 private:
  SizedHandle handle_;
};

intptr_t asArgument(void* p) { return reinterpret_cast<intptr_t>(p); }

// The reading loop and the end commands; the result of the conversion.
int16_t runLoop(const SheetConversion& job, const Library& src, const Library* dst, void* readerContext,
                void* writerContext, void* block) {
  int16_t last = 0;
  int16_t r = 1;
  for (;;) {
    r = src(SS_CMD_READ_NEXT, readerContext, asArgument(block), nullptr);
    int16_t percent = src(SS_CMD_PROGRESS, readerContext, asArgument(block), nullptr);
    if (job.status && percent > last) {
      int16_t answer = job.status(percent);
      if (answer != 0) return answer;
      last = percent;
    }
    if (r > 0) {
      if (job.onItem) job.onItem(r, block);
      if (dst) {
        r = (*dst)(SS_CMD_WRITE_NEXT, writerContext, asArgument(block), nullptr);
        if (r == 0) r = 1;
      }
    }
    if (r > 0) continue;
    // 0 is the end of the data; anything below it is a failure.
    if (r < 0) return r;
    break;
  }
  if (job.status) job.status(100);
  src(SS_CMD_READ_END, readerContext, asArgument(block), nullptr);
  if (!dst) return 0;
  return (*dst)(SS_CMD_WRITE_END, writerContext, asArgument(block), nullptr);
}

}  // namespace

int16_t cnvRunSheets(const SheetConversion& job) {
  std::string directory = job.moduleDirectory.empty() ? kern::programDirectory() : job.moduleDirectory;
  Library src(directory, job.readerModule, "rdrMain");
  std::optional<Library> dstLibrary;
  if (!job.writerModule.empty()) dstLibrary.emplace(directory, job.writerModule, "wtrMain");
  const Library* dst = dstLibrary ? &*dstLibrary : nullptr;
  for (int16_t failure : {CNV_ERR_DLL_MISSING, CNV_ERR_ENTRY_MISSING})
    if (src.result() == failure || (dst && dst->result() == failure)) return failure;

  SideFile source(job.inputPath);
  std::optional<SideFile> destination;
  if (dst) destination.emplace(job.outputPath);
  if (!source.handle() || (destination && !destination->handle())) return ERR_NO_MEMORY;

  if (src(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(source.handle())) != 0) return CNV_ERR_WRONG_FORMAT;

  int32_t readerOption = job.readerOption;
  int32_t writerOption = job.writerOption;
  void* readerContext = nullptr;
  void* writerContext = nullptr;
  void* block = nullptr;
  int16_t result = src(SS_CMD_OPEN_READER, &readerContext, 0, ssFileArg(source.handle()));
  if (result >= 0) {
    // Without a writer the reader's own library makes the block.
    result = dst ? (*dst)(SS_CMD_OPEN_WRITER, &writerContext, asArgument(&block),
                          ssFileArg(destination->handle()))
                 : src(SS_CMD_ALLOCATE, &writerContext, asArgument(&block), ssFileArg(0));
  }
  if (result >= 0) {
    src(SS_CMD_SET_OPTION, readerContext, asArgument(block), &readerOption);
    if (dst) (*dst)(SS_CMD_SET_OPTION, writerContext, asArgument(block), &writerOption);
    uint16_t beginWords[2] = {0, 0};
    result = src(SS_CMD_READ_BEGIN, readerContext, asArgument(block), beginWords);
    if (result >= 0 && job.onBegin) job.onBegin(block);
    if (result >= 0 && dst) result = (*dst)(SS_CMD_WRITE_BEGIN, writerContext, asArgument(block), nullptr);
    if (result >= 0) result = runLoop(job, src, dst, readerContext, writerContext, block);
  }

  // Both sides are closed whatever happened; only the writer is told the
  // result, so only a failed writer removes its file.
  int32_t readerStatus = 0;
  int32_t writerStatus = result;
  src(SS_CMD_CLOSE, readerContext, 0, &readerStatus);
  if (dst) (*dst)(SS_CMD_CLOSE, writerContext, asArgument(block), &writerStatus);
  else src(SS_CMD_CLOSE, writerContext, asArgument(block), &readerStatus);
  return result;
}
