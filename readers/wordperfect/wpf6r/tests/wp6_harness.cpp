/*
 * Drives the reader through files on the scratch drive and turns the records it writes into forms
 * that are easy to compare. A conversion writes the input, runs the reader with a dispatcher that
 * counts commands, then loads the output. The remaining functions work on the loaded records
 * alone: some flatten them to strings, others replay the group nesting to tell which properties
 * apply to a piece of text.
 */
#include "wp6_harness.h"

#include <algorithm>
#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/reader/conversion_block.h"
#include "framework/reader/dispatch.h"
#include "framework/reader/entry.h"
#include "framework/reader/recfile_print.h"

namespace {

// Global because the dispatch function's fixed parameters leave no room for a counter; each
// conversion sets it back to 0 first.
int gConverts = 0;

int16_t countingDispatch(int16_t command, void* first, void* second) {
  if (command == RDR_CMD_CONVERT) ++gConverts;
  return fmtDispatch(command, first, second);
}

}  // namespace

Conversion Wp6Test::convert(const Bytes& file) const {
  writeHost("in.wpd", file);
  ConversionBlock block = {};
  block.inputPath = "D:\\in.wpd";
  block.outputPath = "D:\\out.rec";
  Conversion c;
  gConverts = 0;
  c.result = rdrConvert(countingDispatch, &block);
  c.converts = gConverts;
  // Read whatever the result was, so a test should look at result before it relies on the records.
  recFileRead("D:\\out.rec", &c.records);
  c.text = recFileText(c.records);
  return c;
}

int16_t Wp6Test::identify(const Bytes& file) const {
  writeHost("id.wpd", file);
  return rdrValidate(fmtDispatch, "D:\\id.wpd");
}

namespace {

int16_t word(const RecFileRecord& r) {
  int16_t v = 0;
  // A payload shorter than two bytes reads as 0.
  if (r.payload.size() >= 2) std::memcpy(&v, r.payload.data(), 2);
  return v;
}

}  // namespace

// A paragraph holding "Hi" in a group of kind k gives "{k ( T:Hi ) }k". Base property records
// leave no trace, and blanks inside text are not escaped.
std::string shape(const RecFile& file) {
  std::string s;
  auto add = [&](const std::string& piece) {
    if (!s.empty()) s += ' ';
    s += piece;
  };
  for (size_t i = 0; i < file.records.size(); ++i) {
    const RecFileRecord& r = file.records[i];
    switch (r.code) {
      case REC_GROUP_BEGIN: add(word(r) == GROUP_PARAGRAPH ? "(" : "{" + std::to_string(word(r))); break;
      case REC_GROUP_END: add(word(r) == GROUP_PARAGRAPH ? ")" : "}" + std::to_string(word(r))); break;
      case REC_TEXT: add("T:" + std::string(r.payload.begin(), r.payload.end())); break;
      case REC_PARA_BASE_PROPS: break;
      case REC_PARA_PROPS: add("P"); break;
      case REC_CHAR_BASE_PROPS: break;
      case REC_CHAR_PROPS: add("C"); break;
      default: add(std::to_string(r.code)); break;
    }
  }
  return s;
}

// The pointers lead into file, which must outlive them unchanged; do not pass a temporary.
std::vector<const RecFileRecord*> recordsOf(const RecFile& file, int16_t code) {
  std::vector<const RecFileRecord*> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(&r);
  return out;
}

namespace {

// The character and paragraph records in force at each text record: each
// group level (but paragraphs) starts from its parent's and gives them back
// when it ends, as the record writer keeps them.
template <class F>
void walkProps(const RecFile& file, F&& atText) {
  struct Level {
    CharProps chars;
    ParaProps para;
  };
  std::vector<Level> stack = {{CHAR_PROPS_DEFAULT, PARA_PROPS_DEFAULT}};
  for (const RecFileRecord& r : file.records) {
    switch (r.code) {
      case REC_GROUP_BEGIN:
        // A copy of the parent's level, so changes inside the group are lost at its end.
        // Paragraphs push nothing, and what they set stays in force after them.
        if (word(r) != GROUP_PARAGRAPH) stack.push_back(stack.back());
        break;
      case REC_GROUP_END:
        // The bottom level stays even when there are too many group ends, as stack.back() needs an
        // entry.
        if (word(r) != GROUP_PARAGRAPH && stack.size() > 1) stack.pop_back();
        break;
      case REC_CHAR_PROPS: stack.back().chars = payloadHeadAs<CharProps>(r); break;
      case REC_PARA_PROPS: stack.back().para = payloadHeadAs<ParaProps>(r); break;
      case REC_TEXT:
        if (atText(std::string(r.payload.begin(), r.payload.end()), stack.back().chars, stack.back().para)) return;
        break;
      default: break;
    }
  }
}

}  // namespace

CharProps charPropsAt(const RecFile& file, const std::string& needle) {
  CharProps found = CHAR_PROPS_DEFAULT;
  bool seen = false;
  walkProps(file, [&](const std::string& text, const CharProps& c, const ParaProps&) {
    // Each text record is searched by itself: a needle split over two records is not found.
    if (text.find(needle) == std::string::npos) return false;
    found = c;
    seen = true;
    return true;
  });
  // Marks the test as failed but lets it run on, with the defaults as the answer.
  if (!seen) ADD_FAILURE() << "no text holds \"" << needle << "\"";
  return found;
}

// Gives the properties as they stand when the text is met; a later record in the same paragraph
// does not count.
ParaProps paraPropsAt(const RecFile& file, const std::string& needle) {
  ParaProps found = PARA_PROPS_DEFAULT;
  bool seen = false;
  walkProps(file, [&](const std::string& text, const CharProps&, const ParaProps& p) {
    if (text.find(needle) == std::string::npos) return false;
    found = p;
    seen = true;
    return true;
  });
  if (!seen) ADD_FAILURE() << "no text holds \"" << needle << "\"";
  return found;
}

std::string allText(const RecFile& file) {
  std::string s;
  for (const RecFileRecord& r : file.records)
    if (r.code == REC_TEXT) s.append(r.payload.begin(), r.payload.end());
  return s;
}
