#include "shell/tests/log_events.h"

#include <sstream>

std::vector<std::string> logEventLines(const std::string& logText) {
  std::istringstream in(logText);
  std::vector<std::string> out;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n++ < 2) continue;  // title and version
    if (line.rfind("\t\t", 0) == 0)
      out.push_back("  " + line.substr(2));
    else if (size_t tab = line.find('\t'); tab != std::string::npos)
      out.push_back(line.substr(tab + 1));
    else
      out.push_back(line);
  }
  return out;
}
