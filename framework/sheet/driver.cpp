#include "framework/sheet/driver.h"

#include <optional>

#include "framework/common/fileobj.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/module.h"

namespace {

// One converter library, loaded for the conversion and freed after it.
class Library {
 public:
  Library(const std::string& directory, const std::string& name, const char* entry) {
    handle_ = kern::loadModule(directory.c_str(), name.c_str());
    if (handle_ < kern::MODULE_MIN_VALID) {
      result_ = handle_ == kern::MODULE_FILE_NOT_FOUND ? SS_ERR_LIBRARY_MISSING : SS_ERR_LIBRARY_BROKEN;
      handle_ = 0;
      return;
    }
    entry_ = reinterpret_cast<SheetEntry>(kern::getProcAddress(handle_, entry));
    if (!entry_) result_ = SS_ERR_LIBRARY_BROKEN;
  }
  ~Library() {
    if (handle_) kern::freeModule(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  int16_t result() const { return result_; }
  SheetEntry entry() const { return entry_; }

 private:
  kern::ModuleHandle handle_ = 0;
  SheetEntry entry_ = nullptr;
  int16_t result_ = 0;
};

// What the open commands made: the two contexts and the shared block.
struct Opened {
  void* reader = nullptr;
  void* writer = nullptr;
  void* block = nullptr;
};

intptr_t asArgument(void* p) { return reinterpret_cast<intptr_t>(p); }

// Reads item after item into the writer; the end commands once the reader
// has no more. The conversion's result.
int16_t runLoop(const SheetSides& s, const SheetRun& run, const Opened& o) {
  intptr_t block = asArgument(o.block);
  int16_t last = 0;
  for (;;) {
    int16_t r = s.reader(SS_CMD_READ_NEXT, o.reader, block, nullptr);
    int16_t percent = s.reader(SS_CMD_PROGRESS, o.reader, block, nullptr);
    if (run.status && percent > last) {
      if (int16_t answer = run.status(percent)) return answer;
      last = percent;
    }
    if (r > 0) {
      if (run.onItem) run.onItem(r, o.block);
      if (s.writer) {
        r = s.writer(SS_CMD_WRITE_NEXT, o.writer, block, nullptr);
        if (r == 0) r = 1;
      }
    }
    // 0 is the end of the data; anything below it is a failure.
    if (r < 0) return r;
    if (r == 0) break;
  }
  if (run.status) run.status(100);
  s.reader(SS_CMD_READ_END, o.reader, block, nullptr);
  return s.writer ? s.writer(SS_CMD_WRITE_END, o.writer, block, nullptr) : int16_t{0};
}

// The opens, the options and the begins, then the loop.
int16_t openAndRun(const SheetSides& s, const SheetRun& run, Opened* o) {
  int16_t result = s.reader(SS_CMD_OPEN_READER, &o->reader, 0, ssFileArg(s.source));
  if (result < 0) return result;
  // Without a writer the reader's own library makes the block.
  result = s.writer ? s.writer(SS_CMD_OPEN_WRITER, &o->writer, asArgument(&o->block), ssFileArg(s.destination))
                    : s.reader(SS_CMD_ALLOCATE, &o->writer, asArgument(&o->block), ssFileArg(0));
  if (result < 0) return result;
  intptr_t block = asArgument(o->block);
  int32_t readerOption = run.readerOption;
  int32_t writerOption = run.writerOption;
  s.reader(SS_CMD_SET_OPTION, o->reader, block, &readerOption);
  if (s.writer) s.writer(SS_CMD_SET_OPTION, o->writer, block, &writerOption);
  uint16_t beginWords[2] = {0, 0};
  result = s.reader(SS_CMD_READ_BEGIN, o->reader, block, beginWords);
  if (result < 0) return result;
  if (run.onBegin) run.onBegin(o->block);
  if (s.writer) result = s.writer(SS_CMD_WRITE_BEGIN, o->writer, block, nullptr);
  if (result < 0) return result;
  return runLoop(s, run, *o);
}

// Both sides, whatever happened; only the writer is told the result.
void closeBoth(const SheetSides& s, const Opened& o, int16_t result) {
  int32_t readerStatus = 0;
  int32_t writerStatus = result;
  s.reader(SS_CMD_CLOSE, o.reader, 0, &readerStatus);
  if (s.writer)
    s.writer(SS_CMD_CLOSE, o.writer, asArgument(o.block), &writerStatus);
  else
    s.reader(SS_CMD_CLOSE, o.writer, asArgument(o.block), &readerStatus);
}

// A reader fills the block the writer made: a CellBlock taken for an
// InterchangeRecord (or the other way) is read and written past its end. A
// library that does not tell its kind is taken at its word.
bool blocksDiffer(const SheetSides& s) {
  if (!s.writer) return false;
  int16_t read = s.reader(SS_CMD_BLOCK_KIND, nullptr, 0, nullptr);
  int16_t written = s.writer(SS_CMD_BLOCK_KIND, nullptr, 0, nullptr);
  return read != SS_BLOCK_UNKNOWN && written != SS_BLOCK_UNKNOWN && read != written;
}

}  // namespace

int16_t ssDriveSheets(const SheetSides& sides, const SheetRun& run) {
  if (blocksDiffer(sides)) return SS_ERR_NO_ROUTE;
  if (run.sink) {
    void* sink = reinterpret_cast<void*>(run.sink);
    sides.reader(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, sink);
    if (sides.writer) sides.writer(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, sink);
  }
  if (sides.reader(SS_CMD_VALIDATE, nullptr, 0, ssFileArg(sides.source)) != 0) return SS_ERR_WRONG_FORMAT;
  Opened opened;
  int16_t result = openAndRun(sides, run, &opened);
  closeBoth(sides, opened, result);
  return result;
}

int16_t ssRunConversion(const SheetConversion& job) {
  std::string directory = job.moduleDirectory.empty() ? kern::programDirectory() : job.moduleDirectory;
  Library src(directory, job.readerModule, "rdrMain");
  std::optional<Library> dst;
  if (!job.writerModule.empty()) dst.emplace(directory, job.writerModule, "wtrMain");
  // A missing file is told before a library that will not load.
  for (int16_t failure : {SS_ERR_LIBRARY_MISSING, SS_ERR_LIBRARY_BROKEN})
    if (src.result() == failure || (dst && dst->result() == failure)) return failure;

  OwnedFile source(fileFromPath(job.inputPath.c_str()));
  OwnedFile destination;
  if (dst) destination = OwnedFile(fileFromPath(job.outputPath.c_str()));
  if (!source || (dst && !destination)) return ERR_NO_MEMORY;
  // A source another program holds (or one not to be read) is told as such:
  // the reader's format test would take it for a file of another format.
  ResultCode opened = fileOpen(source.get(), FILE_OPEN_READ);
  if (opened == ERR_PERMISSION) return opened;
  if (opened == 0) fileClose(source.get());
  SheetSides sides{src.entry(), dst ? dst->entry() : nullptr, source.get(), destination.get()};
  return ssDriveSheets(sides, job);
}
