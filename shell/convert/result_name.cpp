#include "shell/convert/result_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/panes/panes.h"
#include "shell/transfer/names.h"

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
