#include "shell/convert/binding.h"

#include <cstring>

#include "platform/kernel/directories.h"
#include "platform/kernel/dosfile.h"
#include "shell/convert/cnv_codes.h"
#include "shell/convert/xfer_shell.h"
#include "shell/core/cnv_log.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/formats/format_entry.h"

ConversionBlock* cnvBlock() {
  static ConversionBlock block{};
  return &block;
}

std::string cnvProgramDirectory() {
  std::string dir = shellState().programDir.empty() ? kern::programDirectory() : shellState().programDir;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir;
}

bool cnvLibraryPresent(const char* library) {
  char file[64];
  if (!kern::moduleFileName(library, file, sizeof file)) return false;
  std::string path = cnvProgramDirectory() + file;
  kern::DosHandle h = kern::dosOpen(path.c_str(), kern::DOS_OPEN_READ | kern::DOS_SHARE_DENY_NONE);
  if (h == kern::DOS_INVALID_HANDLE) return false;
  kern::dosClose(h);
  return true;
}

int cnvLoadDll(const char* library) {
  if (!cnvLibraryPresent(library)) return CNV_ERR_DLL_MISSING;
  kern::ModuleHandle h = kern::loadModule(cnvProgramDirectory().c_str(), library);
  return h < kern::MODULE_MIN_VALID ? int{CNV_ERR_ENTRY_MISSING} : int{h};
}

namespace {

// The steps read staged copies and write into staging directories and
// working files, which name nothing the user knows: the source and the
// result by the paths the panes show, the step's own where there is none.
std::string shownSource(const char* input) {
  std::string source = cnvSourcePath();
  return !source.empty() ? source : input ? input : "";
}

std::string shownResult(const char* output) {
  std::string result = cnvResultPath();
  return !result.empty() ? result : output ? output : "";
}

}  // namespace

bool cnvReportDiskFailure(int16_t code, const char* input, const char* output) {
  const char* log = shellState().logPath.c_str();
  switch (code) {
    case ERR_DISK_FULL: cnvLogDiskFull(output); break;
    case ERR_WRITE_PROTECTED: cnvLogWriteProtected(cnvDriveOf(output)); break;
    case ERR_PERMISSION:
    case ERR_NOT_FOUND: logLine(log, cnvResultText(code).c_str()); break;
    case ERR_DOCUMENT_TOO_LARGE:
      // The source is more than the result can hold: both are named.
      logLine(log, cnvResultText(code).c_str());
      logContinue(log, shownSource(input).c_str());
      logContinue(log, shownResult(output).c_str());
      return true;
    default: return false;
  }
  // A file that is not there is the input, when the input is gone;
  // anything else is about the result being written, named as its pane
  // shows it, not by the staging name it is written under.
  bool sourceGone = code == ERR_NOT_FOUND && input && !kern::dosExists(input);
  logContinue(log, (sourceGone ? shownSource(input) : shownResult(output)).c_str());
  return true;
}

bool cnvReportDamage(int16_t code, const char* input) {
  if (code != ERR_DAMAGED) return false;
  const char* log = shellState().logPath.c_str();
  logLine(log, cnvResultText(code).c_str());
  logContinue(log, shownSource(input).c_str());
  return true;
}

int16_t cnvCallEntry(const char* library, const char* entry, const char* input, const char* output) {
  if (!cnvLibraryPresent(library)) return CNV_ERR_DLL_MISSING;
  ConversionBlock* block = cnvBlock();
  block->reserved0 = 0;
  block->reserved8 = 0;
  block->inputPath = input;
  block->outputPath = output;
  int loaded = cnvLoadDll(library);
  if (loaded < 0) return static_cast<int16_t>(loaded);
  auto h = static_cast<kern::ModuleHandle>(loaded);
  auto proc = reinterpret_cast<ConverterEntryProc>(kern::getProcAddress(h, entry));
  if (!proc) {
    kern::freeModule(h);
    return CNV_ERR_ENTRY_MISSING;
  }
  int16_t result = proc(block);
  kern::freeModule(h);
  return result;
}

void cnvReportError(int16_t code, const char* input, const char* output, const char* entry) {
  const ShellState& s = shellState();
  const char* log = s.logPath.c_str();
  bool reader = std::strcmp(entry, "QX2RDR") == 0;
  if (cnvReportDiskFailure(code, input, output) || (reader && cnvReportDamage(code, input))) {
    return;
  } else if (code == CNV_ERR_DLL_MISSING || code == CNV_ERR_ENTRY_MISSING) {
    const char* source = s.sourceEntry ? s.sourceEntry->name : "";
    const char* result = s.destEntry ? s.destEntry->name : "";
    if (reader)
      logLine(log, strFormat(STR_LOG_READER_DAMAGED, {source}).c_str());
    else if (std::strcmp(entry, "QX2WTR") == 0)
      logLine(log, strFormat(STR_LOG_WRITER_DAMAGED, {result}).c_str());
    else if (std::strcmp(entry, "QXVG") == 0)
      logLine(log, strFormat(STR_LOG_TRANSLATOR_DAMAGED, {source, result}).c_str());
  }
}
