#include "shell/convert/xfer_shell.h"

#include <cstring>
#include <string>

#include "shell/convert/temp_files.h"
#include "shell/core/shell_state.h"
#include "shell/formats/format_table.h"
#include "shell/panes/panes.h"
#include "shell/transfer/copy_pc.h"
#include "shell/transfer/xfer_mac.h"

namespace {

const XferTable*& table() {
  static const XferTable* t = nullptr;
  return t;
}

ProgressReport reportTo(ConversionBlock* block) {
  if (!block || !block->statusProc) return nullptr;
  return [block](int16_t percent) { return block->statusProc(block, percent); };
}

bool isText(const FormatEntry* e) { return e && (e->flags & FMT_FLAG_TEXT); }

XferText textFor(const FormatEntry* decides) {
  const ShellState& s = shellState();
  XferText t;
  t.on = isText(decides);
  t.pcLineEnds = s.destGroup && s.destGroup == fmtPcGroup();
  t.table = table();
  return t;
}

std::string inPane(const PaneLocation* pane, const char* name) {
  std::string dir = panePathText(pane);
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + name;
}

}  // namespace

void xferSetTable(const XferTable* t) { table() = t; }
const XferTable* xferTable() { return table(); }

std::string cnvSourcePath() {
  const ShellState& s = shellState();
  return s.currentFile && s.sourceLocation ? inPane(s.sourceLocation, s.currentFile->name) : std::string();
}

std::string cnvResultPath() {
  const ShellState& s = shellState();
  return s.destLocation ? inPane(s.destLocation, s.resultName) : std::string();
}

ResultCode xferFromMac(ProgressWindow* window, const char* pcPath, ConversionBlock* block) {
  const ShellState& s = shellState();
  XferFromMacJob job;
  job.pane = s.sourceLocation;
  job.file = s.currentFile;
  job.text = textFor(s.sourceEntry);
  job.report = reportTo(block);
  return xferCopyFromMac(window, pcPath, job);
}

ResultCode xferToMac(ProgressWindow* window, const char* pcPath, ConversionBlock* block) {
  const ShellState& s = shellState();
  XferToMacJob job;
  job.pane = s.destLocation;
  job.name = s.resultName;
  job.text = textFor(s.destEntry);
  job.report = reportTo(block);
  const FormatEntry* typed = s.destEntry && s.destEntry->id == FMT_ID_AS_IS ? s.sourceEntry : s.destEntry;
  OSType type = typed && typed->macType ? typed->macType : makeOSType("TEXT");
  OSType creator = typed && typed->macCreator ? typed->macCreator : makeOSType("mdos");
  xferMacOsType(type, job.typeCreator);
  xferMacOsType(creator, job.typeCreator + 4);
  return xferCopyToMac(window, pcPath, job);
}

ResultCode cnvCopyPcToPc(ConversionBlock* block, const char* resultPath) {
  const ShellState& s = shellState();
  std::string source = cnvSourcePath();
  return cnvCopyPcFile(source.c_str(), resultPath, textFor(s.destEntry), reportTo(block));
}

ResultCode cnvCopyStagedToPc(ConversionBlock* block, const char* resultPath) {
  return cnvCopyPcFile(tempPath(TEMP_QX2), resultPath, XferText{}, reportTo(block));
}
