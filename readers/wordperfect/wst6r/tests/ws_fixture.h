// A fixture builder for WordStar 5.5 to 7.0 files: the 128-byte header, the
// text with its toggles, extended sequences and dot-command lines, and a
// style library behind the text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The document text, piece by piece.
class WsText {
 public:
  WsText& text(const std::string& s);
  WsText& bytes(const Bytes& b);
  WsText& hardReturn() { return text("\r\n"); }
  WsText& line(const std::string& s) { return text(s).hardReturn(); }
  // A dot-command line: "." s CR LF.
  WsText& dot(const std::string& s) { return text("." + s).hardReturn(); }
  WsText& toggle(uint8_t b) { return bytes({b}); }
  WsText& extended(uint8_t x) { return bytes({0x1B, x, 0x1C}); }
  // An extended sequence: 0x1D, the length (type and data), the type, the data.
  WsText& sequence(uint8_t type, const Bytes& data);
  WsText& colour(uint8_t index) { return sequence(1, {index}); }
  WsText& font(uint8_t number, int16_t size);
  WsText& tab(char kind) { return sequence(9, {0, 0, 0, 0, static_cast<uint8_t>(kind)}); }
  WsText& style(int16_t id);
  WsText& sizeSelect(uint8_t alternate) { return sequence(21, {alternate}); }
  // A note sequence (3 footnote, 4 endnote, 5 footnote) holding the text,
  // which starts at data offset 5 or, indirectly, through a word.
  WsText& note(uint8_t type, const Bytes& noteText, bool indirect = false);
  WsText& end() { return bytes({0x1A}); }

  const Bytes& data() const { return data_; }

 private:
  Bytes data_;
};

// The 102-byte style definition; every value starts "not defined".
struct WsStyleDef {
  int font = -1;  // -1: character formatting not defined
  int16_t size = 240;
  int16_t left = -2, right = -2, first = -2;  // 1/1800 inch
  int leftTabs = 0xFF, decimalTabs = 0xFF;
  std::vector<int16_t> leftTabWords, decimalTabWords;
  int align = 0xFF;
  int16_t lineHeight = -2;
  int spacing = 0xFF;
  uint16_t on = 0, off = 0;
  int colour = 0xFF;
  Bytes build() const;
};

struct WsStyleRecord {
  std::string name;  // padded with spaces to 24
  bool hasStyle = true;
  WsStyleDef def;
  bool nulPadded = false;
};

// The library: its records in one run, or split after firstRun records
// with the stated start of the second run (W) past its end.
struct WsStyleLibrary {
  std::vector<WsStyleRecord> records;
  int firstRun = -1;  // -1: all records in the first run
  bool gapBeforeSecond = false;
  Bytes build() const;
};

struct WsFile {
  uint8_t version = 0x60;
  WsText text;
  bool endMark = true;
  WsStyleLibrary library;
  bool withLibrary = false;
  // The library's offset as the header states it; 0: where it lies.
  uint32_t statedLibrary = 0;
  Bytes build() const;
};

// An extended sequence's bytes, for tests that place one by hand.
Bytes wsSequence(uint8_t type, const Bytes& data);
Bytes bytesOf(const std::string& s);
