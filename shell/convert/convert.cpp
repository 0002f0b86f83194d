#include "shell/convert/convert.h"

#include <cstring>
#include <functional>
#include <string>

#include "platform/hfs/hfs.h"
#include "platform/hfs/macname.h"
#include "platform/kernel/dosfile.h"
#include "shell/convert/binding.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/replace_result.h"
#include "shell/convert/result_name.h"
#include "shell/convert/status.h"
#include "shell/convert/temp_files.h"
#include "shell/convert/xfer_shell.h"
#include "shell/core/log.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"
#include "shell/formats/conversion_paths.h"
#include "shell/formats/format_entry.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"
#include "shell/transfer/xfer_mac.h"

namespace {

using Road = std::function<ResultCode(ProgressWindow*, const char*, const char*)>;

struct TextPair {
  int source, result;
  const XferTable* table;  // null: built from the platform's translation
  bool oemToAnsi;
};

constexpr TextPair TEXT_TABLES[] = {
    {FMT_ID_TEXT_MAC, FMT_ID_TEXT_PC, &XFER_MAC_TO_PC, false},
    {FMT_ID_TEXT_MAC, FMT_ID_TEXT_ANSI, &XFER_MAC_TO_ANSI, false},
    {FMT_ID_TEXT_PC, FMT_ID_TEXT_MAC, &XFER_PC_TO_MAC, false},
    {FMT_ID_TEXT_ANSI, FMT_ID_TEXT_MAC, &XFER_ANSI_TO_MAC, false},
    {FMT_ID_TEXT_PC, FMT_ID_TEXT_ANSI, nullptr, true},
    {FMT_ID_TEXT_ANSI, FMT_ID_TEXT_PC, nullptr, false},
};

bool onMac(const PaneLocation* p) { return p && p->onMac(); }

// The result name must name one file of the destination's directory; on
// a PC disk it is a DOS name (8.3, no wildcard, no device), as the names
// the program builds are.
bool resultNameUsable(const char* name, bool mac) {
  if (!name[0]) return false;
  if (mac) return std::strchr(name, ':') == nullptr;
  std::string dos = name;
  return std::strcmp(name, ".") != 0 && nameIsValidDos(dos.data());
}

// The result would be the source itself.
bool resultIsSource() {
  const ShellState& s = shellState();
  if (onMac(s.sourceLocation) != onMac(s.destLocation)) return false;
  if (!onMac(s.sourceLocation)) {
    std::string source = cnvSourcePath(), result = cnvResultPath();
    return kern::dosSameFile(source.c_str(), result.c_str());
  }
  const VolumeItem* a = paneVolume(s.sourceLocation);
  const VolumeItem* b = paneVolume(s.destLocation);
  // Two units may name one image (a link, a hard link): the disk decides.
  if (!a || !b || !hfsSameDisk(a->drive - 1, b->drive - 1) ||
      paneMacFolder(s.sourceLocation) != paneMacFolder(s.destLocation))
    return false;
  const char* x = s.currentFile->name;
  const char* y = s.resultName;
  return hfs::macNameCompare(reinterpret_cast<const uint8_t*>(x), static_cast<int>(std::strlen(x)),
                             reinterpret_cast<const uint8_t*>(y), static_cast<int>(std::strlen(y))) == 0;
}

void forgetStaged() {
  tempRemove(TEMP_QX2);
  if (FileItem* f = shellState().currentFile) f->staged = 0;
}

ResultCode stageSource(ProgressWindow* window) {
  if (tempCreate(TEMP_QX2) != 0) return CNV_ERR_NO_TEMP;
  ResultCode r = xferFromMac(window, tempPath(TEMP_QX2), cnvBlock());
  if (r == 0) shellState().currentFile->staged = 1;
  return r;
}

ResultCode copyRoad(ProgressWindow* window) {
  const ShellState& s = shellState();
  bool macSource = onMac(s.sourceLocation), macResult = onMac(s.destLocation);
  bool staged = s.currentFile->staged != 0;
  ConversionBlock* block = cnvBlock();
  if (macSource && macResult) {
    if (!staged) {
      if (ResultCode r = stageSource(window)) return r;
    }
    xferSetTable(nullptr);
    return xferToMac(window, tempPath(TEMP_QX2), block);
  }
  if (macResult) {
    std::string source = cnvSourcePath();
    return xferToMac(window, source.c_str(), block);
  }
  return cnvWriteReplacing(cnvResultPath(), [&](const char* result) {
    if (!macSource) return cnvCopyPcToPc(block, result);
    return staged ? cnvCopyStagedToPc(block, result) : xferFromMac(window, result, block);
  });
}

// A converter that fails or is stopped may leave what it wrote so far:
// a PC result is whole or not there at all.
ResultCode convertInto(const Road& conv, ProgressWindow* window, const char* input, const char* output) {
  ResultCode r = conv(window, input, output);
  if (r != 0) {
    kern::dosDelete(output);
    xferRemoveTemp(output);
  }
  return r;
}

ResultCode conversionRoad(ProgressWindow* window, const Road& conv) {
  const ShellState& s = shellState();
  bool macSource = onMac(s.sourceLocation), macResult = onMac(s.destLocation);
  ConversionBlock* block = cnvBlock();
  std::string source = cnvSourcePath(), result = cnvResultPath();
  ResultCode r;
  if (macSource) {
    if (!s.currentFile->staged) {
      if ((r = stageSource(window)) != 0) {
        forgetStaged();
        return r;
      }
    }
    if (macResult) {
      if (tempCreate(TEMP_QX3) != 0) {
        forgetStaged();
        return CNV_ERR_NO_TEMP;
      }
      r = conv(window, tempPath(TEMP_QX2), tempPath(TEMP_QX3));
      if (r == 0) r = xferToMac(window, tempPath(TEMP_QX3), block);
      tempRemove(TEMP_QX3);
    } else {
      r = cnvWriteReplacing(
          result, [&](const char* out) { return convertInto(conv, window, tempPath(TEMP_QX2), out); },
          cnvResultCompanions());
    }
    forgetStaged();
    return r;
  }
  if (macResult) {
    if (tempCreate(TEMP_QX2) != 0) return CNV_ERR_NO_TEMP;
    r = conv(window, source.c_str(), tempPath(TEMP_QX2));
    if (r == 0) r = xferToMac(window, tempPath(TEMP_QX2), block);
    tempRemove(TEMP_QX2);
    return r;
  }
  return cnvWriteReplacing(
      result, [&](const char* out) { return convertInto(conv, window, source.c_str(), out); }, cnvResultCompanions());
}

// A converter road joins a reader and a writer of its own kind: a road
// forced past the conversion-path table (a developer tool may do that) is
// refused before anything is written when either format is of another kind.
bool roadFitsFormats(uint16_t kind, const FormatEntry* source, const FormatEntry* result) {
  int16_t want;
  switch (kind) {
    case CONV_WP: want = FMT_KIND_WP; break;
    case CONV_GRAPHICS: want = FMT_KIND_GR; break;
    case CONV_SS: want = FMT_KIND_SS; break;
    case CONV_DB: want = FMT_KIND_DB; break;
    default: return true;
  }
  return source && result && source->kind == want && result->kind == want && source->base[0] && result->base[0];
}

ResultCode runRoad(ProgressWindow* window) {
  const ShellState& s = shellState();
  if (!roadFitsFormats(s.conversionKind, s.sourceEntry, s.destEntry)) return CNV_ERR_NO_READER;
  bool sameIds = s.sourceEntry && s.destEntry && s.sourceEntry->id == s.destEntry->id;
  XferTable built{};
  switch (s.conversionKind) {
    case CONV_AS_IS: xferSetTable(nullptr); return copyRoad(window);
    case CONV_TEXT:
      xferSetTable(
          onMac(s.sourceLocation) && onMac(s.destLocation)
              ? nullptr
              : cnvTextTable(s.sourceEntry ? s.sourceEntry->id : 0, s.destEntry ? s.destEntry->id : 0, &built));
      return copyRoad(window);
    case CONV_WP: return sameIds ? copyRoad(window) : conversionRoad(window, cnvWordProcessing);
    case CONV_GRAPHICS: return sameIds ? copyRoad(window) : conversionRoad(window, cnvGraphics);
    case CONV_SS:
    case CONV_DB: return sameIds ? copyRoad(window) : conversionRoad(window, cnvSpreadsheet);
    default: return CNV_ERR_NO_PATH;
  }
}

}  // namespace

