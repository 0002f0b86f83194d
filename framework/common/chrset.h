// Character set translation: chrTranslate looks a character up in one of the
// translation tables (CharSetTables), chosen by a set id. A table entry of 0
// means "no equivalent" and comes out as '_'; ids without a table answer the
// character itself, except that 0 comes out as '_' there too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

enum : int {
  CHRSET_ANSI = 0,
  CHRSET_PC850_TO_ANSI = 1,  // also 8
  CHRSET_ANSI_TO_PC437 = 2,  // also 9
  CHRSET_WORKS_TO_ANSI = 3,
  CHRSET_ANSI_TO_WORKS = 4,
  CHRSET_ANSI_TO_MAC = 5,
  CHRSET_MAC_TO_ANSI = 6,  // with the default fallback
  CHRSET_ANSI_TO_PC850 = 7,
  CHRSET_PC437_TO_ANSI = 10,
  CHRSET_WP_SET1 = 701,  // WordPerfect multinational, indexed by character + 1
  CHRSET_WP_SET4 = 704,  // WordPerfect typographic symbols, character + 1
  CHRSET_WP_SET5 = 705,  // Windows ANSI -> WordPerfect (first variant)
  CHRSET_WP_SET6 = 706,  // all entries 0, character + 1
  CHRSET_WP_SET7 = 707,  // WordPerfect mathematical, character + 1
  CHRSET_WP_SET8 = 708,  // Symbol font -> WordPerfect (Greek)
  CHRSET_WP_SET9 = 709,  // always '_'
  CHRSET_EBCDIC_TO_ANSI = 1000,
  CHRSET_ANSI_TO_EBCDIC = 1001,  // with the default fallback
  CHRSET_EBCDIC_340_TO_ANSI = 1340,
  CHRSET_MAC_TO_ANSI_2 = 4001,  // set 6 without the default fallback
  CHRSET_ANSI_TO_MAC_2 = 4002,  // set 5
  CHRSET_MAC_TO_PC = 5700,      // Macintosh -> code page 437
  CHRSET_WP6_LOW = 7600,        // WordPerfect 6 characters 1 to 32, by the byte
  CHRSET_WP6_SET_A = 7601,      // Windows ANSI -> WordPerfect (second variant)
  CHRSET_WP6_SET_B = 7602,      // Symbol font -> WordPerfect
};

// Number of translation tables and of entries in each.
inline constexpr int CHRSET_TABLE_COUNT = 23;
inline constexpr int CHRSET_TABLE_SIZE = 256;

// The translated value of ch in set setId: a character, or for the
// WordPerfect tables a WordPerfect character (set in the high byte, number in
// the low byte). Sets with a table take ch from 0 to 255 only: any other
// value has no entry, like an entry of 0 ('_', or the fallback of sets 6 and
// 1001). Sets without a table give ch itself (and '_' for 0).
uint16_t chrTranslate(int32_t ch, int setId);
// A char is a byte of text: its value is taken as 0 to 255.
template <class C>
requires std::is_same_v<C, char> uint16_t chrTranslate(C ch, int setId) {
  return chrTranslate(static_cast<int32_t>(static_cast<unsigned char>(ch)), setId);
}

// chrTranslate over a span of bytes, the set looked up once: out[i] is the
// low byte of chrTranslate(in[i], setId), for the sets whose values are
// characters. in and out may be the same buffer.
void chrTranslateSpan(const uint8_t* in, size_t n, int setId, uint8_t* out);
// For text that goes out a byte at a time (EMIT_CHAR keeps the low byte):
// table[c] is the low byte of chrTranslate(c, setId), for every byte c.
void chrByteTable(int setId, uint8_t (&table)[CHRSET_TABLE_SIZE]);

// The 256 entries of a set's table, or null for a set without one (0, 709,
// and ids not listed). Sets 8, 9, 4001 and 4002 share the table of 1, 2, 6
// and 5.
const uint16_t* chrTable(int setId);
