#include "shell/convert/result_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/formats/format_entry.h"
#include "shell/formats/format_ids.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"

namespace {

// Result formats whose writer makes a file of the same name beside the
// result, by the companion's extension.
struct Companion {
  FormatId id;
  const char* extension;
};
constexpr Companion COMPANIONS[] = {
    {FMT_ID_LOTUS_WK3, "FM3"},  // the formatting file
};

}  // namespace

void cnvMakeResultName(int counter) {
  ShellState& s = shellState();
  const char* source = s.currentFile ? s.currentFile->name : "";
  if (s.destLocation && s.destLocation->onMac()) {
    // A host name longer than a Macintosh name keeps its first 31 characters.
    size_t keep = std::min(std::strlen(source), sizeof s.resultName - 1);
    std::memcpy(s.resultName, source, keep);
    s.resultName[keep] = '\0';
    nameMakeMacResult(s.resultName, counter);
    return;
  }
  // The builder reads the whole source name: its extension is at its end.
  std::vector<char> name(std::max(std::strlen(source) + 1, static_cast<size_t>(RESULT_NAME_SIZE)), '\0');
  std::memcpy(name.data(), source, std::strlen(source));
  nameMakePcResult(name.data(), counter);
  std::snprintf(s.resultName, sizeof s.resultName, "%s", name.data());
}

std::vector<std::string> cnvResultCompanions() {
  const ShellState& s = shellState();
  std::vector<std::string> names;
  if (!s.destEntry || !s.resultName[0]) return names;
  std::string base = s.resultName;
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  for (const Companion& c : COMPANIONS)
    if (c.id == s.destEntry->id) names.push_back(base + "." + c.extension);
  return names;
}

PaneItem* cnvResultTaken() {
  const ShellState& s = shellState();
  if (!s.destLocation) return nullptr;
  if (PaneItem* item = paneFindChild(s.resultName, s.destLocation)) return item;
  for (const std::string& name : cnvResultCompanions())
    if (PaneItem* item = paneFindChild(name.c_str(), s.destLocation)) return item;
  return nullptr;
}
