#include "shell/convert/formatter.h"

#include "shell/convert/binding.h"

int xferLoadFormatter(MacFormatter* out) {
  *out = MacFormatter{};
  int h = cnvLoadDll(FMTMAC_MODULE);
  if (h < 0) return h;
  out->module = static_cast<kern::ModuleHandle>(h);
  out->mformat = reinterpret_cast<MformatProc>(kern::getProcAddress(out->module, FMTMAC_ENTRY));
  if (!out->mformat) {
    xferFreeFormatter(out);
    return CNV_ERR_ENTRY_MISSING;
  }
  return 0;
}

void xferFreeFormatter(MacFormatter* f) {
  if (f->module) kern::freeModule(f->module);
  *f = MacFormatter{};
}
