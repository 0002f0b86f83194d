// The intermediate records as the lines kvdump prints, for tests that read a
// reader's output back (header only: the programs that use it link the
// record code themselves).
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/recfile_print.h"

// One record a line, without indentation.
inline std::vector<std::string> recordLines(const RecFile& records) {
  std::vector<std::string> lines;
  std::istringstream in(recFilePrint(records));
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(l.find_first_not_of(' ')));
  return lines;
}

// The lines of the style group whose definition has this id, from the
// definition to the group's end (not included); empty when there is none.
inline std::vector<std::string> styleGroupLines(const std::vector<std::string>& lines, int id) {
  std::vector<std::string> out;
  std::string def = "REC_STYLE_DEF id=" + std::to_string(id) + " ";
  bool inside = false;
  for (const std::string& l : lines) {
    if (!inside && l.rfind(def, 0) == 0)
      inside = true;
    else if (inside && l.rfind("REC_GROUP_END GROUP_STYLE", 0) == 0)
      break;
    if (inside) out.push_back(l);
  }
  return out;
}

// The lines that begin with prefix.
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// Whether the lines hold these, in this order (others may come between).
inline bool linesInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t k = 0;
  for (const std::string& l : lines)
    if (k < wanted.size() && l == wanted[k]) ++k;
  return k == wanted.size();
}
