#include "shell/convert/cnv_codes.h"

#include <cstdlib>

#include "shell/core/strings.h"
#include "shell/transfer/xfer_mac.h"

unsigned cnvResultStringId(ResultCode code) {
  unsigned id;
  if (code == XFER_ERR_MAC_READ)
    id = STR_RESULT_BASE + 1;
  else if (code == XFER_ERR_MAC_WRITE)
    id = STR_RESULT_BASE + 2;
  else if (code == -1 || code == -2)
    id = STR_RESULT_BASE;  // a converter's own, not the disk's
  // A positive result's text sits below 12000 (the OLE writer's 33 at
  // 11967), above the pane errors' texts.
  else if (code > 0 && code < 100)
    id = STR_RESULT_BASE - static_cast<unsigned>(code);
  else
    id = STR_RESULT_BASE + static_cast<unsigned>(std::abs(code));
  return strLookup(id) ? id : unsigned{STR_RESULT_BASE};
}

std::string cnvResultText(ResultCode code) { return strFormat(cnvResultStringId(code), {static_cast<int>(code)}); }
