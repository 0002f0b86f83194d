// The WordPerfect readers against an independent one, libwpd (wpd2text,
// wpd2html and wpd2raw of libwpd-tools): what both readings are compared
// on, and the reader module as the shell loads it (header only, for the
// readers' peer tests, which define KV_BIN_DIR).
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/reader/conversion_block.h"
#include "framework/reader/recfile_parse.h"
#include "framework/reader/recfile_print.h"
#include "framework/reader/records.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/module.h"
#include "tests/support/processes.h"
#include "tests/support/records.h"
#include "tests/support/words.h"

// What both readers are compared on.
struct LibwpdReading {
  std::string mainText;                 // UTF-8
  int paragraphs = 0;                   // of the main text
  std::string bold, italic, underline;  // the text set so, words joined by blanks
  int tables = 0, rows = 0, cells = 0;
  int headers = 0, footers = 0, footnotes = 0, endnotes = 0;
};

// libwpd's reading, from wpd2raw's calls: spans carry the attributes of the
// text inserted in them.
inline LibwpdReading libwpdReadingOfRaw(const std::string& raw) {
  LibwpdReading r;
  std::istringstream in(raw);
  std::string line, span;
  int outside = 0;  // inside headers, footers and notes
  std::string bold, italic, underline;
  for (std::string l; std::getline(in, l);) {
    size_t at = l.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    std::string call = l.substr(at);
    auto starts = [&](const char* p) { return call.rfind(p, 0) == 0; };
    if (starts("openHeader("))
      ++r.headers, ++outside;
    else if (starts("openFooter("))
      ++r.footers, ++outside;
    else if (starts("openFootnote("))
      ++r.footnotes, ++outside;
    else if (starts("openEndnote("))
      ++r.endnotes, ++outside;
    else if (starts("closeHeader(") || starts("closeFooter(") || starts("closeFootnote(") || starts("closeEndnote("))
      --outside;
    else if (starts("openTable("))
      ++r.tables;
    else if (starts("openTableRow("))
      ++r.rows;
    else if (starts("openTableCell("))
      ++r.cells;
    else if (starts("openParagraph(") && outside == 0)
      ++r.paragraphs;
    else if (starts("openSpan("))
      span = call;
    else if (starts("insertText(text: ")) {
      std::string text = call.substr(17, call.size() - 18);
      if (span.find("font-weight: bold") != std::string::npos) r.bold += " " + text;
      if (span.find("font-style: italic") != std::string::npos) r.italic += " " + text;
      if (span.find("text-underline-type: single") != std::string::npos) r.underline += " " + text;
    }
  }
  r.bold = joinedWords(r.bold);
  r.italic = joinedWords(r.italic);
  r.underline = joinedWords(r.underline);
  return r;
}

// Ours, from the records.
inline LibwpdReading libwpdReadingOfRecords(const RecFile& file) {
  LibwpdReading r;
  std::string text = recFileText(file);
  // The main text comes first; headers, footers and notes follow it.
  for (const char* mark : {"\n[header]\n", "\n[footer]\n", "\n[footnote]\n", "\n[endnote]\n"}) {
    size_t at = ("\n" + text).find(mark);
    if (at != std::string::npos) text = text.substr(0, at);
  }
  r.mainText = text;
  std::vector<int16_t> groups;
  CharProps chars = CHAR_PROPS_DEFAULT;
  std::vector<CharProps> saved;
  for (const RecFileRecord& rec : file.records) {
    switch (rec.code) {
      case REC_GROUP_BEGIN: {
        int16_t kind = payloadHeadAs<int16_t>(rec);
        bool outside = false;
        for (int16_t g : groups)
          outside |= g == GROUP_HEADER || g == GROUP_FOOTER || g == GROUP_FOOTNOTE || g == GROUP_ENDNOTE;
        if (kind == GROUP_PARAGRAPH && !outside) ++r.paragraphs;
        if (kind == GROUP_TABLE) ++r.tables;
        if (kind == GROUP_TABLE_ROW) ++r.rows;
        if (kind == GROUP_TABLE_CELL) ++r.cells;
        if (kind == GROUP_HEADER) ++r.headers;
        if (kind == GROUP_FOOTER) ++r.footers;
        if (kind == GROUP_FOOTNOTE) ++r.footnotes;
        if (kind == GROUP_ENDNOTE) ++r.endnotes;
        groups.push_back(kind);
        if (kind != GROUP_PARAGRAPH) saved.push_back(chars);
        break;
      }
      case REC_GROUP_END:
        if (!groups.empty()) {
          if (groups.back() != GROUP_PARAGRAPH && !saved.empty()) {
            chars = saved.back();
            saved.pop_back();
          }
          groups.pop_back();
        }
        break;
      case REC_CHAR_PROPS: chars = payloadHeadAs<CharProps>(rec); break;
      case REC_TEXT: {
        std::string t;
        for (uint8_t c : rec.payload) t += c == '\r' ? ' ' : static_cast<char>(c);
        if (chars.attributes & ATTR_BOLD) r.bold += " " + t;
        if (chars.attributes & ATTR_ITALIC) r.italic += " " + t;
        if (chars.attributes & ATTR_UNDERLINE) r.underline += " " + t;
        break;
      }
      default: break;
    }
  }
  r.bold = joinedWords(r.bold);
  r.italic = joinedWords(r.italic);
  r.underline = joinedWords(r.underline);
  return r;
}

