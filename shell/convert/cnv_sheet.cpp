// The spreadsheet and database road: the two libraries through the sheet
// driver, with the shell's variants and status callback.
#include "framework/sheet/driver.h"
#include "shell/convert/binding.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/variants.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/formats/format_table.h"

namespace {

// Distinct warnings kept of one conversion; the rest are only counted.
constexpr size_t WARNINGS_KEPT = 100;

// The sink the libraries call has no context: one conversion runs at a
// time, and its warnings gather here.
struct Warnings {
  std::vector<CnvWarning> kept;
  int others = 0;  // the warnings past WARNINGS_KEPT distinct texts, each time they came
};
Warnings& warnings() {
  static Warnings w;
  return w;
}

// The window of the conversion under way: the libraries are handed a plain
// function as their sink, and their messages are shown there too.
ProgressWindow*& messageWindow() {
  static ProgressWindow* window = nullptr;
  return window;
}

// The window the messages go to while one conversion runs.
class MessagesShownIn {
 public:
  explicit MessagesShownIn(ProgressWindow* window) { messageWindow() = window; }
  ~MessagesShownIn() { messageWindow() = nullptr; }
  MessagesShownIn(const MessagesShownIn&) = delete;
  MessagesShownIn& operator=(const MessagesShownIn&) = delete;
};

// A library's warning (a length byte, then the text, which may end in a
// line end of its own): a warning a converter sends for every cell is one
// line of the log, not one per cell, and is shown in the progress window
// the first time it comes.
int16_t collectConverterMessage(const uint8_t* message) {
  std::string text(reinterpret_cast<const char*>(message + 1), message[0]);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  Warnings& w = warnings();
  for (CnvWarning& k : w.kept)
    if (k.text == text) {
      ++k.count;
      return 0;
    }
  if (w.kept.size() >= WARNINGS_KEPT) {
    ++w.others;
    return 0;
  }
  w.kept.push_back({text, 1});
  progressMessage(messageWindow(), text.c_str());
  return 0;
}

// What the result could not carry is not kept from the user: each warning
// under the file's lines of the log.
void logWarnings() {
  const std::string& log = shellState().logPath;
  const Warnings& w = warnings();
  for (const CnvWarning& k : w.kept)
    logContinue(log.c_str(),
                k.count > 1 ? strFormat(STR_LOG_WARNING_REPEATED, {k.text, k.count}).c_str() : k.text.c_str());
  if (w.others > 0) logContinue(log.c_str(), strFormat(STR_LOG_OTHER_WARNINGS, {w.others}).c_str());
}

}  // namespace

const std::vector<CnvWarning>& cnvLastWarnings() { return warnings().kept; }
int cnvLastOtherWarnings() { return warnings().others; }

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
  job.sink = collectConverterMessage;
  if (block->statusProc) job.status = [block](int16_t percent) { return block->statusProc(block, percent); };
  warnings() = Warnings{};
  MessagesShownIn shown(window);
  ResultCode r = ssRunConversion(job);
  // The identification took the source for this format: a reader that
  // refuses it, or finds its data not of the format, has met a damaged
  // file. A format forced past the identification keeps the refusal.
  if (r == CNV_ERR_WRONG_FORMAT && s.sourceEntry->mark() != 0) r = ERR_DAMAGED;
  logWarnings();
  if (!cnvReportDamage(r, input)) cnvReportDiskFailure(r, input, output);
  return r;
}
