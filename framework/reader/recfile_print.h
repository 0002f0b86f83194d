// Intermediate records for people: one line per record with its code's name
// and its payload's fields, or the document's text alone; of a list of
// records in memory, or of records handed over one at a time.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/reader/recfile_parse.h"

// One record as one line, without indentation or line end.
std::string recDescribe(const RecFileRecord& record);
// Every record, a line each, indented two spaces per open group; a damaged
// file ends with a line saying where and why.
std::string recFilePrint(const RecFile& file);
// The text in UTF-8, one paragraph a line: the main text first, then each
// header, footer and note after a line holding only its kind in brackets
// ("[header]", "[footer]", "[footnote]", "[endnote]"). A tab stays a tab, a
// line break shows as a space, other control characters are left out.
std::string recFileText(const RecFile& file);

// The record lines of recFilePrint, a record at a time.
class RecPrinter {
 public:
  // Appends the record's line.
  void record(const RecFileRecord& r, std::string* out);
  // Appends the line that says where the damage begins and what it is.
  static void damage(uint32_t offset, const std::string& error, std::string* out);

 private:
  int depth_ = 0;
};

// The text of recFileText, a record at a time, in two passes over the same
// records: the main text, then the headers, footers and notes. Each pass
// holds a paragraph at most, and the second a note inside a header or
// footer until that ends.
class RecTextView {
 public:
  enum class Pass { Main, Others };
  RecTextView(Pass pass, std::string* out);
  void record(const RecFileView& r);
  void record(const RecFileRecord& r);
  // Ends the lines the records left open.
  void finish();
  // A header, footer or note began: the other pass has something to show.
  bool sawOthers() const { return sawOthers_; }

 private:
  struct Section {
    std::string label;
    std::string held;         // what it has to show while an earlier one is shown
    bool hasPending = false;  // text since its last line end
    int owners = 0;           // open groups whose text it takes
  };
  void text(int to, const std::string& piece);
  void endLine(int to);
  void release(int to);
  void showReady();

  Pass pass_;
  std::string* out_;
  bool mainPending_ = false;
  std::vector<int> owner_;        // per open group: the section its text goes to (-1 none, 0 main)
  std::deque<Section> sections_;  // the others not yet shown whole, from index base_ + 1
  int base_ = 0;
  bool frontShown_ = false;  // the first of sections_ has its label out
  bool sawOthers_ = false;
};

// Writes the lines (or with text, the text) of a record file (a DOS path) to
// out, a piece at a time, in bounded memory. The answer is 0, the file's
// error, or ERR_DAMAGED (the lines then end with the damage line; the text
// holds what came before it), with what and where in error and errorOffset.
int16_t recFileShow(const char* dosPath, bool text, const std::function<void(std::string_view)>& out,
                    std::string* error = nullptr, uint32_t* errorOffset = nullptr);