// Our records of a file against libwpd's reading of it: the main text word
// for word, its paragraphs, the bold, italic and underlined words, tables,
// rows, cells, headers, footers and notes.
inline void expectReadsAsLibwpd(const std::string& hostFile, const RecFile& ours, const std::string& what) {
  std::string text, raw;
  ASSERT_EQ(runProgram({"wpd2text", hostFile}, &text), 0) << what;
  ASSERT_EQ(runProgram({"wpd2raw", hostFile}, &raw), 0) << what;
  LibwpdReading peer = libwpdReadingOfRaw(raw);
  LibwpdReading mine = libwpdReadingOfRecords(ours);
  // wpd2html writes one <p> per paragraph of the main text.
  std::string html;
  ASSERT_EQ(runProgram({"wpd2html", hostFile}, &html), 0) << what;
  int htmlParagraphs = 0;
  for (size_t at = html.find("<p"); at != std::string::npos; at = html.find("<p", at + 2))
    if (at + 2 < html.size() && (html[at + 2] == ' ' || html[at + 2] == '>')) ++htmlParagraphs;
  EXPECT_EQ(mine.paragraphs, htmlParagraphs) << what;
  // The text, word for word.
  EXPECT_EQ(wordsOf(mine.mainText), wordsOf(text)) << what;
  EXPECT_EQ(mine.paragraphs, peer.paragraphs) << what;
  EXPECT_EQ(mine.bold, peer.bold) << what;
  EXPECT_EQ(mine.italic, peer.italic) << what;
  EXPECT_EQ(mine.underline, peer.underline) << what;
  EXPECT_EQ(mine.tables, peer.tables) << what;
  EXPECT_EQ(mine.rows, peer.rows) << what;
  EXPECT_EQ(mine.cells, peer.cells) << what;
  EXPECT_EQ(mine.headers, peer.headers) << what;
  EXPECT_EQ(mine.footers, peer.footers) << what;
  EXPECT_EQ(mine.footnotes, peer.footnotes) << what;
  EXPECT_EQ(mine.endnotes, peer.endnotes) << what;
}

// A reader module as the shell loads it: its DOS name (WPF6R.DLL) from the
// program directory, with its two entries.
class WpReaderModule {
 public:
  explicit WpReaderModule(const char* dllName) {
    std::string dos;
    if (!kern::dosPathOf(KV_BIN_DIR, &dos)) return;
    handle_ = kern::loadModule(dos.c_str(), dllName);
    if (handle_ < kern::MODULE_MIN_VALID) return;
    convert_ = reinterpret_cast<ConverterEntryProc>(kern::getProcAddress(handle_, "QX2RDR"));
    valid_ = reinterpret_cast<ReaderValidProc>(kern::getProcAddress(handle_, "QX2VALID"));
  }
  ~WpReaderModule() {
    if (handle_ >= kern::MODULE_MIN_VALID) kern::freeModule(handle_);
  }
  bool loaded() const { return convert_ != nullptr && valid_ != nullptr; }
  ConverterEntryProc convert_ = nullptr;
  ReaderValidProc valid_ = nullptr;

 private:
  kern::ModuleHandle handle_ = 0;
};
