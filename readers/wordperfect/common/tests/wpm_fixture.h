// A fixture builder for WordPerfect for Macintosh documents: version 3
// files with their resource-fork image inside, version 2 files with the
// resource fork that travels beside them (RESOURCE.FRK on a PC), and the
// function codes their text is made of.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct WpmResource {
  std::string type;  // four characters
  int16_t id = 0;
  std::string name;  // empty: none
  Bytes data;
};

// A Macintosh resource file holding the resources, grouped by type in the
// order of their first appearance: header, data area, map (with its header
// copy, the type list at map offset 28 and the names after the references).
Bytes wpmResourceFork(const std::vector<WpmResource>& resources);

// The print record: page rectangle (top, left, bottom, right) in points and
// its flags word.
Bytes wpmPrintRecord(int16_t top, int16_t left, int16_t bottom, int16_t right, uint16_t flags);
// A style resource's data: the based-on name and the style's codes.
Bytes wpmStyleData(const std::string& basedOn, const Bytes& codes);

struct WpmDocument {
  int major = 3;  // 3, or 2 for a version 2 document
  int minor = 0;
  uint16_t encryption = 0;
  Bytes body;  // the document area
  std::vector<WpmResource> resources;
  bool withResourceArea = true;  // version 3

  WpmDocument& add(const Bytes& b);
  WpmDocument& text(const std::string& s);
  // The document file; for version 2 without its resources.
  Bytes build() const;
  // Version 2: the resource fork file.
  Bytes fork() const { return wpmResourceFork(resources); }
};

// Function codes.
namespace wpmc {
// Pieces of a document area one after the other; plain characters.
Bytes join(std::initializer_list<Bytes> parts);
Bytes chars(const std::string& s);
// A variable-length code: lead, subfunction, length, data, length again,
// subfunction, lead.
Bytes group(uint8_t lead, uint8_t sub, const Bytes& data);
Bytes hardReturn();  // end-of-line 2
Bytes softReturn();  // end-of-line 0
Bytes pageBreak();   // end-of-line 7
// On: flag byte 1; off: 0x80 (a flag whose bits 7 and 0 are equal does nothing).
Bytes attribute(int attribute, bool on);
Bytes extended(uint8_t character, uint8_t set, uint8_t index);
Bytes fontNumber(uint16_t macFont);       // font group 1, version 3
Bytes fontName(const std::string& name);  // font group 1, version 2
Bytes fontSize(uint16_t points);
Bytes color(uint8_t red, uint8_t green, uint8_t blue);
Bytes alignment(uint8_t code);  // 1 centre, 2 right, 3 justified
// Left and right margins, each from its edge of the page.
Bytes margins(double leftPoints, double rightPoints);
Bytes lineSpacing(double lines);
// A tab set: entries of {type, position in points}.
Bytes tabSet(bool relative, const std::vector<std::pair<uint8_t, double>>& entries);
Bytes tab();  // tab/indent kind 0
Bytes indent(uint8_t kind, int16_t points);
Bytes suppress(uint8_t sub, uint16_t id);
Bytes styleOn(uint16_t id, const std::string& name);
Bytes styleOff();
Bytes styleCodesEnd();
// A header (sub 0, 1) or footer (2, 3) holding text; page kind 3 every page.
Bytes headerFooter(uint8_t sub, uint8_t pageKind, const Bytes& text);
// A footnote (0) or endnote (1) holding text.
Bytes note(uint8_t sub, const Bytes& text);
Bytes columns(uint8_t kind, const std::vector<std::pair<uint16_t, double>>& shareAndGutter);
Bytes date(const Bytes& formatBytes);
Bytes box(uint8_t content, uint16_t resourceId, double widthPoints, double heightPoints);
Bytes border(uint8_t sub, const Bytes& data);
// Tables (version 3): a definition of n columns of the widths (points).
Bytes tableDefinition(const std::vector<double>& widthsPoints, uint16_t lastRow);
Bytes endOfLine(uint8_t sub);
Bytes fixed32(double value);  // 16.16, big-endian
}  // namespace wpmc
