// The spreadsheet and database road: the two libraries through the sheet
// driver, with the shell's variants and status callback.
#include "framework/sheet/driver.h"
#include "shell/convert/binding.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/variants.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/formats/format_table.h"

namespace {

// The window of the conversion under way: the libraries are handed a plain
// function as their sink, and their messages are shown there too.
ProgressWindow*& messageWindow() {
  static ProgressWindow* window = nullptr;
  return window;
}

// A library's warning (a length byte, then the text) under the file's lines
// of the log and in the progress window: what the result could not carry is
// not kept from the user.
int16_t logConverterMessage(const uint8_t* message) {
  std::string text(reinterpret_cast<const char*>(message + 1), message[0]);
  logContinue(shellState().logPath.c_str(), text.c_str());
  progressMessage(messageWindow(), text.c_str());
  return 0;
}

// The window the messages go to while one conversion runs.
class MessagesShownIn {
 public:
  explicit MessagesShownIn(ProgressWindow* window) { messageWindow() = window; }
  ~MessagesShownIn() { messageWindow() = nullptr; }
  MessagesShownIn(const MessagesShownIn&) = delete;
  MessagesShownIn& operator=(const MessagesShownIn&) = delete;
};

}  // namespace

ResultCode cnvSpreadsheet(ProgressWindow* window, const char* input, const char* output) {
  const ShellState& s = shellState();
  ConversionBlock* block = cnvBlock();
  block->sourceVariant = 0;
  block->destVariant = 0;
  block->inputPath = input;
  block->outputPath = output;
  progressCaption(window, "Converting ...");
  std::string reader = fmtReaderLibrary(s.sourceEntry);
  std::string writer = fmtWriterLibrary(s.destEntry);
  if (reader.empty() || writer.empty()) return CNV_ERR_NO_PATH;
  cnvSetSheetVariants(block, s.sourceEntry->id, s.destEntry->id, s.destGroup && s.destGroup == fmtPcGroup());

  SheetConversion job;
  job.moduleDirectory = cnvProgramDirectory();
  job.readerModule = reader;
  job.writerModule = writer;
  job.inputPath = input;
  job.outputPath = output;
  job.readerOption = block->sourceVariant;
  job.writerOption = block->destVariant;
  job.sink = logConverterMessage;
  if (block->statusProc) job.status = [block](int16_t percent) { return block->statusProc(block, percent); };
  MessagesShownIn shown(window);
  ResultCode r = ssRunConversion(job);
  cnvReportDiskFailure(r, input, output);
  return r;
}
