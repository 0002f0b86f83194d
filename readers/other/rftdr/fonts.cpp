// The built-in font table: the IBM font global ids a DCA/RFT document names
// its fonts by, each defined once at open under its own id.
#include "framework/reader/emit.h"
#include "readers/other/rftdr/rftdr.h"

namespace {

// Sends one font definition per row of a constant table into the record stream. Nothing looks a
// font up here: rftdEmitCharProps passes the format's fontId on unchanged, so the rows are what
// tie that number to a name. The walk keeps no state and takes nothing from the document.
struct RftFont {
  // Must equal the number as the file stores it, since paragraphParams copies that word into
  // fontId without mapping it.
  int16_t id;
  const char* name;
};

// In the order they are defined.
constexpr RftFont RFT_FONTS[] = {
    // clang-format off
    {26, "Typestyle"},           {1, "Advocate"},           {2, "Delegate"},
    {3, "OCR-B"},                {4, "Polygo Pica"},        {5, "Orator"},
    {6, "Light Italic 10"},      {7, "OCR-M"},              {8, "Scribe 10"},
    {9, "Large Pica"},           {10, "Cyrillic 22"},       {11, "Courier 10"},
    {12, "Prestige Pica"},       {13, "Artisan 10"},        {14, "Manifold"},
    {15, "Bookface Academic"},   {16, "Latin 10 High Speed"}, {17, "1403 OCR"},
    {18, "Courier Italic 10"},   {19, "OCR-A"},             {20, "PICA"},
    {21, "Katakana Light"},      {22, "Printing & Publishing"}, {23, "Light Italic 10 Mod"},
    {24, "OCR-CD"},              {25, "Presentor"},         {80, "Scribe"},
    {81, "Artisan 12"},          {82, "Auto Elite"},        {83, "Elite"},
    {84, "Script"},              {85, "Courier 12"},        {86, "Prestige Elite"},
    {87, "Letter Gothic"},       {88, "High Speed Latin 12"}, {89, "Large Elite"},
    {90, "Dual Gothic"},         {91, "Light Italic 12"},   {92, "Courier 12 Italic"},
    {93, "Polygo Elite"},        {94, "Diplomat"},          {95, "Adjutant"},
    {96, "Olde World"},          {97, "Light Italic 12 Mod"}, {155, "Boldface Italic"},
    {156, "Thesis"},             {157, "Title"},            {158, "Modern"},
    {159, "Boldface"},           {160, "Essay"},            {161, "Arcadia"},
    {162, "Essay Italic"},       {163, "Essay Bold"},       {164, "Reserved"},
    {165, "High Speed Latin PSM"}, {221, "Prestige 15"},    {222, "Gothic 15"},
    {223, "Courier 15"},         {224, "Rotated Data 1 15"}, {225, "Scribe 15"},
    // clang-format on
};
// Adding or dropping a row stops the build until the count is changed too. The ids run 1-26,
// 80-97, 155-165 and 221-225: 26 + 18 + 11 + 5 = 60.
static_assert(sizeof RFT_FONTS / sizeof RFT_FONTS[0] == 60);

}  // namespace

// Rows go out in table order with no check for repeats, so an id listed twice would be defined
// twice.
void rftdEmitFonts() {
  for (const RftFont& f : RFT_FONTS) recEmitFontDef(f.id, f.name);
}
