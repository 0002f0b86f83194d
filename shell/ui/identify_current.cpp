/*
 * Describes the current file to fmtIdentify and returns its answer. A Macintosh file goes in as
 * two callbacks, one reading its head and one staging it whole; any other file goes in by path.
 */
#include "shell/ui/identify_current.h"

#include <string>

#include "shell/format_table.h"
#include "shell/identify.h"
#include "shell/shell_state.h"
#include "shell/temp_files.h"
#include "shell/ui/queue.h"
#include "shell/xfer_mac.h"
#include "shell/xfer_shell.h"

int queueIdentifyCurrent() {
  ShellState& s = shellState();
  if (!s.currentFile || !s.sourceLocation) return -1;
  IdSubject subject;
  subject.onMac = s.sourceLocation->onMac();
  if (!subject.onMac) {
    subject.path = cnvSourcePath();
  } else {
    subject.readMacHead = [&s](IdHead* head) {
      int count = 0;
      xferReadMacHead(s.sourceLocation, s.currentFile, head->bytes, ID_HEAD_SIZE, &count);
      // A negative count is taken as no bytes read.
      head->count = static_cast<int16_t>(count < 0 ? 0 : count);
    };
    subject.stage = [](std::string* staged) {
      // The host's hook, when set, does the staging and fills in the path itself.
      if (queueHost().stageMacFile) {
        queueHost().stageMacFile(staged);
        return;
      }
      if (tempCreate(TEMP_QX2) == 0) xferFromMac(nullptr, tempPath(TEMP_QX2), nullptr);
      *staged = tempPath(TEMP_QX2);
    };
  }
  subject.staged = &s.currentFile->staged;
  return fmtIdentify(subject, fmtSourceGroup(), s.copyMode);
}
