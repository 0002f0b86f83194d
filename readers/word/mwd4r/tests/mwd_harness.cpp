/*
 * Copies a stretch of a result's lines in one pass; without a start line it is empty, without an
 * end line it runs to the last.
 */
#include "mwd_harness.h"

std::vector<std::string> linesBetween(const MwdResult& r, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& l : r.lines) {
    if (!inside && l.rfind(from, 0) == 0)
      inside = true;
    else if (inside && l.rfind(to, 0) == 0) {
      out.push_back(l);
      break;
    }
    if (inside) out.push_back(l);
  }
  return out;
}
