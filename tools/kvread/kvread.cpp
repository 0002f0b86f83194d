// kvread MODULE FILE [--variant N] [--text | --count] [--records OUT]: runs
// one reader library on one file, as the shell does, into a temporary record
// file and shows it a record a line (as kvdump does), with --text only the
// document's text, or with --count only how many records and bytes of text
// it holds (reading it back as a writer would). With --records the record
// file is OUT, and is kept.
// MODULE is a module name looked up in the program's directory
// ("plainr.so", "PLAINR.DLL") or a path to one.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/common/fileobj.h"
#include "framework/common/result.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/recfile_print.h"
#include "framework/reader/records.h"
#include "platform/kernel/directories.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"

namespace {

struct ResultName {
  ResultCode code;
  const char* name;
};

// For messages only: the codes a reader's entry may answer.
constexpr ResultName RESULT_NAMES[] = {
    {ERR_DISK_FULL, "ERR_DISK_FULL"},
    {ERR_BAD_SLOT, "ERR_BAD_SLOT"},
    {ERR_EOF, "ERR_EOF"},
    {ERR_NOT_FOUND, "ERR_NOT_FOUND"},
    {ERR_FILE_LOCKED, "ERR_FILE_LOCKED"},
    {ERR_BUSY, "ERR_BUSY"},
    {ERR_IO, "ERR_IO"},
    {ERR_PERMISSION, "ERR_PERMISSION"},
    {ERR_NO_MEMORY, "ERR_NO_MEMORY"},
    {ERR_CANCELLED, "ERR_CANCELLED"},
    {ERR_OLE_INIT, "ERR_OLE_INIT"},
    {ERR_DAMAGED, "ERR_DAMAGED"},
    {ERR_NESTING, "ERR_NESTING"},
    {ERR_RECORD_TOO_BIG, "ERR_RECORD_TOO_BIG"},
    {ERR_BAD_EMIT_CODE, "ERR_BAD_EMIT_CODE"},
    {ERR_GROUP_UNDERFLOW, "ERR_GROUP_UNDERFLOW"},
    {ERR_STYLE_NOT_FOUND, "ERR_STYLE_NOT_FOUND"},
    {ERR_DOCUMENT_TOO_LARGE, "ERR_DOCUMENT_TOO_LARGE"},
    {ERR_PIECE_TABLE, "ERR_PIECE_TABLE"},
    {ERR_TEXT_OFFSET, "ERR_TEXT_OFFSET"},
    {ERR_TABLE_ROW_END, "ERR_TABLE_ROW_END"},
    {ERR_PIECE_RANGE, "ERR_PIECE_RANGE"},
    {ERR_POS_NOT_IN_PIECE, "ERR_POS_NOT_IN_PIECE"},
};

const char* resultName(ResultCode code) {
  for (const ResultName& r : RESULT_NAMES)
    if (r.code == code) return r.name;
  return "unknown result";
}

int usage() {
  std::fputs("usage: kvread MODULE FILE [--variant N] [--text | --count] [--records OUT]\n", stderr);
  return 2;
}

kern::ModuleHandle loadReader(const std::string& module) {
  size_t slash = module.rfind('/');
  if (slash == std::string::npos) return kern::loadModule(kern::programDirectory().c_str(), module.c_str());
  std::string dir;
  if (!kern::dosPathOfArgument(slash == 0 ? "/" : module.substr(0, slash), &dir)) return kern::MODULE_PATH_NOT_FOUND;
  return kern::loadModule(dir.c_str(), module.substr(slash + 1).c_str());
}

// The record file: a temporary one, made empty by asking for its name and
// deleted when the tool ends, or the one the user named, kept.
struct RecordFile {
  explicit RecordFile(const std::string& kept)
      : file(kept.empty() ? fileNewTemp() : fileFromPath(kept.c_str())), keep(!kept.empty()) {}
  SizedHandle file;
  bool keep;
  std::string path() const {
    MemLock lock(file);
    return lock ? lock.as<FileObject>()->path : "";
  }
  ~RecordFile() {
    if (file == 0) return;
    if (!keep) fileDelete(file);
    memFree(file);
  }
};

// Reads the records as a writer would, keeping only their counts.
int16_t countRecords(const char* path, std::string* damage) {
  RecFileReader reader(path);
  RecFileView r;
  uint64_t records = 0;
  uint64_t text = 0;
  while (reader.next(&r)) {
    records++;
    if (r.code == REC_TEXT) text += uint64_t(r.length);
  }
  std::printf("%llu records, %llu bytes of text\n", static_cast<unsigned long long>(records),
              static_cast<unsigned long long>(text));
  *damage = reader.error();
  return reader.result();
}

void toStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

bool parseVariant(const char* text, int32_t* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 0);
  if (errno != 0 || end == text || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* module = nullptr;
  const char* input = nullptr;
  const char* kept = nullptr;
  bool text = false;
  bool count = false;
  int32_t variant = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--text") == 0) {
      text = true;
    } else if (std::strcmp(argv[i], "--count") == 0) {
      count = true;
    } else if (std::strcmp(argv[i], "--variant") == 0) {
      if (++i == argc || !parseVariant(argv[i], &variant)) return usage();
    } else if (std::strcmp(argv[i], "--records") == 0) {
      if (++i == argc) return usage();
      kept = argv[i];
    } else if (module == nullptr) {
      module = argv[i];
    } else if (input == nullptr) {
      input = argv[i];
    } else {
      return usage();
    }
  }
  if (module == nullptr || input == nullptr || (text && count)) return usage();

  std::string dosInput;
  if (!kern::dosPathOfArgument(input, &dosInput)) {
    std::fprintf(stderr, "kvread: %s: no drive holds this path\n", input);
    return 2;
  }
  std::string dosKept;
  if (kept != nullptr && !kern::dosPathOfArgument(kept, &dosKept)) {
    std::fprintf(stderr, "kvread: %s: no drive holds this path\n", kept);
    return 2;
  }
  kern::ModuleHandle reader = loadReader(module);
  if (reader < kern::MODULE_MIN_VALID) {
    std::fprintf(stderr, "kvread: %s: cannot load: %s\n", module, kern::moduleLastError());
    return 2;
  }
  auto valid = reinterpret_cast<ReaderValidProc>(kern::getProcAddress(reader, "QX2VALID"));
  auto convert = reinterpret_cast<ConverterEntryProc>(kern::getProcAddress(reader, "QX2RDR"));
  if (valid == nullptr || convert == nullptr) {
    std::fprintf(stderr, "kvread: %s: no QX2VALID or QX2RDR entry\n", module);
    kern::freeModule(reader);
    return 2;
  }

  int exitCode = 0;
  {
    RecordFile records(dosKept);
    if (records.file == 0) {
      std::fputs("kvread: cannot make the record file\n", stderr);
      kern::freeModule(reader);
      return 2;
    }
    std::string output = records.path();
    // The shell identifies files itself; a reader's own doubt is only shown.
    if (valid(dosInput.c_str()) == 0)
      std::fprintf(stderr, "kvread: %s: QX2VALID says this is not the library's format\n", input);

    ConversionBlock block{};
    block.inputPath = dosInput.c_str();
    block.outputPath = output.c_str();
    block.sourceVariant = variant;
    int16_t result = convert(&block);

    if (result == ERR_DOCUMENT_TOO_LARGE) {
      // What was written is no document; the limit is what the user needs.
      std::fprintf(stderr,
                   "kvread: %s: the document is too large: its record file would pass 2 GiB"
                   " (QX2RDR failed with %d)\n",
                   input, result);
      kern::freeModule(reader);
      return 1;
    }
    std::string damage;
    int16_t read = count ? countRecords(output.c_str(), &damage) : recFileShow(output.c_str(), text, toStdout, &damage);
    if (result != 0) {
      std::fprintf(stderr, "kvread: %s: QX2RDR failed with %d (%s)\n", input, result, resultName(result));
      exitCode = 1;
    } else if (read != 0) {
      std::fprintf(stderr, "kvread: %s: the record file is damaged: %s\n", input, damage.c_str());
      exitCode = 1;
    }
  }
  kern::freeModule(reader);
  return exitCode;
}
