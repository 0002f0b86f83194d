// The word-processing road: the source's reader writes $$qx1, the result's
// writer reads it; one library in memory at a time.
#include "platform/kernel/dosfile.h"
#include "shell/convert/binding.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/temp_files.h"
#include "shell/convert/variants.h"
#include "shell/core/shell_state.h"
#include "shell/core/strings.h"
#include "shell/formats/format_table.h"

ResultCode cnvWordProcessing(ProgressWindow* window, const char* input, const char* output) {
  const ShellState& s = shellState();
  cnvSetWpVariants(cnvBlock(), s.sourceEntry ? s.sourceEntry->id : FormatId{0},
                   s.destEntry ? s.destEntry->id : FormatId{0});
  progressCaption(window, strText(STR_CONVERTING));
  std::string reader = fmtReaderLibrary(s.sourceEntry);
  std::string writer = fmtWriterLibrary(s.destEntry);
  if (reader.empty() || writer.empty()) return CNV_ERR_NO_PATH;
  if (tempCreate(TEMP_QX1) != 0) return CNV_ERR_NO_TEMP;
  const char* qx1 = tempPath(TEMP_QX1);
  int16_t r = cnvCallEntry(reader.c_str(), "QX2RDR", input, qx1);
  if (r != 0) {
    cnvReportError(r, input, qx1, "QX2RDR");
  } else {
    r = cnvCallEntry(writer.c_str(), "QX2WTR", qx1, output);
    if (r != 0) {
      cnvReportError(r, qx1, output, "QX2WTR");
      // What a writer that ran left behind is not a result.
      if (r != CNV_ERR_DLL_MISSING && r != CNV_ERR_ENTRY_MISSING) kern::dosDelete(output);
    }
  }
  tempRemove(TEMP_QX1);
  return r;
}
