// Texts compared word by word, as the peer tests compare our text with an
// independent reader's (header only).
#pragma once
#include <sstream>
#include <string>
#include <vector>

// The words of a text: what white space separates.
inline std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The words of a text joined by single blanks.
inline std::string joinedWords(const std::string& text) {
  std::string out;
  for (const std::string& w : wordsOf(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}
