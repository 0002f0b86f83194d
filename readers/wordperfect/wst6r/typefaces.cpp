// The typeface table: WordStar's font numbers 0 to 244 and their names. The
// numbers are the font ids of the record stream.
#include "framework/reader/emit.h"
#include "readers/wordperfect/wst6r/wst6r.h"

namespace {

// Holds the names that WordStar's font numbers stand for and hands them to the record stream as
// font definitions. A name's position in the array is its number, and the same number goes out as
// the font id, so no separate id is stored. Inserting, dropping or moving an entry therefore
// renumbers the names after it; WST6_DEFAULT_FONT, for example, is 3 and relies on "Courier"
// standing fourth. More than 245 names do not compile, but fewer would, leaving null pointers at
// the end.
constexpr const char* WST6_TYPEFACES[WST6_TYPEFACE_COUNT] = {
    // clang-format off
    "Line Printer", "Pica", "Elite", "Courier", "Helv", "Tms Rmn", "Gothic", "Script", "Prestige",
    "Caslon", "Orator", "Presentations", "Helv Cond", "serifa", "Blippo", "Windsor", "Century",
    "ZapfHumanist", "Garamond", "Cooper", "Coronet", "Broadway", "Bodoni", "Cntry Schlbk",
    "Univ. Roman", "Helv Outline", "Peignot", "Clarendon", "Stick", "HP-GL Drafting",
    "HP-GL Spline", "Times", "HPLJ Soft Font", "Borders", "Uncle Sam Open", "Raphael", "Uncial",
    "Manhattan", "Dom Casual", "Old English", "Trium Condensed", "Trium UltraComp",
    "Trade ExtraCond", "American Classic", "Globe Gothic Outline", "UniversCondensed", "Univers",
    "TmsRmnCond", "PrstElite", "Optima", "Aachen", "AmTypewriter", "Avant Garde", "Benguiat",
    "Brush Script", "Carta", "Centennial", "Cheltenham", "FranklinGothic", "FrstyleScript",
    "FrizQuadrata", "Futura", "Galliard", "Glypha", "Goudy", "Hobo", "LubalinGraph", "Lucida",
    "LucidaMath", "Machine", "Melior", "NewBaskrville", "NewCntSchlbk", "News Gothic", "Palatino",
    "Park Avenue", "Renue", "Sonata", "Stencil", "Souvenir", "TrmpMedievel", "ZapfChancery",
    "ZapfDingbats", "Stone", "CntryOldStyle", "Corona", "GoudyOldStyle", "Excelsior",
    "FuturaCondensed", "HelvCompressed", "HelvExtraCompressed", "Helv Narrow",
    "HelvUltraCompressed", "KorinnaKursiv", "Lucida Sans", "Memphis", "Stone Informal",
    "Stone Sans", "Stone Serif", "Postscript", "NPS Utility", "NPS Draft", "NPS Corr",
    "NPS SansSer Qual", "NPS Serif Qual", "PS Utility", "PS Draft", "PS Corr", "PS SansSer Qual",
    "PS Serif Qual", "Download", "NPS ECS Qual", "PS Plastic", "PS Metal", "CloisterBlack",
    "Gill Sans", "Rockwell", "Tiffany", "Clearface", "Amelia", "HandelGothic", "OratorSC",
    "Outline", "Bookman Light", "Humanist", "Swiss Narrow", "ZapfCalligraphic", "Spreadsheet",
    "Broughm", "Anelia", "LtrGothic", "BoldFace", "High Density", "High Speed", "Super Focus",
    "Swiss Outline", "Swiss Display", "Momento Outline", "Courier Italic", "Text Light",
    "Momento Heavy", "BarCode", "EAN/UPC", "Math-7", "Math-8", "Swiss", "Dutch", "Trend",
    "Holsatia", "Serif", "Bandit", "Bookman", "Casual", "Dot", "EDP", "ExtraGraphics", "Garland",
    "PC Line", "HP Line", "Hamilton", "Korinna", "LineDrw", "Modern", "Momento", "MX", "PC", "PI",
    "Profile", "Q-Fmt", "Rule", "SB", "Taylor", "Text", "APL", "Artisan", "Triumvirate", "Chart",
    "Classic", "Data", "Document", "Emperor", "Essay", "Forms", "Facet", "Micro", "OCR-A", "OCR-B",
    "Apollo", "Math", "Scientific", "Sonoran", "Square 3", "Symbol", "Tempora", "Title", "Titan",
    "Theme", "TaxLineDraw", "Vintage", "XCP", "Eletto", "East Elite", "Idea", "Italico", "Kent",
    "Mikron", "Notizia", "Roma", "Presentor", "Victoria", "Draft Italic", "PS Capita",
    "Qual Italic", "Antique Olive", "Bauhaus", "Eras", "Mincho", "SerifGothic", "Signet Roundhand",
    "Souvenir Gothic", "Stymie", "Bernhard Modern", "Grand Ronde Script", "Ordine", "PT Barnum",
    "Kaufmann", "Bolt", "AntOliveCompact", "Garth Graphic", "Ronda", "EngShcreibschrift", "Flash",
    "Gothic Outline", "Akzidenz-Grotesk", "TD Logos", "Shannon", "Oberon", "Callisto", "Charter",
    "Plantin", "Helvetica Black", "Helvetica Light", "Arnold Bocklin", "Fette Fraktur", "Greek",
    // clang-format on
};

}  // namespace

// Sends out the whole table, whether or not the document uses a given font, because the text is
// not looked at here. It reads no input and touches no field of wst6, so it depends on no reading
// state.
void wst6EmitTypefaces() {
  // The index is both the font id and the array position, so the two cannot drift apart. The last
  // id sent is 244 and the loop stops at 245, well within int16_t. Names are passed as they stand
  // in the table, spelling and capitals included.
  for (int16_t i = 0; i < WST6_TYPEFACE_COUNT; ++i) recEmitFontDef(i, WST6_TYPEFACES[i]);
}