const XferTable* cnvTextTable(int sourceId, int resultId, XferTable* built) {
  for (const TextPair& p : TEXT_TABLES) {
    if (p.source != sourceId || p.result != resultId) continue;
    if (p.table) return p.table;
    *built = p.oemToAnsi ? xferOemToAnsiTable() : xferAnsiToOemTable();
    return built;
  }
  return nullptr;
}

ResultCode cnvConvertFile(ProgressWindow* window) {
  ShellState& s = shellState();
  const char* log = s.logPath.c_str();
  s.graphicsStep = GRAPHICS_ONE_STEP;
  ConversionBlock* block = cnvBlock();
  block->statusProc = XLSTATUS;
  const char* fileName = s.currentFile ? s.currentFile->name : "";
  logLine(log, strFormat((s.copyMode & COPY_MODE_AS_IS) ? STR_LOG_COPYING : STR_LOG_CONVERTING,
                         {fileName, s.sourceEntry ? s.sourceEntry->name : ""})
                   .c_str());
  logContinue(log, strFormat(STR_LOG_TO, {s.resultName, s.destEntry ? s.destEntry->name : ""}).c_str());

  ResultCode r;
  if (!s.currentFile || !s.sourceLocation || !s.destLocation)
    r = CNV_ERR_NO_PATH;
  else if (!resultNameUsable(s.resultName, onMac(s.destLocation)))
    r = CNV_ERR_BAD_NAME;
  else if (resultIsSource())
    r = CNV_ERR_SAME_FILE;
  else
    r = runRoad(window);
  if (r == CNV_ERR_SAME_FILE || r == CNV_ERR_BAD_NAME || r == CNV_ERR_NO_TEMP || r == CNV_ERR_NO_READER)
    logLine(log, cnvResultText(r).c_str());
  xferSetTable(nullptr);

  block->statusProc = nullptr;
  if (s.destLocation) paneRefreshFreeSpace(s.destLocation);
  if (s.sourceLocation) paneRefreshFreeSpace(s.sourceLocation);
  if (r == 0)
    logLine(log, strText(STR_LOG_COMPLETE));
  else if (r == ERR_CANCELLED) {
    if (!(s.queueChoice & (QCHOICE_CHANGE_FORMAT | QCHOICE_CHANGE_NAME))) logLine(log, strText(STR_LOG_CANCELLED));
  } else {
    logLine(log, strFormat(STR_LOG_FAILED, {static_cast<int>(r)}).c_str());
  }
  return r;
}
