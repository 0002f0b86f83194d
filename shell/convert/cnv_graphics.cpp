// The graphics road: one library when a side is the Windows Metafile,
// otherwise two steps through the metafile $$qx4.
#include "shell/convert/binding.h"
#include "shell/convert/cnv_roads.h"
#include "shell/convert/temp_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/core/strings.h"

namespace {

struct GraphicsRoute {
  FormatId source;
  FormatId results[3];
};

// The two-step routes through the metafile; 0 ends a shorter list.
constexpr GraphicsRoute GRAPHICS_ROUTES[] = {
    {FMT_ID_PICT, {FMT_ID_WPG, FMT_ID_WPG_2, 0}},          {FMT_ID_WPG, {FMT_ID_PICT, FMT_ID_WPG_2, 0}},
    {FMT_ID_WPG_2, {FMT_ID_PICT, FMT_ID_WPG, 0}},          {FMT_ID_BMP, {FMT_ID_PICT, FMT_ID_WPG, FMT_ID_WPG_2}},
    {FMT_ID_PCX, {FMT_ID_PICT, FMT_ID_WPG, FMT_ID_WPG_2}},
};

}  // namespace

int cnvGraphicsRouteAllowed(FormatId source, FormatId result) {
  for (const GraphicsRoute& r : GRAPHICS_ROUTES)
    if (r.source == source)
      for (FormatId id : r.results)
        if (id != 0 && id == result) return 1;
  return 0;
}

ResultCode cnvGraphics(ProgressWindow* window, const char* input, const char* output) {
  ShellState& s = shellState();
  ConversionBlock* block = cnvBlock();
  block->sourceVariant = 0;
  block->destVariant = 0;
  progressCaption(window, strText(STR_CONVERTING));
  if (!s.sourceEntry || !s.destEntry || !s.sourceEntry->base[0] || !s.destEntry->base[0]) return CNV_ERR_NO_PATH;
  std::string src = s.sourceEntry->base, dst = s.destEntry->base;
  ResultCode r;
  if (s.sourceEntry->id == FMT_ID_WMF || s.destEntry->id == FMT_ID_WMF) {
    r = cnvCallEntry((src + "2" + dst + ".DLL").c_str(), "QXVG", input, output);
  } else if (cnvGraphicsRouteAllowed(s.sourceEntry->id, s.destEntry->id)) {
    if (tempCreate(TEMP_QX4) != 0) return CNV_ERR_NO_TEMP;
    const char* qx4 = tempPath(TEMP_QX4);
    s.graphicsStep = GRAPHICS_TO_METAFILE;
    r = cnvCallEntry((src + "2WMF.DLL").c_str(), "QXVG", input, qx4);
    if (r != 0) {
      cnvReportError(r, input, qx4, "QXVG");
    } else {
      s.graphicsStep = GRAPHICS_FROM_METAFILE;
      r = cnvCallEntry(("WMF2" + dst + ".DLL").c_str(), "QXVG", qx4, output);
      if (r != 0) cnvReportError(r, qx4, output, "QXVG");
    }
    tempRemove(TEMP_QX4);
  } else {
    r = CNV_ERR_NO_PATH;
  }
  s.graphicsStep = GRAPHICS_ONE_STEP;
  return r;
}
